/*
 * Paints the filtered distance image of each reply and keeps its pixel windows up to date.
 * DataInformationSample delivers the distance and amplitude fields. paintFrame filters them in a
 * fixed order, counts the in-range pixels twice in the census, and paints the result between the
 * range limits. autoRange uses that census to set a new range. updatePixelInfo fills the
 * statistics window and, while it is open, adds one point per frame to the time scope of the
 * hovered pixel.
 */
#include "views/WidgetDistance.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "frames/DataInformationSample.h"
#include "frames/DataPixelfield.h"
#include "link/Commands.h"
#include "measurement/InfoDistance.h"
#include "measurement/InfoPixelScope.h"
#include "measurement/InfoPixelTimeScope.h"
#include "render/DistanceLabeler.h"
#include "render/EdgeFilter.h"
#include "render/ImageFilter.h"
#include "render/ZelImageCreator.h"
#include "ui_WidgetDistance.h"
#include "views/AutoRange.h"
#include "widgets/WindowPlacement.h"

#include <qnumeric.h>

WidgetDistance::WidgetDistance(ApplicationContext* context, QWidget* parent)
    : ImageViewBase(context, Commands::getDistanceAndAmplitudeSorted(), parent)
    , ui(new Ui::WidgetDistance)
    , sample(new DataInformationSample(settings, this))
    , distanceLabeler(new DistanceLabeler(settings, this))
    , infoDistance(new InfoDistance)
    , timeScope(new InfoPixelTimeScope)
{
    ui->setupUi(this);
    addLegendKey(ui->lImageLegendDistance, QString(), true);
    addPicture(ui->lImageDistance, ui->lYDistanceTop, ui->lYDistanceBottom, ui->lXDistanceLeft,
               ui->lXDistanceRight);
    enableRegionSelection();
    connect(ui->lImageDistance, &ZelLabel::checkTimeScope, this, &WidgetDistance::checkTimeScope);
    followPixelAlways();
    setMarkerRule(MarkerRule::Always, distanceMarkerColor());
    // The callback hands the window's state to statisticsClear of the same info object.
    setPixelWindow(infoDistance, [this](bool state) { infoDistance->statisticsClear(state); });
    // The scope shows the filtered distances in millimetres. Pixels the edge step blanked hold
    // its marker (the distanceMin number) instead of a distance: gaps, like status codes.
    setPixelScope(new InfoPixelScope(settings, InfoPixelScope::Distance), sample->distanceField(false),
                  [this](int lsb) {
                      // With edge detection off, no pixel is read as a marker, not even one that
                      // equals distanceMin.
                      if (this->settings->edgeDetection() &&
                          lsb == this->settings->settings3D()->distanceMin())
                          return DataPixelfield::kNoData;
                      return distanceLabeler->lsbToMm(lsb);
                  });
}

WidgetDistance::~WidgetDistance()
{
    ZTRACE() << "----------WidgetDistance destroying";
    // The time scope is created without a parent and is given to neither setPixelWindow nor
    // setPixelScope, so it is deleted here.
    delete timeScope;
    deleteWindows();
    delete ui;
    ZTRACE() << "----------WidgetDistance destroyed";
}

void WidgetDistance::connectDecoder()
{
    armDecoder(sample);
}

bool WidgetDistance::pixelInfoDue() const
{
    // A set marker keeps the pixel info updating even while the pixel-info setting is off.
    return settings->pixelInfoEnabled() || markerSet;
}

void WidgetDistance::paintFrame()
{
    // The range is given in centimetres; the field holds LSB, so both limits are converted before
    // filtering and painting.
    const DistanceRange range = distanceRange(*distanceLabeler);
    const int minimum = distanceLabeler->cmToLsb(range.minimumCm);
    const int maximum = distanceLabeler->cmToLsb(range.maximumCm);

    DataPixelfield& distance = *sample->distanceField(false);
    DataPixelfield& amplitude = *sample->amplitudeField(false);
    // Bad pixels are replaced in both fields first, so that the median, the Gauss filter and the
    // edge step never read them.
    firstPostProcessor->replaceBadPixels(distance);
    firstPostProcessor->replaceBadPixels(amplitude);
    firstPostProcessor->median(distance);
    firstPostProcessor->gauss3x3(distance, settings->gaussFilter1(), settings->gaussFilterIterations1());
    // The census counts the smoothed distances before the edge step and again after the HDR merge,
    // so the note about hidden pixels can compare the two.
    census.take(distance, minimum, maximum);
    // Edge detection reads the amplitude field, so it runs before mergeHdrRows changes the
    // amplitude.
    secondPostProcessor->detectEdges(distance, amplitude);
    firstPostProcessor->mergeHdrRows(amplitude, &distance);
    census.takeFiltered(distance, minimum, maximum);
    noteHiddenPixels(AutoRange::hiddenNote(census, range.minimumCm, range.maximumCm));

    showField(0, distance, minimum, maximum, ZelImageCreator::ReversedRamp, distanceBadPixelColor());
    showLegend(ui->lImageLegendDistance, ZelImageCreator::ReversedRamp);
    showDistanceLegendLabels(ui->lLegendDistanceEnd, ui->lLegendDistanceBegin, range);
}

bool WidgetDistance::autoRange()
{
    // When AutoRange cannot set a range, nothing is redrawn and the caller gets false.
    if (!AutoRange::setDistanceRange(settings, census, *distanceLabeler))
        return false;
    showNewRange();
    return true;
}

void WidgetDistance::updatePixelInfo()
{
    infoDistance->setPixel(shownPixel().x(), shownPixel().y(), settings->showFrameRate());
    const QPoint p = hoveredPixel();
    // A negative result means the pixel has no distance; the time scope below plots it as a gap.
    const int mm = distanceLabeler->lsbToMm(valueAt(*sample->distanceField(false), p));
    infoDistance->setDistance(mm);
    infoDistance->setAmplitude(valueAt(*sample->amplitudeField(false), p),
                               settings->distanceCalculation()->maxAmplitude());
    // The time scope collects points only while it is open; opening it starts a new series.
    if (timeScope->isVisible()) {
        // A frame without a distance at the pixel is a gap, not a point at 0 m.
        timeScope->addPoint(timeScopeCount, mm < 0 ? qQNaN() : mm / 1000.0);
        // The x axis of the scope counts the frames added since the scope was opened, starting at
        // 0.
        ++timeScopeCount;
        timeScope->redraw();
    }
}

void WidgetDistance::selectMarker(bool state)
{
    // Setting the marker also turns on pixel info and shows its window. Releasing it leaves both
    // as they are.
    if (state) {
        emit markerSelected(true);
        settings->setPixelInfoEnabled(true);
        setPixelInfoVisible(true);
    }
    setMarker(state);
}

void WidgetDistance::checkTimeScope(bool state)
{
    emit timeScopeChecked(state);
}

void WidgetDistance::setTimeScopeVisible(bool visible)
{
    if (visible) {
        // Each opening places the scope beside the main window and clears the old points, so the
        // new series starts again at x = 0.
        WindowPlacement::placeBeside(timeScope, window());
        timeScope->show();
        timeScope->clearPoints();
        timeScopeCount = 0;
    } else {
        timeScope->hide();
    }
}
