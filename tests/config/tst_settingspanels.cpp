/*
 * Qt Test cases that build each settings panel on a fresh PanelRig, change its widgets by object
 * name, and then check three things: what the widgets show, what the shared Settings objects hold,
 * and the command strings the rig lists as sent. Most cases set the chip type or the settings
 * before the panel is constructed, so the panel starts from that state. In the dual-MGX case the
 * setting changes afterwards, to check that the panel reacts. Table-driven cases pair a `_data`
 * function with a test that reads its columns through QFETCH and QTEST.
 */
#include "app/ApplicationContext.h"
#include "config/WidgetSettings3D.h"
#include "config/WidgetSettingsBinningAndReduction.h"
#include "config/WidgetSettingsIntegrationTime.h"
#include "config/WidgetSettingsModulation.h"
#include "config/WidgetSettingsROI.h"
#include "settings/Settings.h"
#include "support/PanelRig.h"
#include "support/ScriptedServer.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QtTest>

namespace {
using Rig = PanelRig;

// Lists the region as left column, right column, top row, bottom row, which is the argument order
// of the `setROI` commands compared against it.
QString roiOf(QWidget* panel)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(child<QSpinBox>(panel, "sbTopLeftX")->value())
        .arg(child<QSpinBox>(panel, "sbBottomRightX")->value())
        .arg(child<QSpinBox>(panel, "sbTopLeftY")->value())
        .arg(child<QSpinBox>(panel, "sbBottomRightY")->value());
}
} // namespace

class TestSettingsPanels : public QObject
{
    Q_OBJECT

private slots:
    void roiFields_data();
    void roiFields();
    void roiEmulation();
    void roiWithoutCamera_data();
    void roiWithoutCamera();
    void verticalBinning();
    void verticalBinningLockedByDualMgx();
    void hysteresisNotAboveAmplitudeMinimum();
    void modulationCalibrationType_data();
    void modulationCalibrationType();
    void pnSequenceLength_data();
    void pnSequenceLength();
};

// Worked cases. On chip type 4, a left column of 7 becomes 8 and a right column of 200 becomes
// 199. On the two-half chip type 2, a top row of 10 moves the bottom row to 241 so the sum stays
// 251, as with 6 and 245. The command then carries 125 as its bottom row, not 241.
void TestSettingsPanels::roiFields_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("typed");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("commands");

    QTest::addRow("odd left column becomes even")
        << 4 << "sbTopLeftX" << 7 << "8 323 6 247" << QStringList{"setROI 8 323 6 247"};
    QTest::addRow("even right column becomes odd")
        << 4 << "sbBottomRightX" << 200 << "4 199 6 247" << QStringList{"setROI 4 199 6 247"};
    QTest::addRow("top row mirrored on a two-half sensor")
        << 2 << "sbTopLeftY" << 10 << "4 323 10 241" << QStringList{"setROI 4 323 10 125"};
    QTest::addRow("bottom row of a two-half sensor sends nothing")
        << 2 << "sbBottomRightY" << 201 << "4 323 6 201" << QStringList{};
    QTest::addRow("bottom row of a single-half sensor")
        << 4 << "sbBottomRightY" << 61 << "4 323 6 61" << QStringList{"setROI 4 323 6 61"};
}

void TestSettingsPanels::roiFields()
{
    QFETCH(int, chipType);
    QFETCH(QString, field);
    QFETCH(int, typed);
    Rig rig;
    rig.settings()->setChipType(chipType);
    WidgetSettingsROI panel(&rig.context);
    // Without this the bottom-row spin box would not take the typed value in the cases that edit
    // it.
    panel.setBottomRightYEnabled(true);

    // A single setValue is enough to trigger the panel's adjustment and any command; no further
    // event is sent.
    child<QSpinBox>(&panel, qPrintable(field))->setValue(typed);

    QTEST(roiOf(&panel), "fields");
    QTEST(rig.sent(), "commands");
}

void TestSettingsPanels::roiEmulation()
{
    Rig rig;
    rig.settings()->setChipType(2);
    WidgetSettingsROI panel(&rig.context);
    QCheckBox* emulation = child<QCheckBox>(&panel, "cbEmulation");

    // Emulation replaces the region with a fixed one and locks both the fields and the default
    // button. On this chip the command again uses 125 as its bottom row instead of the shown 155.
    emulation->setChecked(true);
    QCOMPARE(roiOf(&panel), QStringLiteral("84 243 96 155"));
    QVERIFY(!child<QSpinBox>(&panel, "sbTopLeftX")->isEnabled());
    QVERIFY(!child<QWidget>(&panel, "tbDefaultROI")->isEnabled());
    QCOMPARE(rig.sent().last(), QStringLiteral("setROI 84 243 96 125"));

    // Turning emulation off must restore the editable region in both the fields and SettingsROI,
    // not just the display.
    emulation->setChecked(false);
    QCOMPARE(roiOf(&panel), QStringLiteral("4 323 6 245"));
    QVERIFY(child<QSpinBox>(&panel, "sbTopLeftX")->isEnabled());
    const SettingsROI* roi = rig.settings()->roi();
    QCOMPARE(QList<int>({roi->x1(), roi->x2(), roi->y1(), roi->y2()}), QList<int>({4, 323, 6, 245}));

    // The output mode "Bottom" sets its rows and sends once.
    const int before = rig.sent().size();
    child<QComboBox>(&panel, "cbShow")->setCurrentIndex(2);
    QCOMPARE(roiOf(&panel), QStringLiteral("4 323 126 245"));
    QCOMPARE(rig.sent().size(), before + 1);
}

// The "held" column reads back SettingsROI, so it shows where storage differs from the fields. A
// top row typed as 11 is shown and held as 10.
void TestSettingsPanels::roiWithoutCamera_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("held");
    QTest::addRow("Default ROI") << "default"
                                 << "4 323 6 245"
                                 << "4 323 6 245";
    QTest::addRow("emulation on") << "emulation"
                                  << "84 243 96 155"
                                  << "84 243 96 155";
    QTest::addRow("Shift-drag in a view") << "drag"
                                          << "20 101 30 221"
                                          << "20 101 30 221";
    QTest::addRow("typed left column") << "sbTopLeftX"
                                       << "8 323 6 247"
                                       << "8 323 6 247";
    QTest::addRow("typed right column") << "sbBottomRightX"
                                        << "4 199 6 247"
                                        << "4 199 6 247";
    QTest::addRow("typed top row") << "sbTopLeftY"
                                   << "4 323 10 247"
                                   << "4 323 10 247";
    // The bottom row goes further only on the single-half sensors.
    QTest::addRow("typed bottom row") << "sbBottomRightY"
                                      << "4 323 6 201"
                                      << "4 323 6 245";
}

// Offline (chip type 0) the panel keeps and shows the region, whichever path sets it, and
// sends nothing.
void TestSettingsPanels::roiWithoutCamera()
{
    QFETCH(QString, path);
    Rig rig;
    rig.settings()->setChipType(0);
    WidgetSettingsROI panel(&rig.context);
    panel.setBottomRightYEnabled(true);
    SettingsROI* roi = rig.settings()->roi();

    // Each path reaches the region differently: a button click, the emulation checkbox, a direct
    // `setRoiAndFields` call standing in for a view drag, or a typed value.
    if (path == QLatin1String("default"))
        child<QAbstractButton>(&panel, "tbDefaultROI")->click();
    else if (path == QLatin1String("emulation"))
        child<QCheckBox>(&panel, "cbEmulation")->setChecked(true);
    else if (path == QLatin1String("drag"))
        roi->setRoiAndFields(20, 101, 30, 221);
    else
        child<QSpinBox>(&panel, qPrintable(path))
            ->setValue(path == QLatin1String("sbTopLeftX")       ? 7
                       : path == QLatin1String("sbBottomRightX") ? 200
                       : path == QLatin1String("sbTopLeftY")     ? 11
                                                                 : 201);

    QTEST(roiOf(&panel), "fields");
    QTEST(QStringLiteral("%1 %2 %3 %4").arg(roi->x1()).arg(roi->x2()).arg(roi->y1()).arg(roi->y2()), "held");
    // With chip type 0 no path may produce a command, and the fields must stay editable rather
    // than read-only.
    QCOMPARE(rig.sent(), QStringList());
    QVERIFY(!child<QSpinBox>(&panel, "sbTopLeftX")->isReadOnly());
}

void TestSettingsPanels::verticalBinning()
{
    Rig rig;
    WidgetSettingsBinningAndReduction panel(&rig.context);
    // The spy records the signed value the panel emits on `updateCorrFields`, so both directions
    // of the binning change can be checked.
    QSignalSpy gate(&panel, &WidgetSettingsBinningAndReduction::updateCorrFields);
    QComboBox* rows = child<QComboBox>(&panel, "cbRowReduction");
    auto* model = qobject_cast<QStandardItemModel*>(rows->model());

    // Vertical binning forces row reduction to index 1 (row factor 2) and makes item 0
    // unselectable. It sends the enable command before the reduction command.
    child<QCheckBox>(&panel, "cbBinningVertical")->setChecked(true);
    QCOMPARE(rows->currentIndex(), 1);
    QVERIFY(!(model->item(0)->flags() & Qt::ItemIsSelectable));
    QCOMPARE(rig.sent(), (QStringList{"enableVerticalBinning 1", "setRowReduction 1"}));
    QCOMPARE(rig.settings()->binningAndReduction()->rowFactor(), 2);
    QCOMPARE(gate.last().at(0).toInt(), -4);

    // Unchecking undoes each step. `mid(2)` skips the two commands from enabling, and the signal
    // value flips from -4 to 4.
    child<QCheckBox>(&panel, "cbBinningVertical")->setChecked(false);
    QCOMPARE(rows->currentIndex(), 0);
    QVERIFY(model->item(0)->flags() & Qt::ItemIsSelectable);
    QCOMPARE(rig.sent().mid(2), (QStringList{"enableVerticalBinning 0", "setRowReduction 0"}));
    QCOMPARE(gate.last().at(0).toInt(), 4);
}

void TestSettingsPanels::verticalBinningLockedByDualMgx()
{
    Rig rig;
    WidgetSettingsBinningAndReduction panel(&rig.context);
    // Dual MGX is switched on after construction, so the panel must react to the settings change
    // rather than read it only at start-up.
    rig.settings()->distanceCalculation()->setDualMGX(true);
    QCheckBox* vertical = child<QCheckBox>(&panel, "cbBinningVertical");
    QVERIFY(!vertical->isEnabled());
    QCOMPARE(panel.toolTip(), QStringLiteral("Vertical binning is not available in dual MGX mode."));
    // A general fields-unlock announcement must not re-enable the checkbox while dual MGX still
    // holds it off.
    rig.settings()->announceFieldsLocked(false);
    QVERIFY(!vertical->isEnabled());
}

void TestSettingsPanels::hysteresisNotAboveAmplitudeMinimum()
{
    Rig rig;
    WidgetSettings3D panel(&rig.context);
    rig.settings()->settings3D()->setMinAmplitude(100);
    child<QCheckBox>(&panel, "cbHysteresis")->setChecked(true);
    // The spin box's maximum follows the amplitude minimum; the hub may still carry more.
    child<QSpinBox>(&panel, "sbHysteresis")->setMaximum(500);
    child<QSpinBox>(&panel, "sbHysteresis")->setValue(300);
    // With the minimum amplitude at 100, a value of 300 goes out as 100.
    QCOMPARE(rig.sent().last(), QStringLiteral("setHysteresis 100"));
}

// The modulation type at frequency index 1 decides the ABS result: 21 clears ABS, 3 sets it, and 0
// leaves it as it was. The `gate` column is the expected value of the single `updateCorrFields`
// signal.
void TestSettingsPanels::modulationCalibrationType_data()
{
    QTest::addColumn<int>("calibrationType");
    QTest::addColumn<bool>("absBefore");
    QTest::addColumn<bool>("absAfter");
    QTest::addColumn<int>("gate");

    QTest::addRow("calibrated without ABS") << 21 << true << false << 2;
    QTest::addRow("calibrated with ABS") << 3 << false << true << 2;
    QTest::addRow("not calibrated leaves ABS") << 0 << true << true << -2;
}

void TestSettingsPanels::modulationCalibrationType()
{
    QFETCH(int, calibrationType);
    QFETCH(bool, absBefore);
    Rig rig;
    SettingsModulation* modulation = rig.settings()->modulation();
    modulation->addFrequency(QStringLiteral("20 MHz"), 20000000);
    modulation->addFrequency(QStringLiteral("10 MHz"), 10000000);
    // Calibration types are added in frequency order, so only the second frequency carries the
    // type under test.
    modulation->addCalibrationType(0);
    modulation->addCalibrationType(calibrationType);
    // Frequency index 0 is chosen before the panel exists, so the combo change to index 1 is a
    // real change that sends `setModulationFrequency 1` first.
    modulation->setFrequencyIndex(0);
    rig.settings()->abs()->setAbs(absBefore);
    WidgetSettingsModulation panel(&rig.context);
    QSignalSpy gate(&panel, &WidgetSettingsModulation::updateCorrFields);
    QSignalSpy thresholds(rig.settings(), &Settings::sendKalmanThreshold1);

    child<QComboBox>(&panel, "cbModeFrequency")->setCurrentIndex(1);

    QCOMPARE(rig.sent().first(), QStringLiteral("setModulationFrequency 1"));
    QTEST(rig.settings()->abs()->abs(), "absAfter");
    QCOMPARE(gate.count(), 1);
    QTEST(gate.first().at(0).toInt(), "gate");
    // Each frequency switch also makes Settings emit `sendKalmanThreshold1` exactly once.
    QCOMPARE(thresholds.count(), 1);
}

// The row names pair LFSR index 3 with 11 stages and index 0 with 14 stages. 204.70 µs equals 2047
// periods at 10 MHz, and 819.15 µs equals 16383 periods at 20 MHz. Modulation index 0 gives "off",
// and a frequency of 0 gives "n/a".
void TestSettingsPanels::pnSequenceLength_data()
{
    QTest::addColumn<int>("modulationIndex");
    QTest::addColumn<int>("lfsrIndex");
    QTest::addColumn<int>("frequencyHz");
    QTest::addColumn<QString>("text");

    QTest::addRow("sinusoidal") << 0 << 3 << 10000000 << "off";
    QTest::addRow("11 stages at 10 MHz") << 1 << 3 << 10000000 << QStringLiteral("204.70 µs");
    QTest::addRow("14 stages at 20 MHz") << 2 << 0 << 20000000 << QStringLiteral("819.15 µs");
    QTest::addRow("no frequency known") << 1 << 3 << 0 << "n/a";
}

void TestSettingsPanels::pnSequenceLength()
{
    QFETCH(int, modulationIndex);
    QFETCH(int, lfsrIndex);
    QFETCH(int, frequencyHz);
    // `pnSequenceText` is static, so this case needs no rig or panel.
    QTEST(WidgetSettingsIntegrationTime::pnSequenceText(modulationIndex, lfsrIndex, frequencyHz), "text");
}

// The shared entry macro runs this class; the moc include below it supplies the meta-object code
// for its slots.
KESTRANE_TEST_MAIN(TestSettingsPanels)
#include "tst_settingspanels.moc"
