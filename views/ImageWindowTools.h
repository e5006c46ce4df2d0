#pragma once

#include <QObject>

class ImageViewBase;
class QAction;
class QLabel;
class QToolBar;
class WindowDemo;

// The image window's tool bar and status bar: "Auto range" (key A), which fits the range of the
// view on the current page to its frame, "Save image as..." for what that view shows, and the
// note that says why most of the picture is black. Each follows the current page.
class ImageWindowTools final : public QObject
{
    Q_OBJECT

public:
    // Adds the tool bar to `window`, whose pages are image views; owned by the window.
    explicit ImageWindowTools(WindowDemo* window);
    ~ImageWindowTools() override;

    QToolBar* toolBar() const { return bar; }
    QAction* autoRangeAction() const { return autoRange; }
    QAction* saveAction() const { return save; }
    QLabel* noteLabel() const { return note; }

private:
    ImageViewBase* currentView() const;
    void followPage();
    void fitRange();
    void saveImage();
    void showNote(const QString& text);

    WindowDemo* window;
    QToolBar* bar;
    QAction* autoRange;
    QAction* save;
    QLabel* note;
};
