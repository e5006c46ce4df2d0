#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// The phase of a correlation pair as a distance word, the replay's hot path: an arc tangent
// table with linear interpolation (off by under 1e-4 of a word) instead of std::atan2 for
// every pixel. Where the table's word lies within 1e-3 of a rounding step, std::atan2 decides,
// so the words are exactly those of floor(30000 x atan2 / 2 pi + 0.5).
class PhaseTable final
{
public:
    PhaseTable();

    // floor(30000 x turns + 0.5) for the angle of (in, quadrature) in turns, 0 to 1 (30000
    // for an angle just under a full turn, as the exact formula gives).
    // Inline: it runs for every pixel of every frame.
    int word(double in, double quadrature) const
    {
        const double x = std::fabs(in);
        const double y = std::fabs(quadrature);
        const double smaller = std::min(x, y);
        const double larger = std::max(x, y);
        if (larger == 0.0)
            return exactWord(in, quadrature);
        // The first octant from the smaller over the larger, then the pair's own octant by a
        // lookup rather than by branches: the octants of neighbouring pixels follow no pattern
        // a branch predictor could learn.
        const double position = smaller / larger * kSteps;
        const int i = std::min(static_cast<int>(position), kSteps - 1);
        const double f = position - i;
        const double low = turnsOfRatio[size_t(i)];
        const double withinOctant = low + f * (turnsOfRatio[size_t(i) + 1] - low);
        const int octant = int(y > x) | int(in < 0) << 1 | int(quadrature < 0) << 2;
        const double turns = kOctantStart[octant] + kOctantDirection[octant] * withinOctant;
        // Positive: the conversion rounds down as floor() does.
        const double scaled = kWords * turns + 0.5;
        const int below = static_cast<int>(scaled);
        const double fraction = scaled - below;
        if (fraction < kMargin || fraction > 1.0 - kMargin)
            return exactWord(in, quadrature);
        return below;
    }

    static int exactWord(double in, double quadrature);

    static constexpr int kSteps = 4096;
    static constexpr double kWords = 30000.0;
    // The table is off by under 1e-4 of a word; nearer a rounding step than this, std::atan2
    // decides.
    static constexpr double kMargin = 1e-3;

private:
    // Turns = start + direction x the first octant's turns, by octant (bit 0: steeper than the
    // diagonal, bit 1: in < 0, bit 2: quadrature < 0).
    static constexpr double kOctantStart[8] = {0.0, 0.25, 0.5, 0.25, 1.0, 0.75, 0.5, 0.75};
    static constexpr double kOctantDirection[8] = {1.0, -1.0, -1.0, 1.0, -1.0, 1.0, 1.0, -1.0};
    // atan(i / kSteps) in turns, i = 0 .. kSteps.
    std::vector<double> turnsOfRatio;
};
