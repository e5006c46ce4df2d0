/*
 * Builds the image window around a stacked widget of view pages and sizes it so the pictures fill
 * the free part of the screen. setPage() switches page and title, enlarging the window for the DCS
 * + grayscale page and restoring the earlier size afterwards. sizeForRoom() measures the current
 * page at two picture scales to find the largest scale that fits, trying a picture pair both side
 * by side and stacked. On first show the window is placed beside its neighbour; every show, move
 * and resize then writes the client geometry to the settings, which setWindowSize() reads back.
 * The placed flag, set by either path, stops fitToSensor() from resizing a window that already has
 * a place.
 */
#include "views/WindowDemo.h"

#include "app/Trace.h"
#include "settings/Settings.h"
#include "views/ImageViewBase.h"
#include "views/PictureCell.h"
#include "views/PicturePair.h"
#include "widgets/FrameOnScreen.h"
#include "widgets/WindowPlacement.h"

#include <QGridLayout>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>

WindowDemo::WindowDemo(Settings* settings, QWidget* parent)
    : QMainWindow(parent), settings(settings), stackedWidget(new QStackedWidget)
{
    setObjectName(QStringLiteral("WindowDemo"));
    setWindowTitle(QStringLiteral("Image"));
    // Closing this window alone never quits the application, even when it is the last one open.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    auto* grid = new QGridLayout(central);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    grid->addWidget(stackedWidget, 0, 0);
    setCentralWidget(central);
    resize(344, 259);
    new FrameOnScreen(this);
}

WindowDemo::~WindowDemo()
{
    ZTRACE() << "-----WindowDemo destroying";
    ZTRACE() << "-----WindowDemo destroyed";
}

int WindowDemo::addPage(QWidget* page)
{
    return stackedWidget->addWidget(page);
}

int WindowDemo::currentPage() const
{
    return stackedWidget->currentIndex();
}

void WindowDemo::setPage(int index)
{
    // Out-of-range indices are ignored, leaving page, size and title unchanged.
    if (index < 0 || index >= stackedWidget->count())
        return;
    const int previous = stackedWidget->currentIndex();
    stackedWidget->setCurrentIndex(index);
    // Only entering or leaving the tall page changes the size; re-selecting it or moving between
    // two other pages keeps the size. A placed window grows into the room from its own left edge,
    // an unplaced one into the room beside its neighbour.
    if (index == dcsGrayscalePage && previous != dcsGrayscalePage) {
        sizeBeforeTallPage = size();
        if (placed)
            resize(sizeForRoom(room(true).size()));
        else
            fitToSensor();
    } else if (previous == dcsGrayscalePage && index != dcsGrayscalePage) {
        // No remembered size (cleared when setWindowSize() loads a stored geometry) falls back to
        // the sensor fit, which does nothing for a placed window; clearing afterwards keeps a
        // stale size from being reused.
        if (sizeBeforeTallPage.isValid())
            resize(sizeBeforeTallPage);
        else
            fitToSensor();
        sizeBeforeTallPage = QSize();
    }
    switch (index) {
    case 0:
        setWindowTitle(QStringLiteral("Grayscale Image"));
        break;
    case 1:
        setWindowTitle(QStringLiteral("Distance Image"));
        break;
    case 2:
        setWindowTitle(QStringLiteral("Amplitude Image"));
        break;
    case 3:
        setWindowTitle(QStringLiteral("Point Cloud"));
        break;
    case 4:
        setWindowTitle(QStringLiteral("Differential Correlation Samples"));
        break;
    case 5:
        setWindowTitle(QStringLiteral("DCS Difference"));
        break;
    case 6:
        setWindowTitle(QStringLiteral("DCS + Grayscale"));
        break;
    // Index 7 has no case, so its page keeps the title of the page shown before it.
    case 8:
        setWindowTitle(QStringLiteral("HDR Distance Images"));
        break;
    default:
        // The FLIM page keeps the current title.
        break;
    }
}

QSize WindowDemo::startingSize() const
{
    const SettingsROI* roi = settings->roi();
    const bool dcsGrayscale = stackedWidget->currentIndex() == dcsGrayscalePage || settings->modeIndex() == 8;
    double factor;
    if (settings->chipType() == 2)
        factor = dcsGrayscale ? 2.0 : 1.4;
    else
        factor = dcsGrayscale ? 2.5 : 1.5;
    // Example: a 320 by 240 sensor with chipType() not 2 and not the tall layout gives
    // (320+50)*1.4 = 518 and (240+20)*1.5 = 390, so 521 by 393 after the 3 extra pixels.
    const int width = int((roi->sensorWidth() + 50) * 1.4);
    const int height = int((roi->sensorHeight() + 20) * factor);
    return QSize(width + 2 + 1, height + 2 + 1);
}

QSize WindowDemo::sizeAtScale(QWidget* page, double scale) const
{
    // Every PictureCell's hint scale is set temporarily and the layout invalidated so sizeHint()
    // reflects it; the scale goes back to 1.0 so the layout on screen is not left changed.
    const QList<PictureCell*> cells = page->findChildren<PictureCell*>();
    for (PictureCell* cell : cells)
        cell->setHintScale(scale);
    if (page->layout())
        page->layout()->invalidate();
    const QSize hint = page->sizeHint().expandedTo(page->minimumSizeHint());
    for (PictureCell* cell : cells)
        cell->setHintScale(1.0);
    // Around the page: the central widget's margins, the tool bars above or below it and the
    // status bar.
    const QMargins margins = centralWidget()->layout()->contentsMargins();
    int bars = 0;
    // Only visible tool bars docked at the top or bottom add height; bars on the left or right are
    // not counted, and no width is added for any bar.
    for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        const Qt::ToolBarArea area = toolBarArea(bar);
        if (!bar->isHidden() && (area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea))
            bars += bar->sizeHint().height();
    }
    if (const QStatusBar* status = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!status->isHidden())
            bars += status->sizeHint().height();
    }
    return hint + QSize(margins.left() + margins.right(), margins.top() + margins.bottom() + bars);
}

QSize WindowDemo::sizeForRoom(const QSize& room) const
{
    const QSize start = startingSize();
    // A room smaller than the starting size in either direction still yields the starting size,
    // even though that exceeds the room.
    if (room.width() < start.width() || room.height() < start.height())
        return start;
    // A page without pictures (the point cloud) takes the size of the first page with some.
    QWidget* page = stackedWidget->currentWidget();
    // When the current page has no pictures, pages are tried from index 0 until one has some.
    for (int index = 0;
         page && page->findChildren<PictureCell*>().isEmpty() && index < stackedWidget->count(); ++index)
        page = stackedWidget->widget(index);
    if (!page || page->findChildren<PictureCell*>().isEmpty())
        return start;
    // Two pictures may stand side by side or one above the other: the arrangement that shows
    // them larger in the room is the one the window opens with.
    const auto* view = qobject_cast<ImageViewBase*>(page);
    PicturePair* pair = view ? view->picturePair() : nullptr;
    const bool wasStacked = pair && pair->stacked();
    double bestScale = -1;
    QSize best;
    bool bestStacked = wasStacked;
    for (const bool stacked : {false, true}) {
        if (!pair && stacked)
            break;
        if (pair)
            pair->setStacked(stacked);
        // The size grows linearly with the scale of the pictures.
        const QSize once = sizeAtScale(page, 1.0);
        // With size = fixed + scale * perScale, measuring at scales 1 and 2 gives both terms.
        // Example: 400x300 at 1 and 720x540 at 2 give perScale 320x240 and fixed 80x60; a 1100x900
        // room gives min(3.19, 3.5) = 3.19, floored to 3, so 1040x780.
        const QSize perScale = sizeAtScale(page, 2.0) - once;
        // An arrangement whose size does not grow with the scale is skipped; if both are skipped,
        // best stays empty and the starting size is returned.
        if (perScale.width() <= 0 || perScale.height() <= 0)
            continue;
        const QSize fixed = once - perScale;
        double scale = std::min(double(room.width() - fixed.width()) / perScale.width(),
                                double(room.height() - fixed.height()) / perScale.height());
        // Whole multiples keep every sensor pixel the same number of screen pixels.
        if (scale >= 2.0)
            scale = std::floor(scale);
        // The strict comparison keeps side by side, tried first, when both arrangements reach the
        // same scale.
        if (scale > bestScale) {
            bestScale = scale;
            best = QSize(fixed.width() + int(scale * perScale.width()),
                         fixed.height() + int(scale * perScale.height()));
            bestStacked = stacked;
        }
    }
    // The pair is left in the chosen arrangement, or in its former one when none was measured.
    if (pair)
        pair->setStacked(bestStacked);
    if (best.isEmpty())
        return start;
    return best.expandedTo(start).boundedTo(room);
}

QRect WindowDemo::room(bool here) const
{
    // The screen is the one under the window's own centre when `here` is set or there is no
    // neighbour, otherwise the one under the neighbour.
    const QWidget* anchor = here || !neighbour ? static_cast<const QWidget*>(this) : neighbour.data();
    const QRect available = WindowPlacement::availableGeometryAt(anchor->geometry().center());
    const QRect client = available.marginsRemoved(WindowPlacement::frameMargins(this, neighbour));
    if (here)
        return client;
    QRect free = client;
    // The free area starts just past the neighbour's frame plus this window's left frame margin,
    // so the two frames do not overlap; a hidden neighbour leaves the whole client area.
    if (neighbour && neighbour->isVisible())
        free.setLeft(neighbour->frameGeometry().right() + 1 +
                     WindowPlacement::frameMargins(this, neighbour).left());
    return free;
}

void WindowDemo::fitToSensor()
{
    if (placed)
        return;
    resize(sizeForRoom(room(false).size()));
}

void WindowDemo::placeBesideNeighbour()
{
    const QRect free = room(false);
    const QSize size = sizeForRoom(free.size());
    QPoint topLeft = free.topLeft();
    // The top edge lines up with the neighbour's top but never rises above the free area.
    if (neighbour && neighbour->isVisible())
        topLeft.setY(std::max(free.top(), neighbour->geometry().top()));
    const QMargins frame = WindowPlacement::frameMargins(this, neighbour);
    setGeometry(WindowPlacement::bounded(QRect(topLeft, size), frame,
                                         WindowPlacement::availableGeometryAt(free.center())));
    placed = true;
    ZTRACE() << "image window placed at" << geometry();
}

void WindowDemo::showEvent(QShowEvent* event)
{
    if (!placed)
        placeBesideNeighbour();
    QMainWindow::showEvent(event);
    storeGeometry();
}

void WindowDemo::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    storeGeometry();
}

void WindowDemo::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    storeGeometry();
}

void WindowDemo::storeGeometry()
{
    // Only a window on the screen has a place worth keeping. The client geometry is stored, as
    // setWindowSize() applies it, so that a save and a load leave the window where it was.
    if (!isVisible())
        return;
    const QRect client = geometry();
    settings->setWindDemoPosX(client.x());
    settings->setWindDemoPosY(client.y());
    settings->setWindDemoWidth(client.width());
    settings->setWindDemoHeight(client.height());
}

void WindowDemo::setWindowSize()
{
    // A zero width or height means the settings hold no place for the window.
    if (settings->windDemoWidth() != 0 && settings->windDemoHeight() != 0) {
        const QRect stored(settings->windDemoPosX(), settings->windDemoPosY(), settings->windDemoWidth(),
                           settings->windDemoHeight());
        setGeometry(WindowPlacement::bounded(stored, WindowPlacement::frameMargins(this, neighbour),
                                             WindowPlacement::availableGeometryAt(stored.center())));
        placed = true;
        // The loaded size replaces any size remembered before the tall page, so leaving that page
        // keeps the loaded size.
        sizeBeforeTallPage = QSize();
    } else if (isVisible()) {
        // A configuration without a place for the window: it stays where it is, and that place
        // is what the next save keeps.
        storeGeometry();
    } else {
        // A hidden window without a stored place is placed beside its neighbour again the next
        // time it is shown.
        placed = false;
    }
}
