/*
 * Drives the distance-calculation, FLIM, image and data-validation panels through a PanelRig and
 * checks what they send, show and write. Each test builds a Rig, changes its settings before or
 * after constructing a panel, and acts on child widgets found by object name. It then compares the
 * command texts the rig recorded, the values caught by signal spies and the widget states.
 * Data-driven rows carry an Action, a callable applied to the panel, built from check and
 * sequence. points turns a curve into text so that whole curves compare as strings.
 */
#include "app/ApplicationContext.h"
#include "config/WidgetSettingsDataValidation.h"
#include "config/WidgetSettingsDistanceCalculation.h"
#include "config/WidgetSettingsFLIM.h"
#include "config/WidgetSettingsImage.h"
#include "measurement/GraphFLIM.h"
#include "settings/Settings.h"
#include "support/PanelRig.h"
#include "support/ScriptedServer.h"
#include "support/TestMain.h"
#include "support/WheelTurn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QtTest>

#include <qwt_plot_curve.h>

#include <functional>

namespace {
using Rig = PanelRig;

using Action = std::function<void(QWidget*)>;

// Captures the name pointer, not a copy of the text, so it must outlive the action; the string
// literals used here do.
Action check(const char* name, bool on)
{
    return [name, on](QWidget* panel) { child<QCheckBox>(panel, name)->setChecked(on); };
}

Action sequence(std::initializer_list<Action> actions)
{
    // Copied into a QVector because an initializer_list's backing array ends with the
    // full-expression that built it, while the returned lambda runs later.
    const QVector<Action> list(actions);
    return [list](QWidget* panel) {
        for (const Action& action : list)
            action(panel);
    };
}

// Joins every sample as "x,y" with single spaces, so samples (0,5) and (10,5) read "0,5 10,5".
// QString::arg prints doubles in its shortest form, so 12.0 shows as "12". An empty curve gives an
// empty string.
QString points(QwtPlotCurve* curve)
{
    QStringList shown;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        shown << QStringLiteral("%1,%2").arg(curve->sample(i).x()).arg(curve->sample(i).y());
    return shown.join(QLatin1Char(' '));
}
} // namespace

// Lets QTest::addColumn<Action> and QFETCH store the std::function in a QVariant.
Q_DECLARE_METATYPE(Action)

// The distance-calculation, FLIM, image and data-validation panels: what the camera receives,
// in which order, and what the panels and the hub show afterwards.
class TestCalculationPanels : public QObject
{
    Q_OBJECT

private slots:
    void distanceCalculation_data();
    void distanceCalculation();
    void verticalBinningExcludesDualModes();
    void modulationModeFromFile_data();
    void modulationModeFromFile();
    void smallSensorsHaveNoModulationMode();
    void flimSteps_data();
    void flimSteps();
    void flimConfigurationSendsStoredSteps();
    void flimFieldsLeaveTheWheel();
    void flimGraphBesideTheFields();
    void flimGraph_data();
    void flimGraph();
    void imageAveragingWritesHubFirst();
    void saturationOnEarlySensors_data();
    void saturationOnEarlySensors();
};

// gate is the last value expected from updateCorrFields, with 0 meaning the row does not check it.
// viewModes lists every hdrToggled argument in emission order. The first row shows the required
// order: switching HDR on sends "enableDualMGX 0" before "enableHDR 1".
void TestCalculationPanels::distanceCalculation_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("gate");
    QTest::addColumn<bool>("combineOffered");
    QTest::addColumn<bool>("dualMgxEnabled");
    QTest::addColumn<QList<int>>("viewModes");

    QTest::addRow("HDR on: dual MGX off first")
        << check("cbHDR", true) << QStringList{"enableDualMGX 0", "enableHDR 1"} << -3 << true << false
        << QList<int>{};
    QTest::addRow("HDR off again: distance view")
        << sequence({check("cbHDR", true), check("cbHDR", false)})
        << QStringList{"enableDualMGX 0", "enableHDR 1", "enableHDR 0"} << 3 << false << true
        << QList<int>{1};
    QTest::addRow("PI delay off") << check("cbPiDelay", false) << QStringList{"enablePiDelay 0"} << -3
                                  << false << true << QList<int>{};
    QTest::addRow("dual MGX on: HDR off first")
        << check("cbDualMGX", true) << QStringList{"enableHDR 0", "enableDualMGX 1"} << -3 << false << true
        << QList<int>{};
    // Each combo change sends one selectPolynomial command carrying two numbers. Setting the
    // polynomial first and then the LFSR stages yields two commands, and the second number stays 2
    // in both.
    QTest::addRow("10 LFSR stages, polynomial 2")
        << sequence({[](QWidget* p) { child<QComboBox>(p, "cbPolynomial")->setCurrentIndex(2); },
                     [](QWidget* p) { child<QComboBox>(p, "cbLFSR")->setCurrentIndex(4); }})
        << QStringList{"selectPolynomial 4 2", "selectPolynomial 5 2"} << 0 << false << true << QList<int>{};
}

// The chip type is set before the panel is built, and the panel is shown because the combine
// checkbox counts as offered only while isVisible is true. The amplitude-HDR flag in the hub must
// follow the checkbox in every row, whether or not it is offered.
void TestCalculationPanels::distanceCalculation()
{
    QFETCH(Action, action);
    QFETCH(int, gate);
    Rig rig;
    rig.settings()->setChipType(2);
    WidgetSettingsDistanceCalculation panel(&rig.context);
    panel.show();
    QSignalSpy corrections(&panel, &WidgetSettingsDistanceCalculation::updateCorrFields);
    QSignalSpy views(&panel, &WidgetSettingsDistanceCalculation::hdrToggled);

    action(&panel);

    QTEST(rig.sent(), "commands");
    if (gate != 0)
        QCOMPARE(corrections.last().at(0).toInt(), gate);
    QCheckBox* combine = child<QCheckBox>(&panel, "cbAmplitudeHDR");
    QTEST(combine->isVisible() && combine->isEnabled() && combine->isChecked(), "combineOffered");
    QCOMPARE(rig.settings()->distanceCalculation()->amplitudeHdr(), combine->isChecked());
    QTEST(child<QCheckBox>(&panel, "cbDualMGX")->isEnabled(), "dualMgxEnabled");
    QList<int> modes;
    for (const QList<QVariant>& emitted : views)
        modes << emitted.at(0).toInt();
    QTEST(modes, "viewModes");
}

// Vertical binning is toggled in the hub after construction, so the panel must follow later
// changes. isEnabled needs no shown window, so the panel is never shown.
void TestCalculationPanels::verticalBinningExcludesDualModes()
{
    Rig rig;
    WidgetSettingsDistanceCalculation panel(&rig.context);
    rig.settings()->binningAndReduction()->setVerticalBinning(true);
    QVERIFY(!child<QCheckBox>(&panel, "cbDualMGX")->isEnabled());
    QVERIFY(!child<QCheckBox>(&panel, "cbHDR")->isEnabled());
    rig.settings()->binningAndReduction()->setVerticalBinning(false);
    QVERIFY(child<QCheckBox>(&panel, "cbDualMGX")->isEnabled());
    QVERIFY(child<QCheckBox>(&panel, "cbHDR")->isEnabled());
}

void TestCalculationPanels::modulationModeFromFile_data()
{
    QTest::addColumn<int>("fileIndex");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("shown");

    // The file's index 1 is sent and shown as is. Index 5 leaves the selector at 0 and sends
    // nothing.
    QTest::addRow("pseudo-noise mode is offered and sent") << 1 << QStringList{"selectMode 1"} << 1;
    QTest::addRow("unknown mode sends nothing") << 5 << QStringList{} << 0;
    // A load's "no mode" before the file's: the selector shows none and sends nothing.
    QTest::addRow("no mode sends nothing") << -1 << QStringList{} << -1;
}

// The spy exists before the index is written, so the correction-field update caused by the load is
// caught.
void TestCalculationPanels::modulationModeFromFile()
{
    QFETCH(int, fileIndex);
    Rig rig;
    rig.settings()->setChipType(2);
    WidgetSettingsDistanceCalculation panel(&rig.context);
    QSignalSpy corrections(&panel, &WidgetSettingsDistanceCalculation::updateCorrFields);
    rig.settings()->distanceCalculation()->setModulationIndex(fileIndex);
    QTEST(rig.sent(), "commands");
    QTEST(child<QComboBox>(&panel, "cbSelectMode")->currentIndex(), "shown");
    // Only the pseudo-noise row expects the LFSR selector enabled and the gate at -3.
    if (fileIndex == 1) {
        QVERIFY(child<QComboBox>(&panel, "cbLFSR")->isEnabled());
        QCOMPARE(corrections.last().at(0).toInt(), -3);
    }
}

// Chip type 4 hides all six modulation widgets even after a file selects mode 1. The panel is
// shown so that isVisible means something, and QVERIFY2 names the widget that failed.
void TestCalculationPanels::smallSensorsHaveNoModulationMode()
{
    Rig rig;
    rig.settings()->setChipType(4);
    WidgetSettingsDistanceCalculation panel(&rig.context);
    panel.show();
    rig.settings()->distanceCalculation()->setModulationIndex(1);
    for (const char* name : {"lModulation", "cbSelectMode", "lLFSR", "cbLFSR", "lPolynomial", "cbPolynomial"})
        QVERIFY2(!child<QWidget>(&panel, name)->isVisible(), name);
}

// The commands carry steps, not nanoseconds. 12.2 ns at 0.5 ns is 24.4 steps: the delay row
// expects 24 and the width row 25. 50000 ns at 0.25 ns is 200000 steps, and 50 ns at 0.25 ns is
// 200 steps, sent as 201 for the width. graphNs is the value the graph must show.
void TestCalculationPanels::flimSteps_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("ns");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("graphNs");

    QTest::addRow("flash delay: margin 0.2")
        << "sbFlashDelay" << 0.5 << 12.2 << QStringList{"FLIMSetFlashDelay 24"} << 12;
    QTest::addRow("flash width: margin 0.4")
        << "sbFlashWidth" << 0.5 << 12.2 << QStringList{"FLIMSetFlashWidth 25"} << 12;
    QTest::addRow("mgb delay above the other fields' maximum")
        << "sbT3" << 0.25 << 50000.0 << QStringList{"FLIMSetT3 200000"} << 50000;
    QTest::addRow("margin above the step: the echo adds no step")
        << "sbFlashWidth" << 0.25 << 50.0 << QStringList{"FLIMSetFlashWidth 201"} << 50;
    QTest::addRow("step unknown sends nothing") << "sbT1" << 0.0 << 30.0 << QStringList{} << 30;
}

// Waits for exposure so the layout has assigned geometries before any edges are compared.
void TestCalculationPanels::flimGraphBesideTheFields()
{
    Rig rig;
    WidgetSettingsFLIM panel(&rig.context);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QRect graph = panel.graph()->geometry();
    // Right of the width column, level with the rows from the flash to the cycles.
    QVERIFY(graph.left() > child<QWidget>(&panel, "sbT2")->geometry().right());
    QVERIFY(graph.top() <= child<QWidget>(&panel, "sbFlashDelay")->geometry().top());
    QVERIFY(graph.bottom() >= child<QWidget>(&panel, "sbNRepetition")->geometry().bottom());
}

// A step of 0 skips the single-step check and, by the last row, sends nothing.
void TestCalculationPanels::flimSteps()
{
    QFETCH(QString, field);
    QFETCH(double, step);
    QFETCH(double, ns);
    QFETCH(int, graphNs);
    Rig rig;
    rig.settings()->flim()->setStep(step);
    WidgetSettingsFLIM panel(&rig.context);
    QDoubleSpinBox* box = child<QDoubleSpinBox>(&panel, qPrintable(field));
    if (step > 0)
        QCOMPARE(box->singleStep(), step);
    box->setValue(ns);
    // The hub echoes the sent steps in ns (12.0 for 12.2), which sends the same steps again.
    QStringList sent = rig.sent();
    sent.removeDuplicates();
    QTEST(sent, "commands");
    GraphFLIM* graph = panel.graph();
    // sbT1 is drawn on the Mga curve, sbT3 on the Mgb curve, and every other field on the Flash
    // curve.
    const QString curveText = points(graph->curve(field == QLatin1String("sbT1")   ? GraphFLIM::Mga
                                                  : field == QLatin1String("sbT3") ? GraphFLIM::Mgb
                                                                                   : GraphFLIM::Flash));
    // The value may appear as an x or a y coordinate, so either side of the comma matches. The
    // curve text is the failure message.
    QVERIFY2(curveText.contains(QStringLiteral(",%1").arg(graphNs)) ||
                 curveText.contains(QStringLiteral("%1,").arg(graphNs)),
             qPrintable(curveText));
}

void TestCalculationPanels::flimConfigurationSendsStoredSteps()
{
    Rig rig;
    rig.settings()->flim()->setStep(0.25);
    WidgetSettingsFLIM panel(&rig.context);
    // A loaded configuration writes steps into the hub; the panel sends exactly those.
    rig.settings()->flim()->setFlashWidth(203);
    rig.settings()->flim()->setMgbDelay(7);
    QCOMPARE(rig.sent(), (QStringList{"FLIMSetFlashWidth 203", "FLIMSetT3 7"}));
    // 203 steps of 0.25 ns are shown as 50.75 ns.
    QCOMPARE(child<QDoubleSpinBox>(&panel, "sbFlashWidth")->value(), 50.75);
}

// Three wheel notches over each FLIM field must leave its value unchanged and add no command. The
// send count is taken per field, so a failure names the field that reacted.
void TestCalculationPanels::flimFieldsLeaveTheWheel()
{
    Rig rig;
    WidgetSettingsFLIM panel(&rig.context);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    for (const char* name : {"sbFlashDelay", "sbFlashWidth", "sbT1", "sbT2", "sbT3", "sbT4", "sbTREP"}) {
        auto* box = child<QDoubleSpinBox>(&panel, name);
        const double before = box->value();
        const int sent = rig.sent().size();
        turnWheel(box, 3);
        QCOMPARE(box->value(), before);
        QVERIFY2(rig.sent().size() == sent, name);
    }
}

// In the first row the flash runs from 10 to 15 at levels 5 and 6, and the mga gate from 20 to 30
// at levels 3 and 4. The mgb delay of 5 counts from the mga end, so mgb runs from 35 to 45, and
// the cycle ends at 45 + 100 = 145. In the second row a zero-width mga still puts mgb at 20 + 5.
// In the third the cycle ends at 20, before the flash at 50 to 80, so the flash tail runs
// backwards from 80 to 20.
void TestCalculationPanels::flimGraph_data()
{
    QTest::addColumn<QList<int>>("timings"); // flash delay, width, mga delay, width, mgb delay, width, cycle
    QTest::addColumn<int>("cycleEnd");
    QTest::addColumn<QStringList>("curves"); // flash, flash tail, mga, mgb, gate tail

    QTest::addRow("all pulses") << QList<int>{10, 5, 20, 10, 5, 10, 100} << 145
                                << QStringList{"0,5 10,5 10,6 15,6 15,5 145,5", "15,5 145,5",
                                               "0,3 20,3 20,4 30,4 30,3", "30,3 35,3 35,4 45,4 45,3",
                                               "45,3 145,3"};
    QTest::addRow("mga width 0: flat mga, mgb starts at its delay")
        << QList<int>{0, 0, 20, 0, 5, 10, 100} << 135
        << QStringList{"0,5 0,5 135,5", "0,5 135,5", "0,3 20,3", "20,3 25,3 25,4 35,4 35,3", "35,3 135,3"};
    QTest::addRow("flash past the cycle end")
        << QList<int>{50, 30, 0, 10, 0, 10, 0} << 20
        << QStringList{"0,5 50,5 50,6 80,6 80,5 20,5", "80,5 20,5", "0,3 0,3 0,4 10,4 10,3",
                       "10,3 10,3 10,4 20,4 20,3", "20,3 20,3"};
}

void TestCalculationPanels::flimGraph()
{
    QFETCH(QList<int>, timings);
    QFETCH(QStringList, curves);
    GraphFLIM graph;
    graph.setFlashDelay(timings[0]);
    graph.setFlashWidth(timings[1]);
    graph.setMgaDelay(timings[2]);
    graph.setMgaWidth(timings[3]);
    graph.setMgbDelay(timings[4]);
    graph.setMgbWidth(timings[5]);
    graph.setRepetitionTime(timings[6]);
    // The curves are compared only after this explicit redraw following all seven setters.
    graph.redraw();
    QTEST(graph.cycleEnd(), "cycleEnd");
    QStringList shown;
    // Curves are listed in enum order from 0 to CurveCount, matching the order of the data column.
    for (int c = 0; c < GraphFLIM::CurveCount; ++c)
        shown << points(graph.curve(GraphFLIM::Curve(c)));
    QCOMPARE(shown, curves);
    // Only the three titled curves are in the legend.
    int inLegend = 0;
    for (int c = 0; c < GraphFLIM::CurveCount; ++c)
        inLegend += graph.curve(GraphFLIM::Curve(c))->testItemAttribute(QwtPlotItem::Legend) ? 1 : 0;
    QCOMPARE(inLegend, 3);
}

// The hub must hold the new averaging count before anything is sent: its change signal records 0
// sent commands. The lock signal must be absent or end unlocked.
void TestCalculationPanels::imageAveragingWritesHubFirst()
{
    Rig rig;
    WidgetSettingsImage panel(&rig.context);
    QSignalSpy locks(rig.settings(), &Settings::fieldsLocked);
    int sentWhenHubWritten = -1;
    connect(rig.settings(), &Settings::movingAverageImageNumberChanged, this,
            [&] { sentWhenHubWritten = rig.sent().size(); });
    child<QSpinBox>(&panel, "lMovingAverageImageNumber")->setValue(16);
    QCOMPARE(rig.sent(), QStringList{"setImageAveraging 16"});
    QCOMPARE(rig.settings()->movingAverageImageNumber(), 16);
    QCOMPARE(sentWhenHubWritten, 0);
    QVERIFY(locks.isEmpty() || !locks.last().at(0).toBool());
}

void TestCalculationPanels::saturationOnEarlySensors_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<int>("icVersion");
    QTest::addColumn<bool>("saturationUsable");

    QTest::addRow("chip 3, IC 2: saturation disabled for good") << 3 << 2 << false;
    QTest::addRow("chip 2, IC 3") << 2 << 3 << true;
    QTest::addRow("chip 4, IC 0") << 4 << 0 << true;
}

// With fields locked, ADC overflow stays enabled only where saturation is unusable. After
// unlocking, saturation follows the chip and IC version, while overflow is enabled in every row.
// Ticking overflow sends one command and sets the hub flag.
void TestCalculationPanels::saturationOnEarlySensors()
{
    QFETCH(int, chipType);
    QFETCH(int, icVersion);
    QFETCH(bool, saturationUsable);
    Rig rig;
    rig.settings()->setChipType(chipType);
    rig.settings()->setIcVersion(quint8(icVersion));
    WidgetSettingsDataValidation panel(&rig.context);
    QCheckBox* saturation = child<QCheckBox>(&panel, "cbSaturation");
    QCheckBox* overflow = child<QCheckBox>(&panel, "cbAdcOverflow");

    rig.settings()->announceFieldsLocked(true);
    QCOMPARE(overflow->isEnabled(), !saturationUsable);
    rig.settings()->announceFieldsLocked(false);
    QCOMPARE(saturation->isEnabled(), saturationUsable);
    QVERIFY(overflow->isEnabled());

    overflow->setChecked(true);
    QCOMPARE(rig.sent(), QStringList{"enableAdcOverflow 1"});
    QVERIFY(rig.settings()->dataValidation()->adcOverflow());
}

KESTRANE_TEST_MAIN(TestCalculationPanels)
#include "tst_calculationpanels.moc"
