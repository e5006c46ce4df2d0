#include "measurement/DepthQuality.h"

#include "views/PointCloudGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// The middle value of the first `n` entries (the mean of the two middle ones for even n);
// reorders them.
double median(float* values, int n)
{
    if (n <= 0)
        return 0;
    float* middle = values + n / 2;
    std::nth_element(values, middle, values + n);
    if (n % 2)
        return *middle;
    const float below = *std::max_element(values, middle);
    return (double(below) + double(*middle)) / 2;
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
    scratch.assign(n, 0);
    position.assign(3 * n, 0);
    hasPosition.assign(n, 0);
    computeDirections();
    clear();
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
    int slot;
    if (held == capacity) {
        // The oldest frame leaves the window: its words come out of the sums.
        slot = first;
        first = (first + 1) % capacity;
        const uint16_t* old = ring.data() + size_t(slot) * size_t(pixels);
        for (int i = 0; i < pixels; ++i) {
            const int64_t v = old[i];
            if (v == kInvalid)
                continue;
            sum[size_t(i)] -= v;
            sumSquares[size_t(i)] -= v * v;
            --count[size_t(i)];
        }
    } else {
        slot = (first + held) % capacity;
        ++held;
    }

    uint16_t* words = ring.data() + size_t(slot) * size_t(pixels);
    int valid = 0;
    double amplitudeSum = 0;
    int i = 0;
    for (int column = area.left(); column <= area.right(); ++column) {
        for (int row = area.top(); row <= area.bottom(); ++row, ++i) {
            uint16_t word = kInvalid;
            if (column < fieldWidth && row < fieldHeight) {
                const size_t cell = size_t(column) * size_t(fieldHeight) + size_t(row);
                const int v = distance[cell];
                if (v >= 0 && v >= validLo && v <= validHi && v < kInvalid) {
                    word = uint16_t(v);
                    ++valid;
                    if (amplitude)
                        amplitudeSum += amplitude[cell];
                }
            }
            words[i] = word;
            if (word == kInvalid)
                continue;
            const int64_t w = word;
            sum[size_t(i)] += w;
            sumSquares[size_t(i)] += w * w;
            ++count[size_t(i)];
        }
    }
    frameValid[size_t(slot)] = valid;
    frameAmplitude[size_t(slot)] = amplitudeSum;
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

    // Per pixel: the mean position along its ray, and the sample deviation from the exact sums.
    int64_t wordSum = 0;
    int noisy = 0;
    double varianceSum = 0;
    const double mm2 = mmPerLsb * mmPerLsb;
    for (int i = 0; i < pixels; ++i) {
        const int64_t n = count[size_t(i)];
        const int64_t s = sum[size_t(i)];
        wordSum += s;
        hasPosition[size_t(i)] = n > 0;
        if (n > 0) {
            const double r = double(s) / double(n) * mmPerLsb;
            for (int a = 0; a < 3; ++a)
                position[3 * size_t(i) + size_t(a)] = r * direction[3 * size_t(i) + size_t(a)];
        }
        if (n < 2) {
            deviation[size_t(i)] = -1;
            continue;
        }
        const int64_t numerator = n * sumSquares[size_t(i)] - s * s;
        const double variance = double(numerator) / double(n * (n - 1)) * mm2;
        varianceSum += variance;
        const float sd = float(std::sqrt(variance));
        deviation[size_t(i)] = sd;
        scratch[size_t(noisy++)] = sd;
    }
    m.meanDistanceMm = validSamples ? double(wordSum) / double(validSamples) * mmPerLsb : 0;
    m.noisePixels = noisy;
    if (noisy > 0) {
        m.temporalNoiseRmsMm = std::sqrt(varianceSum / noisy);
        m.temporalNoiseMedianMm = median(scratch.data(), noisy);
    }

    if (groundTruth) {
        int n = 0;
        for (int i = 0; i < pixels; ++i) {
            if (count[size_t(i)] > 0)
                scratch[size_t(n++)] =
                    float(double(sum[size_t(i)]) / count[size_t(i)] * mmPerLsb - groundTruthMm);
        }
        m.accuracyErrorMm = median(scratch.data(), n);
        m.accuracyErrorPercent = groundTruthMm != 0 ? 100.0 * m.accuracyErrorMm / groundTruthMm : 0;
    }
    result = m;
    fitPlane();
    return result;
}

// Least squares z = a x + b y + c through the pixels' mean positions, centred first so that
// the sums stay small against distances of metres; the residuals are taken normal to the plane.
void DepthQuality::fitPlane()
{
    double mx = 0, my = 0, mz = 0;
    int n = 0;
    for (int i = 0; i < pixels; ++i) {
        if (!hasPosition[size_t(i)])
            continue;
        const double* p = position.data() + 3 * size_t(i);
        mx += p[0];
        my += p[1];
        mz += p[2];
        ++n;
    }
    result.planePixels = n;
    if (n < 3)
        return;
    mx /= n;
    my /= n;
    mz /= n;
    double sxx = 0, sxy = 0, syy = 0, sxz = 0, syz = 0;
    for (int i = 0; i < pixels; ++i) {
        if (!hasPosition[size_t(i)])
            continue;
        const double* p = position.data() + 3 * size_t(i);
        const double x = p[0] - mx, y = p[1] - my, z = p[2] - mz;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
        sxz += x * z;
        syz += y * z;
    }
    const double det = sxx * syy - sxy * sxy;
    // Points on one line (a single row or column) leave the plane's turn about it open.
    if (!(std::abs(det) > 1e-9 * (sxx * syy + 1e-30)))
        return;
    const double a = (sxz * syy - syz * sxy) / det;
    const double b = (syz * sxx - sxz * sxy) / det;
    const double norm = std::sqrt(1 + a * a + b * b);
    double squares = 0;
    for (int i = 0; i < pixels; ++i) {
        if (!hasPosition[size_t(i)])
            continue;
        const double* p = position.data() + 3 * size_t(i);
        const double r = ((p[2] - mz) - a * (p[0] - mx) - b * (p[1] - my)) / norm;
        squares += r * r;
    }
    result.spatialNoiseRmsMm = std::sqrt(squares / n);
    result.tiltHorizontalDeg = std::atan(a) * kDegreesPerRadian;
    result.tiltVerticalDeg = std::atan(b) * kDegreesPerRadian;
}

double DepthQuality::pixelNoiseMm(int column, int row) const
{
    if (!area.contains(column, row))
        return -1;
    return deviation[size_t(index(column, row))];
}
