#include "widgets/FrameOnScreen.h"

#include "app/Trace.h"
#include "widgets/WindowPlacement.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
// How long after showing the window the frame is waited for.
constexpr int kFrameWaitMs = 1000;
} // namespace

FrameOnScreen::FrameOnScreen(QWidget* window) : QObject(window), window(window), lastChance(new QTimer(this))
{
    lastChance->setSingleShot(true);
    lastChance->setInterval(kFrameWaitMs);
    connect(lastChance, &QTimer::timeout, this, [this] {
        keepOnScreen();
        armed = false;
    });
    window->installEventFilter(this);
}

FrameOnScreen::~FrameOnScreen() = default;

QRect FrameOnScreen::settled(const QRect& client, const QRect& placed, const QMargins& frame,
                             const QRect& available)
{
    QRect wanted = client;
    if (placed.isValid())
        wanted.moveTopLeft(placed.topLeft());
    return WindowPlacement::bounded(wanted, frame, available);
}

bool FrameOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && !event->spontaneous()) {
            armed = true;
            // A window moved before it is shown has a place of its own (the image window gets
            // its place while it is being shown: see the moves below).
            placed = window->testAttribute(Qt::WA_Moved) ? window->geometry() : QRect();
            lastChance->start();
        } else if (armed && (type == QEvent::Move || type == QEvent::Resize)) {
            // The program's own moves are sent at once; the window system's (the window
            // manager's placement among them) arrive as spontaneous events.
            if (type == QEvent::Move && !event->spontaneous() &&
                window->frameGeometry() == window->geometry())
                placed = window->geometry();
            // Queued: the geometry of this event is not yet the window's own.
            QTimer::singleShot(0, this, [this] {
                if (armed && keepOnScreen()) {
                    armed = false;
                    lastChance->stop();
                }
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

bool FrameOnScreen::keepOnScreen()
{
    if (!window->isVisible() || window->frameGeometry() == window->geometry())
        return false;
    const QRect client = window->geometry();
    const QRect wanted =
        settled(client, placed, WindowPlacement::frameMargins(window),
                WindowPlacement::availableGeometryAt(placed.isValid() ? placed.center() : client.center()));
    if (wanted != client)
        ZTRACE() << window->objectName() << "framed at" << client << "put back at" << wanted;
    placed = QRect();
    if (wanted != client)
        window->setGeometry(wanted);
    return true;
}
