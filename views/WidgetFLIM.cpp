/*
 * Shows the two gate fields of a FLIM reply, Mga and Mgb, as gray pictures from 0 to kGateMaximum.
 * DataCorrelationSamples delivers the fields: part 0 is Mga and part 1 is Mgb. Hovering reports
 * both values. The marker is never drawn. updatePixelScope fills one signal-level scope with both
 * gates over the scope's region, together with their extremes and their means.
 */
#include "views/WidgetFLIM.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "frames/DataCorrelationSamples.h"
#include "frames/DataPixelfield.h"
#include "link/Commands.h"
#include "measurement/InfoFLIM.h"
#include "measurement/InfoPixelScope.h"
#include "render/ImageFilter.h"
#include "render/ZelImageCreator.h"
#include "ui_WidgetFLIM.h"

#include <algorithm>

namespace {
// Top of the gray scale for both gate pictures.
constexpr int kGateMaximum = 2047;
} // namespace

WidgetFLIM::WidgetFLIM(ApplicationContext* context, QWidget* parent)
    : ImageViewBase(context, Commands::getDCSSorted(), parent)
    , ui(new Ui::WidgetFLIM)
    , samples(new DataCorrelationSamples(settings, this))
    , infoFLIM(new InfoFLIM)
{
    ui->setupUi(this);
    addLegendKey(ui->lImageLegendFLIM, QStringLiteral("LSB"), false);
    addPicture(ui->lImageMga, ui->lYMgaTop, ui->lYMgaBottom, ui->lXMgaLeft, ui->lXMgaRight);
    addPicture(ui->lImageMgb, ui->lYMgbTop, ui->lYMgbBottom, ui->lXMgbLeft, ui->lXMgbRight);
    // A narrow column beside the wide FLIM main window shows the gate pictures larger one above
    // the other.
    arrangeAsPair(ui->gridMain, ui->widgetMgb->parentWidget(), ui->gridLegend);
    setMarkerRule(MarkerRule::Never, viewMarkerColor());
    setPixelWindow(infoFLIM);
    setPixelScope(new InfoPixelScope(settings, InfoPixelScope::SignalLevel));
}

WidgetFLIM::~WidgetFLIM()
{
    ZTRACE() << "----------WidgetFLIM destroying";
    deleteWindows();
    delete ui;
    ZTRACE() << "----------WidgetFLIM destroyed";
}

void WidgetFLIM::connectDecoder()
{
    armDecoder(samples);
}

void WidgetFLIM::paintFrame()
{
    for (int i = 0; i < kPictureCount; ++i) {
        // The bad pixels are replaced in the field itself, so the pixel info and the scope read
        // the replaced values afterwards.
        firstPostProcessor->replaceBadPixels(*samples->partField(i));
        showField(i, *samples->partField(i), 0, kGateMaximum, ZelImageCreator::Grayscale);
    }
    showLegend(ui->lImageLegendFLIM, ZelImageCreator::Grayscale);
}

void WidgetFLIM::updatePixelInfo()
{
    infoFLIM->setPixel(shownPixel().x(), shownPixel().y());
    const QPoint p = hoveredPixel();
    infoFLIM->setMga(valueAt(*samples->partField(0), p));
    infoFLIM->setMgb(valueAt(*samples->partField(1), p));
}

void WidgetFLIM::updatePixelScope()
{
    // Both gates on one scope: the extremes over both, a mean for each that leaves out the
    // status codes.
    InfoPixelScope* scope = pixelScopeWindow();
    const DataPixelfield& mga = *samples->partField(0);
    const DataPixelfield& mgb = *samples->partField(1);
    // The extremes start from what the scope already holds. They can only widen from frame to
    // frame unless the scope resets them.
    int minimum = scope->getMinimum();
    int maximum = scope->getMaximum();
    qint64 mgaSum = 0;
    qint64 mgbSum = 0;
    int mgaCount = 0;
    int mgbCount = 0;
    // Both series are emptied each time. The loops fill them column by column, each column from
    // top to bottom, so the two series line up index for index.
    mgaValues.resize(0);
    mgbValues.resize(0);
    for (int column = scope->topLeftX(); column <= scope->bottomRightX(); ++column) {
        for (int row = scope->topLeftY(); row <= scope->bottomRightY(); ++row) {
            // Only mga's bounds are checked. A region pixel outside them counts as kNoData in both
            // series.
            const bool inside = mga.contains(column, row);
            const int a = inside ? mga.value(column, row) : DataPixelfield::kNoData;
            const int b = inside ? mgb.value(column, row) : DataPixelfield::kNoData;
            mgaValues.append(a);
            mgbValues.append(b);
            minimum = std::min({minimum, a, b});
            maximum = std::max({maximum, a, b});
            // Only values below kLowAmplitude count toward a mean. The minimum and maximum take
            // every value, status codes included.
            if (a < DataPixelfield::kLowAmplitude) {
                mgaSum += a;
                ++mgaCount;
            }
            if (b < DataPixelfield::kLowAmplitude) {
                mgbSum += b;
                ++mgbCount;
            }
        }
    }
    scope->setData(mgaValues, mgbValues);
    // A gate without a single valid value keeps its previous mean. Example: 100, 300 and one
    // status code give 400 / 2 = 200.
    if (mgaCount != 0)
        scope->setAverage(int(mgaSum / mgaCount));
    if (mgbCount != 0)
        scope->setAverage1(int(mgbSum / mgbCount));
    scope->setMinimum(minimum);
    scope->setMaximum(maximum);
}
