#pragma once

#include <QString>

class DistanceLabeler;
class RangeCensus;
class Settings;

// The "Auto range" of the distance pictures and the note on why they are black. The range goes
// into the settings' distance range, the fields the user types it into in the view panel, so
// the panel, the legends and every distance view follow as they do after typing.
class AutoRange final
{
public:
    // The share of the frame's measured values left below and above the fitted range.
    static constexpr double lowFraction = 0.02;
    static constexpr double highFraction = 0.98;

    // Sets the distance range to whole centimetres that take in the 2nd to 98th percentile of
    // the census's values (LSB); false when the frame measured nothing.
    static bool setDistanceRange(Settings* settings, RangeCensus& census, DistanceLabeler& labeler);
    // Sets the distance range (cm) in an order the panel's fields accept: each of them keeps
    // the other's limit, so the side that moves away from the other goes first.
    static void setDistanceRangeCm(Settings* settings, int minimumCm, int maximumCm);
    // Why most of a distance picture is black (or, with `points`, most points of the cloud are
    // missing); empty when most are shown.
    static QString hiddenNote(const RangeCensus& census, int minimumCm, int maximumCm, bool points = false);
};
