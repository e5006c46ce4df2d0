/*
 * Captures every visible top-level window into one PNG once the watched window has painted and had
 * time to settle. watch() installs an event filter and starts paintWait; the window's first Paint
 * swaps that wait for the settle timer. Whichever single-shot timer fires calls shootNow(), which
 * runs once, lays the windows side by side, saves the image through FileWriter and emits
 * taken(ok).
 */
#include "app/ScreenshotTaker.h"

#include "app/Trace.h"
#include "recording/FileWriter.h"

#include <QApplication>
#include <QEvent>
#include <QGLWidget>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

// Both timers end in shootNow(): settle after the first paint, paintWait as a fallback when no
// paint arrives at all.
ScreenshotTaker::ScreenshotTaker(const QString& path, QObject* parent) : QObject(parent), m_path(path)
{
    settle.setSingleShot(true);
    settle.setInterval(settleMs);
    connect(&settle, &QTimer::timeout, this, &ScreenshotTaker::shootNow);
    paintWait.setSingleShot(true);
    paintWait.setInterval(paintWaitMs);
    connect(&paintWait, &QTimer::timeout, this, &ScreenshotTaker::shootNow);
}

ScreenshotTaker::~ScreenshotTaker()
{
    ZTRACE() << "***ScreenshotTaker destroyed";
}

void ScreenshotTaker::watch(QWidget* window)
{
    mainWindow = window;
    window->installEventFilter(this);
    paintWait.start();
}

bool ScreenshotTaker::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first paint counts: the filter is removed right away, and the done and settle
    // checks keep a late paint from restarting the settle wait.
    if (watched == mainWindow && event->type() == QEvent::Paint && !settle.isActive() && !done) {
        mainWindow->removeEventFilter(this);
        paintWait.stop();
        settle.start();
    }
    return QObject::eventFilter(watched, event);
}

QList<QWidget*> ScreenshotTaker::visibleWindows(QWidget* first)
{
    QList<QWidget*> windows;
    // The watched window goes first, so it ends up leftmost in the picture.
    if (first && first->isVisible())
        windows.append(first);
    const QWidgetList all = QApplication::topLevelWidgets();
    for (QWidget* widget : all) {
        if (widget != first && widget->isWindow() && widget->isVisible() &&
            widget->windowType() != Qt::ToolTip && widget->windowType() != Qt::Popup)
            windows.append(widget);
    }
    return windows;
}

void ScreenshotTaker::paintOpenGlChildren(QWidget* window, QPixmap& picture)
{
    // An OpenGL widget draws into its own frame buffer, which a grab of the window does not
    // see (it comes out black): its frame buffer is painted over its place.
    const QList<QGLWidget*> glWidgets = window->findChildren<QGLWidget*>();
    if (glWidgets.isEmpty())
        return;
    QPainter painter(&picture);
    for (QGLWidget* gl : glWidgets) {
        if (!gl->isVisible())
            continue;
        // The widget's origin in window coordinates, so its frame buffer covers exactly its place
        // in the grab.
        const QPoint at = gl->mapTo(window, QPoint(0, 0));
        painter.drawImage(QRect(at, gl->size()), gl->grabFrameBuffer());
    }
}

QImage ScreenshotTaker::compose(const QList<QWidget*>& windows)
{
    QList<QPixmap> pictures;
    int width = 0;
    int height = 0;
    for (QWidget* window : windows) {
        QPixmap picture = window->grab();
        paintOpenGlChildren(window, picture);
        // Device-independent size, so that the pictures line up on high-density screens.
        const QSize size = picture.size() / picture.devicePixelRatio();
        // Width adds up and height takes the largest. For example, 800x600 and 300x400 windows
        // give 1100x600, with white below the shorter one; with no visible window the image is
        // 1x1.
        width += size.width();
        height = qMax(height, size.height());
        pictures.append(picture);
    }
    QImage image(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    int x = 0;
    for (const QPixmap& picture : qAsConst(pictures)) {
        const QSize size = picture.size() / picture.devicePixelRatio();
        painter.drawPixmap(QRect(QPoint(x, 0), size), picture);
        x += size.width();
    }
    return image;
}

void ScreenshotTaker::shootNow()
{
    // The done flag lets only the first timer or call take the shot.
    if (done)
        return;
    done = true;
    settle.stop();
    paintWait.stop();
    const QImage image = compose(visibleWindows(mainWindow));
    const bool ok = FileWriter::saveImage(image, m_path, "PNG");
    ZTRACE() << "screenshot" << m_path << (ok ? "written" : "could not be written");
    emit taken(ok);
}
