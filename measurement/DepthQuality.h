#pragma once

#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

// Depth quality of a region over a window of the last N distance frames: fill rate, mean
// distance and amplitude, temporal noise (each pixel's sample standard deviation over the
// window), spatial noise and tilt of a least-squares plane through the pixels' mean positions,
// and the accuracy against a ground truth. No widgets: the quality window, the headless
// measurement and the sweeps all read the same figures.
//
// A pixel counts as valid in a frame when its distance word is a measurement (not -1, not a
// status code) inside the valid range. The region is given in sensor coordinates, corners
// inclusive, and measured where it overlaps the ROI: pixels the camera does not read are not
// counted as missing. Positions in space follow the point cloud's lens model: the field of
// view spread over the ROI width, angles counted from the ROI's centre column and row.
//
// configure() sizes every buffer once; addFrame() and compute() allocate nothing. The window
// keeps each pixel's distance words in a ring (16 bits each) and exact integer running sums, so
// a frame costs one pass over the region whatever N is: the word leaving the window and the one
// entering it share a ring slot and are settled together. compute() is one pass for the
// per-pixel figures and the plane's sums, plus bucketed medians.
class DepthQuality final
{
public:
    static constexpr int kMinimumFrames = 2;
    static constexpr int kMaximumFrames = 300;
    static constexpr int kDefaultFrames = 30;

    struct Metrics
    {
        int frames = 0;                    // frames the window holds
        QRect region;                      // the measured region (region and ROI overlap), sensor coordinates
        double fillRatePercent = 0;        // latest frame
        double fillRateAveragePercent = 0; // over the window
        double meanDistanceMm = 0;         // every valid sample of the window
        double meanAmplitude = 0;
        double temporalNoiseRmsMm = 0;
        double temporalNoiseMedianMm = 0;
        double spatialNoiseRmsMm = 0;
        double tiltHorizontalDeg = 0; // positive: the surface recedes towards higher columns
        double tiltVerticalDeg = 0;   // positive: the surface recedes towards higher rows
        bool hasGroundTruth = false;
        double accuracyErrorMm = 0; // median of (pixel mean - ground truth)
        double accuracyErrorPercent = 0;
        int noisePixels = 0; // pixels with at least two valid samples
        int planePixels = 0; // pixels in the plane fit
    };

    DepthQuality();
    DepthQuality(const DepthQuality&) = delete;
    DepthQuality& operator=(const DepthQuality&) = delete;

    // `region` and `roi` in sensor coordinates; the window holds `frames` frames (clamped to
    // 2..300). Empties the window. Allocates.
    void configure(const QRect& region, const QRect& roi, int frames);
    // Converts distance words to millimetres: the unambiguous range in mm over 30000.
    void setMillimetresPerLsb(double millimetres);
    void setFieldOfView(double degrees);
    // Distance words from `lo` to `hi` inclusive are valid (default: every measurement).
    void setValidRange(int lo, int hi);
    void setGroundTruthMm(double mm);
    void clearGroundTruth() { groundTruth = false; }
    void clear();

    // One frame: column-major fields (`fieldHeight` entries per column), as the decoders hold
    // them; `amplitude` may be null. A field smaller than the region is read as no data.
    void addFrame(const int* distance, const int* amplitude, int fieldWidth, int fieldHeight);
    // Recomputes the metrics of the window.
    const Metrics& compute();
    const Metrics& metrics() const { return result; }

    int windowFrames() const { return capacity; }
    QRect region() const { return area; }
    // A pixel's standard deviation over the window in mm (computed by compute()), -1 for a
    // pixel outside the region or with fewer than two valid samples.
    double pixelNoiseMm(int column, int row) const;

private:
    static constexpr uint16_t kInvalid = 0xFFFF;

    // Region pixels are kept column by column, as the decoders' fields are, so that a frame is
    // read in memory order.
    int index(int column, int row) const
    {
        return (column - area.left()) * area.height() + (row - area.top());
    }
    void computeDirections();
    void computeScales();

    QRect area;
    QRect roiRect;
    int capacity = kDefaultFrames;
    int pixels = 0;
    double mmPerLsb = 0.25;
    double fovDegrees = 108;
    int validLo = 0;
    int validHi = 29999;
    bool groundTruth = false;
    double groundTruthMm = 0;

    // Ring of frames: slot (first + i) % capacity is the i-th oldest of `held`.
    std::vector<uint16_t> ring; // capacity x pixels distance words, kInvalid where not valid
    int first = 0;
    int held = 0;
    std::array<double, kMaximumFrames + 1> meanScale{};
    std::array<double, kMaximumFrames + 1> varianceScale{};
    std::vector<int32_t> sum; // at most 300 x 65534: fits
    std::vector<int64_t> sumSquares;
    std::vector<uint16_t> count;
    // Per frame of the ring: valid pixels and their amplitude sum.
    std::vector<int> frameValid;
    std::vector<double> frameAmplitude;

    std::vector<float> direction; // unit ray of each region pixel, x y z
    std::vector<float> deviation; // per pixel, mm; -1 without two valid samples
    std::vector<float> errors;    // per pixel with samples: mean minus ground truth, mm
    std::vector<float> gathered;  // the deviations of the pixels that have one
    std::vector<float> scratch;   // for the medians
    std::vector<int> histogram;   // for the medians
    Metrics result;
};
