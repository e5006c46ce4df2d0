#pragma once

#include <QMargins>
#include <QRect>
#include <QVector>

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
    // The width a main window without a stored geometry opens with: its form's `width`, unless
    // that leaves the image window less than a third of the `available` width beside it; then
    // half of it, or `minimum` (what its panels need) where that is more.
    static int mainWindowWidth(int width, int minimum, int available);
    // The available geometry of the screen at `point` (the primary screen's when no screen
    // holds it); empty without screens.
    static QRect availableGeometryAt(const QPoint& point);
    // A window already on the screen that a new window should keep clear of, from what may
    // be covered first to what may be covered last.
    struct Obstacle
    {
        enum Kind
        {
            Panels,
            ImageWindow,
            Picture,
            Measurement
        };
        QRect frame;
        Kind kind;
        // The height of its title bar, which must stay visible (measurement windows).
        int titleBar = 0;
        // Of the main window: the part with its settings panels, which may be covered more
        // readily than its other controls (empty: all of it).
        QRect panels;
        // Of the main window: its controls outside the panels (the view panel's mode, start
        // and measurement boxes, the side bar), covered only where the alternative is a
        // picture: the boxes that open and close the measurement windows stay in reach.
        QVector<QRect> controls = {};
        // Of a measurement window: it stays on top, so it lies over any window placed later.
        bool staysOnTop = false;
    };
    // The frame rectangle for a window of `preferred` outer size (at least `minimum`) on
    // `available`: clear of the pictures and the other measurement windows where the screen has
    // room, if need be smaller than preferred or over the main window's panels; where it has
    // not, over other measurement windows (a cascade) rather than over the main window's
    // controls, and over those rather than over a picture; never over the middle of another
    // window's title bar, where the title is read and dragged (nor with its own title bar under a
    // window that stays on top), where another place exists. Among equal places the one whose
    // bottom left corner is nearest `near`.
    static QRect spot(const QSize& preferred, const QSize& minimum, const QRect& available,
                      const QVector<Obstacle>& obstacles, const QPoint& near);
    // Puts `window`, before it is first shown, beside `anchor` (the image window) by spot():
    // the anchor's pictures, the measurement windows placed before and the program's other
    // windows are the obstacles, the screen's bottom left corner the place to be near; a tool
    // window is kept above the program's window it covers most. Only the first time: afterwards
    // the window opens where the user left it.
    static void placeBeside(QWidget* window, const QWidget* anchor);
};
