#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class ImageColorizer;
class QLabel;

// The notes under a legend bar: the unit of its end numbers where the numbers carry none
// ("LSB" for the levels of grayscale, amplitude and DCS pictures), and a key of the colours the
// status pixels take in the picture (low amplitude, saturated, ADC overflow), which follow the
// mapping the picture was painted with: low amplitude is black on a colour ramp and white in
// grayscale.
class LegendKey final : public QWidget
{
    Q_OBJECT

public:
    // An empty `unit` shows none; without `statusColours` there is no key.
    LegendKey(const QString& unit, bool statusColours, QWidget* parent = nullptr);

    // Colours the key as `colorizer` paints the status codes under its current range and
    // mapping `type`.
    void showMapping(const ImageColorizer& colorizer, int type);
    QColor statusColour(int row) const { return colours[size_t(row)]; }

    static constexpr int statusCount = 3;

private:
    std::array<QLabel*, statusCount> swatches{};
    std::array<QColor, statusCount> colours{};
};
