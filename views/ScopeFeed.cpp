#include "views/ScopeFeed.h"

#include "frames/DataPixelfield.h"
#include "measurement/InfoPixelScope.h"

#include <algorithm>
#include <climits>

namespace ScopeFeed {

void feed(InfoPixelScope& scope, const DataPixelfield& field, QVector<int>& values,
          const std::function<int(int)>& convert)
{
    values.resize(0);
    int smallestPositive = INT_MAX;
    int largest = INT_MIN;
    qint64 sum = 0;
    int withData = 0;
    for (int column = scope.topLeftX(); column <= scope.bottomRightX(); ++column) {
        for (int row = scope.topLeftY(); row <= scope.bottomRightY(); ++row) {
            int v = DataPixelfield::kNoData;
            if (field.contains(column, row)) {
                const int entry = field.value(column, row);
                // Status codes (low amplitude, saturated, ADC overflow) carry no measurement.
                if (entry < DataPixelfield::kLowAmplitude)
                    v = convert ? convert(entry) : entry;
            }
            values.append(v);
            // Positions without data take no part in the figures.
            if (v < 0)
                continue;
            if (v > 0)
                smallestPositive = std::min(smallestPositive, v);
            largest = std::max(largest, v);
            sum += v;
            ++withData;
        }
    }
    if (!scope.isMovingWindowEnabled() && !values.isEmpty()) {
        const int minimum = scope.getMinimum();
        const int maximum = scope.getMaximum();
        // Nothing with data since the reset: the reset's start values (a minimum above the
        // maximum) or "no data" stand in the boxes.
        const bool nothingYet = scope.showsNoData() || minimum > maximum;
        if (withData == 0) {
            scope.showNoData(nothingYet);
        } else {
            // A minimum of 0 is the scope's reset state: the first frame sets it.
            const int overTime =
                minimum > 0 && !nothingYet ? std::min(minimum, smallestPositive) : smallestPositive;
            scope.setMinimum(overTime == INT_MAX ? 0 : overTime);
            scope.setMaximum(nothingYet ? largest : std::max(maximum, largest));
            scope.setAverage(int(sum / withData));
        }
    }
    scope.setData(values);
}

} // namespace ScopeFeed
