#pragma once

#include <QObject>

class QTimer;
class QWidget;

// Watches a top-level window: once the window manager has framed it after it is shown, the
// window is moved (and shrunk where it must) so that the frame, title bar included, lies on the
// screen. Before it is shown only an estimate of the frame is known; the real frame arrives
// with the first move or resize after the window is mapped, or at the latest a moment later.
// The user may drag the window anywhere afterwards.
class FrameOnScreen final : public QObject
{
    Q_OBJECT

public:
    explicit FrameOnScreen(QWidget* window);
    ~FrameOnScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves the window onto the screen when it is framed; true when done.
    bool keepOnScreen();

    QWidget* window;
    QTimer* lastChance;
    bool armed = false;
};
