/*
 * Fills one frame's point cloud in stages over shared buffers. extract() copies and mirrors the
 * ROI into m_distance and m_amplitude and sets the grid size. computeCartesian() and triangulate()
 * then read that grid. A Cartesian triangulate() needs computeCartesian() run first on the same
 * grid, since cartesian() indexes m_cartesian by the current height. Distances reach millimetres
 * through MmConverter, which reads the labeler's range once per call. roundSpan() and
 * angularStep() stand alone and touch no buffer.
 */
#include "views/PointCloudGeometry.h"

#include "frames/DataPixelfield.h"
#include "render/DistanceLabeler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// A ROI that reaches past a field reads kNoData there instead of calling value() on a position the
// field does not hold.
int readAt(const DataPixelfield& field, int column, int row)
{
    return field.contains(column, row) ? field.value(column, row) : DataPixelfield::kNoData;
}
} // namespace

void PointCloudGeometry::reserve(int columns, int rows)
{
    // Sizes below 1 count as 1. The triangles get twice the points because each grid point starts
    // at most two triangles in triangulate().
    const size_t count = size_t(std::max(columns, 1)) * size_t(std::max(rows, 1));
    m_distance.reserve(count);
    m_amplitude.reserve(count);
    m_cartesian.reserve(count);
    m_vertices.reserve(count);
    m_triangles.reserve(2 * count);
}

void PointCloudGeometry::extract(const DataPixelfield& distance, const DataPixelfield& amplitude, int x1,
                                 int y1, int width, int height, bool horizontalFlip, bool verticalFlip)
{
    // Negative sizes give an empty grid. Within the reserved size, resize() only changes the
    // length and does not reallocate.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    const size_t count = size_t(m_width) * size_t(m_height);
    m_distance.resize(count);
    m_amplitude.resize(count);
    for (int i = 0; i < m_height; ++i) {
        // Without the flip, grid row i reads the ROI bottom up: with height 4, i = 0 reads y1 + 3.
        // With the flip, it reads y1 + i. Columns follow the same rule.
        const int row = y1 + (verticalFlip ? i : m_height - 1 - i);
        int* distanceRow = m_distance.data() + size_t(i) * size_t(m_width);
        int* amplitudeRow = m_amplitude.data() + size_t(i) * size_t(m_width);
        for (int j = 0; j < m_width; ++j) {
            const int column = x1 + (horizontalFlip ? j : m_width - 1 - j);
            distanceRow[j] = readAt(distance, column, row);
            amplitudeRow[j] = readAt(amplitude, column, row);
        }
    }
}

// Example: 90 degrees over width 100 gives 90 * pi / 360 / 50, about 0.0157 rad per pixel. A width
// of 0 or 1 has no half and gives 0.
double PointCloudGeometry::angularStep(double fovDegrees, int width)
{
    const int half = width / 2;
    return half > 0 ? fovDegrees * kPi / 360.0 / half : 0.0;
}

PointCloudGeometry::MmConverter::MmConverter(DistanceLabeler& labeler) : rangeMm(labeler.updateRangeMm())
{
}

// A negative LSB is no data and gives -1. Otherwise LSB 0...kFullScale maps linearly onto
// 0...rangeMm, truncated. A result past the range also gives -1.
int PointCloudGeometry::MmConverter::operator()(int lsb) const
{
    if (lsb < 0)
        return -1;
    const double mm = std::trunc(lsb * double(rangeMm) / DistanceLabeler::kFullScale);
    return mm <= rangeMm ? int(mm) : -1;
}

// m_cartesian is stored column by column (index j * H + i), unlike the row-major vertex order. phi
// is the horizontal angle from the centre column and theta the vertical angle from the centre row.
// With W = 4, column 0 has phi = -2 * step.
void PointCloudGeometry::computeCartesian(double fovDegrees, DistanceLabeler& labeler)
{
    const MmConverter toMm(labeler);
    const double step = angularStep(fovDegrees, m_width);
    const int centreColumn = m_width / 2;
    const int centreRow = m_height / 2;
    m_cartesian.resize(size_t(m_width) * size_t(m_height));
    for (int j = 0; j < m_width; ++j) {
        Qwt3D::Triple* column = m_cartesian.data() + size_t(j) * size_t(m_height);
        const double phi = step * (j - centreColumn);
        const double sinPhi = std::sin(phi);
        const double cosPhi = std::cos(phi);
        for (int i = 0; i < m_height; ++i) {
            const double theta = step * (i - centreRow);
            const double cosTheta = std::cos(theta);
            // Millimetres divided by 10 give cm, so the -1 of a pixel without distance lands at r
            // = -0.1.
            const double r = toMm(distance(j, i)) / 10.0;
            column[i] = Qwt3D::Triple(centreColumn + r * cosTheta * sinPhi, centreRow + r * std::sin(theta),
                                      r * cosTheta * cosPhi);
        }
    }
}

// With interconnect off, any usable triple joins. With it on, every pair must lie within the
// threshold: at threshold 50, 1000, 1040 and 1030 join, but 1000, 1040 and 1060 do not (a
// difference of 60).
bool PointCloudGeometry::joined(int a, int b, int c) const
{
    if (!m_interconnect)
        return true;
    return std::abs(a - b) <= m_threshold && std::abs(a - c) <= m_threshold && std::abs(b - c) <= m_threshold;
}

// The indices are vertex indices i * W + j, which index m_distance and m_vertices alike.
void PointCloudGeometry::addTriangle(unsigned a, unsigned b, unsigned c)
{
    const int va = m_distance[a];
    const int vb = m_distance[b];
    const int vc = m_distance[c];
    if (usable(va) && usable(vb) && usable(vc) && joined(va, vb, vc))
        m_triangles.push_back({a, b, c});
}

// The limits go into members because usable() and joined() read them while addTriangle() runs
// below.
void PointCloudGeometry::triangulate(bool useCartesian, int lo, int hi, bool interconnect, int thresholdLsb,
                                     DistanceLabeler& labeler)
{
    m_lo = lo;
    m_hi = hi;
    m_interconnect = interconnect;
    m_threshold = thresholdLsb;
    const MmConverter toMm(labeler);
    m_vertices.resize(size_t(m_width) * size_t(m_height));
    for (int i = 0; i < m_height; ++i) {
        for (int j = 0; j < m_width; ++j) {
            // Grid coordinates put x at the column, y at the row and z at the distance in cm.
            m_vertices[size_t(i * m_width + j)] =
                useCartesian ? cartesian(j, i) : Qwt3D::Triple(j, i, toMm(distance(j, i)) / 10.0);
        }
    }
    // A vertex outside the usable range is in no triangle, yet the plot sizes its box to every
    // vertex: it takes the place of a usable one, so the box fits what is drawn (a far wall or
    // a status code would otherwise shrink the cloud to a corner).
    const auto firstUsable =
        std::find_if(m_distance.begin(), m_distance.end(), [this](int v) { return usable(v); });
    // With no usable value at all, the vertices stay as computed and no triangle passes
    // addTriangle().
    if (firstUsable != m_distance.end()) {
        const Qwt3D::Triple stand = m_vertices[size_t(firstUsable - m_distance.begin())];
        for (size_t k = 0; k < m_vertices.size(); ++k)
            if (!usable(m_distance[k]))
                m_vertices[k] = stand;
    }
    m_triangles.clear();
    const auto w = unsigned(m_width);
    // Each point above the last row pairs with the row below. It adds (here, right, below) and
    // (here, below, below-left), which splits every square into two. For W = 3, point 0 adds (0,
    // 1, 3), and point 1 adds (1, 2, 4) and (1, 4, 3).
    for (int i = 0; i + 1 < m_height; ++i) {
        for (int j = 0; j < m_width; ++j) {
            const unsigned here = unsigned(i) * w + unsigned(j);
            if (j + 1 < m_width)
                addTriangle(here, here + 1, here + w);
            if (j > 0)
                addTriangle(here, here + w, here + w - 1);
        }
    }
}

// The colours follow m_amplitude's order, which is the vertex order. For example, amplitude 1024
// gives gray 0.5.
void PointCloudGeometry::grayColors(Qwt3D::ColorVector& colors) const
{
    colors.resize(m_amplitude.size());
    for (size_t k = 0; k < m_amplitude.size(); ++k) {
        const double g = m_amplitude[k] / 2048.0;
        colors[k] = Qwt3D::RGBA(g, g, g, 1.0);
    }
}

// Non-finite input returns the default span, 0...3 in steps of 1.
PointCloudGeometry::RoundSpan PointCloudGeometry::roundSpan(double low, double high)
{
    RoundSpan best;
    if (!std::isfinite(low) || !std::isfinite(high))
        return best;
    if (high < low)
        std::swap(low, high);
    // For example, low = high = 4.2 gives first 3, step 1 and 3 intervals, that is 3...6.
    if (high - low < 1e-9) {
        // A flat range: three round intervals around it.
        best.step = 1;
        best.first = std::floor(low) - 1;
        best.intervals = 3;
        return best;
    }
    const double span = high - low;
    // Steps are 1, 2, 2.5 or 5 times this decade or the two above it. Example: low 0 and high 13
    // give decade 1. Step 2 then needs 7 intervals (0...14, width 14), while step 5 needs 3 (width
    // 15), so step 2 wins.
    const double decade = std::pow(10.0, std::floor(std::log10(span / 7)));
    double bestWidth = 0;
    for (const double power : {decade, decade * 10, decade * 100}) {
        for (const double mantissa : {1.0, 2.0, 2.5, 5.0}) {
            const double step = mantissa * power;
            const double first = std::floor(low / step + 1e-9) * step;
            // The 1e-9 keeps a high that is a hair past a multiple of the step from adding a whole
            // interval.
            int intervals = int(std::ceil((high - first) / step - 1e-9));
            // An odd count leaves the axis' middle, where its name goes, without a number.
            if (intervals % 2 == 0)
                ++intervals;
            if (intervals < 3 || intervals > 7)
                continue;
            const double width = intervals * step;
            // A narrower range wins. Between ranges of equal width (within 1e-9), the one with
            // fewer intervals wins.
            if (bestWidth == 0 || width < bestWidth - 1e-9 ||
                (width < bestWidth + 1e-9 && intervals < best.intervals)) {
                best = RoundSpan{first, step, intervals};
                bestWidth = width;
            }
        }
    }
    // When no candidate gives 3 to 7 intervals, the data range itself is split into three equal
    // steps.
    if (bestWidth == 0)
        best = RoundSpan{low, span / 3, 3};
    return best;
}
