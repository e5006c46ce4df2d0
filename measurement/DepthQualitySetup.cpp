/*
 * Reads the ROI, the distance scale and the field of view from the settings and hands them to a
 * DepthQuality window, which measures the central quarter of the ROI when no region is given.
 */
#include "measurement/DepthQualitySetup.h"

#include "measurement/DepthQuality.h"
#include "render/DistanceLabeler.h"
#include "settings/Settings.h"

namespace DepthQualitySetup {

Lens lensOf(const Settings* settings)
{
    const SettingsROI* roi = settings->roi();
    Lens lens;
    lens.roi = QRect(QPoint(roi->x1(), roi->y1()), QPoint(roi->x2(), roi->y2())).normalized();
    DistanceLabeler labeler(settings);
    lens.millimetresPerLsb = labeler.updateRangeMm() / DistanceLabeler::kFullScale;
    lens.fovDegrees = settings->calibration()->fov();
    return lens;
}

QRect centralQuarter(const QRect& roi)
{
    // Half the width and height, centred: an ROI at 0,0 sized 320×240 gives a quarter at 80,60
    // sized 160×120.
    return QRect(roi.left() + roi.width() / 4, roi.top() + roi.height() / 4, roi.width() / 2,
                 roi.height() / 2);
}

Lens configure(DepthQuality& quality, const Settings* settings, const QRect& region, int frames)
{
    const Lens lens = lensOf(settings);
    quality.configure(region.isNull() ? centralQuarter(lens.roi) : region, lens.roi, frames);
    quality.setMillimetresPerLsb(lens.millimetresPerLsb);
    quality.setFieldOfView(lens.fovDegrees);
    return lens;
}

} // namespace DepthQualitySetup
