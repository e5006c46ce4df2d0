#pragma once

#include <QRect>

class DepthQuality;
class Settings;

// What the quality window, the headless measurement and the sweeps read from the settings to
// measure a region: the ROI, the distance scale of the modulation frequency and the lens.
namespace DepthQualitySetup {

struct Lens
{
    QRect roi;
    double millimetresPerLsb = 0;
    int fovDegrees = 0;
    bool operator==(const Lens& other) const
    {
        return roi == other.roi && millimetresPerLsb == other.millimetresPerLsb &&
               fovDegrees == other.fovDegrees;
    }
    bool operator!=(const Lens& other) const { return !(*this == other); }
};

// The settings' ROI, distance scale and field of view now.
Lens lensOf(const Settings* settings);
// The central quarter of `roi`: the region measured when none is marked.
QRect centralQuarter(const QRect& roi);
// Configures `quality` for `region` (the central quarter when null) and the settings' lens:
// empties the window. Returns the lens used.
Lens configure(DepthQuality& quality, const Settings* settings, const QRect& region, int frames);

} // namespace DepthQualitySetup
