/*
 * Drives the measurement plot windows directly, with no camera, and checks what they compute and
 * what they paint. The DRNU and temperature windows are fed fixed tables or temperature lists.
 * They are then read back through their public values, their axes, and line edits found by object
 * name. The curve tests render real QwtPlot canvases into RGB32 images and compare them pixel by
 * pixel. drawnCanvas builds one plot per call, and drawnNear accepts a line pixel within one pixel
 * of a point, so antialiasing and stroke ends do not fail a check.
 */
#include "measurement/DenseLineCurve.h"
#include "measurement/InfoDRNUCurve.h"
#include "measurement/InfoPixelTimeScope.h"
#include "measurement/InfoTemperature.h"
#include "measurement/InfoTemperature1.h"
#include "measurement/PlotStyle.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

#include <QLineEdit>
#include <QtTest>

#include <cmath>

namespace {
// Reads a line edit's text by object name. When no such child is found it returns a "<missing
// name>" string, so a failed comparison names the absent field instead of dereferencing null.
QString field(const QWidget& window, const char* name)
{
    const auto* edit = window.findChild<QLineEdit*>(QLatin1String(name));
    return edit ? edit->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// The canvas of a 400 x 300 plot that autoscales to `points`, drawn by `curve` with a pen of
// `width` (the time scope's by default).
QImage drawnCanvas(QwtPlotCurve* curve, const QVector<QPointF>& points, double width = 1.9)
{
    // Each call builds a fresh plot, so two calls with the same points and width differ only by
    // the curve class passed in.
    QwtPlot plot;
    PlotStyle::setUp(&plot);
    plot.resize(400, 300);
    curve->setPen(PlotStyle::pen(QColor(0, 0, 255), width));
    curve->setSamples(points);
    curve->attach(&plot);
    // Showing, replotting and processing events lets the plot lay out and paint its canvas at the
    // requested size before grab() renders it.
    plot.show();
    plot.replot();
    QCoreApplication::processEvents();
    // Converting to RGB32 gives both images of a comparison one pixel format, so QImage equality
    // and pixel() compare colours alone.
    return plot.canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// True when any pixel of the 3 x 3 block around (x, y) is strongly blue with little red, as the
// (0, 0, 255) pen of drawnCanvas is after antialiasing. valid() skips neighbours outside the
// image, so points on the edge can be checked.
bool drawnNear(const QImage& image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && qBlue(image.pixel(x + dx, y + dy)) > 200 &&
                qRed(image.pixel(x + dx, y + dy)) < 50)
                return true;
    return false;
}
} // namespace

class TestPlotWindows : public QObject
{
    Q_OBJECT

private slots:
    void drnuTable_data();
    void drnuTable();
    void temperatures_data();
    void temperatures();
    void secondTemperatureWindowByChip();
    void denseCurveDrawsLikeEveryPoint_data();
    void denseCurveDrawsLikeEveryPoint();
    void timeScopeLeavesGapsWithoutData();
};

// The rows fit correctionMm = raw x rangeMm / 30000, truncated toward zero and clamped to int16.
// For example, 300 x 15000 / 30000 = 150, -1 gives -0.5 and so 0, and -20000 x 120000 gives
// -80000, which clamps to -32768. axisFrom fits the first temperature in degrees minus 5,
// truncated toward zero: 43.7 - 5 = 38.7 gives 38, and -43.7 - 5 gives -48.
void TestPlotWindows::drnuTable_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("rangeMm");
    QTest::addColumn<int>("correctionMm");
    QTest::addColumn<int>("firstTemperature");
    QTest::addColumn<double>("axisFrom");

    QTest::addRow("300 at 10 MHz") << 300 << 15000 << 150 << 437 << 38.0;
    QTest::addRow("-1 truncates to 0") << -1 << 15000 << 0 << -437 << -48.0;
    // 32767 x 60000 overflows 32 bits: the 64-bit product keeps the sign, the table's 16 bits
    // hold the limit.
    QTest::addRow("long range at a low frequency") << 32767 << 60000 << 32767 << 250 << 20.0;
    QTest::addRow("negative at a long range") << -20000 << 120000 << -32768 << 0 << -5.0;
    QTest::addRow("below the limit at a long range") << 5000 << 150000 << 25000 << 0 << -5.0;
}

void TestPlotWindows::drnuTable()
{
    QFETCH(int, raw);
    QFETCH(int, rangeMm);
    QFETCH(int, firstTemperature);
    // Zero-initialised, so every entry but 0, 50 and 99 is 0. Entries 50 to 99 feed the
    // temperature curve in tenths of a degree, and 455 at entry 99 becomes its last point (49,
    // 45.5).
    int16_t table[InfoDRNUCurve::valueCount] = {};
    table[0] = int16_t(raw);
    table[50] = int16_t(firstTemperature);
    table[99] = 455;
    InfoDRNUCurve window;
    QCOMPARE(window.windowTitle(), QStringLiteral("DRNU Average"));
    window.setTable(table, rangeMm);
    // QTEST compares against the current row's column of the same name.
    QTEST(int(window.values[0]), "correctionMm");
    QCOMPARE(window.values[99], int16_t(455));
    QwtPlot* plot = window.plotWidget();
    QTEST(plot->axisInterval(QwtPlot::yRight).minValue(), "axisFrom");
    // Only the right axis's start depends on the row. Its width stays 10 and the left axis starts
    // at -400 in every row.
    QCOMPARE(plot->axisInterval(QwtPlot::yRight).width(), 10.0);
    QCOMPARE(plot->axisInterval(QwtPlot::yLeft).minValue(), -400.0);
    // Curve 1 is the temperature curve, one point per table entry 50 to 99.
    const QwtPlotItemList curves = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    QCOMPARE(curves.size(), 2);
    const QVector<QPointF>& temperature = PlotStyle::points(static_cast<QwtPlotCurve*>(curves.at(1)));
    QCOMPARE(temperature.size(), 50);
    QCOMPARE(temperature.last(), QPointF(49, 45.5));
}

// Temperatures arrive in tenths of a degree. The rows fit topLeft from entry 0, lower from entry
// 5, and average from the mean of entries 0 to 3 truncated toward zero. (250 + 251 + 252 + 254) /
// 4 = 251.75 gives 25.1, and -21 / 4 = -5.25 gives -0.5. Entry 4 is not averaged: with it the
// first row would read 26.1.
void TestPlotWindows::temperatures_data()
{
    QTest::addColumn<QVector<int>>("list");
    QTest::addColumn<QString>("topLeft");
    QTest::addColumn<QString>("average");
    QTest::addColumn<QString>("lower");

    QTest::addRow("average truncates") << QVector<int>{250, 251, 252, 254, 300, 2047} << "25.0°C "
                                       << "25.1°C "
                                       << "204.7°C ";
    QTest::addRow("below zero") << QVector<int>{-5, -5, -5, -6, 0, 253} << "-0.5°C "
                                << "-0.5°C "
                                << "25.3°C ";
}

void TestPlotWindows::temperatures()
{
    QFETCH(QVector<int>, list);
    Settings settings;
    InfoTemperature window(&settings);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // Only between setActive(true) and setActive(false).
    settings.setTemperatures(list);
    QCOMPARE(field(window, "leTl"), QString());
    window.setActive(true);
    settings.setTemperatures(list);
    QTEST(field(window, "leTl"), "topLeft");
    QTEST(field(window, "leTempAvg"), "average");
    QTEST(field(window, "leLower"), "lower");
    // Once inactive, the window hides and the later all-zero list no longer reaches it, so the
    // fields keep the row's values.
    window.setActive(false);
    QVERIFY(!window.isVisible());
    settings.setTemperatures({0, 0, 0, 0, 0, 0});
    QTEST(field(window, "leTl"), "topLeft");
}

// The list is sent again after the chip type changes from 2 to 4, so the window gets an update
// under each type. Only the one under type 4 fills the fields: entries 0, 1 and 2 go to leTl,
// leUpper and leLower.
void TestPlotWindows::secondTemperatureWindowByChip()
{
    Settings settings;
    InfoTemperature1 window(&settings);
    window.setActive(true);
    settings.setChipType(2);
    settings.setTemperatures({253, 300, 310});
    QCOMPARE(field(window, "leTl"), QString());
    settings.setChipType(4);
    settings.setTemperatures({253, 300, 310});
    QCOMPARE(field(window, "leTl"), QStringLiteral("25.3°C "));
    QCOMPARE(field(window, "leUpper"), QStringLiteral("30.0°C "));
    QCOMPARE(field(window, "leLower"), QStringLiteral("31.0°C "));
    window.setActive(false);
}

void TestPlotWindows::denseCurveDrawsLikeEveryPoint_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    // One distance per frame at x = frame index. The parameter is a plain function pointer, which
    // each captureless lambda below converts to.
    auto series = [](int count, double (*distance)(int)) {
        QVector<QPointF> points;
        for (int i = 0; i < count; ++i)
            points.append(QPointF(i, distance(i)));
        return points;
    };
    // The cases cover far more frames than the canvas has pixel columns, a jump that one column
    // must span, fewer frames than columns, a flat line and a single point.
    QTest::addRow("10,000 frames of a slow wave")
        << series(10000, [](int i) { return 2.4 + 0.01 * std::sin(i * 0.1); });
    QTest::addRow("10,000 frames of noise with a jump")
        << series(10000, [](int i) { return (i < 6000 ? 2.4 : 3.1) + 0.001 * ((i * 7919) % 23); });
    QTest::addRow("fewer frames than columns")
        << series(60, [](int i) { return 1.0 + 0.02 * ((i * 37) % 11); });
    QTest::addRow("a steady distance") << series(10000, [](int) { return 2.0; });
    QTest::addRow("one frame") << series(1, [](int) { return 2.0; });
}

void TestPlotWindows::denseCurveDrawsLikeEveryPoint()
{
    QFETCH(QVector<QPointF>, points);
    // Vertical strokes filled as rectangles cover exactly the pixels the lines cover.
    for (double width : {1.1, 1.5, 1.9, 2.5, 2.9}) {
        // For each pen width, the column-filling DenseLineCurve must match, pixel for pixel, the
        // same class drawing plain lines.
        auto* lines = new DenseLineCurve;
        lines->setFillsColumns(false);
        QCOMPARE(drawnCanvas(new DenseLineCurve, points, width), drawnCanvas(lines, points, width));
    }
    // Both at the default 1.9 width, against a plain QwtPlotCurve drawing every sample.
    const QImage everyPoint = drawnCanvas(new QwtPlotCurve, points);
    const QImage dense = drawnCanvas(new DenseLineCurve, points);
    QCOMPARE(dense.size(), everyPoint.size());
    // The same line: every pixel one draws and the other not lies next to the other's line
    // (square segment ends against polyline joins), and such pixels stay few.
    int lineless = 0;
    int differing = 0;
    int drawn = 0;
    // drawn counts the reference's non-white pixels and scales the bound below, differing x 20 <=
    // drawn: with 2000 drawn pixels at most 100 may differ. A differing pixel with no line pixel
    // within one pixel in either image counts as lineless.
    for (int y = 0; y < dense.height(); ++y) {
        for (int x = 0; x < dense.width(); ++x) {
            drawn += everyPoint.pixel(x, y) != qRgb(255, 255, 255);
            if (dense.pixel(x, y) == everyPoint.pixel(x, y))
                continue;
            ++differing;
            if (!drawnNear(dense, x, y) || !drawnNear(everyPoint, x, y))
                ++lineless;
        }
    }
    qInfo() << differing << "of" << drawn << "pixels differ";
    QCOMPARE(lineless, 0);
    QVERIFY2(differing * 20 <= drawn,
             qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(drawn)));
}

void TestPlotWindows::timeScopeLeavesGapsWithoutData()
{
    // Frames 0-39 at 2 m, 40-59 without data, frame 60 alone at 2.5 m, 61-69 without data,
    // 70-99 at 3 m.
    InfoPixelTimeScope scope;
    // The scope is shown and exposed before points go in, so plotWidget() and its canvas maps
    // describe a laid-out plot when the canvas is grabbed. NaN distances mark frames without data.
    scope.resize(400, 300);
    scope.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scope));
    for (int i = 0; i < 100; ++i) {
        const bool gap = (i >= 40 && i < 60) || (i > 60 && i < 70);
        scope.addPoint(i, gap ? qQNaN() : (i < 40 ? 2.0 : (i == 60 ? 2.5 : 3.0)));
    }
    scope.redraw();
    QwtPlot* plot = scope.plotWidget();
    // The range covers the distances with data, and the millimetre axis reads the same.
    const QwtInterval metres = plot->axisInterval(QwtPlot::yLeft);
    QVERIFY2(metres.minValue() > 1.0 && metres.minValue() <= 2.0 && metres.maxValue() >= 3.0,
             qPrintable(QStringLiteral("%1 .. %2").arg(metres.minValue()).arg(metres.maxValue())));
    const QwtInterval millimetres = plot->axisInterval(QwtPlot::yRight);
    QCOMPARE(millimetres.minValue(), metres.minValue() * 1000.0);
    QCOMPARE(millimetres.maxValue(), metres.maxValue() * 1000.0);
    QVERIFY(plot->axisEnabled(QwtPlot::yRight));
    QCOMPARE(plot->axisTitle(QwtPlot::yRight).text(), QStringLiteral("distance [mm]"));
    QCOMPARE(plot->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("distance [m]"));

    const QImage canvas = plot->canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QwtScaleMap xMap = plot->canvasMap(QwtPlot::xBottom);
    const QwtScaleMap yMap = plot->canvasMap(QwtPlot::yLeft);
    // Scans the whole canvas column at the frame's x for a line pixel, so the check does not
    // depend on the curve's height there.
    auto drawnInColumn = [&](double frame) {
        const int x = qRound(xMap.transform(frame));
        for (int y = 0; y < canvas.height(); ++y)
            if (qBlue(canvas.pixel(x, y)) > 200 && qRed(canvas.pixel(x, y)) < 50)
                return true;
        return false;
    };
    QVERIFY(drawnInColumn(20));
    QVERIFY(drawnInColumn(85));
    // Frames 50 and 65 lie inside the two gaps.
    QVERIFY(!drawnInColumn(50));
    QVERIFY(!drawnInColumn(65));
    // The frame alone between the gaps is a dot at its distance.
    QVERIFY(drawnNear(canvas, qRound(xMap.transform(60)), qRound(yMap.transform(2.5))));
    // Inside the first gap there is no line at the height of the segment before it.
    QVERIFY(!drawnNear(canvas, qRound(xMap.transform(50)), qRound(yMap.transform(2.0))));

    // Only frames without data: no curve, and the range stays a number.
    scope.clearPoints();
    for (int i = 0; i < 5; ++i)
        scope.addPoint(i, qQNaN());
    scope.redraw();
    // With five NaN frames alone, the axis bound must be neither NaN nor infinite.
    QVERIFY(std::isfinite(plot->axisInterval(QwtPlot::yLeft).minValue()));
    // Data again after the gap: the range is that of the data alone.
    scope.addPoint(5, 4.0);
    scope.addPoint(6, 4.2);
    scope.redraw();
    // A minimum above 1.0, with data at 4.0 and 4.2, shows the NaN frames did not pull the range
    // down toward 0.
    QVERIFY2(plot->axisInterval(QwtPlot::yLeft).minValue() > 1.0,
             qPrintable(QString::number(plot->axisInterval(QwtPlot::yLeft).minValue())));
}

KESTRANE_TEST_MAIN(TestPlotWindows)
#include "tst_plotwindows.moc"
