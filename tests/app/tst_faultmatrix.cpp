#include "acquisition/ControllerPicture.h"
#include "link/ZelTcp.h"
#include "settings/Settings.h"
#include "settings/SettingsManager.h"
#include "support/SimulatorProcess.h"
#include "support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <iterator>
#include <memory>
#include <signal.h>

namespace {

// Every misbehaviour of the simulator, as written to "sim.fault". The late reply comes after
// the frame exchange's time-out; `every=2` alone drops every second exchange without a reply.
const QStringList kFaults = {
    QStringLiteral("delay=1500"), QStringLiteral("hang"),     QStringLiteral("close"),
    QStringLiteral("partial"),    QStringLiteral("oversize"), QStringLiteral("garbage"),
    QStringLiteral("reset"),      QStringLiteral("refuse=2"), QStringLiteral("every=2")};

// The view modes the selector offers with the built-in configuration, with their names. (The
// TOF HDR view is offered only while HDR is on; it asks for the distance view's frame.)
struct ViewMode
{
    int index;
    const char* name;
};
const ViewMode kViewModes[] = {{0, "grayscale"},
                               {1, "distance"},
                               {2, "amplitude colour"},
                               {3, "amplitude gray"},
                               {4, "amplitude HDR log"},
                               {5, "point cloud"},
                               {6, "DCS"},
                               {7, "DCS differences"},
                               {8, "DCS and grayscale"}};

// The view modes a capture records in the rotation: pictures and tables, sample blocks.
const ViewMode kCaptureModes[] = {{1, "distance"}, {2, "amplitude colour"}, {8, "DCS and grayscale"}};

constexpr int kFaultMs = 2000;
constexpr int kRecoveryMs = 3000;
// The suite runs beside other sanitized programs on two cores: a slice the scheduler gives to
// them is no hold of the program's own.
constexpr int kSchedulingMs = 250;

qlonglong framesServed(const SimulatorProcess& sim)
{
    const QByteArray state = sim.exchange("sim.state");
    const int at = state.indexOf("\nframe=");
    return at < 0 ? -1 : state.mid(at + 7, state.indexOf('\n', at + 7) - at - 7).toLongLong();
}

// The frame exchange's time-out in this view mode with the chip's default configuration.
int pictureTimeout(int viewMode)
{
    Settings settings;
    settings.setChipType(2);
    SettingsManager manager(&settings);
    manager.loadConfig(QStringLiteral(":/config/zc320_settings_default.xml"));
    settings.setModeIndex(viewMode);
    ZelTcp tcp(settings.socket());
    return ControllerPicture(&settings, &tcp).pictureTimeout();
}

// The longest hold of the client's event loop that ended between `from` and `to` (ms since
// the epoch), from its trace.
qint64 longestHold(const QString& trace, qint64 from, qint64 to)
{
    static const QRegularExpression pattern(QStringLiteral("event loop held (\\d+) ms, ending at (\\d+)"));
    qint64 longest = 0;
    for (auto match = pattern.globalMatch(trace); match.hasNext();) {
        const QRegularExpressionMatch hold = match.next();
        const qint64 end = hold.captured(2).toLongLong();
        if (end >= from && end <= to)
            longest = qMax(longest, hold.captured(1).toLongLong());
    }
    return longest;
}

} // namespace

// The real program in live video while the camera misbehaves: each fault of the simulator is
// switched on for two seconds and off again. The program must keep running, get frames again
// within three seconds, never hold its event loop longer than the frame exchange's time-out
// plus 100 ms (both on top of what the view's own frames take without a fault), and close
// with status 0. The test command runs each fault once, in rotating view modes;
// KESTRANE_FAULT_MATRIX=full runs every fault in every view mode (scripts/fault-matrix prints
// the table).
class TestFaultMatrix : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void programRecoversFromFault_data();
    void programRecoversFromFault();
    void captureEndsHonestlyUnderFault_data();
    void captureEndsHonestlyUnderFault();

private:
    QTemporaryDir home;
};

void TestFaultMatrix::initTestCase()
{
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("tmp")));
}

void TestFaultMatrix::programRecoversFromFault_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("viewMode");
    const bool full = qgetenv("KESTRANE_FAULT_MATRIX") == "full";
    QVector<ViewMode> views;
    for (const ViewMode& view : kViewModes)
        views.append(view);
    for (int f = 0; f < kFaults.size(); ++f) {
        for (int v = 0; v < views.size(); ++v) {
            if (!full && v != f % views.size())
                continue;
            QTest::addRow("%s in %s", qPrintable(kFaults[f]), views[v].name) << kFaults[f] << views[v].index;
        }
    }
}

void TestFaultMatrix::programRecoversFromFault()
{
    QFETCH(QString, fault);
    QFETCH(int, viewMode);
    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));

    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("KESTRANE_NONINTERACTIVE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("KESTRANE_TRACE"), QStringLiteral("1"));
    client.setProcessEnvironment(environment);
    client.start(QStringLiteral(KESTRANE_CLIENT_PATH),
                 {QStringLiteral("--ip"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                  QString::number(sim.port()), QStringLiteral("--load-default"),
                  QStringLiteral("--start-video"), QStringLiteral("--view-mode"), QString::number(viewMode)});
    QVERIFY(client.waitForStarted(10000));
    // Live video before the fault: the start of the sanitized program takes 15-40 s when
    // other tests share the machine's two cores, and is not what this test measures.
    QTRY_VERIFY_WITH_TIMEOUT(framesServed(sim) > 3, 90000);

    // The view's own pace without a fault: the time two more frames take and the longest hold
    // of the event loop while three are drawn. The limits below come on top of it (for most
    // views a few tens of milliseconds and no hold).
    const qint64 paceFrom = QDateTime::currentMSecsSinceEpoch();
    const qlonglong paceStart = framesServed(sim);
    QElapsedTimer pace;
    pace.start();
    QTRY_VERIFY_WITH_TIMEOUT(framesServed(sim) >= paceStart + 2, 60000);
    const qint64 twoFramesMs = pace.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(framesServed(sim) >= paceStart + 3, 60000);
    const qint64 paceTo = QDateTime::currentMSecsSinceEpoch();
    const qint64 recoveryLimit = kRecoveryMs + twoFramesMs;

    const qint64 faultOn = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(sim.exchange("sim.fault " + fault.toLatin1()).startsWith("OK"));
    QTest::qWait(kFaultMs);
    const bool runningThroughFault = client.state() == QProcess::Running;
    // A refusing camera may still be closed for a moment: asked again until it answers.
    QTRY_VERIFY_WITH_TIMEOUT(sim.exchange("sim.fault none", 500).startsWith("OK"), 3000);
    const qint64 faultOff = QDateTime::currentMSecsSinceEpoch();

    // Two more frames served: the program has handled one and asked for the next.
    const qlonglong served = framesServed(sim);
    QElapsedTimer recovery;
    recovery.start();
    while (framesServed(sim) < served + 2 && recovery.elapsed() < recoveryLimit + 2000)
        QTest::qWait(20);
    const qint64 recoveredMs = framesServed(sim) >= served + 2 ? recovery.elapsed() : -1;
    const qint64 watchedUntil = QDateTime::currentMSecsSinceEpoch();
    const bool runningAfterFault = client.state() == QProcess::Running;

    QVERIFY(::kill(pid_t(client.processId()), SIGTERM) == 0);
    const bool finished = client.waitForFinished(30000);
    if (!finished) {
        client.kill();
        client.waitForFinished(5000);
    }
    const int status = finished && client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    const QString trace = QString::fromLocal8Bit(client.readAllStandardError());
    const qint64 hold = longestHold(trace, faultOn, watchedUntil);
    const qint64 ownHold = longestHold(trace, paceFrom, paceTo);
    const qint64 holdLimit = pictureTimeout(viewMode) + 100 + kSchedulingMs + ownHold;

    // One line per case for scripts/fault-matrix's table.
    qInfo("fault-matrix | %s | %d | %lld | %lld | %lld | %lld | %d", qPrintable(fault), viewMode, recoveredMs,
          recoveryLimit, hold, holdLimit, status);

    QVERIFY2(runningThroughFault && runningAfterFault, qPrintable(trace.right(3000)));
    QVERIFY2(
        recoveredMs >= 0 && recoveredMs <= recoveryLimit,
        qPrintable(
            QStringLiteral("frames again after %1 ms (fault off at %2)").arg(recoveredMs).arg(faultOff)));
    QVERIFY2(hold < holdLimit, qPrintable(QStringLiteral("event loop held %1 ms").arg(hold)));
    QVERIFY2(status == 0, qPrintable(trace.right(3000)));
    QVERIFY(!sim.exchange("sim.state").contains("video=1"));
}

void TestFaultMatrix::captureEndsHonestlyUnderFault_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("viewMode");
    const bool full = qgetenv("KESTRANE_FAULT_MATRIX") == "full";
    const int modes = int(std::size(kCaptureModes));
    for (int f = 0; f < kFaults.size(); ++f) {
        for (int m = 0; m < modes; ++m) {
            // The test command takes every third fault, in rotating capture modes.
            if (!full && (f % 3 != 0 || m != (f / 3) % modes))
                continue;
            QTest::addRow("capture: %s in %s", qPrintable(kFaults[f]), kCaptureModes[m].name)
                << kFaults[f] << kCaptureModes[m].index;
        }
    }
}

// A headless capture while the camera misbehaves for two seconds: it either writes all its
// pictures, or ends with status 1 saying why and how many it wrote; in both cases every file
// it leaves is whole.
void TestFaultMatrix::captureEndsHonestlyUnderFault()
{
    QFETCH(QString, fault);
    QFETCH(int, viewMode);
    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    QTemporaryDir out;
    const QDir dir(out.path());
    constexpr int kPictures = 40;

    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    client.setProcessEnvironment(environment);
    client.start(QStringLiteral(KESTRANE_CLIENT_PATH),
                 {QStringLiteral("--ip"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                  QString::number(sim.port()), QStringLiteral("--load-default"),
                  QStringLiteral("--view-mode"), QString::number(viewMode), QStringLiteral("--capture"),
                  QString::number(kPictures), QStringLiteral("--log-path"), out.path(),
                  QStringLiteral("--log-name"), QStringLiteral("cap")});
    QVERIFY(client.waitForStarted(10000));
    // The fault comes once the run has written something besides its report.
    QTRY_VERIFY_WITH_TIMEOUT(
        dir.entryList({QStringLiteral("cap_*.png"), QStringLiteral("cap_*.bin")}).size() > 0 ||
            client.state() == QProcess::NotRunning,
        120000);
    QVERIFY(sim.exchange("sim.fault " + fault.toLatin1()).startsWith("OK"));
    QTest::qWait(kFaultMs);
    QTRY_VERIFY_WITH_TIMEOUT(sim.exchange("sim.fault none", 500).startsWith("OK"), 3000);
    // The run may have ended during the fault already.
    const bool finished = client.state() == QProcess::NotRunning || client.waitForFinished(180000);
    if (!finished) {
        client.kill();
        client.waitForFinished(5000);
    }
    const QString errors = QString::fromLocal8Bit(client.readAllStandardError());
    QVERIFY2(finished && client.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("%1, exit status %2: ")
                            .arg(finished ? "finished" : "still running")
                            .arg(client.exitStatus()) +
                        errors.right(3000)));
    const int status = client.exitCode();
    qInfo("fault-matrix capture | %s | %d | %d", qPrintable(fault), viewMode, status);

    int written = kPictures;
    if (status == 0) {
        QVERIFY2(errors.contains(QStringLiteral("captured %1 pictures").arg(kPictures)), qPrintable(errors));
    } else {
        QCOMPARE(status, 1);
        const QRegularExpressionMatch match =
            QRegularExpression(
                QStringLiteral("kestrane: .+ \\(wrote ([0-9]+) of %1 pictures\\)").arg(kPictures))
                .match(errors);
        QVERIFY2(match.hasMatch(), qPrintable(errors.right(3000)));
        written = match.captured(1).toInt();
    }
    if (viewMode == 8) {
        const QStringList bins = dir.entryList({QStringLiteral("cap_*.bin")});
        QCOMPARE(bins.size(), 1);
        // Five blocks of 16-bit samples of the report's size per picture.
        QFile report(dir.filePath(bins.first().chopped(4) + QStringLiteral(".txt")));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Size: +(\\d+) x (\\d+)"))
                                                 .match(QString::fromUtf8(report.readAll()));
        QVERIFY(size.hasMatch());
        const qint64 picture = 10 * size.captured(1).toLongLong() * size.captured(2).toLongLong();
        QCOMPARE(QFileInfo(dir.filePath(bins.first())).size(), written * picture);
    } else {
        const QStringList pictures = dir.entryList({QStringLiteral("cap_*.png")});
        QCOMPARE(pictures.size(), written);
        for (const QString& picture : pictures)
            QVERIFY2(!QImage(dir.filePath(picture)).isNull(), qPrintable(picture));
    }
    QVERIFY(!sim.exchange("sim.state").contains("video=1"));
}

KESTRANE_TEST_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
