/*
 * Shows a frame's correlation samples as gray pictures in 0...4095 and blanks those the distance
 * settings leave unused. It feeds the pixel window all four samples at the hovered pixel.
 * WidgetDCSGrayscale calls showSamples() as well, so both views read out a pixel the same way.
 */
#include "views/WidgetDCS.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "frames/DataCorrelationSamples.h"
#include "frames/DataPixelfield.h"
#include "link/Commands.h"
#include "measurement/InfoDCS.h"
#include "render/ImageFilter.h"
#include "render/ZelImageCreator.h"
#include "ui_WidgetDCS.h"

namespace {
constexpr int kSampleMaximum = 4095;
// The zero level of a sample; the pixel window shows each sample less it.
constexpr int kSampleZero = 2048;
} // namespace

WidgetDCS::WidgetDCS(ApplicationContext* context, QWidget* parent)
    : ImageViewBase(context, Commands::getDCSSorted(), parent)
    , ui(new Ui::WidgetDCS)
    , samples(new DataCorrelationSamples(settings, this))
    , infoDCS(new InfoDCS)
{
    ui->setupUi(this);
    addLegendKey(ui->lImageLegendDCS, QStringLiteral("LSB"), false);
    addPicture(ui->lImageDCS0, ui->lYDCS0Top, ui->lYDCS0Bottom, ui->lXDCS0Left, ui->lXDCS0Right);
    addPicture(ui->lImageDCS1, ui->lYDCS1Top, ui->lYDCS1Bottom, ui->lXDCS1Left, ui->lXDCS1Right);
    addPicture(ui->lImageDCS2, ui->lYDCS2Top, ui->lYDCS2Bottom, ui->lXDCS2Left, ui->lXDCS2Right);
    addPicture(ui->lImageDCS3, ui->lYDCS3Top, ui->lYDCS3Bottom, ui->lXDCS3Left, ui->lXDCS3Right);
    setPixelWindow(infoDCS);
}

WidgetDCS::~WidgetDCS()
{
    ZTRACE() << "----------WidgetDCS destroying";
    deleteWindows();
    delete ui;
    ZTRACE() << "----------WidgetDCS destroyed";
}

void WidgetDCS::connectDecoder()
{
    armDecoder(samples);
}

// Picture 0 is always painted. Picture 1 is painted unless dual MGX is on without pi delay.
// Pictures 2 and 3 are painted only with pi delay and without dual MGX. So dual alone paints 1
// picture, pi delay alone 4, and both or neither 2.
bool WidgetDCS::isPainted(int index) const
{
    const bool dual = settings->distanceCalculation()->dualMGX();
    const bool piDelay = settings->distanceCalculation()->piDelay();
    if (index == 0)
        return true;
    if (index == 1)
        return !(dual && !piDelay);
    return piDelay && !dual;
}

void WidgetDCS::paintFrame()
{
    for (int i = 0; i < kPictureCount; ++i) {
        if (isPainted(i)) {
            // Bad pixels are replaced only in the parts that are painted.
            firstPostProcessor->replaceBadPixels(*samples->partField(i));
            showField(i, *samples->partField(i), 0, kSampleMaximum, ZelImageCreator::Grayscale);
        } else {
            showBlank(i);
        }
    }
    showLegend(ui->lImageLegendDCS, ZelImageCreator::Grayscale);
}

void WidgetDCS::updatePixelInfo()
{
    // The window names the shown pixel but reads the hovered (stored) one.
    showSamples(infoDCS, *samples, shownPixel(), hoveredPixel());
}

void WidgetDCS::showSamples(InfoDCS* window, const DataCorrelationSamples& samples, const QPoint& shown,
                            const QPoint& stored)
{
    window->setPixel(shown.x(), shown.y());
    // A raw 2048 shows as 0, 4095 as 2047 and 0 as -2048.
    window->setDCS0(valueAt(*samples.partField(0), stored) - kSampleZero);
    window->setDCS1(valueAt(*samples.partField(1), stored) - kSampleZero);
    window->setDCS2(valueAt(*samples.partField(2), stored) - kSampleZero);
    window->setDCS3(valueAt(*samples.partField(3), stored) - kSampleZero);
}
