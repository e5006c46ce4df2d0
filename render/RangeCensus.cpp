/*
 * Counts the measured values of one frame's field against a painted range, before and after the
 * blanking filters, and keeps those values for percentile lookups. take() must run first on each
 * frame: it refills the value buffer, sets the in-range count and resets the shown count to match
 * it. takeFiltered() then replaces only the shown count, leaving the buffer and the in-range count
 * alone. hidden() and percentiles() read what the last take() and takeFiltered() left behind.
 */
#include "render/RangeCensus.h"

#include "frames/DataPixelfield.h"

#include <algorithm>
#include <cmath>

bool RangeCensus::isMeasured(int value)
{
    // Negative entries and entries at or above kLowAmplitude are not measurements; take() and
    // countInside() both filter through this.
    return value >= 0 && value < DataPixelfield::kLowAmplitude;
}

void RangeCensus::take(const DataPixelfield& field, int minimum, int maximum)
{
    values.clear();
    inside = 0;
    const int* cell = field.cells();
    const int count = field.cellCount();
    for (int k = 0; k < count; ++k) {
        const int value = cell[k];
        if (!isMeasured(value))
            continue;
        values.push_back(value);
        if (value >= minimum && value <= maximum)
            ++inside;
    }
    // Until a filter says otherwise, everything inside the range is shown.
    insideAfterFilters = inside;
}

void RangeCensus::takeFiltered(const DataPixelfield& field, int minimum, int maximum)
{
    insideAfterFilters = countInside(field, minimum, maximum);
}

int RangeCensus::countInside(const DataPixelfield& field, int minimum, int maximum)
{
    int count = 0;
    const int* cell = field.cells();
    const int cells = field.cellCount();
    for (int k = 0; k < cells; ++k) {
        const int value = cell[k];
        if (isMeasured(value) && value >= minimum && value <= maximum)
            ++count;
    }
    return count;
}

RangeCensus::Hidden RangeCensus::hidden() const
{
    const int total = measured();
    // Ties at exactly half count as hidden: with 100 measured and 50 shown, a reason is still
    // given.
    if (total == 0 || 2 * insideAfterFilters > total)
        return Hidden::None;
    const int outside = total - inside;
    const int blanked = inside - insideAfterFilters;
    // Example: 100 measured, 70 in range, 30 shown gives 30 outside against 40 blanked, so
    // Filtered; a tie goes to OutOfRange.
    return outside >= blanked ? Hidden::OutOfRange : Hidden::Filtered;
}

bool RangeCensus::percentiles(double low, double high, int& lowValue, int& highValue)
{
    if (values.empty())
        return false;
    const double last = double(values.size() - 1);
    // The low index rounds down and the high one rounds up, so the range widens: with 11 values,
    // 0.05 and 0.95 give indices 0 and 10.
    const auto lowIndex = std::size_t(std::floor(std::clamp(low, 0.0, 1.0) * last));
    const auto highIndex = std::size_t(std::ceil(std::clamp(high, 0.0, 1.0) * last));
    // Partial orders: the buffer is the census's own and is refilled by the next frame.
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(lowIndex), values.end());
    lowValue = values[lowIndex];
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(highIndex), values.end());
    highValue = values[highIndex];
    return true;
}
