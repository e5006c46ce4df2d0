#include "widgets/WindowPlacement.h"

#include "widgets/FrameOnScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {
// Set on a window once placeBeside() has placed it.
const char* const placedBesideProperty = "kestranePlacedBeside";

bool isFramed(const QWidget* window)
{
    return window && window->isVisible() && window->frameGeometry() != window->geometry();
}

QMargins marginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}
} // namespace

QMargins WindowPlacement::frameMargins(const QWidget* window, const QWidget* framed)
{
    if (isFramed(window))
        return marginsOf(window);
    if (isFramed(framed))
        return marginsOf(framed);
    const QStyle* style = window ? window->style() : nullptr;
    const int title = style ? style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) : 0;
    return QMargins(1, std::max(title, 0), 1, 1);
}

QRect WindowPlacement::bounded(const QRect& client, const QMargins& frame, const QRect& available)
{
    if (!available.isValid())
        return client;
    const QRect room = available.marginsRemoved(frame);
    const int width = std::max(1, std::min(client.width(), room.width()));
    const int height = std::max(1, std::min(client.height(), room.height()));
    const int x = std::clamp(client.x(), room.left(), std::max(room.left(), room.right() + 1 - width));
    const int y = std::clamp(client.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height));
    return QRect(x, y, width, height);
}

QRect WindowPlacement::availableGeometryAt(const QPoint& point)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void WindowPlacement::placeBeside(QWidget* window, const QWidget* anchor)
{
    if (!window || !anchor || !anchor->isVisible() || window->isVisible() ||
        window->property(placedBesideProperty).toBool())
        return;
    window->setProperty(placedBesideProperty, true);
    // The window manager may map the window elsewhere: it is put back once framed.
    if (!window->findChild<FrameOnScreen*>(QString(), Qt::FindDirectChildrenOnly))
        new FrameOnScreen(window);
    const QMargins frame = frameMargins(window, anchor);
    const QRect beside = anchor->frameGeometry();
    const QRect available = availableGeometryAt(beside.center());
    if (!available.isValid())
        return;
    // The size it will show at: its layout may still have to grow it to its minimum.
    window->ensurePolished();
    if (window->layout())
        window->layout()->activate();
    const QSize client = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    const QSize outer = client.expandedTo(window->minimumSize()).grownBy(frame);
    // The columns beside the anchor that are wide enough; where neither is, the screen's edge
    // on the roomier side, which covers as little of the anchor as the window's width forces.
    const int rightRoom = available.right() - beside.right();
    const int leftRoom = beside.left() - available.left();
    QVector<int> columns;
    if (outer.width() <= rightRoom)
        columns << beside.right() + 1;
    if (outer.width() <= leftRoom)
        columns << beside.left() - outer.width();
    if (columns.isEmpty())
        columns << (rightRoom >= leftRoom ? available.right() + 1 - outer.width() : available.left());
    // The windows placed beside before: a new one goes below them.
    QVector<QRect> taken;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* other : windows) {
        if (other != window && other->isVisible() && other->property(placedBesideProperty).toBool())
            taken.append(other->frameGeometry());
    }
    const int top = std::max(beside.top(), available.top());
    for (const int x : columns) {
        QRect candidate(QPoint(x, top), outer);
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRect& other : taken) {
                if (candidate.intersects(other)) {
                    candidate.moveTop(other.bottom() + 1);
                    moved = true;
                }
            }
        }
        if (candidate.bottom() <= available.bottom()) {
            window->setGeometry(candidate.marginsRemoved(frame));
            return;
        }
    }
    // Every column is full: the first one, level with the anchor.
    window->setGeometry(
        bounded(QRect(QPoint(columns.first(), top), outer).marginsRemoved(frame), frame, available));
}
