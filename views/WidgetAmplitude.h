#pragma once

#include "render/RangeCensus.h"
#include "views/ImageViewBase.h"

class ApplicationContext;
class DataPixelfield;
class InfoAmplitude;

namespace Ui {
class WidgetAmplitude;
}

// The amplitude image (view modes 2, 3 and 4): 0 ... its full scale on the forward ramp in
// mode 2 and in gray in modes 3 and 4 (mode 4 decodes on the logarithmic scale). Owns the
// pixel statistics window and the pixel scope; the hover and marker are followed only while
// the statistics window is open. "Auto range" narrows the painted range to the frame's
// amplitudes for as long as the mode and its full scale stay as they are.
class WidgetAmplitude final : public ImageViewBase
{
    Q_OBJECT

public:
    explicit WidgetAmplitude(ApplicationContext* context, QWidget* parent = nullptr);
    ~WidgetAmplitude() override;

    // Colour types: gray (modes 3 and 4) or the forward ramp (mode 2); set before each request.
    enum ColorType
    {
        Gray = 0,
        Ramp = 1
    };
    void setColorType(int type) { colorType = type; }
    int currentColorType() const { return colorType; }
    // The amplitude shown at the top of the scale: 2895 in the linear modes 2 and 3, 63 on the
    // logarithmic scale of mode 4 (the view panel and each logging run set it per mode).
    static constexpr int kLinearFullScale = 2895;
    static constexpr int kLogarithmicFullScale = 63;
    static int fullScaleOfMode(int modeIndex)
    {
        return modeIndex == 4 ? kLogarithmicFullScale : kLinearFullScale;
    }
    void setFullScale(int value) { m_fullScale = value; }
    int fullScale() const { return m_fullScale; }

    DataPixelfield* pixelField() const { return field; }
    bool autoRange() override;
    bool hasAutoRange() const override { return true; }
    // The painted range: 0 ... the full scale, or the one "Auto range" fitted.
    int rangeMinimum() const;
    int rangeMaximum() const;
    InfoAmplitude* pixelInfo() const { return infoAmplitude; }

protected:
    void connectDecoder() override;
    void paintFrame() override;
    void updatePixelInfo() override;

private:
    Ui::WidgetAmplitude* ui;
    DataPixelfield* field;
    InfoAmplitude* infoAmplitude;
    int colorType = Ramp;
    int m_fullScale = kLinearFullScale;
    // The mode and full scale a fitted range belongs to (-1: none fitted).
    int rangeKey() const;
    int fittedKey = -1;
    int fittedMinimum = 0;
    int fittedMaximum = 0;
    int legendMinimum = -1;
    int legendMaximum = -1;
    RangeCensus census;
};
