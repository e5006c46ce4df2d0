/*
 * Base widget for the image views. It keeps a list of pictures (label, displayed image, corner
 * labels, layout cell) and shows each frame through it. Each frame is flipped as the
 * transformation settings say and gets a marker cross at the hovered sensor pixel. A view cycle is
 * startView, which connects the decoder when nothing is armed and requests a frame, followed by
 * updateGUI, which paints, refreshes corner texts, drops the armed connections, releases the loop
 * and updates pixel info and scope. Mouse positions are mapped into sensor pixels in
 * hoverX/hoverY, which the cross, the pixel readouts and region selection share. The pixel window
 * and pixel scope handed in are owned and deleted here.
 */
#include "views/ImageViewBase.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "frames/DataPixelfield.h"
#include "measurement/InfoPixelScope.h"
#include "render/AxisLabeler.h"
#include "render/DistanceLabeler.h"
#include "render/ImageColorizer.h"
#include "render/ImageFilter.h"
#include "render/ZelImageCreator.h"
#include "views/LegendKey.h"
#include "views/PictureCell.h"
#include "views/PicturePair.h"
#include "views/ScopeFeed.h"
#include "views/ZelLabel.h"
#include "widgets/DialogOK.h"
#include "widgets/WindowPlacement.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstring>

ImageViewBase::ImageViewBase(ApplicationContext* context, const QString& command, QWidget* parent)
    : QWidget(parent)
    , settings(context->settings())
    , tcp(context->tcp())
    , imageCreator(context->imageCreator())
    , firstPostProcessor(context->firstPostProcessor())
    , secondPostProcessor(context->secondPostProcessor())
    , picture(new ControllerPicture(settings, tcp))
    , axisLabeler(new AxisLabeler(settings, this))
    , command(command)
{
    // Pausing drops the armed decoder connections, the same step updateGUI takes after each frame.
    connect(settings, &Settings::paused, this, &ImageViewBase::disconnectSlots);
    // The views are made before the chip is known; the labels learn it with the sensor size.
    connect(settings->roi(), &SettingsROI::sensorSizeChanged, this, [this] {
        // Every picture's label learns the chip type, and its cell the new sensor size.
        for (const Picture& shown : pictures) {
            shown.label->setChipType(settings->chipType());
            if (shown.cell)
                shown.cell->setPictureSize(sensorSize());
        }
    });
}

ImageViewBase::~ImageViewBase()
{
    // The pixel window and scope handed in through the setters are deleted here; deleteWindows
    // nulls both pointers, so calling it again does nothing.
    deleteWindows();
    // picture was made with new in the constructor and is deleted by hand.
    delete picture;
}

void ImageViewBase::deleteWindows()
{
    delete pixelScope;
    pixelScope = nullptr;
    delete pixelWindow;
    pixelWindow = nullptr;
}

ZelLabel* ImageViewBase::imageLabel(int index) const
{
    // Any index outside the list gives nullptr, so callers must check it.
    return index >= 0 && index < pictureCount() ? pictures[size_t(index)].label : nullptr;
}

const QImage& ImageViewBase::displayed(int index) const
{
    // A static empty image lets an out-of-range index still return a valid reference.
    static const QImage none;
    return index >= 0 && index < pictureCount() ? pictures[size_t(index)].displayed : none;
}

void ImageViewBase::addPicture(ZelLabel* label, QLabel* top, QLabel* bottom, QLabel* left, QLabel* right,
                               bool fitWidth)
{
    Picture added;
    added.label = label;
    added.corners = {top, bottom, left, right};
    added.fitWidth = fitWidth;
    // The picture's group (label, caption, corner numbers) goes into a cell of the page that
    // keeps the picture's aspect whatever room the page gets.
    added.cell = PictureCell::wrap(label);
    // wrap may give no cell; every later use of cell is guarded.
    if (added.cell)
        added.cell->setPictureSize(sensorSize());
    pictures.push_back(added);
    label->setChipType(settings->chipType());
    if (fitWidth) {
        // A width-fitted picture is scaled by show() instead of being stretched by the label, and
        // it is pinned top-left so that mapHover, which uses the pixmap's size, lines up with the
        // pixmap's origin.
        label->setScaledContents(false);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // A resize of the label refits the last picture.
        label->installEventFilter(this);
    }
}

void ImageViewBase::arrangeAsPair(QGridLayout* grid, QWidget* secondCell, QLayout* legend)
{
    // The pair gets a callback, so it reads the sensor size at each fit rather than the size at
    // this moment.
    pair = std::make_unique<PicturePair>(grid, secondCell, legend, [this] { return sensorSize(); });
}

bool ImageViewBase::picturesStacked() const
{
    return pair && pair->stacked();
}

void ImageViewBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (pair)
        pair->fit(size());
}

void ImageViewBase::setPixelWindow(QWidget* window, std::function<void(bool)> statisticsClear)
{
    // From here on the window is owned by this view and deleted in deleteWindows.
    pixelWindow = window;
    clearStatistics = std::move(statisticsClear);
}

void ImageViewBase::setPixelScope(InfoPixelScope* scope, const DataPixelfield* field,
                                  std::function<int(int)> convert)
{
    pixelScope = scope;
    scopeField = field;
    scopeConvert = std::move(convert);
}

void ImageViewBase::setMarkerRule(MarkerRule rule, const QColor& color)
{
    markerRule = rule;
    markerColor = color;
}

void ImageViewBase::followPixelAlways()
{
    // followsAlways stops setPixelInfoVisible from disconnecting hover following when the pixel
    // window closes.
    connectPixelFollowing(true);
    followsAlways = true;
}

void ImageViewBase::enableRegionSelection()
{
    connect(imageLabel(), &ZelLabel::regionSelected, this, &ImageViewBase::select);
    connect(settings->roi(), &SettingsROI::emulationDisabled, this, &ImageViewBase::enableSelect);
}

void ImageViewBase::keepFromPixelFollowing(ZelLabel* label)
{
    for (Picture& shown : pictures) {
        // This must run before connectPixelFollowing(true), which skips pictures marked this way.
        if (shown.label == label)
            shown.followsPixel = false;
    }
}

void ImageViewBase::connectPixelFollowing(bool follow)
{
    for (const Picture& shown : pictures) {
        if (follow && shown.followsPixel) {
            // UniqueConnection keeps repeated calls from connecting twice, so each hover is
            // handled once.
            connect(shown.label, &ZelLabel::mouseHover, this, &ImageViewBase::mouseHover,
                    Qt::UniqueConnection);
            connect(shown.label, &ZelLabel::selectMarker, this, &ImageViewBase::selectMarker,
                    Qt::UniqueConnection);
        } else if (!follow) {
            // Turning following off disconnects every label, including those kept from following.
            disconnect(shown.label, &ZelLabel::mouseHover, this, &ImageViewBase::mouseHover);
            disconnect(shown.label, &ZelLabel::selectMarker, this, &ImageViewBase::selectMarker);
        }
    }
}

void ImageViewBase::startView()
{
    // A non-empty armed list means the decoder is still connected from an earlier start whose
    // frame has not been shown, so it is not connected twice; a frame is requested either way.
    if (armed.empty())
        connectDecoder();
    requestFrame();
}

void ImageViewBase::disconnectSlots()
{
    for (const QMetaObject::Connection& connection : armed)
        disconnect(connection);
    armed.clear();
}

void ImageViewBase::updateGUI()
{
    paintFrame();
    // Corner texts are rewritten only when flips or sensor size have changed since the last frame.
    if (cornersChanged()) {
        for (const Picture& shown : pictures) {
            // Only the first corner is checked, so a picture gets all four corner labels or none.
            if (!shown.corners[0])
                continue;
            shown.corners[0]->setText(axisLabeler->topLabel());
            shown.corners[1]->setText(axisLabeler->bottomLabel());
            shown.corners[2]->setText(axisLabeler->leftLabel());
            shown.corners[3]->setText(axisLabeler->rightLabel());
        }
    }

    // Disconnecting after painting means no further frame reaches this view until startView arms
    // it again.
    disconnectSlots();
    releaseLoop();
    if (pixelInfoDue())
        updatePixelInfo();
    if (settings->pixelScopeEnabled())
        updatePixelScope();
    frameShown();
    emit pictureUpdated();
}

void ImageViewBase::updatePixelScope()
{
    if (pixelScope && scopeField)
        ScopeFeed::feed(*pixelScope, *scopeField, scopeValues, scopeConvert);
}

void ImageViewBase::setPixelInfoVisible(bool visible)
{
    if (!pixelWindow)
        return;
    // The visibility flag also governs the cross under MarkerRule::WithPixelInfo.
    pixelInfoShown = visible;
    if (!followsAlways)
        connectPixelFollowing(visible);
    if (visible) {
        WindowPlacement::placeBeside(pixelWindow, window());
        pixelWindow->show();
        // The statistics-clearing connection is made once while the window is shown and dropped
        // when it closes.
        if (clearStatistics && !statisticsConnection)
            statisticsConnection = connect(settings, &Settings::fieldsLocked, pixelWindow, clearStatistics);
    } else {
        disconnect(statisticsConnection);
        statisticsConnection = {};
        pixelWindow->close();
    }
}

void ImageViewBase::setPixelScopeVisible(bool visible)
{
    if (!pixelScope)
        return;
    if (visible)
        WindowPlacement::placeBeside(pixelScope, window());
    pixelScope->setShown(visible);
}

int ImageViewBase::valueAt(const DataPixelfield& field, const QPoint& position)
{
    // A position outside the field reads as kNoData rather than touching memory outside it.
    return field.contains(position.x(), position.y()) ? field.value(position.x(), position.y())
                                                      : DataPixelfield::kNoData;
}

QSize ImageViewBase::sensorSize() const
{
    // Each side is at least 1, so code that divides or scales by the size never sees zero.
    return QSize(std::max(1, sensorWidth()), std::max(1, sensorHeight()));
}

int ImageViewBase::sensorWidth() const
{
    return settings->roi()->sensorWidth();
}

int ImageViewBase::sensorHeight() const
{
    return settings->roi()->sensorHeight();
}

bool ImageViewBase::isSmallSensor() const
{
    const int chip = settings->chipType();
    // Chip types 4 and 5 count as small sensors, which get the smaller marker cross.
    return chip == 4 || chip == 5;
}

void ImageViewBase::requestFrame()
{
    picture->requestPicture(command);
}

void ImageViewBase::releaseLoop()
{
    // While temperature polling is on, ready is not emitted here.
    if (!settings->temperaturePolling())
        emit tcp->ready();
}

void ImageViewBase::showPicture(int index, const QImage& source)
{
    Picture& shown = pictures[size_t(index)];
    QImage& target = shown.displayed;
    // The target buffer is reallocated only when size or format changes; otherwise it is reused
    // frame after frame.
    if (target.size() != source.size() || target.format() != source.format())
        target = QImage(source.size(), source.format());
    const bool horizontal = settings->transformation()->horizontalFlip();
    const bool vertical = settings->transformation()->verticalFlip();
    const int width = source.width();
    const int height = source.height();
    for (int y = 0; y < height; ++y) {
        // Rows are read as QRgb, so the source must hold 32-bit pixels. With a vertical flip and
        // height 4, target row 0 takes source row 3. A horizontal flip reverses each row.
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(vertical ? height - 1 - y : y));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y));
        if (horizontal)
            std::reverse_copy(from, from + width, to);
        else
            std::memcpy(to, from, size_t(width) * sizeof(QRgb));
    }
    show(shown);
}

void ImageViewBase::showField(int index, const DataPixelfield& field, int min, int max, int type,
                              const QColor& badPixelColor)
{
    // The image is the creator's own buffer; bad pixels are painted into it before showPicture
    // copies it.
    QImage& image = imageCreator->createImage(field, min, max, type);
    if (settings->calibration()->pixelInterpolation())
        firstPostProcessor->paintBadPixels(image, badPixelColor);
    showPicture(index, image);
}

void ImageViewBase::showBlank(int index)
{
    showPicture(index, imageCreator->clearImage());
}

void ImageViewBase::show(Picture& shown)
{
    QPixmap pixmap = QPixmap::fromImage(shown.displayed);
    // The cross goes onto the sensor-sized pixmap before any scaling, so it grows with the
    // picture.
    if (markerDrawn())
        drawMarkerCross(pixmap);
    // The cell takes the displayed image's size, so the kept aspect follows the frame actually
    // shown.
    if (shown.cell)
        shown.cell->setPictureSize(shown.displayed.size());
    // Scaling waits until the label has a width, and it is done without smoothing so sensor pixels
    // stay sharp.
    if (shown.fitWidth && shown.label->width() > 0)
        pixmap = pixmap.scaledToWidth(shown.label->width(), Qt::FastTransformation);
    shown.label->setPixmap(pixmap);
}

bool ImageViewBase::markerDrawn() const
{
    switch (markerRule) {
    case MarkerRule::Always:
        return markerSet;
    case MarkerRule::WithPixelInfo:
        return markerSet && pixelInfoShown;
    case MarkerRule::Never:
        break;
    }
    return false;
}

void ImageViewBase::drawMarkerCross(QPixmap& pixmap) const
{
    // Smaller cross on the small sensors, whose pictures are scaled up more.
    const int gap = isSmallSensor() ? 1 : 2;
    const int end = isSmallSensor() ? 4 : 8;
    QPainter painter(&pixmap);
    painter.setPen(QPen(markerColor, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const int x = hoverX;
    const int y = hoverY;
    painter.drawLine(x, y - gap, x, y - end);
    painter.drawLine(x - gap, y, x - end, y);
    painter.drawLine(x, y + gap, x, y + end);
    painter.drawLine(x + gap, y, x + end, y);
}

bool ImageViewBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        for (Picture& shown : pictures) {
            // Only a width-fitted label that already holds a picture is refitted; the event then
            // goes on as usual.
            if (watched == shown.label && shown.fitWidth && !shown.displayed.isNull())
                show(shown);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ImageViewBase::cornersChanged()
{
    // The horizontal flip is bit 0, the vertical flip bit 1, the width starts at bit 2 and the
    // height at bit 14. Keys stay distinct while the width is below 4096. Example: no flips at
    // 320×240 gives 1280 + 3932160 = 3933440.
    const int key = (settings->transformation()->horizontalFlip() ? 1 : 0) |
                    (settings->transformation()->verticalFlip() ? 2 : 0) | (sensorWidth() << 2) |
                    (sensorHeight() << 14);
    if (key == cornerKey)
        return false;
    cornerKey = key;
    return true;
}

void ImageViewBase::showLegend(QLabel* legendLabel, int type)
{
    // The key follows the colours of this frame's range (low amplitude is white in grayscale
    // only while it lies above the range).
    if (legendKey)
        legendKey->showMapping(*imageCreator->colorizer(), type);
    if (type == legendType && !legendLabel->pixmap(Qt::ReturnByValue).isNull())
        return;
    legendType = type;
    // The bar takes the height between its end numbers, whatever its pixmap's height, so that
    // the numbers stay at its ends.
    legendLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The bar of this view's own mapping: a view that painted nothing this frame (white
    // pictures) must not show the bar another view left in the shared creator.
    legendLabel->setPixmap(QPixmap::fromImage(imageCreator->legend(type)));
}

ImageViewBase::DistanceRange ImageViewBase::distanceRange(DistanceLabeler& labeler) const
{
    const Settings3D* s3d = settings->settings3D();
    DistanceRange range{s3d->distanceMin(), s3d->distanceMax()};
    // Without a valid range in the settings (for example 300 to 300), the labeler's full span from
    // 0 is used.
    if (range.maximumCm <= range.minimumCm)
        range = {0, labeler.updateRangeCm()};
    return range;
}

void ImageViewBase::addLegendKey(QLabel* legendBar, const QString& unit, bool statusColours)
{
    // The grid that holds the bar and its end numbers (a layout of the view's form).
    QGridLayout* grid = nullptr;
    // Only a grid layout of this view that holds the bar gets a key; without one legendKey is not
    // created and showLegend skips it.
    for (QGridLayout* candidate : findChildren<QGridLayout*>()) {
        if (candidate->indexOf(legendBar) >= 0) {
            grid = candidate;
            break;
        }
    }
    if (!grid)
        return;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(legendBar), &row, &column, &rowSpan, &columnSpan);
    legendKey = new LegendKey(unit, statusColours, legendBar->parentWidget());
    // The key goes in a new row below everything, from the bar's column to the last column.
    grid->addWidget(legendKey, grid->rowCount(), column, 1, -1, Qt::AlignLeft | Qt::AlignTop);
}

void ImageViewBase::showDistanceLegendLabels(QLabel* end, QLabel* begin, const DistanceRange& range)
{
    // The end labels are rewritten only when the range changes. Centimetres are shown as metres,
    // so 250 reads "2.5 m".
    if (range.minimumCm == legendRange.minimumCm && range.maximumCm == legendRange.maximumCm)
        return;
    legendRange = range;
    end->setText(QString::number(range.maximumCm / 100.0, 'g', 6) + QStringLiteral(" m"));
    begin->setText(QString::number(range.minimumCm / 100.0, 'g', 6) + QStringLiteral(" m"));
}

void ImageViewBase::mouseHover(int x, int y)
{
    mapHover(x, y);
    updatePixelInfo();
}

void ImageViewBase::mapHover(int x, int y)
{
    const ZelLabel* label = imageLabel();
    if (!label)
        return;
    // A label that scales its picture shows it over its whole area; a fitted picture covers
    // only the pixmap's size.
    const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
    // A label that is not scaling its contents shows the pixmap at its own size, so the pixmap's
    // dimensions are used for the mapping.
    const bool fitted = !label->hasScaledContents() && !pixmap.isNull();
    const int width = std::max(1, fitted ? pixmap.width() : label->width());
    const int height = std::max(1, fitted ? pixmap.height() : label->height());
    // Example: a 320-wide sensor shown in a 640-wide pixmap maps x 101 to 50. The clamp keeps
    // positions past the pixmap's edge inside 0 to 319.
    hoverX = std::clamp(x * sensorWidth() / width, 0, sensorWidth() - 1);
    hoverY = std::clamp(y * sensorHeight() / height, 0, sensorHeight() - 1);
}

QPoint ImageViewBase::shownPixel() const
{
    // Both map the hover pixel through the axis labeler; this one is unclamped, while hoveredPixel
    // uses the clamped conversion.
    return axisLabeler->toSensorUnclamped(hoverX, hoverY);
}

QPoint ImageViewBase::hoveredPixel() const
{
    return axisLabeler->toSensor(hoverX, hoverY);
}

void ImageViewBase::select(int x1, int x2, int y1, int y2)
{
    selectRegion(x1, x2, y1, y2);
}

void ImageViewBase::enableSelect(bool state)
{
    for (const Picture& shown : pictures)
        shown.label->enableSelect(state);
}

void ImageViewBase::selectRegion(int x1, int x2, int y1, int y2)
{
    const ZelLabel* label = imageLabel();
    if (!label)
        return;
    // Unlike mapHover, selection scales by the label's size and by sensor size minus one, so a
    // 640-wide label maps x 640 to column 319 of a 320-wide sensor.
    const int width = std::max(1, label->width());
    const int height = std::max(1, label->height());
    int sx1 = x1 * (sensorWidth() - 1) / width;
    int sx2 = x2 * (sensorWidth() - 1) / width;
    int sy1 = y1 * (sensorHeight() - 1) / height;
    int sy2 = y2 * (sensorHeight() - 1) / height;
    // The ROI starts on even columns and rows and ends on odd ones.
    if (sx1 % 2 != 0 && sx1 > 0)
        --sx1;
    // Example: columns 5 to 10 become 4 to 11.
    if (sx2 % 2 == 0)
        ++sx2;
    if (sy1 % 2 != 0 && sy1 > 0)
        --sy1;
    if (sy2 % 2 == 0)
        --sy2;
    // The corners are converted crosswise and then ordered by min and max, so left, right and top
    // come out right under any flip.
    const QPoint a = axisLabeler->toSensorUnclamped(sx1, sy2);
    const QPoint b = axisLabeler->toSensorUnclamped(sx2, sy1);
    const int left = std::min(a.x(), b.x());
    const int right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y());
    SettingsROI* roi = settings->roi();
    // The ROI is kept symmetric about the centre row: with height 240 and top 40, the bottom row
    // is 199 and the half-height is 80 rows.
    const int centreRow = sensorHeight() / 2;
    if (right - left + 1 < roi->minRoiWidth() || centreRow - top < roi->minRoiHeight()) {
        ZTRACE() << "ROI selection refused" << left << right << top;
        // A refused selection leaves the ROI unchanged and shows a modal message.
        DialogOK dialog(1, QStringLiteral("Selected ROI is too small."), this);
        dialog.exec();
        return;
    }
    roi->setRoiAndFields(left, right, top, sensorHeight() - 1 - top);
}

void ImageViewBase::selectMarker(bool state)
{
    setMarker(state);
}

void ImageViewBase::setMarker(bool state)
{
    markerSet = state;
    // Without a cross there is nothing to fetch a frame for: the marker only freezes the readout.
    if (markerRule != MarkerRule::Never && !settings->running() && markerSet)
        startView();
}

QImage ImageViewBase::pictureToSave()
{
    // A single picture is saved at its label's pixmap size, which may be scaled; several pictures
    // are saved as a grab of the whole widget.
    if (pictures.size() == 1)
        return pictures.front().label->pixmap(Qt::ReturnByValue).toImage();
    return grab().toImage();
}

void ImageViewBase::noteHiddenPixels(const QString& note)
{
    // The signal fires only when the note changes, so listeners are not repeated the same text
    // every frame.
    if (note == hiddenNote)
        return;
    hiddenNote = note;
    emit hiddenPixelsNoted(note);
}

void ImageViewBase::showNewRange()
{
    // While running, the next frame already uses the new range; a stopped view fetches one frame
    // to show it.
    if (!settings->running())
        startView();
}
