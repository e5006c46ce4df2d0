#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <vector>

class DepthQuality;
class ImageColorizer;
class QLabel;
class Settings;

// The temporal-noise map: every pixel's standard deviation over the quality window's frames
// (mm), on the forward ramp (quiet blue, noisy red) with its legend and end values, mirrored
// by the flip settings like the other views. Hovering a pixel shows its sensor position and
// value. The upper end is the 90th percentile, so that moving objects and flying pixels at
// edges do not wash out the rest; pixels with fewer than two valid samples are black.
class NoiseMapWindow final : public QWidget
{
    Q_OBJECT

public:
    // The map is redrawn at most this often.
    static constexpr int kIntervalMs = 100;

    explicit NoiseMapWindow(const Settings* settings, QWidget* parent = nullptr);
    ~NoiseMapWindow() override;

    // Takes the window's per-pixel deviations (throttled unless `force`).
    void showNoise(const DepthQuality& quality, bool force = false);

    const QImage& picture() const { return image; }
    QRect region() const { return area; }
    double upperEndMm() const { return upperMm; }
    // The value shown for a sensor pixel, -1 outside the region or without a value.
    double valueAt(int column, int row) const;
    QString hoverText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hover(const QPoint& position);

    const Settings* settings;
    ImageColorizer* colorizer;
    QLabel* lPicture;
    QLabel* lLegend;
    QLabel* lTop;
    QLabel* lBottom;
    QLabel* lHover;
    QImage image;
    QRect area;
    std::vector<float> values; // column-major over the region
    std::vector<float> sorted;
    double upperMm = 0;
    QElapsedTimer clock;
};
