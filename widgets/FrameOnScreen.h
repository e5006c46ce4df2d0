#pragma once

#include <QObject>
#include <QRect>

class QTimer;
class QWidget;

// Watches a top-level window: once the window manager has framed it after it is shown, the
// window is put back where the program placed it before showing it, should the window manager
// have placed it elsewhere, and moved (and shrunk where it must) so that the frame, title bar
// included, lies on the screen. Before it is shown only an estimate of the frame is known; the
// real frame arrives with the first move or resize after the window is mapped, or at the latest
// a moment later. The user may drag the window anywhere afterwards.
class FrameOnScreen final : public QObject
{
    Q_OBJECT

public:
    explicit FrameOnScreen(QWidget* window);
    ~FrameOnScreen() override;

    // Where a framed window goes: at the program's `placed` client position when it has one
    // (a window manager may map a window where it likes, whatever the window asked for), else
    // where it is, kept within `available` with its `frame`.
    static QRect settled(const QRect& client, const QRect& placed, const QMargins& frame,
                         const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves the window to its place on the screen when it is framed; true when done.
    bool keepOnScreen();

    QWidget* window;
    QTimer* lastChance;
    bool armed = false;
    // The client geometry the program last gave the window before it was framed.
    QRect placed;
};
