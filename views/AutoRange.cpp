/*
 * Fits the shared distance range, in whole centimetres, to one frame's census of values, and
 * explains why a distance picture is mostly hidden. setDistanceRange takes the census's low and
 * high percentile values, turns them into centimetres through the labeler, and passes them to
 * setDistanceRangeCm. setDistanceRangeCm writes both limits into the 3D settings. hiddenNote
 * builds its text from the census's hidden-cause verdict.
 */
#include "views/AutoRange.h"

#include "app/Trace.h"
#include "render/DistanceLabeler.h"
#include "render/RangeCensus.h"
#include "settings/Settings.h"

#include <algorithm>

bool AutoRange::setDistanceRange(Settings* settings, RangeCensus& census, DistanceLabeler& labeler)
{
    int low = 0;
    int high = 0;
    // low and high arrive in LSB; when the census reports nothing, the settings are left untouched
    // and the caller sees false.
    if (!census.percentiles(lowFraction, highFraction, low, high))
        return false;
    // Whole centimetres around the values: down for the near end, up for the far one.
    // (Values beyond one unambiguous range have no centimetres: the range ends there.)
    const int minimumCm = std::max(0, labeler.lsbToCm(low));
    const int far = labeler.lsbToCm(high);
    // The +1 rounds the far end up to the next centimetre, so 347 gives a maximum of 348; a
    // negative result falls back to the labeler's full range.
    const int maximumCm = far < 0 ? labeler.updateRangeCm() : far + 1;
    ZTRACE() << "auto range" << low << high << "LSB ->" << minimumCm << maximumCm << "cm";
    setDistanceRangeCm(settings, minimumCm, maximumCm);
    return true;
}

void AutoRange::setDistanceRangeCm(Settings* settings, int minimumCm, int maximumCm)
{
    Settings3D* s3d = settings->settings3D();
    minimumCm = std::max(0, minimumCm);
    // The maximum stays at least one above the minimum, so a request of 120 to 120 becomes 120 to
    // 121.
    maximumCm = std::max(minimumCm + 1, maximumCm);
    // Example: with a current range of 50 to 100 and a request of 150 to 200, the maximum is
    // raised first so the minimum of 150 is never set above the old maximum.
    if (minimumCm >= s3d->distanceMax()) {
        s3d->setDistanceMax(maximumCm);
        s3d->setDistanceMin(minimumCm);
    } else {
        s3d->setDistanceMin(minimumCm);
        s3d->setDistanceMax(maximumCm);
    }
}

QString AutoRange::hiddenNote(const RangeCensus& census, int minimumCm, int maximumCm, bool points)
{
    const QString what =
        points ? QStringLiteral("Most points are hidden: ") : QStringLiteral("Most pixels are black: ");
    // Only the out-of-range case cites the limits passed in; None gives an empty string.
    switch (census.hidden()) {
    case RangeCensus::Hidden::OutOfRange:
        return what + QStringLiteral("their distances lie outside %1 ... %2 cm. "
                                     "Auto range (A) fits the range to this frame.")
                          .arg(minimumCm)
                          .arg(maximumCm);
    case RangeCensus::Hidden::Filtered:
        return what + QStringLiteral("edge detection blanks them (Edge detection in the view panel).");
    case RangeCensus::Hidden::None:
        break;
    }
    return QString();
}
