/*
 * Builds and shows the temporal noise map. showNoise copies the quality window's per-pixel
 * deviations over its region into a column-major vector, picks the upper end of the colours from
 * the valid values, and colours each pixel on the colorizer's ramp into an image that a label
 * shows scaled beside the legend. Mouse moves over the picture reach the event filter; hover maps
 * them back to a sensor pixel, undoing the flips, and reads that pixel's value through valueAt.
 * Both the drawing and the hover read the flip settings at the moment they run.
 */
#include "measurement/NoiseMapWindow.h"

#include "measurement/DepthQuality.h"
#include "measurement/InfoWindowStyle.h"
#include "render/ImageColorizer.h"
#include "settings/Settings.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {
// Colour steps of the map; values 1 ... kSteps on the ramp (0 has a rule of its own there).
constexpr int kSteps = 1000;
constexpr QRgb kNoValue = 0xff000000;
constexpr int kMapType = 1; // forward ramp: low blue, high red
// The upper end of the colours: moving objects and flying pixels at edges above it are red.
constexpr double kUpperPercentile = 90;
} // namespace

// The colorizer's range 1 to kSteps matches the steps computed in showNoise, which run from 1 to
// kSteps. The picture's ignored size policy lets it scale with the window rather than with its
// pixmap.
NoiseMapWindow::NoiseMapWindow(const Settings* settings, QWidget* parent)
    : QWidget(parent), settings(settings), colorizer(new ImageColorizer(this))
{
    setObjectName(QStringLiteral("NoiseMapWindow"));
    setWindowTitle(QStringLiteral("Temporal noise"));
    InfoWindowStyle::setUpWindow(this, false);
    colorizer->setRange(1, kSteps);
    auto* layout = new QGridLayout(this);
    lPicture = new QLabel();
    lPicture->setObjectName(QStringLiteral("lPicture"));
    lPicture->setMinimumSize(320, 240);
    lPicture->setScaledContents(true);
    lPicture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    lPicture->setMouseTracking(true);
    lPicture->installEventFilter(this);
    lLegend = new QLabel();
    lLegend->setFixedWidth(20);
    // The legend bar is 30000 steps tall: it takes the picture's height, not its own.
    lLegend->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    lLegend->setMinimumHeight(1);
    lLegend->setScaledContents(true);
    lLegend->setPixmap(QPixmap::fromImage(colorizer->legend(kMapType)));
    lTop = new QLabel();
    lTop->setObjectName(QStringLiteral("lTop"));
    lBottom = new QLabel(QStringLiteral("0 mm"));
    lBottom->setObjectName(QStringLiteral("lBottom"));
    lHover = new QLabel();
    lHover->setObjectName(QStringLiteral("lHover"));
    layout->addWidget(lTop, 0, 1);
    layout->addWidget(lPicture, 1, 0);
    layout->addWidget(lLegend, 1, 1);
    layout->addWidget(lBottom, 2, 1);
    layout->addWidget(lHover, 2, 0);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);
    resize(700, 560);
}

NoiseMapWindow::~NoiseMapWindow() = default;

void NoiseMapWindow::showNoise(const DepthQuality& quality, bool force)
{
    // The clock restarts only when a map is drawn. With calls every 30 ms, the calls at 30, 60 and
    // 90 ms are dropped and the one at 120 ms draws.
    if (!force && clock.isValid() && clock.elapsed() < kIntervalMs)
        return;
    clock.start();
    area = quality.region();
    values.clear();
    sorted.clear();
    // Columns are the outer loop, so values is column-major, the order that the drawing loop and
    // valueAt's index rely on. A negative deviation means no value, and it stays out of sorted.
    for (int column = area.left(); column <= area.right(); ++column) {
        for (int row = area.top(); row <= area.bottom(); ++row) {
            const float v = float(quality.pixelNoiseMm(column, row));
            values.push_back(v);
            if (v >= 0)
                sorted.push_back(v);
        }
    }
    upperMm = 0;
    if (!sorted.empty()) {
        // k is the 90th percentile's position. For example, 11 valid values give k = lround(0.9 ×
        // 10) = 9. nth_element only partitions sorted around k; it does not sort the whole vector.
        const size_t k = std::min(sorted.size() - 1,
                                  size_t(std::lround(kUpperPercentile / 100 * double(sorted.size() - 1))));
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(k), sorted.end());
        upperMm = sorted[k];
    }
    // No valid values, all zeros or NaN give 1 here, so the division by upperMm below stays
    // finite.
    if (!(upperMm > 0))
        upperMm = 1;

    // Rows and columns as the other views show them: mirrored by the flip settings.
    const bool flipH = settings->transformation()->horizontalFlip();
    const bool flipV = settings->transformation()->verticalFlip();
    // The image is at least 1×1 even for an empty region. It is filled first, so pixels without a
    // value keep kNoValue.
    image = QImage(std::max(1, area.width()), std::max(1, area.height()), QImage::Format_RGB32);
    image.fill(kNoValue);
    size_t i = 0;
    for (int c = 0; c < area.width(); ++c) {
        const int x = flipH ? area.width() - 1 - c : c;
        for (int r = 0; r < area.height(); ++r, ++i) {
            const int y = flipV ? area.height() - 1 - r : r;
            const float v = values[i];
            if (v < 0)
                continue;
            // The clamped ratio maps onto 1 to kSteps. A value of upperMm/2 gives 1 + lround(0.5 ×
            // 999) = 501, and anything above upperMm gives kSteps.
            const int step = 1 + int(std::lround(std::min(1.0, v / upperMm) * (kSteps - 1)));
            image.setPixel(x, y, colorizer->rgb(step, kMapType));
        }
    }
    lPicture->setPixmap(QPixmap::fromImage(image));
    lTop->setText(QString::number(upperMm, 'f', 2) + QStringLiteral(" mm"));
}

double NoiseMapWindow::valueAt(int column, int row) const
{
    // This returns -1 before the first showNoise, since values is still empty.
    if (!area.contains(column, row) || values.empty())
        return -1;
    // This is the column-major index. With left 10, top 20 and height 5, pixel (12, 23) reads
    // values[2 × 5 + 3] = values[13].
    return values[size_t(column - area.left()) * size_t(area.height()) + size_t(row - area.top())];
}

QString NoiseMapWindow::hoverText() const
{
    return lHover->text();
}

bool NoiseMapWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The event is always passed on to the base class, so hovering never consumes it.
    if (watched == lPicture && event->type() == QEvent::MouseMove)
        hover(static_cast<QMouseEvent*>(event)->pos());
    return QWidget::eventFilter(watched, event);
}

// A position on the picture to the sensor pixel it shows, undoing the mirroring.
void NoiseMapWindow::hover(const QPoint& position)
{
    if (area.isEmpty() || lPicture->width() <= 0 || lPicture->height() <= 0)
        return;
    // Label coordinates scale down to region cells with truncation. For example, a 640-pixel-wide
    // label over a 320-column region turns x = 101 into c = 50; the clamp keeps positions on the
    // edge inside the region.
    int c = std::clamp(position.x() * area.width() / lPicture->width(), 0, area.width() - 1);
    int r = std::clamp(position.y() * area.height() / lPicture->height(), 0, area.height() - 1);
    if (settings->transformation()->horizontalFlip())
        c = area.width() - 1 - c;
    if (settings->transformation()->verticalFlip())
        r = area.height() - 1 - r;
    const int column = area.left() + c, row = area.top() + r;
    const double v = valueAt(column, row);
    lHover->setText(
        QStringLiteral("(%1, %2): ").arg(column).arg(row) +
        (v < 0 ? InfoWindowStyle::notAvailable() : QString::number(v, 'f', 2) + QStringLiteral(" mm")));
}
