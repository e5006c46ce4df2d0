#pragma once

#include "sim/SimFrameReport.h"

#include <QRect>
#include <QVector>

#include <cmath>

// What the simulator put into a region of its last distance frame, from its "sim.truth" (the
// noise-free words and the noise applied, both times 1000) and "sim.lastFrame" reports. The
// figures cover the pixels with a distance (a hot pixel reads as ADC overflow in every frame).
struct RegionTruth
{
    int valid = 0;               // pixels with a distance
    QVector<double> distancesMm; // their noise-free distances
    double meanMm = 0;           // the mean of those
    double noiseRmsMm = 0;       // the RMS of the noise applied to them
};

inline RegionTruth regionTruth(const SimFrameReport& truth, const SimFrameReport& frame, const QRect& region,
                               double mmPerLsb)
{
    RegionTruth result;
    double sum = 0, sigmaSquares = 0;
    for (int row = region.top(); row <= region.bottom(); ++row) {
        for (int column = region.left(); column <= region.right(); ++column) {
            const int word = frame.value(0, column, row);
            if (word < 0 || word >= 30000)
                continue;
            ++result.valid;
            sum += truth.value(0, column, row) / 1000.0;
            result.distancesMm.append(truth.value(0, column, row) / 1000.0 * mmPerLsb);
            const double sigma = truth.value(1, column, row) / 1000.0;
            sigmaSquares += sigma * sigma;
        }
    }
    result.meanMm = sum / result.valid * mmPerLsb;
    result.noiseRmsMm = std::sqrt(sigmaSquares / result.valid) * mmPerLsb;
    return result;
}
