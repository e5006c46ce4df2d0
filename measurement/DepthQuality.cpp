#include "measurement/DepthQuality.h"

#include "views/PointCloudGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr int kBuckets = 4096;

// The values of ranks `k` and `k + 1` (0-based) among the first `n` entries of `values`, which
// lie in lo ... hi; exact. A histogram of the values in kBuckets equal buckets finds the buckets
// holding the two ranks, and only the values of those buckets are ordered, so a frame's medians
// cost two plain passes instead of a sort. `k + 1` may equal n (then only rank k is found).
std::pair<double, double> rankPair(const float* values, int n, int k, float lo, float hi,
                                   std::vector<int>& histogram, std::vector<float>& scratch)
{
    if (!(hi > lo))
        return {lo, lo};
    const float scale = float(kBuckets) / (hi - lo);
    const auto bucket = [lo, scale](float v) { return std::min(int((v - lo) * scale), kBuckets - 1); };
    std::fill(histogram.begin(), histogram.end(), 0);
    for (int i = 0; i < n; ++i)
        ++histogram[size_t(bucket(values[i]))];
    int b = 0;
    int below = 0;
    while (below + histogram[size_t(b)] <= k)
        below += histogram[size_t(b++)];
    // The bucket of rank k + 1: the same one, or the next that holds a value.
    int last = b;
    if (below + histogram[size_t(b)] <= k + 1 && k + 1 < n) {
        ++last;
        while (histogram[size_t(last)] == 0)
            ++last;
    }
    // Gathered without a branch: every value is written, the count moves only for those inside.
    int m = 0;
    const unsigned width = unsigned(last - b);
    float* out = scratch.data();
    for (int i = 0; i < n; ++i) {
        out[m] = values[i];
        m += unsigned(bucket(values[i]) - b) <= width;
    }
    float* begin = scratch.data();
    float* target = begin + (k - below);
    std::nth_element(begin, target, begin + m);
    const double lower = *target;
    if (target + 1 >= begin + m)
        return {lower, lower};
    return {lower, *std::min_element(target + 1, begin + m)};
}

// The middle value of the first `n` entries, which lie in lo ... hi (the mean of the two middle
// ones for even n).
double median(const float* values, int n, float lo, float hi, std::vector<int>& histogram,
              std::vector<float>& scratch)
{
    if (n <= 0)
        return 0;
    if (n % 2)
        return rankPair(values, n, n / 2, lo, hi, histogram, scratch).first;
    const auto [lower, upper] = rankPair(values, n, n / 2 - 1, lo, hi, histogram, scratch);
    return (lower + upper) / 2;
}
} // namespace

void DepthQuality::configure(const QRect& region, const QRect& roi, int frames)
{
    roiRect = roi.normalized();
    area = region.normalized().intersected(roiRect);
    capacity = std::clamp(frames, kMinimumFrames, kMaximumFrames);
    pixels = area.isEmpty() ? 0 : area.width() * area.height();
    const size_t n = size_t(pixels);
    ring.assign(size_t(capacity) * n, kInvalid);
    sum.assign(n, 0);
    sumSquares.assign(n, 0);
    count.assign(n, 0);
    frameValid.assign(size_t(capacity), 0);
    frameAmplitude.assign(size_t(capacity), 0);
    deviation.assign(n, -1);
    errors.assign(n, 0);
    gathered.assign(n, 0);
    scratch.assign(n, 0);
    histogram.assign(kBuckets, 0);
    computeDirections();
    clear();
}

DepthQuality::DepthQuality()
{
    computeScales();
}

void DepthQuality::setMillimetresPerLsb(double millimetres)
{
    mmPerLsb = millimetres > 0 ? millimetres : 0;
    computeScales();
}

// Per sample count n: mm per LSB over n (a pixel's mean) and (mm per LSB)^2 over n (n - 1) (its
// variance from the sums), so that the per-pixel pass multiplies instead of dividing.
void DepthQuality::computeScales()
{
    meanScale[0] = varianceScale[0] = varianceScale[1] = 0;
    for (int n = 1; n <= kMaximumFrames; ++n) {
        meanScale[size_t(n)] = mmPerLsb / n;
        if (n > 1)
            varianceScale[size_t(n)] = mmPerLsb * mmPerLsb / (double(n) * (n - 1));
    }
}

void DepthQuality::setFieldOfView(double degrees)
{
    fovDegrees = degrees;
    computeDirections();
}

void DepthQuality::setValidRange(int lo, int hi)
{
    validLo = lo;
    validHi = hi;
}

void DepthQuality::setGroundTruthMm(double mm)
{
    groundTruth = true;
    groundTruthMm = mm;
}

void DepthQuality::clear()
{
    first = 0;
    held = 0;
    std::fill(ring.begin(), ring.end(), kInvalid);
    std::fill(sum.begin(), sum.end(), 0);
    std::fill(sumSquares.begin(), sumSquares.end(), 0);
    std::fill(count.begin(), count.end(), 0);
    std::fill(deviation.begin(), deviation.end(), -1.0f);
    result = Metrics();
    result.region = area;
}

// The point cloud's rays: half the field of view over half the ROI width, from the ROI centre.
void DepthQuality::computeDirections()
{
    direction.assign(3 * size_t(pixels), 0);
    if (pixels == 0)
        return;
    const double step = PointCloudGeometry::angularStep(fovDegrees, roiRect.width());
    const int centreColumn = roiRect.left() + roiRect.width() / 2;
    const int centreRow = roiRect.top() + roiRect.height() / 2;
    float* d = direction.data();
    for (int column = area.left(); column <= area.right(); ++column) {
        const double phi = step * (column - centreColumn);
        for (int row = area.top(); row <= area.bottom(); ++row) {
            const double theta = step * (row - centreRow);
            *d++ = float(std::cos(theta) * std::sin(phi));
            *d++ = float(std::sin(theta));
            *d++ = float(std::cos(theta) * std::cos(phi));
        }
    }
}

void DepthQuality::addFrame(const int* distance, const int* amplitude, int fieldWidth, int fieldHeight)
{
    if (pixels == 0)
        return;
    // The slot of the oldest frame when the window is full: its words leave as the new ones
    // enter, in the same pass.
    const bool full = held == capacity;
    const int slot = full ? first : (first + held) % capacity;
    if (full)
        first = (first + 1) % capacity;
    else
        ++held;

    uint16_t* words = ring.data() + size_t(slot) * size_t(pixels);
    int32_t* sums = sum.data();
    int64_t* squares = sumSquares.data();
    uint16_t* counts = count.data();
    const int lo = std::max(validLo, 0);
    const int hi = std::min(validHi, int(kInvalid) - 1);
    // Valid words are lo ... hi: one unsigned comparison (negative words wrap to large ones).
    const unsigned span = hi >= lo ? unsigned(hi - lo) : 0;
    const bool none = hi < lo;
    const int height = area.height();
    int valid = 0;
    int64_t amplitudeSum = 0;
    // One region pixel: invalid words count as zero with no sample, so the sums move by the
    // difference of the entering and the leaving word, without branches.
    const auto settle = [&](int i, int v, int amp) {
        const bool ok = !none && unsigned(v) - unsigned(lo) <= span;
        const uint16_t old = words[i];
        words[i] = ok ? uint16_t(v) : kInvalid;
        const int32_t newValue = ok ? v : 0;
        const int32_t oldValue = old == kInvalid ? 0 : old;
        sums[i] += newValue - oldValue;
        squares[i] += int64_t(newValue - oldValue) * (newValue + oldValue);
        counts[i] = uint16_t(counts[i] + int(ok) - int(old != kInvalid));
        valid += ok;
        amplitudeSum += ok ? amp : 0;
    };
    int i = 0;
    for (int column = area.left(); column <= area.right(); ++column) {
        // The rows the field holds for this column; the rest of the region's rows are no data.
        const int rowsRead = column < fieldWidth ? std::clamp(fieldHeight - area.top(), 0, height) : 0;
        const size_t base = size_t(column) * size_t(fieldHeight) + size_t(area.top());
        const int* d = distance + base;
        if (amplitude) {
            const int* a = amplitude + base;
            for (int r = 0; r < rowsRead; ++r, ++i)
                settle(i, d[r], a[r]);
        } else {
            for (int r = 0; r < rowsRead; ++r, ++i)
                settle(i, d[r], 0);
        }
        for (int r = rowsRead; r < height; ++r, ++i)
            settle(i, -1, 0);
    }
    frameValid[size_t(slot)] = valid;
    frameAmplitude[size_t(slot)] = double(amplitudeSum);
}

const DepthQuality::Metrics& DepthQuality::compute()
{
    Metrics m;
    m.region = area;
    m.frames = held;
    m.hasGroundTruth = groundTruth;
    if (pixels == 0 || held == 0) {
        result = m;
        return result;
    }

    const int latest = (first + held - 1) % capacity;
    m.fillRatePercent = 100.0 * frameValid[size_t(latest)] / pixels;
    int64_t validSamples = 0;
    double amplitudeSum = 0;
    for (int k = 0; k < held; ++k) {
        const int slot = (first + k) % capacity;
        validSamples += frameValid[size_t(slot)];
        amplitudeSum += frameAmplitude[size_t(slot)];
    }
    m.fillRateAveragePercent = 100.0 * double(validSamples) / (double(pixels) * held);
    m.meanAmplitude = validSamples ? amplitudeSum / double(validSamples) : 0;

    // One pass: each pixel's deviation from the exact sums, its mean's error against the ground
    // truth, and the plane's sums over the mean positions along the rays. The positions are
    // taken relative to the first one so that the sums stay small against distances of metres.
    int64_t wordSum = 0;
    int noisy = 0;
    int located = 0;
    double varianceSum = 0;
    float deviationHi = 0;
    float errorLo = 0, errorHi = 0;
    double rx = 0, ry = 0, rz = 0;
    double sx = 0, sy = 0, sz = 0, sxx = 0, sxy = 0, syy = 0, sxz = 0, syz = 0, szz = 0;
    const float* ray = direction.data();
    for (int i = 0; i < pixels; ++i, ray += 3) {
        const int n = count[size_t(i)];
        const int64_t s = sum[size_t(i)];
        wordSum += s;
        if (n > 0) {
            const double r = double(s) * meanScale[size_t(n)];
            if (located == 0) {
                rx = r * ray[0];
                ry = r * ray[1];
                rz = r * ray[2];
            }
            const double x = r * ray[0] - rx, y = r * ray[1] - ry, z = r * ray[2] - rz;
            sx += x;
            sy += y;
            sz += z;
            sxx += x * x;
            sxy += x * y;
            syy += y * y;
            sxz += x * z;
            syz += y * z;
            szz += z * z;
            const float error = float(r - groundTruthMm);
            errorLo = located == 0 ? error : std::min(errorLo, error);
            errorHi = located == 0 ? error : std::max(errorHi, error);
            errors[size_t(located++)] = error;
        }
        if (n < 2) {
            deviation[size_t(i)] = -1;
            continue;
        }
        const int64_t numerator = int64_t(n) * sumSquares[size_t(i)] - s * s;
        const double variance = double(numerator) * varianceScale[size_t(n)];
        varianceSum += variance;
        const float sd = std::sqrt(float(variance));
        deviation[size_t(i)] = sd;
        deviationHi = std::max(deviationHi, sd);
        gathered[size_t(noisy++)] = sd;
    }
    m.meanDistanceMm = validSamples ? double(wordSum) / double(validSamples) * mmPerLsb : 0;
    m.noisePixels = noisy;
    if (noisy > 0) {
        m.temporalNoiseRmsMm = std::sqrt(varianceSum / noisy);
        m.temporalNoiseMedianMm = median(gathered.data(), noisy, 0, deviationHi, histogram, scratch);
    }
    if (groundTruth) {
        m.accuracyErrorMm = median(errors.data(), located, errorLo, errorHi, histogram, scratch);
        m.accuracyErrorPercent = groundTruthMm != 0 ? 100.0 * m.accuracyErrorMm / groundTruthMm : 0;
    }

    // Least squares z = a x + b y + c through the mean positions; the residuals normal to the
    // plane follow from the centred sums.
    m.planePixels = located;
    if (located >= 3) {
        const double n = located;
        const double cxx = sxx - sx * sx / n, cxy = sxy - sx * sy / n, cyy = syy - sy * sy / n;
        const double cxz = sxz - sx * sz / n, cyz = syz - sy * sz / n, czz = szz - sz * sz / n;
        const double det = cxx * cyy - cxy * cxy;
        // Points on one line (a single row or column) leave the plane's turn about it open.
        if (std::abs(det) > 1e-9 * (cxx * cyy + 1e-30)) {
            const double a = (cxz * cyy - cyz * cxy) / det;
            const double b = (cyz * cxx - cxz * cxy) / det;
            const double residual = std::max(0.0, czz - a * cxz - b * cyz) / (1 + a * a + b * b);
            m.spatialNoiseRmsMm = std::sqrt(residual / n);
            m.tiltHorizontalDeg = std::atan(a) * kDegreesPerRadian;
            m.tiltVerticalDeg = std::atan(b) * kDegreesPerRadian;
        }
    }
    result = m;
    return result;
}

double DepthQuality::pixelNoiseMm(int column, int row) const
{
    if (!area.contains(column, row))
        return -1;
    return deviation[size_t(index(column, row))];
}
