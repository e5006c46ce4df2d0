#include "recording/WidgetLog.h"
#include "settings/SettingsManager.h"
#include "support/ProgramRig.h"
#include "support/ProgramRun.h"
#include "support/ScriptedServer.h"
#include "support/TempDirectory.h"
#include "support/TestMain.h"
#include "widgets/WidgetConnectionState.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A logging run as the headless capture sets it up: path, name and number in the hub.
void startRun(Settings* settings, const QString& path, int pictures)
{
    settings->setLogPath(path);
    settings->setLogFilename(QStringLiteral("run"));
    settings->setLogNumberOfPictures(pictures);
    settings->setLogUnlimited(false);
    settings->announceUpdateLog();
}

// What the camera holds must be what the panels show.
void compareCameraWithPanels(ProgramRig& program, const SimulatorProcess& sim)
{
    Settings* s = program.settings();
    const SettingsModulation* modulation = s->modulation();
    QCOMPARE(sim.stateNumber("frequencyIndex"), modulation->serverIndex(modulation->frequencyIndex()));
    if (!s->flim()->flimChip())
        QCOMPARE(program.child<QComboBox>("cbModeFrequency")->currentIndex(), modulation->frequencyIndex());

    const Settings3D* s3d = s->settings3D();
    QCOMPARE(program.child<QCheckBox>("cbHysteresis")->isChecked(), s3d->hysteresisEnabled());
    const int hysteresis = s3d->hysteresisEnabled() ? qMin(s3d->hysteresis(), s3d->minAmplitude()) : 0;
    QCOMPARE(sim.stateNumber("hysteresis"), hysteresis);

    const int mode = s->distanceCalculation()->modulationIndex();
    QCOMPARE(sim.stateNumber("modulationMode"), mode);
    auto* modes = program.child<QComboBox>("cbSelectMode");
    QCOMPARE(modes->currentIndex(), mode);
    // The selector lists "Sinusoidal" only, unless a file asked for the pseudo-noise mode.
    QCOMPARE(modes->count(), mode == 0 ? 1 : 2);
}
} // namespace

// Every setting the camera reports ("key=value"), without the counters and switches of the
// simulator itself.
QStringList cameraSettings(const SimulatorProcess& sim)
{
    static const QList<QByteArray> notSettings = {"frame", "video", "frozen", "noise", "faults"};
    QStringList values;
    for (const QByteArray& line : sim.exchange("sim.state").split('\n')) {
        const int at = line.indexOf('=');
        if (at > 0 && !notSettings.contains(line.left(at)))
            values << QString::fromLatin1(line);
    }
    return values;
}

// The camera's state after a load, after the camera came back, and on closing, and what a
// logging run records, against the simulator.
class TestCameraState : public QObject
{
    Q_OBJECT

private slots:
    void loadReachesTheCamera_data();
    void loadReachesTheCamera();
    void hysteresisStaysOffWhileUnticked();
    void restartedCameraGetsTheSettingsAgain_data();
    void restartedCameraGetsTheSettingsAgain();
    void loggingRunWithTemperaturePoll();
    void failedLoggingRunLeavesVideoStopped();
    void closingStopsVideoOnce_data();
    void closingStopsVideoOnce();
    void failedCaptureNamesTheFile();
};

void TestCameraState::loadReachesTheCamera_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("extraFile");
    QTest::addColumn<int>("lastFrequencyIndex");
    QTest::addColumn<int>("cameraFrequencyIndex");

    QTest::addRow("zc320 default") << "zc320" << QString() << -1 << -1;
    QTest::addRow("zc320 default2") << "zc320"
                                    << ":/config/zc320_settings_default2.xml" << -1 << -1;
    QTest::addRow("zc310 default") << "zc310" << QString() << -1 << -1;
    QTest::addRow("zc310 default2") << "zc310"
                                    << ":/config/zc310_settings_default2.xml" << -1 << -1;
    QTest::addRow("zc210 default") << "zc210" << QString() << -1 << -1;
    // A last configuration at the hub's own start index, against a camera at another one.
    QTest::addRow("zc320 last at index 1, camera at 0") << "zc320" << QString() << 1 << 0;
    QTest::addRow("zc320 last at index 0, camera at 0") << "zc320" << QString() << 0 << 0;
    QTest::addRow("zc310 last at index 2, camera at 1") << "zc310" << QString() << 2 << 1;
}

void TestCameraState::loadReachesTheCamera()
{
    QFETCH(QString, chip);
    QFETCH(QString, extraFile);
    QFETCH(int, lastFrequencyIndex);
    QFETCH(int, cameraFrequencyIndex);
    TempDirectory temp;
    SimulatorProcess sim({QStringLiteral("--chip"), chip});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    if (cameraFrequencyIndex >= 0)
        sim.exchange("setModulationFrequency " + QByteArray::number(cameraFrequencyIndex));

    const bool last = lastFrequencyIndex >= 0;
    if (last) {
        // The last configuration: the chip's default with hysteresis on and the frequency.
        ProgramRig writer(sim.port());
        QVERIFY(writer.start(true));
        writer.settings()->modulation()->setFrequencyIndex(lastFrequencyIndex);
        writer.settings()->settings3D()->setHysteresisEnabled(true);
        writer.settings()->settings3D()->setHysteresis(30);
        writer.window->saveConfiguration();
        if (cameraFrequencyIndex >= 0)
            sim.exchange("setModulationFrequency " + QByteArray::number(cameraFrequencyIndex));
        sim.exchange("setHysteresis 0");
    }

    ProgramRig program(sim.port());
    QVERIFY(program.start(!last));
    if (!extraFile.isEmpty())
        QVERIFY(SettingsManager(program.settings()).loadConfig(extraFile));
    if (last) {
        QCOMPARE(program.settings()->modulation()->frequencyIndex(), lastFrequencyIndex);
        QVERIFY(program.settings()->settings3D()->hysteresisEnabled());
    }
    compareCameraWithPanels(program, sim);
}

void TestCameraState::hysteresisStaysOffWhileUnticked()
{
    ProgramRig program;
    QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
    const SimulatorProcess& sim = *program.sim;
    Settings3D* s3d = program.settings()->settings3D();
    // The default's hysteresis is off with the value 20: the camera holds 0, the hub keeps 20.
    QVERIFY(!s3d->hysteresisEnabled());
    QCOMPARE(s3d->hysteresis(), 20);
    QCOMPARE(sim.stateNumber("hysteresis"), 0);

    // A lower amplitude minimum clamps the unticked field and sends nothing.
    auto* amplitude = program.child<QSpinBox>("sbAmplitudeMin");
    amplitude->setValue(12);
    QCOMPARE(sim.stateNumber("minAmplitude"), 12);
    QCOMPARE(program.child<QSpinBox>("sbHysteresis")->value(), 12);
    QCOMPARE(sim.stateNumber("hysteresis"), 0);

    // Ticked, the camera takes the kept value within the amplitude minimum ...
    auto* box = program.child<QCheckBox>("cbHysteresis");
    box->setChecked(true);
    QCOMPARE(sim.stateNumber("hysteresis"), 12);
    amplitude->setValue(40);
    program.child<QSpinBox>("sbHysteresis")->setValue(25);
    QCOMPARE(sim.stateNumber("hysteresis"), 25);
    // ... and unticked again it holds 0.
    box->setChecked(false);
    QCOMPARE(sim.stateNumber("hysteresis"), 0);
    compareCameraWithPanels(program, sim);
}

void TestCameraState::restartedCameraGetsTheSettingsAgain_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("returningChip");
    QTest::addRow("zc320 default2, restarted") << "zc320"
                                               << ":/config/zc320_settings_default2.xml"
                                               << "zc320";
    QTest::addRow("zc310 default, restarted") << "zc310" << QString() << "zc310";
    QTest::addRow("zc210 default, restarted") << "zc210" << QString() << "zc210";
    QTest::addRow("another chip on the address") << "zc320" << QString() << "zc310";
}

void TestCameraState::restartedCameraGetsTheSettingsAgain()
{
    QFETCH(QString, chip);
    QFETCH(QString, configuration);
    QFETCH(QString, returningChip);
    TempDirectory temp;
    auto sim = std::make_unique<SimulatorProcess>(QStringList{QStringLiteral("--chip"), chip});
    QVERIFY2(sim->isRunning(), qPrintable(sim->errorString()));
    const quint16 port = sim->port();
    ProgramRig program(port);
    QVERIFY(program.start(true));
    if (!configuration.isEmpty())
        QVERIFY(SettingsManager(program.settings()).loadConfig(configuration));
    const bool flimChip = program.settings()->flim()->flimChip();
    if (!flimChip)
        program.view->selectViewMode(1);
    program.view->on_pbGetVideo_clicked();
    QVERIFY(program.seePictures(4));
    const QStringList before = cameraSettings(*sim);
    // The load moved the camera away from its start values (those of a camera just started).
    sim.reset();
    const SimulatorProcess fresh({QStringLiteral("--chip"), returningChip});
    QVERIFY(cameraSettings(fresh) != before);

    // The camera goes away and comes back on the same address with its own start values.
    WidgetConnectionState* indicator = program.window->connectionState();
    QTRY_VERIFY_WITH_TIMEOUT(indicator->failedExchanges() > 0, 10000);
    sim = std::make_unique<SimulatorProcess>(QStringList{QStringLiteral("--chip"), returningChip,
                                                         QStringLiteral("--port"), QString::number(port)});
    QVERIFY2(sim->isRunning(), qPrintable(sim->errorString()));

    if (returningChip != chip) {
        // The settings do not fit another chip: video stops and the indicator says so.
        QTRY_VERIFY_WITH_TIMEOUT(indicator->text().contains(QLatin1String("another camera answers")), 20000);
        QVERIFY(indicator->text().contains(QLatin1String("chip type 4 instead of 2")));
        QVERIFY(!program.settings()->running());
        QCOMPARE(cameraSettings(*sim), cameraSettings(fresh));
        QCOMPARE(sim->stateNumber("video"), 0);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        indicator->text().contains(QLatin1String("camera restarted: settings sent again")), 20000);
    // Video resumes, with every setting of the panels on the camera again.
    QVERIFY(program.seePictures(4, 20000));
    QVERIFY(program.settings()->videoActive());
    QCOMPARE(sim->stateNumber("video"), 1);
    // The camera holds again what it held before, with the averaging the image panel shows (a
    // file without it leaves the start-up's 0 on the camera and 1 in the panel).
    QStringList expected = before;
    expected.replaceInStrings(
        QRegularExpression(QStringLiteral("^imageAveraging=.*")),
        QStringLiteral("imageAveraging=%1").arg(program.settings()->movingAverageImageNumber()));
    QCOMPARE(cameraSettings(*sim), expected);
    if (!flimChip)
        compareCameraWithPanels(program, *sim);
    program.settings()->requestStop();
}

void TestCameraState::loggingRunWithTemperaturePoll()
{
    ProgramRig program;
    QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
    program.view->selectViewMode(1);
    program.child<QCheckBox>("cbTemperatures")->setChecked(true);
    QVERIFY(program.settings()->temperaturePolling());
    QSignalSpy temperatures(program.settings(), &Settings::temperaturesChanged);

    QTemporaryDir dir;
    auto* log = program.child<WidgetLog>("log");
    log->setUnattended(true);
    startRun(program.settings(), dir.path(), 5);
    QSignalSpy finished(log, &WidgetLog::runFinished);
    log->startLogging();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(finished.at(0).at(1).toString()));
    QCOMPARE(log->picturesWritten(), 5);
    for (int i = 1; i <= 5; ++i)
        QVERIFY(QFile::exists(dir.filePath(log->runBaseName() + QStringLiteral("_00%1.png").arg(i))));
    // The poll went on after every picture, each on its own exchange.
    QTRY_VERIFY_WITH_TIMEOUT(temperatures.count() >= 5, 10000);
    QCOMPARE(program.window->connectionState()->incompleteFrames(), 0);
}

void TestCameraState::failedLoggingRunLeavesVideoStopped()
{
    ProgramRig program;
    QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
    program.view->selectViewMode(1);
    program.view->on_pbGetVideo_clicked();
    QVERIFY(program.seePictures(2));

    // A directory that does not exist: the run fails on its first file.
    QTemporaryDir dir;
    auto* log = program.child<WidgetLog>("log");
    log->setUnattended(true);
    startRun(program.settings(), dir.filePath(QStringLiteral("gone")), 1);
    QSignalSpy finished(log, &WidgetLog::runFinished);
    log->startLogging();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(!program.settings()->running());
    QVERIFY(!program.settings()->videoActive());
    QCOMPARE(program.child<QAbstractButton>("pbGetVideo")->text(), QStringLiteral("Start"));
    const int shown = program.pictures;
    QTest::qWait(500);
    QCOMPARE(program.pictures, shown);
    QCOMPARE(program.sim->stateNumber("video"), 0);
}

void TestCameraState::closingStopsVideoOnce_data()
{
    QTest::addColumn<bool>("streaming");
    QTest::addRow("stopped") << false;
    QTest::addRow("live video") << true;
}

void TestCameraState::closingStopsVideoOnce()
{
    QFETCH(bool, streaming);
    TempDirectory temp;
    ScriptedServer server({ScriptedServer::Step::answer(QByteArray(2, '\0'))});
    ProgramRig program(server.port());
    program.settings()->setChipType(2);
    program.settings()->setPartVersion(7);
    if (streaming)
        program.settings()->startAcquisition();
    QVERIFY(program.window->close());
    QCOMPARE(server.commands().count(QStringLiteral("stopVideo")), 1);
}

void TestCameraState::failedCaptureNamesTheFile()
{
    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    QTemporaryDir home;
    const QString missing = home.filePath(QStringLiteral("gone"));
    const ProgramRun run = runProgram(
        QStringLiteral(KESTRANE_CLIENT_PATH),
        {QStringLiteral("--ip"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
         QString::number(sim.port()), QStringLiteral("--load-default"), QStringLiteral("--view-mode"),
         QStringLiteral("1"), QStringLiteral("--capture"), QStringLiteral("1"), QStringLiteral("--log-path"),
         missing, QStringLiteral("--log-name"), QStringLiteral("run")},
        home.path());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.errors.contains(QStringLiteral("kestrane: Logging failed: ") + missing + QStringLiteral("/run_")),
        qPrintable(run.errors));
}

KESTRANE_TEST_MAIN(TestCameraState)
#include "tst_camerastate.moc"
