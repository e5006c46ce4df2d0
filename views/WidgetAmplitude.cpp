/*
 * Paints each decoded amplitude frame into one picture between the painted range's ends. That
 * range is 0...full scale, or the one autoRange() took from the census of the last painted frame.
 * paintFrame() repairs bad pixels and merges HDR rows before the census, so autoRange() sees the
 * values that were painted. The fitted range holds only while rangeKey() is unchanged; changing
 * the full scale or the colour type falls back to 0...full scale.
 */
#include "views/WidgetAmplitude.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "frames/DataPixelfield.h"
#include "link/Commands.h"
#include "measurement/InfoAmplitude.h"
#include "measurement/InfoPixelScope.h"
#include "render/ImageFilter.h"
#include "render/ZelImageCreator.h"
#include "ui_WidgetAmplitude.h"
#include "views/AutoRange.h"

#include <algorithm>

WidgetAmplitude::WidgetAmplitude(ApplicationContext* context, QWidget* parent)
    : ImageViewBase(context, Commands::getAmplitudeSorted(), parent)
    , ui(new Ui::WidgetAmplitude)
    , field(new DataPixelfield(settings, this))
    , infoAmplitude(new InfoAmplitude)
{
    ui->setupUi(this);
    addLegendKey(ui->lImageLegendAmplitude, QStringLiteral("LSB"), true);
    addPicture(ui->lImageAmplitude, ui->lYAmplitudeTop, ui->lYAmplitudeBottom, ui->lXAmplitudeLeft,
               ui->lXAmplitudeRight);
    enableRegionSelection();
    setPixelWindow(infoAmplitude, [this](bool state) { infoAmplitude->statisticsClear(state); });
    setPixelScope(new InfoPixelScope(settings, InfoPixelScope::Amplitude), field);
}

WidgetAmplitude::~WidgetAmplitude()
{
    ZTRACE() << "----------WidgetAmplitude destroying";
    deleteWindows();
    delete ui;
    ZTRACE() << "----------WidgetAmplitude destroyed";
}

void WidgetAmplitude::connectDecoder()
{
    armDecoder(field);
}

void WidgetAmplitude::paintFrame()
{
    firstPostProcessor->replaceBadPixels(*field);
    // Acts only when the amplitude HDR option is on.
    firstPostProcessor->mergeHdrRows(*field);
    const int minimum = rangeMinimum();
    const int maximum = rangeMaximum();
    // The census records this frame so that a later autoRange() can fit it.
    census.take(*field, minimum, maximum);
    const int type = colorType == Ramp ? ZelImageCreator::ForwardRamp : ZelImageCreator::Grayscale;
    showField(0, *field, minimum, maximum, type);
    showLegend(ui->lImageLegendAmplitude, type);
    // The legend texts change only when an end of the range changes; -1 at the start forces the
    // first setting.
    if (maximum != legendMaximum) {
        legendMaximum = maximum;
        ui->lLegendAmplitudeEnd->setText(QString::number(maximum));
    }
    if (minimum != legendMinimum) {
        legendMinimum = minimum;
        ui->lLegendAmplitudeBegin->setText(QString::number(minimum));
    }
}

int WidgetAmplitude::rangeKey() const
{
    // For colour types 0 and 1 each pair gets its own key: full scale 2895 gives 5790 in gray and
    // 5791 on the ramp, and 63 gives 126 or 127.
    return 2 * m_fullScale + colorType;
}

int WidgetAmplitude::rangeMinimum() const
{
    return fittedKey == rangeKey() ? fittedMinimum : 0;
}

int WidgetAmplitude::rangeMaximum() const
{
    return fittedKey == rangeKey() ? fittedMaximum : m_fullScale;
}

bool WidgetAmplitude::autoRange()
{
    int low = 0;
    int high = 0;
    // Without percentiles from the census, the range and key stay as they were.
    if (!census.percentiles(AutoRange::lowFraction, AutoRange::highFraction, low, high))
        return false;
    fittedKey = rangeKey();
    fittedMinimum = low;
    // A flat frame with low = high = 500 still gets a range of 500...501, so the maximum stays
    // above the minimum.
    fittedMaximum = std::max(low + 1, high);
    ZTRACE() << "amplitude auto range" << fittedMinimum << fittedMaximum;
    showNewRange();
    return true;
}

void WidgetAmplitude::updatePixelInfo()
{
    infoAmplitude->setPixel(shownPixel().x(), shownPixel().y());
    // The value is read at the hovered (stored) pixel, while the window names the shown pixel.
    infoAmplitude->setAmplitude(valueAt(*field, hoveredPixel()),
                                settings->distanceCalculation()->maxAmplitude());
}
