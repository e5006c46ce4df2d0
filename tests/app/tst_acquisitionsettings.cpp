/*
 * Tests that acquisition settings reach the camera. First, a last configuration for chip type 2 is
 * saved, and a window started against a ScriptedServer must send each stored value while video
 * stays stopped. Then, against a simulator process in real time, changes made through panels and
 * through the hub during live video must show up in the simulator's state while video keeps
 * running. A final bound checks that no served frame is lost beyond the one in flight at each
 * pause and the last one.
 */
#include "app/ApplicationContext.h"
#include "app/ConfigurationChoice.h"
#include "app/StartupManager.h"
#include "app/WidgetView.h"
#include "app/WindowMain.h"
#include "config/WidgetSettingsBinningAndReduction.h"
#include "config/WidgetSettingsIntegrationTime.h"
#include "settings/Settings.h"
#include "settings/SettingsManager.h"
#include "support/ProgramRig.h"
#include "support/ScriptedServer.h"
#include "support/SimulatorProcess.h"
#include "support/TempDirectory.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Registers four frequencies, each with calibration type 0; the label divides by a million, so
// 2500000 becomes "2.5 MHz", and the stored index 2 below is the 5 MHz entry.
void addFrequencies(Settings* s)
{
    const int hz[] = {20000000, 10000000, 5000000, 2500000};
    for (int f : hz) {
        s->modulation()->addFrequency(QStringLiteral("%1 MHz").arg(f / 1000000.0), f);
        s->modulation()->addCalibrationType(0);
    }
}

// The last command that starts with the keyword, or nothing.
QString lastWith(const QStringList& commands, const QString& keyword)
{
    for (int i = commands.size() - 1; i >= 0; --i) {
        // Requiring a space after the keyword keeps "setHysteresis" from matching a longer command
        // such as "setHysteresisEnabled 1".
        if (commands.at(i).startsWith(keyword + QLatin1Char(' ')))
            return commands.at(i);
    }
    // An empty result makes the caller's QCOMPARE fail against the expected command.
    return QString();
}

} // namespace

// The acquisition settings as a user meets them: a stored configuration reaches the camera
// at start-up, and a change during live video reaches it between two frames.
class TestAcquisitionSettings : public QObject
{
    Q_OBJECT

private slots:
    void lastConfigurationReachesTheCamera();
    void changesDuringLiveVideo();
};

void TestAcquisitionSettings::lastConfigurationReachesTheCamera()
{
    TempDirectory temp;
    {
        // A last configuration whose values all differ from the built-in default's.
        Settings stored;
        addFrequencies(&stored);
        stored.setChipType(2);
        SettingsManager manager(&stored);
        // Loading the chip's default first means every value not set below comes from that file;
        // the setters then overwrite it.
        QVERIFY(manager.loadConfig(QStringLiteral(":/config/zc320_settings_default.xml")));
        stored.integrationTime()->setIntegrationTime2D(9000);
        stored.integrationTime()->setIntegrationTime3D(1300);
        stored.settings3D()->setMinAmplitude(150);
        stored.settings3D()->setHysteresisEnabled(true);
        stored.settings3D()->setHysteresis(30);
        stored.settings3D()->setAutoOffsetEnabled(false);
        stored.settings3D()->setManualOffset(25);
        stored.modulation()->setFrequencyIndex(2);
        stored.roi()->setRoi(20, 301, 10, 241);
        stored.binningAndReduction()->setHorizontalBinning(true);
        stored.binningAndReduction()->setRowReductionIndex(2);
        // Saved as chip type 2's last configuration, the same chip type the window below is given.
        QVERIFY(manager.saveConfig(ConfigurationChoice::lastConfiguration(2)));
    }

    // Scripted with a single empty answer; commands() later returns everything the window sent.
    ScriptedServer server({ScriptedServer::Step::answer(QByteArray())});
    ApplicationContext context;
    Settings* s = context.settings();
    s->socket()->setIp(QStringLiteral("127.0.0.1"));
    s->socket()->setPort(server.port());
    s->setChipType(2);
    addFrequencies(s);
    StartupManager startup(&context);
    WindowMain window(&context, &startup);
    window.setOfferPreConfiguration(false);
    window.initialize(false);

    const QStringList sent = server.commands();
    // The ROI's last field is expected as 125, although 241 was stored, in the same start-up that
    // sends horizontal binning on and row reduction 2.
    const QStringList expected = {"setIntegrationTime2D 9000", "setIntegrationTime3D 1300",
                                  "setMinAmplitude 150",       "setHysteresis 30",
                                  "enableDefaultOffset 0",     "setOffset 25",
                                  "setModulationFrequency 2",  "setROI 20 301 10 125",
                                  "enableHorizontalBinning 1", "setRowReduction 2"};
    // Only the last command per keyword is compared, so an earlier default value sent for the same
    // setting does not fail the check.
    for (const QString& command : expected)
        QCOMPARE(lastWith(sent, command.section(QLatin1Char(' '), 0, 0)), command);
    // Every value went out while acquisition was stopped: nothing started video.
    QVERIFY(!s->videoActive());
}

void TestAcquisitionSettings::changesDuringLiveVideo()
{
    ProgramRig program({QStringLiteral("--chip"), QStringLiteral("zc320"), QStringLiteral("--realtime")});
    QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
    const SimulatorProcess& sim = *program.sim;
    Settings* s = program.settings();
    WidgetView* view = program.view;
    view->selectViewMode(2);

    // A reference, so it follows the rig's picture counter as frames arrive.
    const int& pictures = program.pictures;
    int pauses = 0;
    connect(s, &Settings::paused, this, [&] { ++pauses; });
    // The simulator's frame counter before video starts; the final check uses its difference as
    // the number of frames served.
    const int framesBefore = sim.stateValue("frame").toInt();
    view->on_pbGetVideo_clicked();
    // Three pictures first, so every change below is made while video is already flowing.
    QTRY_VERIFY_WITH_TIMEOUT(pictures >= 3, 10000);

    // Applies the change, then waits for three more pictures than were already shown before
    // reading the simulator's key, so the value must arrive between frames without stopping video.
    auto changeAndSee = [&](const std::function<void()>& change, const QByteArray& key,
                            const QByteArray& value) {
        change();
        const int seen = pictures;
        QTRY_VERIFY_WITH_TIMEOUT(pictures >= seen + 3, 10000);
        QCOMPARE(sim.stateValue(key), value);
        QVERIFY(s->videoActive());
    };
    changeAndSee(
        [&] { view->integrationTimePanel()->findChild<QSpinBox*>("sbIntegrationTime3D")->setValue(1200); },
        "integrationTime3D", "1200");
    // The region a Shift-drag in the distance view selects arrives through the hub.
    changeAndSee([&] { s->roi()->setRoiAndFields(40, 201, 20, 231); }, "roiX1", "40");
    // The helper checks one key only, so the ROI's other corner is compared here.
    QCOMPARE(sim.stateValue("roiX2"), QByteArray("201"));
    changeAndSee(
        [&] { view->binningPanel()->findChild<QCheckBox*>("cbBinningHorizontal")->setChecked(true); },
        "horizontalBinning", "1");
    view->on_pbGetVideo_clicked();
    QTRY_VERIFY(!s->running());
    QTest::qWait(200);

    // One frame request at a time: every frame the camera served was shown, except the one
    // in flight that each pause discards and the last one.
    const int served = sim.stateValue("frame").toInt() - framesBefore;
    // For example, 30 served, 28 shown and 3 pauses gives 2 <= 4 and passes; 30 served with 20
    // shown would fail.
    QVERIFY2(
        served - pictures <= pauses + 1,
        qPrintable(QStringLiteral("served %1, shown %2, pauses %3").arg(served).arg(pictures).arg(pauses)));
}

KESTRANE_TEST_MAIN(TestAcquisitionSettings)
#include "tst_acquisitionsettings.moc"
