#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {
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
