/*
 * Shows the four distance parts of an HDR reply on the reversed ramp, all between the same range
 * limits. DataHDR delivers the parts. Parts 0 to 2 are painted as decoded; part 3 is overwritten
 * by combineHdrRows from the amplitude field and painted last. Two labels show the current
 * integration times.
 */
#include "views/WidgetHDR.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "frames/DataHDR.h"
#include "frames/DataPixelfield.h"
#include "link/Commands.h"
#include "render/DistanceLabeler.h"
#include "render/ImageFilter.h"
#include "render/ZelImageCreator.h"
#include "settings/Settings.h"
#include "ui_WidgetHDR.h"

namespace {
// Parts 0 to 2 are shown as decoded; part 3 becomes the combined image.
constexpr int combinedPart = 3;
} // namespace

WidgetHDR::WidgetHDR(ApplicationContext* context, QWidget* parent)
    : ImageViewBase(context, Commands::getDistanceAndAmplitudeSorted(), parent)
    , ui(new Ui::WidgetHDR)
    , hdr(new DataHDR(settings, this))
    , distanceLabeler(new DistanceLabeler(settings, this))
{
    ui->setupUi(this);
    addLegendKey(ui->lImageLegendHDR, QString(), true);
    // The last argument, true, fits each picture to its label width, as in the difference view.
    addPicture(ui->lImageHDR0, ui->lYHDR0Top, ui->lYHDR0Bottom, ui->lXHDR0Left, ui->lXHDR0Right, true);
    addPicture(ui->lImageHDR1, ui->lYHDR1Top, ui->lYHDR1Bottom, ui->lXHDR1Left, ui->lXHDR1Right, true);
    addPicture(ui->lImageHDR2, ui->lYHDR2Top, ui->lYHDR2Bottom, ui->lXHDR2Left, ui->lXHDR2Right, true);
    addPicture(ui->lImageHDR3, ui->lYHDR3Top, ui->lYHDR3Bottom, ui->lXHDR3Left, ui->lXHDR3Right, true);
    // None of the four pictures draws a marker.
    setMarkerRule(MarkerRule::Never, viewMarkerColor());
}

WidgetHDR::~WidgetHDR()
{
    ZTRACE() << "----------WidgetHDR destroying";
    // This view sets no pixel window or pixel scope, so only the UI needs deleting.
    delete ui;
    ZTRACE() << "----------WidgetHDR destroyed";
}

void WidgetHDR::connectDecoder()
{
    armDecoder(hdr);
}

void WidgetHDR::paintFrame()
{
    // The range limits in centimetres become LSB limits once; all four pictures share them.
    const DistanceRange range = distanceRange(*distanceLabeler);
    const int minimum = distanceLabeler->cmToLsb(range.minimumCm);
    const int maximum = distanceLabeler->cmToLsb(range.maximumCm);

    // All four parts are cleaned of bad pixels, part 3 included, before part 3 is overwritten by
    // the combination.
    for (int part = 0; part <= combinedPart; ++part)
        firstPostProcessor->replaceBadPixels(*hdr->partField(part));
    for (int part = 0; part < combinedPart; ++part)
        showField(part, *hdr->partField(part), minimum, maximum, ZelImageCreator::ReversedRamp);
    // The combined image always merges the row pairs: it is what this picture is for.
    firstPostProcessor->combineHdrRows(*hdr->amplitudeField(), hdr->partField(combinedPart));
    showField(combinedPart, *hdr->partField(combinedPart), minimum, maximum, ZelImageCreator::ReversedRamp);

    showLegend(ui->lImageLegendHDR, ZelImageCreator::ReversedRamp);
    showDistanceLegendLabels(ui->lLegendHDREnd, ui->lLegendHDRBegin, range);
    // The times current now, which may already differ from those of the frame.
    const SettingsIntegrationTime* times = settings->integrationTime();
    // Only the first two labels get times: the 3D time and the 3D HDR time.
    ui->lHDR0->setText(QStringLiteral("Integration time = ") + QString::number(times->integrationTime3D()) +
                       QStringLiteral(" µs"));
    ui->lHDR1->setText(QStringLiteral("Integration time = ") +
                       QString::number(times->integrationTime3DHDR()) + QStringLiteral(" µs"));
}
