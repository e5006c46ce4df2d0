/*
 * Paints the two sample differences of one reply. A frame's samples go to DataCorrelationSamples,
 * which works out the differences and then calls updateGUI. paintFrame paints both difference
 * arrays in gray, or leaves both pictures blank when the frame has no four samples or its size
 * does not match the picture. updatePixelInfo shows the hovered pixel's differences as signed
 * numbers around kDifferenceZero.
 */
#include "views/WidgetDifDCS.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "frames/DataCorrelationSamples.h"
#include "frames/DataPixelfield.h"
#include "link/Commands.h"
#include "measurement/InfoDifDCS.h"
#include "render/ImageFilter.h"
#include "render/ZelImageCreator.h"
#include "ui_WidgetDifDCS.h"

#include <QGridLayout>

#include <algorithm>

namespace {
// Top of the gray scale that the differences are painted on; the scale starts at 0.
constexpr int kDifferenceMaximum = 8191;
} // namespace

WidgetDifDCS::WidgetDifDCS(ApplicationContext* context, QWidget* parent)
    : ImageViewBase(context, Commands::getDCSSorted(), parent)
    , ui(new Ui::WidgetDifDCS)
    , samples(new DataCorrelationSamples(settings, this))
    , infoDifDCS(new InfoDifDCS)
{
    ui->setupUi(this);
    addLegendKey(ui->lImageLegendDifDCS, QStringLiteral("LSB"), false);
    const bool fitWidth = true;
    addPicture(ui->lImageDifDCS0, ui->lYDifDCS0Top, ui->lYDifDCS0Bottom, ui->lXDifDCS0Left,
               ui->lXDifDCS0Right, fitWidth);
    addPicture(ui->lImageDifDCS1, ui->lYDifDCS1Top, ui->lYDifDCS1Bottom, ui->lXDifDCS1Left,
               ui->lXDifDCS1Right, fitWidth);
    setPixelWindow(infoDifDCS);
    arrangeAsPair(ui->gridMain, ui->widgetDifDCS1->parentWidget(), ui->gridLegend);
}

WidgetDifDCS::~WidgetDifDCS()
{
    ZTRACE() << "----------WidgetDifDCS destroying";
    deleteWindows();
    delete ui;
    ZTRACE() << "----------WidgetDifDCS destroyed";
}

// The three connections make a chain: decoded picture, then sample update, then difference, then
// GUI. Painting therefore always sees the differences of the frame that was just decoded.
void WidgetDifDCS::connectDecoder()
{
    // The difference step runs between the decoder and the painting.
    arm(connect(picture, &ControllerPicture::pictureReady, samples, &DataCorrelationSamples::updateData));
    arm(connect(samples, &DataCorrelationSamples::finished, samples,
                &DataCorrelationSamples::calculateDifference));
    arm(connect(samples, &DataCorrelationSamples::calculatedDifference, this, &WidgetDifDCS::updateGUI));
}

bool WidgetDifDCS::hasFourSamples() const
{
    // Example: pi-delay on with dual-MGX on gives false, so both pictures stay blank.
    return settings->distanceCalculation()->piDelay() && !settings->distanceCalculation()->dualMGX();
}

void WidgetDifDCS::paintFrame()
{
    const DataPixelfield& first = *samples->partField(0);
    // The difference arrays have the decoder's size; the picture must have the same.
    const bool fits =
        imageCreator->image().width() == first.width() && imageCreator->image().height() == first.height();
    // If either check fails, every picture in the loop is blanked and nothing is painted.
    const bool paint = hasFourSamples() && fits;
    for (int i = 0; i < kPictureCount; ++i) {
        if (!paint) {
            showBlank(i);
            continue;
        }
        // Picture 0 takes the first difference array (false) and picture 1 takes the second
        // (true).
        int** difference = samples->differenceData(i == 1);
        // Bad pixels are replaced in the difference array itself, before the image is made, so the
        // grayscale image never shows them raw.
        firstPostProcessor->replaceBadPixels(difference, first.width(), first.height());
        QImage& image =
            imageCreator->createImage(difference, 0, kDifferenceMaximum, ZelImageCreator::Grayscale);
        // The bad pixels are drawn over in the view colour only while pixel interpolation is on.
        if (settings->calibration()->pixelInterpolation())
            firstPostProcessor->paintBadPixels(image, viewBadPixelColor());
        showPicture(i, image);
    }
    showLegend(ui->lImageLegendDifDCS, ZelImageCreator::Grayscale);
}

void WidgetDifDCS::updatePixelInfo()
{
    infoDifDCS->setPixel(shownPixel().x(), shownPixel().y());
    const QPoint p = hoveredPixel();
    // The differences have the size of the sample fields.
    if (!samples->partField(0)->contains(p.x(), p.y()))
        return;
    // Subtracting kDifferenceZero makes "no difference" read as 0, with negative and positive
    // values on either side of it.
    infoDifDCS->setDifDCS0(samples->differenceValue(false, p.x(), p.y()) -
                           DataCorrelationSamples::kDifferenceZero);
    infoDifDCS->setDifDCS1(samples->differenceValue(true, p.x(), p.y()) -
                           DataCorrelationSamples::kDifferenceZero);
}
