/*
 * Checks the information windows: each label shows an in-range value with its unit and "N/A"
 * outside the range. The distance, grayscale and amplitude windows keep statistics over one
 * pixel's samples, and a new pixel or the fields-locked signal clears them. Every window form must
 * carry the expected title, flags, size and named children. The helpers text() and makeWindow()
 * serve the data-driven tests, which read labels by object name through findChild. The pixel
 * scope's region clipping and data copy are covered too, as are the time scope's bounded history
 * and the bounds of its curve.
 */
#include "measurement/InfoAmplitude.h"
#include "measurement/InfoDCS.h"
#include "measurement/InfoDRNUCurve.h"
#include "measurement/InfoDifDCS.h"
#include "measurement/InfoDistance.h"
#include "measurement/InfoFLIM.h"
#include "measurement/InfoGrayscale.h"
#include "measurement/InfoPixelScope.h"
#include "measurement/InfoPixelTimeScope.h"
#include "measurement/InfoTemperature.h"
#include "measurement/InfoTemperature1.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Looks a label up by object name. A missing label yields "<missing name>", so a QCOMPARE fails
// with the name in its message instead of dereferencing a null pointer.
QString text(const QWidget& window, const char* name)
{
    const auto* label = window.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// Builds the window that windowForms() names by kind. Only the pixel scope (as a signal-level
// scope) and the two temperature windows receive the settings. Any unmatched kind falls through to
// InfoTemperature1, and the objectName check in windowForms() then fails for it.
std::unique_ptr<QWidget> makeWindow(const QString& kind, Settings* settings)
{
    if (kind == QLatin1String("InfoDistance"))
        return std::make_unique<InfoDistance>();
    if (kind == QLatin1String("InfoGrayscale"))
        return std::make_unique<InfoGrayscale>();
    if (kind == QLatin1String("InfoAmplitude"))
        return std::make_unique<InfoAmplitude>();
    if (kind == QLatin1String("InfoDCS"))
        return std::make_unique<InfoDCS>();
    if (kind == QLatin1String("InfoDifDCS"))
        return std::make_unique<InfoDifDCS>();
    if (kind == QLatin1String("InfoFLIM"))
        return std::make_unique<InfoFLIM>();
    if (kind == QLatin1String("InfoPixelScope"))
        return std::make_unique<InfoPixelScope>(settings, InfoPixelScope::SignalLevel);
    if (kind == QLatin1String("InfoPixelTimeScope"))
        return std::make_unique<InfoPixelTimeScope>();
    if (kind == QLatin1String("InfoDRNUCurve"))
        return std::make_unique<InfoDRNUCurve>();
    if (kind == QLatin1String("InfoTemperature"))
        return std::make_unique<InfoTemperature>(settings);
    return std::make_unique<InfoTemperature1>(settings);
}
} // namespace

class TestInfoWindows : public QObject
{
    Q_OBJECT

private slots:
    void valueRanges_data();
    void valueRanges();
    void headerAndFrameRate();
    void statisticsFollowThePixel();
    void outOfRangeLeavesTheHistory();
    void windowForms_data();
    void windowForms();
    void pixelScopeRegion();
    void timeScopePoints();
};

// Each row names a window, the raw value set on it and the expected label text. The rows sit on
// both sides of each limit: distances up to 300009 mm show in centimetres with one decimal (300009
// gives "30000.9 cm"), while 300010 and -1 give "N/A".
void TestInfoWindows::valueRanges_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");

    QTest::addRow("distance 300009 mm") << "distance" << 300009 << "30000.9 cm";
    QTest::addRow("distance 1234 mm") << "distance" << 1234 << "123.4 cm";
    QTest::addRow("distance 300010 mm") << "distance" << 300010 << "N/A";
    QTest::addRow("distance -1") << "distance" << -1 << "N/A";
    QTest::addRow("amplitude at the maximum") << "amplitude" << 2895 << "2895 LSB";
    QTest::addRow("amplitude above") << "amplitude" << 2896 << "N/A";
    QTest::addRow("amplitude negative") << "amplitude" << -1 << "N/A";
    QTest::addRow("grayscale 2047") << "grayscale" << 2047 << "2047 LSB";
    QTest::addRow("grayscale 2048") << "grayscale" << 2048 << "N/A";
    QTest::addRow("DCS -2048") << "dcs" << -2048 << "-2048 LSB";
    QTest::addRow("DCS 2048") << "dcs" << 2048 << "N/A";
    QTest::addRow("DCS -2049") << "dcs" << -2049 << "N/A";
    QTest::addRow("difference 4095") << "difference" << 4095 << "4095 LSB";
    QTest::addRow("difference -4097") << "difference" << -4097 << "N/A";
    QTest::addRow("mga 2047") << "flim" << 2047 << "2047 LSB";
    QTest::addRow("mga 2048") << "flim" << 2048 << "N/A";
    QTest::addRow("mga -1") << "flim" << -1 << "N/A";
}

void TestInfoWindows::valueRanges()
{
    QFETCH(QString, window);
    QFETCH(int, value);
    QFETCH(QString, shown);

    if (window == QLatin1String("distance")) {
        InfoDistance info;
        info.setDistance(value);
        QCOMPARE(text(info, "lDistance"), shown);
    } else if (window == QLatin1String("amplitude")) {
        // The maximum 2895 is passed along with the value, so 2895 shows and 2896 turns to "N/A".
        // The same limit is checked on the amplitude label of the distance window.
        InfoAmplitude info;
        info.setAmplitude(value, 2895);
        QCOMPARE(text(info, "lAmplitude"), shown);
        InfoDistance distance;
        distance.setAmplitude(value, 2895);
        QCOMPARE(text(distance, "lAmplitude"), shown);
    } else if (window == QLatin1String("grayscale")) {
        InfoGrayscale info;
        info.setValue(value);
        QCOMPARE(text(info, "lValue"), shown);
    } else if (window == QLatin1String("dcs")) {
        // Only the first and last DCS labels are set and read. By the rows, -2048 shows while 2048
        // and -2049 give "N/A".
        InfoDCS info;
        info.setDCS0(value);
        info.setDCS3(value);
        QCOMPARE(text(info, "lDCS0"), shown);
        QCOMPARE(text(info, "lDCS3"), shown);
    } else if (window == QLatin1String("difference")) {
        InfoDifDCS info;
        info.setDifDCS1(value);
        QCOMPARE(text(info, "lDifDCS1"), shown);
    } else {
        // This branch serves the "flim" rows. Mga and mgb share one range: 2047 shows, while 2048
        // and -1 give "N/A".
        InfoFLIM info;
        info.setMga(value);
        info.setMgb(value);
        QCOMPARE(text(info, "lMga"), shown);
        QCOMPARE(text(info, "lMgb"), shown);
    }
}

void TestInfoWindows::headerAndFrameRate()
{
    InfoDistance info;
    QCOMPARE(info.windowTitle(), QStringLiteral("Distance Information"));
    QCOMPARE(text(info, "lHeader"), QStringLiteral("Pixel data (x, y)"));
    // The window is shown first because a child's isVisible() is false while its window is hidden,
    // so the lSpeed visibility checks would mean nothing otherwise.
    info.show();
    // With the last argument false, the header takes the coordinates, negative ones included, and
    // lSpeed stays hidden.
    info.setPixel(12, -3, false);
    QCOMPARE(text(info, "lHeader"), QStringLiteral("Pixel data (12, -3)"));
    QVERIFY(!info.findChild<QLabel*>(QStringLiteral("lSpeed"))->isVisible());
    // The 20 ms pause makes the interval before the next update measurable, so the first rate
    // shown comes from a real time span.
    QTest::qWait(20);
    info.setPixel(12, -3, true);
    QVERIFY(info.findChild<QLabel*>(QStringLiteral("lSpeed"))->isVisible());
    QVERIFY(text(info, "lSpeed").startsWith(QStringLiteral("Frame rate: ")));
    // Updates within one millisecond never show an infinite rate.
    for (int i = 0; i < 50; ++i) {
        info.setPixel(12, -3, true);
        QVERIFY(!text(info, "lSpeed").contains(QStringLiteral("inf")));
    }
    info.close();
}

void TestInfoWindows::statisticsFollowThePixel()
{
    InfoDistance info;
    info.setPixel(5, 6, false);
    info.setDistance(1234);
    // One sample: current shown, the statistics are zeros with their units.
    QCOMPARE(text(info, "lDistance"), QStringLiteral("123.4 cm"));
    // Average and sigma carry one decimal ("0.0 cm"), while min and max drop a zero decimal, as "0
    // cm" here and "124 cm" below show.
    QCOMPARE(text(info, "lDistanceAverage"), QStringLiteral("0.0 cm"));
    QCOMPARE(text(info, "lDistanceVariation"), QStringLiteral("0.0 cm"));
    QCOMPARE(text(info, "lDistanceMin"), QStringLiteral("0 cm"));
    QCOMPARE(text(info, "lDistanceMax"), QStringLiteral("0 cm"));
    info.setPixel(5, 6, false);
    info.setDistance(1240);
    // The mean of 1234 and 1240 mm is 1237 mm, which shows as 123.7 cm.
    QCOMPARE(text(info, "lDistanceAverage"), QStringLiteral("123.7 cm"));
    // sigma of 1234 and 1240 mm: 6 / sqrt 2 = 4.24 mm
    QCOMPARE(text(info, "lDistanceVariation"), QStringLiteral("0.4 cm"));
    // In centimetres, min and max read 1234 as "123.4 cm" and 1240 as "124 cm".
    QCOMPARE(text(info, "lDistanceMin"), QStringLiteral("123.4 cm"));
    QCOMPARE(text(info, "lDistanceMax"), QStringLiteral("124 cm"));
    // The same figures in millimetres beside them.
    QCOMPARE(text(info, "lDistanceMm"), QStringLiteral("1240 mm"));
    QCOMPARE(text(info, "lDistanceAverageMm"), QStringLiteral("1237.0 mm"));
    QCOMPARE(text(info, "lDistanceVariationMm"), QStringLiteral("4.2 mm"));
    QCOMPARE(text(info, "lDistanceMinMm"), QStringLiteral("1234 mm"));
    QCOMPARE(text(info, "lDistanceMaxMm"), QStringLiteral("1240 mm"));
    // Another pixel clears the history; the same pixel keeps it.
    info.setPixel(5, 7, false);
    // (5, 7) differs from (5, 6), so the history restarts with this single sample.
    info.setDistance(2000);
    QCOMPARE(info.distanceStatistics().count(), 1);
    QCOMPARE(text(info, "lDistanceAverage"), QStringLiteral("0.0 cm"));
    // A settings change (fields locked or unlocked) clears it too; the labels stay.
    info.setPixel(5, 7, false);
    info.setDistance(2000);
    // The amplitude sample lets the clear below be seen to empty the amplitude statistics as well
    // as the distance ones.
    info.setAmplitude(100, 2895);
    QCOMPARE(info.distanceStatistics().count(), 2);
    Settings settings;
    // statisticsClear takes the flag that fieldsLocked carries, so it connects directly as a slot.
    connect(&settings, &Settings::fieldsLocked, &info, &InfoDistance::statisticsClear);
    // Announcing an unlock (false) is enough to clear, so the flag's value does not decide whether
    // the history goes.
    settings.announceFieldsLocked(false);
    QCOMPARE(info.distanceStatistics().count(), 0);
    QCOMPARE(info.amplitudeStatistics().count(), 0);
    // The current-value label keeps its last text (2000 mm shows as "200 cm"); only the statistics
    // are emptied.
    QCOMPARE(text(info, "lDistance"), QStringLiteral("200 cm"));

    InfoGrayscale grayscale;
    InfoAmplitude amplitude;
    // Four samples of pixel (1, 1): the mean is 102 and each squared deviation is 4. Then 16 / (4
    // - 1) = 5.33, whose root 2.31 gives "2.3 LSB". So sigma divides by the count less one, as the
    // distance case above does.
    for (int v : {100, 104, 100, 104}) {
        grayscale.setPixel(1, 1);
        grayscale.setValue(v);
        amplitude.setPixel(1, 1);
        amplitude.setAmplitude(v, 4095);
    }
    QCOMPARE(text(grayscale, "lValueAverage"), QStringLiteral("102.0 LSB"));
    QCOMPARE(text(grayscale, "lValueVariation"), QStringLiteral("2.3 LSB"));
    QCOMPARE(text(amplitude, "lAmplitudeMax"), QStringLiteral("104 LSB"));
    // Both flag values empty the statistics of these windows.
    grayscale.statisticsClear(false);
    amplitude.statisticsClear(true);
    QCOMPARE(grayscale.statistics().count(), 0);
    QCOMPARE(amplitude.statistics().count(), 0);
}

void TestInfoWindows::outOfRangeLeavesTheHistory()
{
    InfoDistance info;
    info.setDistance(1000);
    info.setDistance(1002);
    // 300010 mm lies past the range. Every current and statistics label of the distance column, in
    // cm and in mm, turns to "N/A". The value is not added, so the two earlier samples remain in
    // the history.
    info.setDistance(300010);
    for (const char* name :
         {"lDistance", "lDistanceMin", "lDistanceMax", "lDistanceAverage", "lDistanceVariation",
          "lDistanceMm", "lDistanceMinMm", "lDistanceMaxMm", "lDistanceAverageMm", "lDistanceVariationMm"})
        QCOMPARE(text(info, name), QStringLiteral("N/A"));
    QCOMPARE(info.distanceStatistics().count(), 2);
    // 64 is above the maximum of 63, so it is not added: the amplitude history stays empty and its
    // average shows "N/A".
    info.setAmplitude(64, 63);
    QCOMPARE(text(info, "lAmplitudeAverage"), QStringLiteral("N/A"));
    QCOMPARE(info.amplitudeStatistics().count(), 0);
}

// Each row describes one form: the class (also its expected objectName), title, and an exact size
// or an invalid QSize() to skip the size check. It also gives the stays-on-top flag and child
// entries. An entry "name" only checks that the child exists; "name=" expects empty text;
// "name=text" expects that text. The text is everything after the first '=', so it may itself
// contain '='.
void TestInfoWindows::windowForms_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("staysOnTop");
    // Object names every form must carry, with the initial text of some of them ("name=text";
    // for a spin box "name=minimum..maximum").
    QTest::addColumn<QStringList>("names");

    const QStringList header{"lHeader=Pixel data (x, y)"};
    const QStringList statisticsTitles{"lCurrentTitle", "lMinTitle", "lMaxTitle", "lAverageTitle",
                                       "lDistanceVariationTitle"};
    // Gives the five labels of one statistics column (current, min, max, average and variation),
    // all empty when the form is built.
    auto column = [](const QString& name) {
        return QStringList{name + "=", name + "Min=", name + "Max=", name + "Average=", name + "Variation="};
    };
    // A name may appear twice, as lCurrentTitle does from statisticsTitles and again with its
    // text: the first entry checks presence, the second the text. Help texts are compared with
    // their exact spacing, which differs from form to form.
    QTest::addRow("distance") << "InfoDistance"
                              << "Distance Information" << QSize() << true
                              << header + statisticsTitles + column("lDistance") + column("lAmplitude") +
                                     QStringList{"lCurrentTitle=Current:",
                                                 "lDistanceVariationTitle=σ:",
                                                 "label=Distance:",
                                                 "label_2=Amplitude:",
                                                 "lStatistics=Statistics over 100 samples",
                                                 "label_3=Set position:   Press Ctrl+left mouse button",
                                                 "label_4=Delete:            Press left mouse button",
                                                 "lSpeed=Frame rate:"};
    QTest::addRow("grayscale") << "InfoGrayscale"
                               << "Grayscale Information" << QSize() << true
                               << header + column("lValue") +
                                      QStringList{"lCurrentTitle=Current",
                                                  "lAverageTitle=Average",
                                                  "lDistanceVariationTitle=σ",
                                                  "lStatistics=Statistics over 100 samples",
                                                  "label_3=Set position:  Press Ctrl + left mouse button",
                                                  "label_4=Delete:  Re-enter mouse cursor into image"};
    QTest::addRow("amplitude") << "InfoAmplitude"
                               << "Amplitude Information" << QSize() << true
                               << header + column("lAmplitude") +
                                      QStringList{"lMaxTitle=Maximum:", "lDistanceVariationTitle=σ:",
                                                  "label_3=Set position: Press Ctrl + left mouse button",
                                                  "label_4=Delete:  Re-enter mouse cursor into image"};
    QTest::addRow("DCS") << "InfoDCS"
                         << "DCS Information" << QSize() << true
                         << header + QStringList{"lDCS0=",
                                                 "lDCS1=",
                                                 "lDCS2=",
                                                 "lDCS3=",
                                                 "lDCS3Title=DCS3",
                                                 "label_3=Set position:    Press Ctrl + left mouse button",
                                                 "label_4=Delete:       Re-enter mouse cursor into image"};
    QTest::addRow("DCS difference") << "InfoDifDCS"
                                    << "DCS Difference Information" << QSize() << true
                                    << header +
                                           QStringList{"lDifDCS0=",
                                                       "lDifDCS1=",
                                                       "lDifDCS0Title=DCS2-DCS0 ",
                                                       "lDifDCS1Title=DCS3-DCS1 ",
                                                       "label_3=Set position:      Press Ctrl + left mouse "
                                                       "button",
                                                       "label_4=Delete:         Re-enter mouse cursor into "
                                                       "image"};
    QTest::addRow("FLIM") << "InfoFLIM"
                          << "FLIM Information" << QSize(240, 58) << true
                          << header + QStringList{"lMgaTitle=Mga", "lMga=", "lMgbTitle=Mgb", "lMgb="};
    // Spin boxes are checked by range, e.g. sbMin -99999..65000 and sbWindowLength 2..100. Names
    // without '=', such as sbTopLeftX, are only looked up.
    QTest::addRow("pixel scope") << "InfoPixelScope"
                                 << "Pixel Scope" << QSize(794, 499) << false
                                 << QStringList{"wPixelScope",
                                                "lMin=Minimum signal level",
                                                "sbMin=-99999..65000",
                                                "lMax",
                                                "sbMax=-99999..99999",
                                                "lAverage=Average signal level",
                                                "sbAverage=-99999..99999",
                                                "lAverageMga=mga: ",
                                                "lAverageMgb=mgb:",
                                                "sbAverage1=-99999..99999",
                                                "cbTrackMinMax=Track min./max.",
                                                "pbReset=Reset",
                                                "lHLine1=Y1",
                                                "sbHLine1=-20000..20000",
                                                "lHLine2=Y2",
                                                "sbHLine2=-20000..20000",
                                                "lHLineDiff=Y2 - Y1",
                                                "sbHLineDiff=-99999..99999",
                                                "cbEnableMovingWindow=Enable moving window",
                                                "lWindowLength=Length of moving window",
                                                "sbWindowLength=2..100",
                                                "lSettingsYAxis=SETTINGS FOR Y-AXIS     ",
                                                "lYAxisMin",
                                                "sbYAxisMin=-99999..99999",
                                                "lYAxisMax",
                                                "sbYAxisMax=0..99999",
                                                "cbShowAverage",
                                                "cbShowCurve=Show mga",
                                                "cbShowCurve1=Show mgb",
                                                "cbShowDifference=Show diff.",
                                                "lMaximumDiff=Maximun difference",
                                                "sbMaximumDiff=0..9999",
                                                "lPixelSelection=ROI SELECTION",
                                                "lScopeCorner1=Lower left corner",
                                                "sbTopLeftX",
                                                "sbTopLeftY",
                                                "lScopeCorner2=Upper right corner",
                                                "sbBottomRightX",
                                                "sbBottomRightY",
                                                "cbSingleRow=single row",
                                                "cbSingleColumn=single col."};
    // The time scope and the DRNU window list no children; their title, size, flags and plot
    // layout are still checked.
    QTest::addRow("time scope") << "InfoPixelTimeScope"
                                << "Time Scope" << QSize(400, 300) << false << QStringList{};
    QTest::addRow("DRNU curve") << "InfoDRNUCurve"
                                << "DRNU Average" << QSize(574, 354) << false << QStringList{};
    QTest::addRow("temperature") << "InfoTemperature"
                                 << "Temperature" << QSize(216, 198) << true
                                 << QStringList{"lTempChip=CHIP",
                                                "leTl",
                                                "leTr",
                                                "leBl",
                                                "leBr",
                                                "leTempAvg",
                                                "lTempIlluminationBoard=ILLUMINATION BOARD",
                                                "leUpper",
                                                "leLower"};
    // This form is checked for only one chip field, leTl, next to the illumination board fields.
    QTest::addRow("temperature, chip types 4 and 5")
        << "InfoTemperature1"
        << "Temperature" << QSize(231, 180) << true
        << QStringList{"lTempChip=CHIP", "leTl", "lTempIlluminationBoard=ILLUMINATION BOARD", "leUpper",
                       "leLower"};
}

void TestInfoWindows::windowForms()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QSize, size);
    QFETCH(bool, staysOnTop);
    QFETCH(QStringList, names);

    // Declared before the window, the settings are destroyed after it, so the window never
    // outlives the Settings pointer it was given.
    Settings settings;
    const std::unique_ptr<QWidget> window = makeWindow(kind, &settings);
    QCOMPARE(window->objectName(), kind);
    QCOMPARE(window->windowTitle(), title);
    if (size.isValid())
        QCOMPARE(window->size(), size);
    // Each info window must be a top-level window, not a child widget.
    QVERIFY(window->isWindow());
    QCOMPARE(bool(window->windowFlags() & Qt::WindowStaysOnTopHint), staysOnTop);
    // The close-button hint must be absent and WA_QuitOnClose off, so closing one of these windows
    // does not count toward Qt quitting the application when its last window closes.
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    for (const QString& entry : names) {
        // section(..., 0, 0) takes the part before the first '='; an entry without '=' is the name
        // as a whole.
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QWidget* child = window->findChild<QWidget*>(name);
        // QVERIFY2 puts the missing name into the failure message.
        QVERIFY2(child, qPrintable(name));
        if (!entry.contains(QLatin1Char('=')))
            continue;
        const QString expected = entry.section(QLatin1Char('='), 1);
        QString shown;
        // Labels and buttons compare by text and spin boxes by "minimum..maximum". A child of any
        // other type leaves shown empty, which only matches "name=".
        if (const auto* label = qobject_cast<const QLabel*>(child))
            shown = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(child))
            shown = button->text();
        else if (const auto* box = qobject_cast<const QSpinBox*>(child))
            shown = QStringLiteral("%1..%2").arg(box->minimum()).arg(box->maximum());
        QCOMPARE(shown, expected);
    }
    // Every plot window lays its plot over the whole window (the pixel scope over its frame).
    if (auto* plot = window->findChild<QwtPlot*>())
        QVERIFY(plot->parentWidget()->layout() && plot->parentWidget()->layout()->indexOf(plot) >= 0);
}

void TestInfoWindows::pixelScopeRegion()
{
    Settings settings;
    // X 10..19 and Y 125..126 give 10 columns by 2 rows, which is 20 pixels.
    settings.pixelScope()->setX1(10);
    settings.pixelScope()->setX2(19);
    settings.pixelScope()->setY1(125);
    settings.pixelScope()->setY2(126);
    InfoPixelScope scope(&settings, InfoPixelScope::Distance);
    scope.loadRegion();
    QCOMPARE(scope.pixelCount(), 20u);
    // A rectangle from a file that reaches past the ROI is cut to it.
    settings.pixelScope()->setX2(1000);
    settings.pixelScope()->setY1(-4);
    // X2 1000 and Y1 -4 lie outside the ROI. loadRegion clamps those corners to the ROI's x2 and
    // y1 instead of keeping or rejecting the rectangle.
    scope.loadRegion();
    QCOMPARE(scope.bottomRightX(), settings.roi()->x2());
    QCOMPARE(scope.topLeftY(), settings.roi()->y1());

    scope.setMinimum(5);
    scope.setMaximum(9);
    QCOMPARE(scope.getMinimum(), 5);
    QCOMPARE(scope.getMaximum(), 9);
    QVector<int> values{1, 2, 3};
    // setData keeps its own copy: setting values[0] to 7 afterwards leaves lastValues() starting
    // at 1.
    scope.setData(values);
    values[0] = 7;
    QCOMPARE(scope.lastValues().at(0), 1);
    scope.connectSignals(); // resets the figures: the distance scope's minimum is the range
    QCOMPARE(scope.getMaximum(), 0);
    // The connections that connectSignals() made are removed again before the scope is destroyed.
    scope.disconnectSignals();
}

void TestInfoWindows::timeScopePoints()
{
    InfoPixelTimeScope scope;
    QCOMPARE(scope.windowTitle(), QStringLiteral("Time Scope"));
    // Each point is a frame number with its value; redraw() brings the curve up to date with the
    // points held.
    scope.addPoint(0, 1.5);
    scope.addPoint(1, 1.25);
    scope.redraw();
    // points() keeps insertion order, so the last entry is the second point added.
    QCOMPARE(scope.points().size(), 2);
    QCOMPARE(scope.points().last(), QPointF(1, 1.25));
    scope.clearPoints();
    QVERIFY(scope.points().isEmpty());
    // Hours of video: the history keeps the latest 10,000 frames and no more.
    // The axes follow the points held: the lowest distances leave with their frames, a spike
    // stays until its frame leaves.
    for (int frame = 0; frame < 25000; ++frame) {
        // Values rise as frame / 1000, with spikes of 120 at frame 3000 and 99 at frame 16000.
        // Keeping 10000 points leaves frames 15000..24999, so the 120 spike has left, the 99 spike
        // stays, and the y bounds become 15.0..99.0.
        scope.addPoint(frame, frame == 16000 ? 99.0 : frame == 3000 ? 120.0 : frame / 1000.0);
        // Redrawing every 1000th frame rebuilds the curve while points are still leaving the
        // history, not only once at the end.
        if (frame % 1000 == 0)
            scope.redraw();
    }
    QCOMPARE(scope.pointCount(), InfoPixelTimeScope::historyLimit);
    QCOMPARE(scope.point(0), QPointF(15000, 15.0));
    QCOMPARE(scope.point(scope.pointCount() - 1), QPointF(24999, 24.999));
    // Twenty-five redraws leave a single curve on the plot, so redraw() does not stack a new curve
    // each time.
    const QwtPlotItemList curves = scope.plotWidget()->itemList(QwtPlotItem::Rtti_PlotCurve);
    QCOMPARE(curves.size(), 1);
    QCOMPARE(static_cast<QwtPlotCurve*>(curves.first())->boundingRect(),
             QRectF(QPointF(15000, 15.0), QPointF(24999, 99.0)));
}

KESTRANE_TEST_MAIN(TestInfoWindows)
#include "tst_infowindows.moc"
