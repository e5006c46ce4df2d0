#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Where top-level windows go on the screen. Stored geometries and sizes are client
// geometries (what QWidget::geometry() reports and setGeometry() takes); the window manager's
// frame (title bar, borders) lies around them and must stay on the screen too, or the window
// cannot be dragged.
class WindowPlacement final
{
public:
    // The frame around `window`'s client area: the real one once the window manager has framed
    // it, else that of `framed` (another window of the program that is already framed), else an
    // estimate of a title bar and thin borders from the style.
    static QMargins frameMargins(const QWidget* window, const QWidget* framed = nullptr);
    // `client` moved, and shrunk where it must, so that it and its `frame` lie within
    // `available`; unchanged when `available` is not valid.
    static QRect bounded(const QRect& client, const QMargins& frame, const QRect& available);
    // The available geometry of the screen at `point` (the primary screen's when no screen
    // holds it); empty without screens.
    static QRect availableGeometryAt(const QPoint& point);
    // Puts `window`, before it is first shown, beside `anchor` (the image window) instead of
    // on top of it: to the right of its frame, else to the left (over the main window rather
    // than over the picture), top-aligned and below the windows placed there before, frame
    // included on the screen. Where neither side is wide enough, at the screen's edge on the
    // roomier side. Only the first time: afterwards the window opens where the user left it.
    static void placeBeside(QWidget* window, const QWidget* anchor);
};
