#pragma once

#include <vector>

class DataPixelfield;

// What one frame's field holds, seen against the painted range: how many pixels carry a
// measured value (neither "no data" nor a status code), how many of those lie inside the range,
// and how many are still inside after a filter that blanks pixels (edge detection). It answers
// why a picture is mostly black, and the range that would show the frame (the "Auto range"
// action). The frame's measured values are kept in a buffer that is reused frame after frame.
class RangeCensus final
{
public:
    // Why most measured pixels of the last frame are not shown.
    enum class Hidden
    {
        None,       // more than half of them are shown, or the frame measured nothing
        OutOfRange, // most lie outside the range
        Filtered    // most lie inside, but a filter blanked them
    };

    // Counts `field` against minimum ... maximum (inclusive) before the blanking filters run.
    void take(const DataPixelfield& field, int minimum, int maximum);
    // Counts again after the blanking filters: what is still inside the range is shown.
    void takeFiltered(const DataPixelfield& field, int minimum, int maximum);

    int measured() const { return int(values.size()); }
    int inRange() const { return inside; }
    int shown() const { return insideAfterFilters; }
    Hidden hidden() const;

    // The values at the fractions `low` and `high` (0 ... 1) of the measured values in order;
    // false when the frame measured nothing.
    bool percentiles(double low, double high, int& lowValue, int& highValue);

    // An entry that holds a measured value.
    static bool isMeasured(int value);

private:
    static int countInside(const DataPixelfield& field, int minimum, int maximum);

    std::vector<int> values;
    int inside = 0;
    int insideAfterFilters = 0;
};
