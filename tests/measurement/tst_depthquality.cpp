/*
 * Feeds DepthQuality synthetic depth fields of 328 by 252 words, built column-major by makeField
 * or by a seeded random generator, and checks its figures: fill rate, mean distance, temporal
 * noise as RMS and median of per-pixel deviations, plane tilt, spatial noise, and accuracy against
 * a ground truth. Each case configures a region, the ROI and a frame window, then calls addFrame
 * once per frame and compute once, reading the returned Metrics and pixelNoiseMm. The direct
 * computation counts only words from 0 to 29999 as distances. The last slot checks how
 * ParameterSweep parses typed values and builds ranges.
 */
#include "measurement/DepthQuality.h"
#include "measurement/ParameterSweep.h"
#include "support/TestMain.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

// The depth-quality figures against hand-made fields whose noise, fill and geometry are known.
class TestDepthQuality : public QObject
{
    Q_OBJECT

private slots:
    void metrics_data();
    void metrics();
    void windowSizeAndReconfiguration();
    void againstDirectComputation_data();
    void againstDirectComputation();
    void sweepValues_data();
    void sweepValues();
};

namespace {
// The full field every frame is laid out in; the ROI used throughout, 320 by 240 at (4, 6), lies
// inside it.
constexpr int kColumns = 328;
constexpr int kRows = 252;
constexpr double kMmPerLsb = 0.2; // a range of 6000 mm over 30000 words
constexpr double kPi = 3.14159265358979323846;

enum Pattern
{
    Constant,      // 4000 everywhere (800 mm)
    Alternating,   // 4000 -/+ 2 in even columns, -/+ 6 in odd ones, changing sign every frame
    Plane,         // a flat wall 2 m ahead turned by (tiltH, tiltV) degrees
    StatusAndGaps, // by column: a wall facing the camera, low amplitude, no data, ADC overflow
};

// A column-major field of `pattern` for frame `frame`; outside `roi` the camera delivers nothing.
std::vector<int> makeField(Pattern pattern, const QRect& roi, int frame, double tiltH, double tiltV)
{
    // -1 marks no data, which is what every pixel outside the ROI keeps.
    std::vector<int> field(size_t(kColumns) * kRows, -1);
    // Radians per pixel, chosen so that half the ROI's width spans 54 degrees (half of a
    // 108-degree field of view): for 320 columns, 108π/360/160 ≈ 0.00589.
    const double step = 108.0 * kPi / 360.0 / (roi.width() / 2);
    const int centreColumn = roi.left() + roi.width() / 2;
    const int centreRow = roi.top() + roi.height() / 2;
    for (int c = roi.left(); c <= roi.right(); ++c) {
        for (int r = roi.top(); r <= roi.bottom(); ++r) {
            int& v = field[size_t(c) * kRows + size_t(r)];
            // Odd frames add the offset and even ones subtract it.
            const int sign = frame % 2 ? 1 : -1;
            switch (pattern) {
            case Constant:
                v = 4000;
                break;
            case Alternating:
                // Over four frames of alternating sign, ±d has sample deviation d·sqrt(4/3); for d
                // = 2 words that is 2·0.2·1.1547 ≈ 0.462 mm.
                v = 4000 + sign * (c % 2 ? 6 : 2);
                break;
            case Plane:
            case StatusAndGaps: {
                // Ray (cos t sin p, sin t, cos t cos p) meets z = 2000 + tan(h) x + tan(v) y.
                const double p = step * (c - centreColumn), t = step * (r - centreRow);
                const double dx = std::cos(t) * std::sin(p), dy = std::sin(t), dz = std::cos(t) * std::cos(p);
                // At the ROI's centre p = t = 0, so dz = 1 and the distance is 2000 mm, or 10000
                // words; tilting the plane changes the denominator away from the centre.
                const double mm =
                    2000.0 / (dz - std::tan(tiltH * kPi / 180) * dx - std::tan(tiltV * kPi / 180) * dy);
                // Rounding to whole words leaves up to 0.1 mm of residual, which the spatial-noise
                // bound allows for.
                v = int(std::lround(mm / kMmPerLsb));
                break;
            }
            }
            if (pattern == StatusAndGaps) {
                // Only columns with c % 4 == 0 keep the wall, the others carry 65300, -1 or 65500,
                // so a quarter of the region has data: the 25 % fill expected.
                const int k = c % 4;
                if (k > 0)
                    v = k == 1 ? 65300 : k == 2 ? -1 : 65500;
            }
        }
    }
    return field;
}
} // namespace

void TestDepthQuality::metrics_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<double>("tiltH");
    QTest::addColumn<double>("tiltV");
    QTest::addColumn<double>("groundTruth"); // 0: none
    QTest::addColumn<QRect>("measured");
    QTest::addColumn<double>("fill");
    QTest::addColumn<double>("meanMm");
    QTest::addColumn<double>("noiseRms");
    QTest::addColumn<double>("noiseMedian");
    QTest::addColumn<double>("accuracyMm");

    // A 160 by 120 region entirely inside the ROI.
    const QRect centre(84, 66, 160, 120);
    const double sd2 = 2 * kMmPerLsb * std::sqrt(4.0 / 3); // +-d over 4 frames: d sqrt(4/3)
    const double sd6 = 6 * kMmPerLsb * std::sqrt(4.0 / 3);
    // 4000 words at 0.2 mm give 800 mm, 10 mm beyond the 790 mm ground truth: the accuracy
    // expected. A meanMm of -1 in later rows skips the mean check.
    QTest::addRow("constant field: no noise, full, exact mean, accuracy")
        << int(Constant) << centre << 0.0 << 0.0 << 790.0 << centre << 100.0 << 800.0 << 0.0 << 0.0 << 10.0;
    // Half the columns deviate by sd2 and half by sd6, so the RMS is the root of their mean
    // square; with an even pixel count split into two equal halves, the median averages one of
    // each.
    QTest::addRow("per-pixel variance known: window of the last 4 frames")
        << int(Alternating) << centre << 0.0 << 0.0 << 0.0 << centre << 100.0 << 800.0
        << std::sqrt((sd2 * sd2 + sd6 * sd6) / 2) << (sd2 + sd6) / 2 << 0.0;
    QTest::addRow("wall turned 10 degrees about the vertical")
        << int(Plane) << centre << 10.0 << 0.0 << 0.0 << centre << 100.0 << -1.0 << 0.0 << 0.0 << 0.0;
    QTest::addRow("wall turned -7 degrees about the horizontal")
        << int(Plane) << centre << 0.0 << -7.0 << 0.0 << centre << 100.0 << -1.0 << 0.0 << 0.0 << 0.0;
    QTest::addRow("status codes and no data excluded from everything")
        << int(StatusAndGaps) << centre << 0.0 << 0.0 << 0.0 << centre << 25.0 << -1.0 << 0.0 << 0.0 << 0.0;
    // The ROI ends at column 4 + 320 - 1 = 323 and row 6 + 240 - 1 = 245, so only (300, 200) to
    // (323, 245) is measured.
    QTest::addRow("region partly outside the ROI: the overlap is measured")
        << int(Constant) << QRect(QPoint(300, 200), QPoint(327, 251)) << 0.0 << 0.0 << 0.0
        << QRect(QPoint(300, 200), QPoint(323, 245)) << 100.0 << 800.0 << 0.0 << 0.0 << 0.0;
}

void TestDepthQuality::metrics()
{
    QFETCH(int, pattern);
    QFETCH(QRect, region);
    QFETCH(double, tiltH);
    QFETCH(double, tiltV);
    QFETCH(double, groundTruth);
    const QRect roi(4, 6, 320, 240);

    DepthQuality quality;
    // A window of four frames, while ten are added, so only frames 6 to 9 count.
    quality.configure(region, roi, 4);
    quality.setMillimetresPerLsb(kMmPerLsb);
    quality.setFieldOfView(108);
    if (groundTruth > 0)
        quality.setGroundTruthMm(groundTruth);
    // Uniform amplitude 300 makes the mean amplitude exactly 300.
    std::vector<int> amplitude(size_t(kColumns) * kRows, 300);
    for (int frame = 0; frame < 10; ++frame) {
        const std::vector<int> field = makeField(Pattern(pattern), roi, frame, tiltH, tiltV);
        quality.addFrame(field.data(), amplitude.data(), kColumns, kRows);
    }
    const DepthQuality::Metrics& m = quality.compute();

    QCOMPARE(m.frames, 4);
    QTEST(m.region, "measured");
    QTEST(m.fillRatePercent, "fill");
    // Every frame has the same fill, so the window's average fill equals the last frame's.
    QTEST(m.fillRateAveragePercent, "fill");
    QCOMPARE(m.meanAmplitude, 300.0);
    QFETCH(double, meanMm);
    if (meanMm > 0)
        QCOMPARE(m.meanDistanceMm, meanMm);
    QFETCH(double, noiseRms);
    QFETCH(double, noiseMedian);
    QVERIFY2(std::abs(m.temporalNoiseRmsMm - noiseRms) < 1e-6,
             qPrintable(QString::number(m.temporalNoiseRmsMm)));
    QVERIFY2(std::abs(m.temporalNoiseMedianMm - noiseMedian) < 1e-6,
             qPrintable(QString::number(m.temporalNoiseMedianMm)));
    // Flat surfaces: the plane's turn and a residual of the words' rounding only (a constant
    // radial distance is a sphere, not a plane).
    if (pattern == Plane || pattern == StatusAndGaps) {
        QVERIFY2(std::abs(m.tiltHorizontalDeg - tiltH) < 0.05,
                 qPrintable(QString::number(m.tiltHorizontalDeg)));
        QVERIFY2(std::abs(m.tiltVerticalDeg - tiltV) < 0.05, qPrintable(QString::number(m.tiltVerticalDeg)));
        // Below 0.3 mm: only the rounding residual of the words remains around the fitted plane.
        QVERIFY2(m.spatialNoiseRmsMm < 0.3, qPrintable(QString::number(m.spatialNoiseRmsMm)));
    }
    QCOMPARE(m.hasGroundTruth, groundTruth > 0);
    if (groundTruth > 0) {
        QFETCH(double, accuracyMm);
        QVERIFY(std::abs(m.accuracyErrorMm - accuracyMm) < 1e-6);
        // For the constant row: 100 · 10 / 790 ≈ 1.27 %.
        QVERIFY(std::abs(m.accuracyErrorPercent - 100 * accuracyMm / groundTruth) < 1e-6);
    }
    // The noise map: one deviation per pixel, none outside the region.
    if (pattern == Alternating) {
        const double sd = 2 * kMmPerLsb * std::sqrt(4.0 / 3); // column 84: +-2
        QVERIFY(std::abs(quality.pixelNoiseMm(region.left(), region.top()) - sd) < 1e-6);
    }
    // One column left of the region has no deviation and reports -1.
    QCOMPARE(quality.pixelNoiseMm(region.left() - 1, region.top()), -1.0);
}

void TestDepthQuality::windowSizeAndReconfiguration()
{
    const QRect roi(4, 6, 320, 240);
    DepthQuality quality;
    // 1000 frames is clamped to kMaximumFrames, and 1 frame below to kMinimumFrames.
    quality.configure(QRect(10, 10, 20, 20), roi, 1000);
    QCOMPARE(quality.windowFrames(), DepthQuality::kMaximumFrames);
    quality.configure(QRect(10, 10, 20, 20), roi, 1);
    QCOMPARE(quality.windowFrames(), DepthQuality::kMinimumFrames);

    // One frame: fill and mean, but no deviation yet; a partly filled window averages its frames.
    std::vector<int> field = makeField(Constant, roi, 0, 0, 0);
    // A null amplitude pointer is accepted.
    quality.addFrame(field.data(), nullptr, kColumns, kRows);
    QCOMPARE(quality.compute().noisePixels, 0);
    QCOMPARE(quality.metrics().fillRatePercent, 100.0);
    std::fill(field.begin(), field.end(), -1);
    quality.addFrame(field.data(), nullptr, kColumns, kRows);
    // The second frame is all -1, so its fill is 0 while the average over both frames is 50 %.
    QCOMPARE(quality.compute().fillRatePercent, 0.0);
    QCOMPARE(quality.metrics().fillRateAveragePercent, 50.0);
    // Only the first frame had data: 4000 words times 0.25 give 1000 mm.
    QCOMPARE(quality.metrics().meanDistanceMm, 1000.0); // the default scale: 0.25 mm

    // A region outside the ROI measures nothing, and a field smaller than the region is no data.
    quality.configure(QRect(400, 300, 5, 5), roi, 5);
    quality.addFrame(field.data(), nullptr, kColumns, kRows);
    QCOMPARE(quality.compute().frames, 0);
    quality.configure(QRect(10, 10, 20, 20), roi, 5);
    const std::vector<int> small(size_t(8 * 8), 4000);
    // An 8 by 8 field does not reach the region at (10, 10), so nothing in it counts as data.
    quality.addFrame(small.data(), nullptr, 8, 8);
    QCOMPARE(quality.compute().fillRatePercent, 0.0);
}

// Random fields with per-pixel noise of many sizes and random gaps, against the figures computed
// directly from the frames the window holds (sorting for the medians, a second pass for the
// plane): catches a ring that loses a frame on wrapping and a median off by one rank.
void TestDepthQuality::againstDirectComputation_data()
{
    QTest::addColumn<QRect>("region");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("frames");
    // 33 · 21 = 693 pixels, so the median is a single middle value.
    QTest::addRow("odd pixel count, window not full") << QRect(40, 30, 33, 21) << 12 << 7;
    // 34 · 20 = 680 pixels, so the median averages two values; 23 frames through a window of 5
    // wrap it four times and then three frames more.
    QTest::addRow("even pixel count, window wrapped several times") << QRect(40, 30, 34, 20) << 5 << 23;
    // A window of two: each deviation comes from at most two values.
    QTest::addRow("a single column, two frames") << QRect(100, 20, 1, 40) << 2 << 9;
}

void TestDepthQuality::againstDirectComputation()
{
    QFETCH(QRect, region);
    QFETCH(int, window);
    QFETCH(int, frames);
    const QRect roi(4, 6, 320, 240);
    DepthQuality quality;
    quality.configure(region, roi, window);
    quality.setMillimetresPerLsb(kMmPerLsb);
    quality.setGroundTruthMm(3000);
    std::vector<std::vector<int>> fields;
    unsigned seed = 7;
    const auto random = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        // A linear congruential step; the lowest eight bits are dropped, and the result lies in 0
        // to n - 1.
        return int((seed >> 8) % unsigned(n));
    };
    for (int f = 0; f < frames; ++f) {
        std::vector<int> field(size_t(kColumns) * kRows, -1);
        for (int c = region.left(); c <= region.right(); ++c) {
            for (int r = region.top(); r <= region.bottom(); ++r) {
                // The noise grows across the region; one pixel in 13 is missing now and then.
                const int spread = 1 + (c - region.left()) * 7 + (r - region.top());
                // The value rises with c + r and gets uniform noise in -spread to spread; spread
                // is 1 at the region's top-left, grows by 7 per column and by 1 per row.
                int v = 15000 + (c + r) * 3 + random(2 * spread + 1) - spread;
                if (random(13) == 0)
                    v = random(2) ? 65300 : -1;
                field[size_t(c) * kRows + size_t(r)] = v;
            }
        }
        // Every frame is kept so the reference below can recompute from the same words.
        fields.push_back(field);
        quality.addFrame(fields.back().data(), nullptr, kColumns, kRows);
    }
    const DepthQuality::Metrics& m = quality.compute();

    // The window holds the last frames only: 23 frames with a window of 5 leave frames 18 to 22.
    const int first = std::max(0, frames - window);
    std::vector<double> deviations, errors;
    double varianceSum = 0;
    for (int c = region.left(); c <= region.right(); ++c) {
        for (int r = region.top(); r <= region.bottom(); ++r) {
            std::vector<double> mm;
            for (int f = first; f < frames; ++f) {
                const int v = fields[size_t(f)][size_t(c) * kRows + size_t(r)];
                if (v >= 0 && v < 30000)
                    mm.push_back(v * kMmPerLsb);
            }
            if (mm.empty())
                continue;
            double mean = 0;
            for (double x : mm)
                mean += x;
            mean /= double(mm.size());
            // Each pixel with at least one valid value contributes its mean error against the 3000
            // mm ground truth; the accuracy is their median.
            errors.push_back(mean - 3000);
            // A deviation needs at least two values; pixels with one value count for accuracy but
            // not for noise.
            if (mm.size() < 2)
                continue;
            double squares = 0;
            for (double x : mm)
                squares += (x - mean) * (x - mean);
            // Sample variance, divided by n - 1.
            const double variance = squares / double(mm.size() - 1);
            varianceSum += variance;
            deviations.push_back(std::sqrt(variance));
            QVERIFY(std::abs(quality.pixelNoiseMm(c, r) - std::sqrt(variance)) < 1e-4);
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        // The middle value for an odd count, the mean of the two middle values for an even one.
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    QCOMPARE(m.frames, std::min(window, frames));
    QCOMPARE(m.noisePixels, int(deviations.size()));
    // The RMS noise is the root of the mean per-pixel variance, not the mean of the deviations.
    QVERIFY(std::abs(m.temporalNoiseRmsMm - std::sqrt(varianceSum / double(deviations.size()))) < 1e-6);
    // The window's values are single precision.
    QVERIFY2(
        std::abs(m.temporalNoiseMedianMm - median(deviations)) < 1e-4,
        qPrintable(QStringLiteral("%1 against %2").arg(m.temporalNoiseMedianMm).arg(median(deviations))));
    // Accuracy is compared with the median of the per-pixel mean errors, to within a thousandth of
    // a millimetre.
    QVERIFY2(std::abs(m.accuracyErrorMm - median(errors)) < 1e-3,
             qPrintable(QStringLiteral("%1 against %2").arg(m.accuracyErrorMm).arg(median(errors))));
}

// The values of a sweep, typed or from, to and step.
void TestDepthQuality::sweepValues_data()
{
    QTest::addColumn<QString>("typed");
    // An empty range selects parseValues on the typed text; otherwise rangeValues gets from, to
    // and step.
    QTest::addColumn<QVector<int>>("range"); // from, to, step; empty: not used
    QTest::addColumn<QVector<int>>("values");
    QTest::addRow("typed with spaces") << "300, 600,1200" << QVector<int>{} << QVector<int>{300, 600, 1200};
    // One item that is not a number empties the whole result.
    QTest::addRow("typed, not a number") << "300, x" << QVector<int>{} << QVector<int>{};
    QTest::addRow("typed, nothing") << " , " << QVector<int>{} << QVector<int>{};
    QTest::addRow("range upwards, end included")
        << "" << QVector<int>{300, 1500, 300} << QVector<int>{300, 600, 900, 1200, 1500};
    // 1000 down by 400 gives 1000, 600 and 200; the next step, -200, passes the end of 100 and is
    // left out.
    QTest::addRow("range downwards, end not on a step")
        << "" << QVector<int>{1000, 100, 400} << QVector<int>{1000, 600, 200};
    QTest::addRow("range of step 0") << "" << QVector<int>{1, 5, 0} << QVector<int>{};
    // 0 to 100000 in steps of 1 would be 100001 values, and the result is empty instead.
    QTest::addRow("range of too many values") << "" << QVector<int>{0, 100000, 1} << QVector<int>{};
}

void TestDepthQuality::sweepValues()
{
    QFETCH(QString, typed);
    QFETCH(QVector<int>, range);
    QFETCH(QVector<int>, values);
    if (range.isEmpty()) {
        bool ok = false;
        QCOMPARE(ParameterSweep::parseValues(typed, &ok), values);
        // In these rows ok is true exactly when values were parsed.
        QCOMPARE(ok, !values.isEmpty());
    } else {
        QCOMPARE(ParameterSweep::rangeValues(range[0], range[1], range[2]), values);
    }
}

KESTRANE_TEST_MAIN(TestDepthQuality)
#include "tst_depthquality.moc"
