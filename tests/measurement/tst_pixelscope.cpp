/*
 * Checks the pixel scope, which plots the values of a rectangle of pixels one after another along
 * x. open() puts a full ROI and the rectangle into the settings and shows the scope. The tests
 * then feed frames through setData, or through ScopeFeed from a DataPixelfield, and read the spin
 * boxes, axis scales and plotted curves. curveOfColour() tells the curves apart by pen colour:
 * blue for current values, magenta for the average, and black for the moving average or the FLIM
 * difference. Pixels without data become NaN gaps in the step curve.
 */
#include "frames/DataPixelfield.h"
#include "measurement/InfoPixelScope.h"
#include "measurement/PlotStyle.h"
#include "settings/Settings.h"
#include "support/TestMain.h"
#include "views/ScopeFeed.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_item.h>
#include <qwt_scale_map.h>

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

namespace {
// Returns the named spin box, or null if there is none of that name and type.
QSpinBox* box(const QWidget& scope, const char* name)
{
    return scope.findChild<QSpinBox*>(QLatin1String(name));
}

// Returns the named check box, or null if there is none of that name and type.
QCheckBox* check(const QWidget& scope, const char* name)
{
    return scope.findChild<QCheckBox*>(QLatin1String(name));
}

// The visible curves' point lists, by pen colour.
QwtPlotCurve* curveOfColour(QwtPlot* plot, const QColor& colour)
{
    // Only visible curves count, so a hidden curve reads as absent. Colours compare as rgb()
    // values, and the first match wins.
    for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        auto* curve = static_cast<QwtPlotCurve*>(item);
        if (curve->isVisible() && curve->pen().color().rgb() == colour.rgb())
            return curve;
    }
    // A null result means no visible curve of that colour, which the tests use to check that a
    // curve is hidden.
    return nullptr;
}

// A scope on the rectangle x1..x2, y1..y2 of a full 328 x 252 ROI, opened.
void open(Settings& settings, InfoPixelScope& scope, int x1, int x2, int y1, int y2)
{
    settings.roi()->setRoi(0, 327, 0, 251);
    settings.pixelScope()->setX1(x1);
    settings.pixelScope()->setX2(x2);
    settings.pixelScope()->setY1(y1);
    settings.pixelScope()->setY2(y2);
    // The scope is shown last, once the ROI and rectangle are in the settings; settingsChanges
    // shows that a closed scope does not follow the settings.
    scope.setShown(true);
}
} // namespace

class TestPixelScope : public QObject
{
    Q_OBJECT

private slots:
    void xAxisSteps_data();
    void xAxisSteps();
    void yAxisSteps_data();
    void yAxisSteps();
    void singlePixelAndLines();
    void movingWindowFillsTheBoxes();
    void trackingAndPickers();
    void typesAndFlimMode();
    void settingsChanges();
    void framesWithoutData_data();
    void framesWithoutData();
    void pixelsWithoutDataAreGaps();
};

// Each row gives a rectangle, the expected major step and minor count of the x axis, and the
// moving-average pen width. Up to 19 pixels the step is 1 with no minors, and 20 pixels give step
// 2. From 101 pixels the pen thins from 2 to 1.5.
void TestPixelScope::xAxisSteps_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("minor");
    QTest::addColumn<double>("penWidth");

    QTest::addRow("1 pixel") << 1 << 1 << 1.0 << 0 << 2.0;
    QTest::addRow("19 pixels") << 19 << 1 << 1.0 << 0 << 2.0;
    QTest::addRow("20 pixels") << 10 << 2 << 2.0 << 2 << 2.0;
    QTest::addRow("100 pixels: wide moving average") << 50 << 2 << 50.0 << 5 << 2.0;
    QTest::addRow("101 pixels: thinner") << 101 << 1 << 50.0 << 5 << 1.5;
    QTest::addRow("500 pixels") << 250 << 2 << 500.0 << 5 << 1.5;
    QTest::addRow("5000 pixels") << 250 << 20 << 5000.0 << 5 << 1.5;
}

void TestPixelScope::xAxisSteps()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(double, penWidth);
    Settings settings;
    InfoPixelScope scope(&settings, InfoPixelScope::SignalLevel);
    open(settings, scope, 0, columns - 1, 0, rows - 1);
    const unsigned n = scope.pixelCount();
    QCOMPARE(n, unsigned(columns * rows));
    const QwtPlot* plot = scope.plotWidget();
    // The x axis runs from -0.5 to n - 0.5, so pixel i spans i - 0.5 to i + 0.5; 20 pixels give
    // -0.5..19.5.
    QCOMPARE(plot->axisInterval(QwtPlot::xBottom).minValue(), -0.5);
    QCOMPARE(plot->axisInterval(QwtPlot::xBottom).maxValue(), n - 0.5);
    QTEST(plot->axisStepSize(QwtPlot::xBottom), "step");
    QTEST(plot->axisMaxMinor(QwtPlot::xBottom), "minor");
    // A frame of n values of 100 with the moving window on makes the black moving-average curve
    // appear, and its pen width depends on n.
    check(scope, "cbEnableMovingWindow")->setChecked(true);
    scope.setData(QVector<int>(int(n), 100));
    QwtPlotCurve* moving = curveOfColour(scope.plotWidget(), Qt::black);
    QVERIFY(moving);
    QCOMPARE(moving->pen().widthF(), penWidth);
}

// The count of values, max - min + 1, picks the step. 0..18 holds 19 values with step 1, while
// 0..19 holds 20 with step 2. 0..2998 gives step 200 with 4 minors, but one more value (0..2999)
// jumps to 2000 with 5.
void TestPixelScope::yAxisSteps_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("minor");

    QTest::addRow("19 values") << 0 << 18 << 1.0 << 0;
    QTest::addRow("20 values") << 0 << 19 << 2.0 << 2;
    QTest::addRow("50 values") << 100 << 149 << 20.0 << 5;
    QTest::addRow("200 values") << 0 << 199 << 50.0 << 5;
    QTest::addRow("500 values") << 0 << 499 << 100.0 << 5;
    QTest::addRow("0 ... 2998") << 0 << 2998 << 200.0 << 4;
    QTest::addRow("0 ... 2999") << 0 << 2999 << 2000.0 << 5;
}

void TestPixelScope::yAxisSteps()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    Settings settings;
    InfoPixelScope scope(&settings, InfoPixelScope::SignalLevel);
    // The maximum is set first because the minimum is held below the current maximum, as the last
    // check shows; setting the minimum first could clamp it.
    box(scope, "sbYAxisMax")->setValue(maximum);
    box(scope, "sbYAxisMin")->setValue(minimum);
    const QwtPlot* plot = scope.plotWidget();
    QCOMPARE(plot->axisInterval(QwtPlot::yLeft).minValue(), double(minimum));
    QCOMPARE(plot->axisInterval(QwtPlot::yLeft).maxValue(), double(maximum));
    QTEST(plot->axisStepSize(QwtPlot::yLeft), "step");
    QTEST(plot->axisMaxMinor(QwtPlot::yLeft), "minor");
    // The minimum cannot reach the maximum, nor the maximum fall to the minimum.
    box(scope, "sbYAxisMin")->setValue(maximum);
    QCOMPARE(box(scope, "sbYAxisMin")->value(), maximum - 1);
}

void TestPixelScope::singlePixelAndLines()
{
    Settings settings;
    InfoPixelScope scope(&settings, InfoPixelScope::SignalLevel);
    open(settings, scope, 7, 7, 9, 9);
    QCOMPARE(scope.pixelCount(), 1u);
    // The average only shows as the magenta curve once cbShowAverage is ticked, which the click
    // does.
    scope.setAverage(300);
    check(scope, "cbShowAverage")->click();
    // A single pixel is one step from -0.5 to 0.5 at its value, drawn with the two points (-0.5,
    // 321) and (0.5, 321).
    scope.setData({321});
    QwtPlotCurve* current = curveOfColour(scope.plotWidget(), QColor(0, 0, 255));
    QVERIFY(current);
    QCOMPARE(PlotStyle::points(current), (QVector<QPointF>{{-0.5, 321}, {0.5, 321}}));
    QCOMPARE(current->style(), QwtPlotCurve::Steps);
    QwtPlotCurve* average = curveOfColour(scope.plotWidget(), QColor(255, 0, 255));
    QVERIFY(average);
    QCOMPARE(PlotStyle::points(average), (QVector<QPointF>{{-0.5, 300}, {0.5, 300}}));
    // Y1 at 0 is hidden until set; the difference follows both lines.
    QVERIFY(!curveOfColour(scope.plotWidget(), QColor(255, 0, 0)));
    box(scope, "sbHLine1")->setValue(100);
    box(scope, "sbHLine2")->setValue(250);
    // The difference box follows both lines: 250 - 100 = 150.
    QCOMPARE(box(scope, "sbHLineDiff")->value(), 150);
    QVERIFY(curveOfColour(scope.plotWidget(), QColor(255, 0, 0)));
    QVERIFY(curveOfColour(scope.plotWidget(), QColor(0, 170, 0)));
    scope.setShown(false);
}

void TestPixelScope::movingWindowFillsTheBoxes()
{
    Settings settings;
    InfoPixelScope scope(&settings, InfoPixelScope::Amplitude);
    // The rectangle covers two pixels, (0, 0) and (1, 0).
    open(settings, scope, 0, 1, 0, 0);
    check(scope, "cbEnableMovingWindow")->setChecked(true);
    QVERIFY(box(scope, "sbWindowLength")->isEnabled());
    // With the moving window on, min and max run over every value of both frames and both pixels:
    // 1 and 20.
    scope.setData({1, 10});
    scope.setData({2, 20});
    QCOMPARE(scope.getMinimum(), 1);
    QCOMPARE(scope.getMaximum(), 20);
    QCOMPARE(scope.average(), 9); // averages 2 and 15
    // Shrinking the window to 2 frames and then feeding a third drops the first frame, so the
    // minimum rises to 2, taken from {2, 20}.
    box(scope, "sbWindowLength")->setValue(2);
    scope.setData({3, 30});
    QCOMPARE(scope.getMinimum(), 2);
    QCOMPARE(scope.movingWindowState().frameCount(), 2);
    // Reset empties the window and restarts the amplitude statistics from the full scale.
    scope.reset();
    QCOMPARE(scope.movingWindowState().frameCount(), 0);
    // For an amplitude scope, a reset restarts the minimum from the full-scale maxAmplitude so
    // that any value can lower it.
    QCOMPARE(scope.getMinimum(), settings.distanceCalculation()->maxAmplitude());
    QCOMPARE(scope.getMaximum(), 0);
    // A new rectangle restarts the window as well.
    scope.setData({3, 30});
    // Moving a corner box changes the rectangle, and the window of frames empties.
    box(scope, "sbBottomRightX")->setValue(2);
    QCOMPARE(scope.movingWindowState().frameCount(), 0);
}

void TestPixelScope::trackingAndPickers()
{
    Settings settings;
    InfoPixelScope scope(&settings, InfoPixelScope::SignalLevel);
    open(settings, scope, 0, 9, 0, 0);
    // This minimum of 5 is lost once tracking is ticked, as the next check shows.
    scope.setMinimum(5);
    check(scope, "cbTrackMinMax")->setChecked(true);
    // Ticking resets the statistics first.
    QCOMPARE(scope.getMinimum(), 2047);
    scope.setMinimum(12);
    scope.setMaximum(80);
    // With tracking on, a frame moves Y1 to the minimum 12 and Y2 to the maximum 80, so the
    // difference is 68. The frame's own 40s lie inside that range and change neither.
    scope.setData(QVector<int>(10, 40));
    QCOMPARE(scope.horizontalLine1(), 12);
    QCOMPARE(scope.horizontalLine2(), 80);
    QCOMPARE(box(scope, "sbHLineDiff")->value(), 68);
    // A Ctrl-click on the plot sets the line and stops the tracking.
    scope.onHLine2Selected(QPointF(3.2, 99.7));
    // The picked y of 99.7 is cut to 99, and the x of the pick plays no part.
    QCOMPARE(scope.horizontalLine2(), 99);
    QVERIFY(!check(scope, "cbTrackMinMax")->isChecked());
    // QRectF(0, 10.6, 5, 100) spans y 10.6..110.6. The boxes take 10 and 110, with the fractions
    // dropped.
    scope.onZoomed(QRectF(0, 10.6, 5, 100));
    QCOMPARE(box(scope, "sbYAxisMin")->value(), 10);
    QCOMPARE(box(scope, "sbYAxisMax")->value(), 110);
    // Distances beyond the 16-bit line positions (ranges of 60-240 m in mm) keep the lines at
    // the top of their boxes instead of wrapping them to negative values.
    check(scope, "cbTrackMinMax")->setChecked(true);
    // Tracking is ticked again, so these extremes, and the frame of 50000s inside them, drive both
    // lines.
    scope.setMinimum(40000);
    scope.setMaximum(65000);
    scope.setData(QVector<int>(10, 50000));
    QCOMPARE(scope.horizontalLine1(), box(scope, "sbHLine1")->maximum());
    QCOMPARE(scope.horizontalLine2(), box(scope, "sbHLine2")->maximum());
    // A pick above the box range clamps to the box maximum as well.
    scope.onHLine1Selected(QPointF(1.0, 90000.0));
    QCOMPARE(scope.horizontalLine1(), box(scope, "sbHLine1")->maximum());
    scope.setShown(false);
}

void TestPixelScope::typesAndFlimMode()
{
    Settings settings;
    {
        // Built in its own block, the distance scope is destroyed before the mode changes and the
        // next scope is built.
        InfoPixelScope distance(&settings, InfoPixelScope::Distance);
        QCOMPARE(distance.plotWidget()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("distance [mm]"));
        QCOMPARE(box(distance, "sbYAxisMax")->value(), 6000);
        QCOMPARE(box(distance, "sbMin")->suffix(), QStringLiteral(" mm"));
        QCOMPARE(distance.findChild<QLabel*>(QStringLiteral("lAverage"))->text(),
                 QStringLiteral("Average distance"));
        QCOMPARE(distance.size(), QSize(794, 499));
    }
    // The mode index is set before construction, and the signal-level scope built after it is
    // expected to have the mga/mgb form.
    settings.setModeIndex(10);
    InfoPixelScope flim(&settings, InfoPixelScope::SignalLevel);
    QCOMPARE(flim.plotWidget()->axisTitle(QwtPlot::yLeft).text(),
             QStringLiteral("mga mgb signal level [LSB]"));
    open(settings, flim, 0, 3, 0, 0);
    QVERIFY(check(flim, "cbShowDifference")->isChecked());
    QVERIFY(box(flim, "sbAverage1")->isVisible());
    QVERIFY(!check(flim, "cbEnableMovingWindow")->isVisible());
    QVERIFY(flim.plotWidget()->axisEnabled(QwtPlot::yRight));
    QCOMPARE(flim.plotWidget()->axisTitle(QwtPlot::yRight).text(), QStringLiteral("mga - mgb  [LSB]"));
    // 5000 is above the box maximum, so the value is clamped to 2047.
    box(flim, "sbMaximumDiff")->setValue(5000);
    QCOMPARE(box(flim, "sbMaximumDiff")->value(), 2047);
    // Mga then mgb per pixel, giving differences 50, -50, 0 and 400. The step points start at the
    // left edge with pixel 0 and then put each pixel at its right edge. So index 2, at x 1.5,
    // holds pixel 1's 200 - 250 = -50, drawn against the right axis.
    flim.setData({100, 200, 300, 400}, {50, 250, 300, 0});
    QwtPlotCurve* difference = curveOfColour(flim.plotWidget(), Qt::black);
    QVERIFY(difference);
    QCOMPARE(difference->yAxis(), int(QwtPlot::yRight));
    QCOMPARE(PlotStyle::points(difference).at(2), QPointF(1.5, -50));
    // With Show mgb unticked, the next frame draws no (0, 255, 0) curve.
    check(flim, "cbShowCurve1")->setChecked(false);
    flim.setData({100, 200, 300, 400}, {50, 250, 300, 0});
    QVERIFY(!curveOfColour(flim.plotWidget(), QColor(0, 255, 0)));
    flim.setShown(false);
}

void TestPixelScope::settingsChanges()
{
    Settings settings;
    // Two frequencies are registered so that the modulation index can move between them.
    settings.modulation()->addFrequency(QStringLiteral("20 MHz"), 20000000);
    settings.modulation()->addFrequency(QStringLiteral("100 MHz"), 100000000);
    settings.setConfigLoaded(true);
    settings.setChipType(2);
    InfoPixelScope scope(&settings, InfoPixelScope::Distance);
    open(settings, scope, 3, 5, 10, 10);
    // A longer range leaves the y maximum, a shorter one lowers it.
    settings.modulation()->setFrequencyIndex(0);
    // Index 0 keeps the y maximum at its default of 6000; index 1 lowers it to 1500.
    QCOMPARE(box(scope, "sbYAxisMax")->value(), 6000);
    settings.modulation()->setFrequencyIndex(1);
    QCOMPARE(box(scope, "sbYAxisMax")->value(), 1500);

    // A ROI change shows the full width of the middle row.
    settings.roi()->setRoi(4, 323, 6, 245);
    // On a ROI change, the rectangle becomes the full width 4..323 of the middle row, (6 + 245) /
    // 2 = 125 with integer division. The new rectangle is written back to the settings, which is
    // why x2 reads 323.
    emit settings.roi()->roiChanged();
    QCOMPARE(scope.topLeftX(), 4);
    QCOMPARE(scope.bottomRightX(), 323);
    QCOMPARE(scope.topLeftY(), 125);
    QCOMPARE(scope.bottomRightY(), 125);
    QCOMPARE(settings.pixelScope()->x2(), 323);

    // A horizontal flip swaps the texts of the two corner labels.
    settings.transformation()->setHorizontalFlip(true);
    QCOMPARE(scope.findChild<QLabel*>(QStringLiteral("lScopeCorner1"))->text(),
             QStringLiteral("Upper right corner"));
    QCOMPARE(scope.findChild<QLabel*>(QStringLiteral("lScopeCorner2"))->text(),
             QStringLiteral("Bottom left corner"));
    // Closed, the scope no longer follows the settings.
    scope.setShown(false);
    // Once the scope is closed, a ROI change leaves its rectangle as it was, so bottomRightX stays
    // 323.
    settings.roi()->setRoi(0, 327, 0, 251);
    emit settings.roi()->roiChanged();
    QCOMPARE(scope.bottomRightX(), 323);
}

// Min and max run over every frame since the reset, while the average covers only the latest
// frame. For example, {50, 60, 70} then {-1, 40, 90} gives 40, 90 and (40 + 90) / 2 = 65. A latest
// frame without data shows noDataText for the average while min and max stay. By the row names,
// type 0 is signal level, 1 distance and 2 amplitude.
void TestPixelScope::framesWithoutData_data()
{
    QTest::addColumn<int>("type");
    // Frames of a rectangle of three pixels; -1 is a pixel without data.
    QTest::addColumn<QVector<QVector<int>>>("frames");
    QTest::addColumn<QStringList>("minMaxAverage");

    const QString none = InfoPixelScope::noDataText();
    QTest::addRow("distance, nothing with data since the reset")
        << 1 << QVector<QVector<int>>{{-1, -1, -1}, {-1, -1, -1}} << QStringList{none, none, none};
    QTest::addRow("distance, data then a frame without")
        << 1 << QVector<QVector<int>>{{1000, 1200, -1}, {-1, -1, -1}}
        << QStringList{"1000 mm", "1200 mm", none};
    QTest::addRow("distance, no data then data") << 1 << QVector<QVector<int>>{{-1, -1, -1}, {-1, 1500, 1700}}
                                                 << QStringList{"1500 mm", "1700 mm", "1600 mm"};
    QTest::addRow("signal level, a gap leaves the mean alone")
        << 0 << QVector<QVector<int>>{{100, -1, 300}} << QStringList{"100 LSB", "300 LSB", "200 LSB"};
    // The values 65300, 65400 and 65500 count as gaps, leaving only 300 and then 100. Min and max
    // are therefore 100 and 300, and the average of the last frame is 100.
    QTest::addRow("amplitude, saturated and ADC overflow are gaps")
        << 2 << QVector<QVector<int>>{{65400, 300, 65500}, {100, 65300, 65400}}
        << QStringList{"100 LSB", "300 LSB", "100 LSB"};
    QTest::addRow("distance, a frame of status codes only")
        << 1 << QVector<QVector<int>>{{65300, 65400, 65500}} << QStringList{none, none, none};
    QTest::addRow("amplitude, running minimum and maximum over frames")
        << 2 << QVector<QVector<int>>{{50, 60, 70}, {-1, 40, 90}}
        << QStringList{"40 LSB", "90 LSB", "65 LSB"};
}

void TestPixelScope::framesWithoutData()
{
    QFETCH(int, type);
    QFETCH(QVector<QVector<int>>, frames);
    QFETCH(QStringList, minMaxAverage);

    Settings settings;
    // The scope type is passed as the int from the row.
    InfoPixelScope scope(&settings, type);
    open(settings, scope, 10, 12, 20, 20);
    // The field is reused across frames; each frame overwrites the same three pixels before it is
    // fed.
    DataPixelfield field(&settings);
    QVector<int> values;
    for (const QVector<int>& frame : frames) {
        // Pixel i of the frame goes to column 10 + i of row 20, inside the rectangle 10..12 by 20.
        for (int i = 0; i < frame.size(); ++i)
            field.setValue(10 + i, 20, frame.at(i));
        // feed() passes the rectangle's values from the field to the scope and leaves them in
        // values, three per frame.
        ScopeFeed::feed(scope, field, values);
    }
    QCOMPARE(values.size(), 3);
    QCOMPARE((QStringList{box(scope, "sbMin")->text(), box(scope, "sbMax")->text(),
                          box(scope, "sbAverage")->text()}),
             minMaxAverage);
    // A reset starts again from nothing.
    scope.on_pbReset_clicked();
    for (int i = 0; i < 3; ++i)
        field.setValue(10 + i, 20, -1);
    ScopeFeed::feed(scope, field, values);
    QCOMPARE(box(scope, "sbMin")->text(), InfoPixelScope::noDataText());
}

void TestPixelScope::pixelsWithoutDataAreGaps()
{
    Settings settings;
    InfoPixelScope scope(&settings, InfoPixelScope::Distance);
    open(settings, scope, 10, 14, 20, 20);
    // The window is enlarged so that x positions 0.0, 1.5 and 3.0 land on clearly separate canvas
    // columns.
    scope.resize(900, 600);
    scope.setData({1000, -1, -1, 3000, 4000});
    QwtPlotCurve* current = curveOfColour(scope.plotWidget(), QColor(0, 0, 255));
    QVERIFY(current);
    // The steps stop before the gap and start again at the left edge of the pixel after it.
    const QVector<QPointF> points = PlotStyle::points(current);
    // Trace for 1000, -1, -1, 3000, 4000: pixel 0 runs from -0.5 to 0.5 at 1000. Pixels 1 and 2
    // are NaN at their right edges, 1.5 and 2.5. A restart point at 2.5 carries 3000, then pixel 3
    // sits at 3.5 and pixel 4 at 4.5.
    const QVector<double> xs{-0.5, 0.5, 1.5, 2.5, 2.5, 3.5, 4.5};
    const QVector<double> ys{1000, 1000, qQNaN(), qQNaN(), 3000, 3000, 4000};
    QCOMPARE(points.size(), xs.size());
    for (int i = 0; i < points.size(); ++i) {
        QCOMPARE(points.at(i).x(), xs.at(i));
        // NaN is compared through isnan because NaN never equals NaN.
        QCOMPARE(std::isnan(points.at(i).y()), std::isnan(ys.at(i)));
        if (!std::isnan(ys.at(i)))
            QCOMPARE(points.at(i).y(), ys.at(i));
    }
    // Drawn: nothing in the middle of the gap, the step of the first pixel is there.
    scope.show();
    // The canvas is grabbed only after the window is exposed, so it has been painted.
    QVERIFY(QTest::qWaitForWindowExposed(&scope));
    scope.plotWidget()->replot();
    // Converting to RGB32 gives pixel() plain colour values to test.
    const QImage canvas =
        scope.plotWidget()->canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QwtScaleMap xMap = scope.plotWidget()->canvasMap(QwtPlot::xBottom);
    auto blueInColumn = [&](double x) {
        // The canvas map turns a plot x into a canvas column, e.g. the centre of pixel 0 at 0.0.
        const int column = qRound(xMap.transform(x));
        // Blue above 200 with red below 80 picks out the blue current curve and skips other
        // colours.
        for (int y = 0; y < canvas.height(); ++y)
            if (qBlue(canvas.pixel(column, y)) > 200 && qRed(canvas.pixel(column, y)) < 80)
                return true;
        return false;
    };
    // The centre of pixel 0 is drawn, the middle of the gap at 1.5 is empty, and the centre of
    // pixel 3 at 3.0 is drawn.
    QVERIFY(blueInColumn(0.0));
    QVERIFY(!blueInColumn(1.5));
    QVERIFY(blueInColumn(3.0));
    // With all pixels back, one run as before.
    scope.setData({1000, 1100, 1200, 1300, 1400});
    // With no gap, the curve has the left edge plus one right edge per pixel: 1 + 5 = 6 points.
    QCOMPARE(PlotStyle::points(current).size(), 6);
}

KESTRANE_TEST_MAIN(TestPixelScope)
#include "tst_pixelscope.moc"
