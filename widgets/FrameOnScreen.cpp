#include "widgets/FrameOnScreen.h"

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

bool FrameOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && !event->spontaneous()) {
            armed = true;
            lastChance->start();
        } else if (armed && (type == QEvent::Move || type == QEvent::Resize)) {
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
    const QRect bounded = WindowPlacement::bounded(client, WindowPlacement::frameMargins(window),
                                                   WindowPlacement::availableGeometryAt(client.center()));
    if (bounded != client)
        window->setGeometry(bounded);
    return true;
}
