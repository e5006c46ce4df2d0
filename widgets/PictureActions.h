#pragma once

#include <QImage>
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QPoint;
class QWidget;

// The menu a right click on a picture opens: "Save image as..." and "Copy image", both taking
// the picture as the owner shows it at that moment. The save dialog belongs to the picture's
// window, never to the picture: the picture labels' transparent style would cascade into a
// dialog they parent and paint it black.
class PictureActions final : public QObject
{
    Q_OBJECT

public:
    using Grab = std::function<QImage()>;

    // The menu of `picture` (which owns this object); `grab` gives the picture to save or copy.
    PictureActions(QWidget* picture, Grab grab);
    ~PictureActions() override;

    // Opens the menu at a screen position; it does not wait for a choice.
    void popup(const QPoint& globalPosition);
    QMenu* menu() const { return contextMenu; }
    QAction* saveAction() const { return save; }
    QAction* copyAction() const { return copy; }

    // Asks for a file name and saves `image` there (PNG unless the name has another suffix);
    // a failed save is reported. False when nothing was saved.
    static bool saveImage(QWidget* from, const QImage& image);
    // Puts `image` on the clipboard.
    static void copyImage(const QImage& image);

private:
    QWidget* picture;
    Grab grab;
    QMenu* contextMenu;
    QAction* save;
    QAction* copy;
};
