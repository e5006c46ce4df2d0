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
#include <QResizeEvent>

#include <algorithm>

namespace {
constexpr int kDifferenceMaximum = 8191;
// Room a picture group takes beside its picture: the corner numbers left, the caption above
// and the numbers below (about; the cells fit the pictures exactly).
constexpr int kGroupWidth = 30;
constexpr int kGroupHeight = 36;
// A switch of the arrangement needs pictures this much larger, so that a window resized
// near the point where both are alike does not flip back and forth.
constexpr double kSwitchGain = 1.05;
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
}

bool WidgetDifDCS::stackingFits(const QSize& room) const
{
    const QSize sensor = sensorSize();
    const double width =
        room.width() - ui->gridLegend->sizeHint().width() - ui->gridMain->horizontalSpacing();
    const double height = room.height();
    const double beside =
        std::min((width / 2.0 - kGroupWidth) / sensor.width(), (height - kGroupHeight) / sensor.height());
    const double above =
        std::min((width - kGroupWidth) / sensor.width(), (height / 2.0 - kGroupHeight) / sensor.height());
    return stacked ? above * kSwitchGain >= beside : above >= beside * kSwitchGain;
}

void WidgetDifDCS::setStacked(bool on)
{
    if (on == stacked)
        return;
    stacked = on;
    QGridLayout* grid = ui->gridMain;
    // The second picture's cell and the legend move; the first picture stays at the top left.
    QWidget* second = ui->widgetDifDCS1->parentWidget();
    QLayoutItem* legend = nullptr;
    for (int i = 0; i < grid->count(); ++i) {
        if (grid->itemAt(i)->layout() == ui->gridLegend) {
            legend = grid->takeAt(i);
            break;
        }
    }
    grid->removeWidget(second);
    if (on) {
        grid->addWidget(second, 1, 0);
        if (legend)
            grid->addItem(legend, 0, 1, 2, 1);
    } else {
        grid->addWidget(second, 0, 1);
        if (legend)
            grid->addItem(legend, 0, 2);
    }
    // The two pictures share the room equally in either arrangement.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, on ? 1 : 0);
    grid->setColumnStretch(1, on ? 0 : 1);
    ZTRACE() << "DCS differences" << (on ? "one above the other" : "side by side");
}

void WidgetDifDCS::resizeEvent(QResizeEvent* event)
{
    ImageViewBase::resizeEvent(event);
    setStacked(stackingFits(size()));
}

WidgetDifDCS::~WidgetDifDCS()
{
    ZTRACE() << "----------WidgetDifDCS destroying";
    deleteWindows();
    delete ui;
    ZTRACE() << "----------WidgetDifDCS destroyed";
}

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
    return settings->distanceCalculation()->piDelay() && !settings->distanceCalculation()->dualMGX();
}

void WidgetDifDCS::paintFrame()
{
    const DataPixelfield& first = *samples->partField(0);
    // The difference arrays have the decoder's size; the picture must have the same.
    const bool fits =
        imageCreator->image().width() == first.width() && imageCreator->image().height() == first.height();
    const bool paint = hasFourSamples() && fits;
    for (int i = 0; i < kPictureCount; ++i) {
        if (!paint) {
            showBlank(i);
            continue;
        }
        int** difference = samples->differenceData(i == 1);
        firstPostProcessor->replaceBadPixels(difference, first.width(), first.height());
        QImage& image =
            imageCreator->createImage(difference, 0, kDifferenceMaximum, ZelImageCreator::Grayscale);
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
    infoDifDCS->setDifDCS0(samples->differenceValue(false, p.x(), p.y()) -
                           DataCorrelationSamples::kDifferenceZero);
    infoDifDCS->setDifDCS1(samples->differenceValue(true, p.x(), p.y()) -
                           DataCorrelationSamples::kDifferenceZero);
}
