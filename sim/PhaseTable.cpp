/*
 * Fills the table of atan(i / kSteps) in turns that word() interpolates, and computes the exact
 * std::atan2 word that word() falls back to.
 */
#include "sim/PhaseTable.h"

#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
} // namespace

PhaseTable::PhaseTable() : turnsOfRatio(kSteps + 1)
{
    for (int i = 0; i <= kSteps; ++i)
        turnsOfRatio[size_t(i)] = std::atan(double(i) / kSteps) / (2.0 * pi);
}

int PhaseTable::exactWord(double in, double quadrature)
{
    double turns = std::atan2(quadrature, in) / (2.0 * pi);
    if (turns < 0)
        turns += 1.0;
    return static_cast<int>(std::floor(kWords * turns + 0.5));
}
