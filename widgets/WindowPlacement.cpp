#include "widgets/WindowPlacement.h"

#include "app/Trace.h"
#include "widgets/FrameOnScreen.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {
// Set on a window once placeBeside() has placed it.
const char* const placedBesideProperty = "kestranePlacedBeside";

bool isFramed(const QWidget* window)
{
    return window && window->isVisible() && window->frameGeometry() != window->geometry();
}

// The screen rectangle of the largest visible scrolled area in `window` (a main window's
// settings panels), or an empty one.
QRect largestScrollArea(const QWidget* window)
{
    QRect largest;
    const QList<QAbstractScrollArea*> areas = window->findChildren<QAbstractScrollArea*>();
    for (const QAbstractScrollArea* scrolled : areas) {
        if (!scrolled->isVisible())
            continue;
        const QRect shown(scrolled->mapToGlobal(QPoint(0, 0)), scrolled->size());
        if (qint64(shown.width()) * shown.height() > qint64(largest.width()) * largest.height())
            largest = shown;
    }
    return largest;
}

// The screen rectangles of the controls in `window` outside `panels`: what a user clicks
// (buttons, boxes, lists, fields, sliders).
QVector<QRect> controlsOutside(const QWidget* window, const QRect& panels)
{
    QVector<QRect> controls;
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (const QWidget* child : children) {
        if (!child->isVisible() ||
            !(qobject_cast<const QAbstractButton*>(child) || qobject_cast<const QComboBox*>(child) ||
              qobject_cast<const QAbstractSpinBox*>(child) || qobject_cast<const QAbstractSlider*>(child) ||
              qobject_cast<const QLineEdit*>(child)))
            continue;
        const QRect shown(child->mapToGlobal(QPoint(0, 0)), child->size());
        if (!panels.contains(shown.center()))
            controls << shown;
    }
    return controls;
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

int WindowPlacement::mainWindowWidth(int width, int minimum, int available)
{
    if (available - width >= available / 3)
        return width;
    return std::min(width, std::max(minimum, available / 2));
}

QRect WindowPlacement::availableGeometryAt(const QPoint& point)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect WindowPlacement::spot(const QSize& preferred, const QSize& minimum, const QRect& available,
                            const QVector<Obstacle>& obstacles, const QPoint& near)
{
    if (!available.isValid())
        return QRect(near, preferred);
    const QSize largest = preferred.boundedTo(available.size()).expandedTo(QSize(1, 1));
    const QSize smallest = minimum.boundedTo(largest).expandedTo(QSize(1, 1));
    // The edges of the free columns and rows: the screen's and every obstacle's.
    QVector<int> xs{available.left(), available.right() + 1};
    QVector<int> ys{available.top(), available.bottom() + 1};
    for (const Obstacle& o : obstacles) {
        for (const QRect& r : {o.frame, o.panels}) {
            if (r.isNull())
                continue;
            xs << r.left() << r.right() + 1;
            ys << r.top() << r.bottom() + 1;
        }
    }
    // Sizes: the preferred one, the smallest, and those that fill a free column or row to
    // the screen's edge.
    auto lengths = [](const QVector<int>& edges, int low, int high, int first, int last) {
        QVector<int> out{high, low};
        for (const int e : edges) {
            for (const int length : {last - e, e - first}) {
                const int fitted = std::clamp(length, low, high);
                if (!out.contains(fitted))
                    out << fitted;
            }
        }
        return out;
    };
    const QVector<int> widths =
        lengths(xs, smallest.width(), largest.width(), available.left(), available.right() + 1);
    const QVector<int> heights =
        lengths(ys, smallest.height(), largest.height(), available.top(), available.bottom() + 1);
    const double preferredArea = double(largest.width()) * largest.height();

    // The middle of a window's title bar, where its text is and where it is dragged.
    auto titleMiddle = [](const QRect& frame, int titleBar) {
        const int kept = std::min(frame.width(), std::max(150, frame.width() / 2));
        return QRect(frame.left() + (frame.width() - kept) / 2, frame.top(), kept, titleBar);
    };
    auto area = [](const QRect& a, const QRect& b) {
        const QRect both = a.intersected(b);
        return both.isEmpty() ? 0.0 : double(both.width()) * both.height();
    };
    // What a place costs, from worst to least bad: another window's title bar covered, a
    // picture covered, the main window's controls covered, a measurement window covered below
    // its title bar (a cascade), the image window's bars or the rest of the main window
    // covered, the window made smaller, the main window's settings panels covered; then the
    // way to `near`.
    auto cost = [&](const QRect& r) {
        double c = 0;
        for (const Obstacle& o : obstacles) {
            const double covered = area(r, o.frame);
            switch (o.kind) {
            case Obstacle::Measurement: {
                // A window that stays on top lies over the new one: the new one's title must
                // stay clear of it instead.
                const double onTitle = o.titleBar > 0 ? area(o.staysOnTop ? titleMiddle(r, o.titleBar)
                                                                          : titleMiddle(o.frame, o.titleBar),
                                                             o.staysOnTop ? o.frame : r)
                                                      : 0.0;
                c += 1e12 * onTitle + 1e3 * (covered - onTitle);
                break;
            }
            case Obstacle::Picture:
                c += 1e7 * covered;
                break;
            case Obstacle::ImageWindow:
                c += 20 * covered;
                break;
            case Obstacle::Panels: {
                const double onPanels = o.panels.isNull() ? covered : area(r, o.panels);
                c += 20 * (covered - onPanels) + onPanels;
                // A control partly covered is as unusable as one covered entirely: each counts
                // as a large stretch of picture, more than a cascade over measurement windows.
                for (const QRect& control : o.controls) {
                    if (r.intersects(control))
                        c += 1e8;
                }
                break;
            }
            }
        }
        c += 5 * (preferredArea - double(r.width()) * r.height());
        return c + 1e-3 * ((r.bottomLeft() - near).manhattanLength());
    };

    QRect best;
    double bestCost = 0;
    for (const int w : widths) {
        for (const int h : heights) {
            QVector<int> lefts{available.left(), available.right() + 1 - w, near.x()};
            QVector<int> tops{available.top(), available.bottom() + 1 - h, near.y()};
            for (const Obstacle& o : obstacles) {
                lefts << o.frame.left() - w << o.frame.right() + 1 << o.frame.left() + o.titleBar;
                tops << o.frame.top() - h << o.frame.bottom() + 1 << o.frame.top() + o.titleBar;
                if (!o.panels.isNull()) {
                    lefts << o.panels.left() << o.panels.right() + 1 - w;
                    tops << o.panels.top() << o.panels.bottom() + 1 - h;
                }
            }
            for (const int x0 : lefts) {
                const int x = std::clamp(x0, available.left(), available.right() + 1 - w);
                for (const int y0 : tops) {
                    const int y = std::clamp(y0, available.top(), available.bottom() + 1 - h);
                    const QRect candidate(x, y, w, h);
                    const double c = cost(candidate);
                    if (best.isNull() || c < bestCost) {
                        best = candidate;
                        bestCost = c;
                    }
                }
            }
        }
    }
    return best;
}

namespace {
// Makes `window` (a tool window), placed at `place` (its frame), transient for the program's
// window it covers most: the image window (`anchor`) or a main window. The window manager keeps
// it above that one, so a click into the window it lies on does not bury it.
void keepAbove(QWidget* window, const QRect& place, const QWidget* anchor)
{
    const QWidget* covered = nullptr;
    qint64 most = 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* other : windows) {
        if (other == window || !other->isVisible() || other->property(placedBesideProperty).toBool() ||
            (other != anchor && other->windowType() != Qt::Window))
            continue;
        const QRect both = place.intersected(other->frameGeometry());
        const qint64 area = both.isEmpty() ? 0 : qint64(both.width()) * both.height();
        if (area > most) {
            most = area;
            covered = other;
        }
    }
    if (!covered || !covered->windowHandle())
        return;
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(covered->windowHandle());
}
} // namespace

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
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QSize outer = client.expandedTo(least).grownBy(frame);

    QVector<Obstacle> obstacles;
    obstacles.append({beside, Obstacle::ImageWindow, 0, QRect()});
    // The pictures: the image window's pages.
    if (const QWidget* pages = anchor->findChild<QWidget*>(QStringLiteral("stackedWidget")))
        obstacles.append(
            {QRect(pages->mapToGlobal(QPoint(0, 0)), pages->size()), Obstacle::Picture, 0, QRect()});
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* other : windows) {
        if (other == window || other == anchor || !other->isVisible() || other->isMinimized())
            continue;
        if (other->property(placedBesideProperty).toBool()) {
            // Its frame as the window manager draws it, or will (title bar included).
            const QMargins margins = frameMargins(other, anchor);
            obstacles.append({other->geometry().marginsAdded(margins),
                              Obstacle::Measurement,
                              margins.top(),
                              QRect(),
                              {},
                              other->windowFlags().testFlag(Qt::WindowStaysOnTopHint)});
        } else if (other->windowType() == Qt::Window) {
            const QRect panels = largestScrollArea(other);
            obstacles.append(
                {other->frameGeometry(), Obstacle::Panels, 0, panels, controlsOutside(other, panels)});
        }
    }
    // Among equal places the lowest at the left: windows gather in the screen's bottom left
    // corner and leave the room above in one piece for the next, larger or not.
    const QRect place = spot(outer, least.grownBy(frame), available, obstacles, available.bottomLeft());
    ZTRACE() << window->windowTitle() << "placed at" << place << "beside" << beside;
    window->setGeometry(place.marginsRemoved(frame));
    keepAbove(window, place, anchor);
}
