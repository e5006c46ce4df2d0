/*
 * Runs the simulator as a separate process that replays a recording written by TestRecording, then
 * drives it with text commands. The tests check which recorded frame each request serves, that the
 * sent words decode to the recorded ones, and that replayed distances match the live scene. Helper
 * functions parse the sim.replay reply to find the current and the next frame. A broken recording
 * must end the program with exit code 2 and a message. A record, replay and record round trip
 * through the client must reproduce the sample files byte for byte. truth is indexed by frame
 * position minus one.
 */
#include "support/ProgramRun.h"
#include "support/SimulatorProcess.h"
#include "support/TestMain.h"
#include "support/TestRecording.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

// zmu-sim --replay: a raw recording of the DCS + grayscale view served as a camera.
class TestReplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void servesTheRecordedFrames_data();
    void servesTheRecordedFrames();
    void distanceAgreesWithTheScene();
    void clientSettingsThatDifferAreListed();
    void realtimeFollowsTheRecordedPace();
    void brokenRecordingsAreRefused_data();
    void brokenRecordingsAreRefused();
    void brokenFrameInTheMiddleIsSkipped();
    void recordReplayRecordIsByteExact();

private:
    QString makeRecording(const QString& name, int frames);

    // One temporary folder serves the whole test case; each test writes its recording into its own
    // subfolder by name.
    QTemporaryDir dir;
    // Sensor-coordinate truth of each recorded frame: 5 images of 328 x 252 words.
    QVector<QVector<qint32>> truth;
};

namespace {
using namespace TestRecording;

QString replyText(SimulatorProcess& sim, const QByteArray& command)
{
    return QString::fromLatin1(sim.exchange(command)).trimmed();
}

// Reads the number after "frame" at the start of the reply, which is the frame last served; a
// reply that does not match gives an empty capture, and so 0.
int framePosition(SimulatorProcess& sim)
{
    const QRegularExpression pattern(QStringLiteral("^frame (\\d+) of (\\d+)"));
    return pattern.match(replyText(sim, "sim.replay")).captured(1).toInt();
}

// The frame the next frame request serves, as "sim.replay" tells it.
int nextPosition(SimulatorProcess& sim)
{
    // The "next" line may end the trimmed reply or be followed by more lines, so the pattern
    // accepts either ending.
    const QRegularExpression pattern(QStringLiteral("\nnext (\\d+)(\n|$)"));
    return pattern.match(replyText(sim, "sim.replay")).captured(1).toInt();
}

// Each non-empty line of the index names one record; an unreadable index gives an empty list, so
// the size checks fail before any record is opened.
QStringList recordNames(const QString& indexFile)
{
    QFile index(indexFile);
    if (!index.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(index.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns an empty string when the folder holds no .idx file or more than one, so callers can test
// for a single recording.
QString onlyIndex(const QString& folder)
{
    const QStringList found = QDir(folder).entryList({QStringLiteral("*.idx")}, QDir::Files);
    return found.size() == 1 ? folder + QLatin1Char('/') + found.first() : QString();
}
} // namespace

void TestReplay::initTestCase()
{
    QVERIFY(dir.isValid());
}

// A recording of noise-free simulator frames 0, 40, 80, ... (the sphere moves, so the frames
// differ), with the truth of each frame kept for comparison.
QString TestReplay::makeRecording(const QString& name, int frames)
{
    // frameStep 40 matches the "sim.frame 40 * f" that distanceAgreesWithTheScene asks the live
    // scene for.
    TestRecording::Plan plan;
    plan.folder = dir.filePath(name);
    plan.frames = frames;
    plan.frameStep = 40;
    // Returns the index path; callers treat an empty path as failure.
    return TestRecording::write(plan, &truth);
}

void TestReplay::servesTheRecordedFrames_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QList<int>>("served");

    // Positions are one-based; with four recorded frames, a fifth get wraps to 1, unless --no-loop
    // keeps serving 4.
    const QStringList fiveFrames{"get", "get", "get", "get", "get"};
    QTest::addRow("in order, then again from the first")
        << QStringList() << fiveFrames << QList<int>{1, 2, 3, 4, 1};
    QTest::addRow("without looping the last stays")
        << QStringList{"--no-loop"} << fiveFrames << QList<int>{1, 2, 3, 4, 4};
    // While paused, each get repeats the current frame; after unpausing, the next get moves on,
    // giving 1, 2, 2, 2, 3.
    QTest::addRow("paused: the same frame again")
        << QStringList() << QStringList{"get", "get", "pause 1", "get", "get", "pause 0", "get"}
        << QList<int>{1, 2, 2, 2, 3};
    QTest::addRow("seek serves that frame next")
        << QStringList() << QStringList{"get", "seek 3", "get", "get"} << QList<int>{1, 3, 4};
    // Trace: get serves 1, pause, step 1 moves to 2, two gets serve 2, step -1 moves back, and get
    // serves 1.
    QTest::addRow("step while paused")
        << QStringList() << QStringList{"get", "pause 1", "step 1", "get", "get", "step -1", "get"}
        << QList<int>{1, 2, 2, 1};
    // step -1 before anything is served wraps to frame 4.
    QTest::addRow("step back from the first wraps to the last")
        << QStringList() << QStringList{"step -1", "get"} << QList<int>{4};
    // Distance is made ahead for the next frame: it must equal distance made on request, and
    // another command in between must still get its own frame.
    QTest::addRow("distance made ahead equals distance made on request")
        << QStringList()
        << QStringList{"distance", "distance", "seek 2", "distance", "distance", "get", "distance"}
        << QList<int>{1, 2, 2, 3, 4, 1};
    // Pausing after the first distance repeats frame 1; playing on then continues with 2 and 3.
    QTest::addRow("distance paused, then playing on")
        << QStringList() << QStringList{"distance", "pause 1", "distance", "pause 0", "distance", "distance"}
        << QList<int>{1, 1, 2, 3};
}

void TestReplay::servesTheRecordedFrames()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, actions);
    QFETCH(QList<int>, served);
    const QString index = makeRecording(QStringLiteral("controls"), 4);
    QVERIFY(!index.isEmpty());
    SimulatorProcess sim(QStringList{"--replay", index} + options);
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));

    QList<int> got;
    QMap<int, QByteArray> distances;
    for (const QString& action : actions) {
        const bool distance = action == QLatin1String("distance");
        // Control actions go to sim.replay as subcommands and must be answered with a "frame "
        // reply; they serve no frame, so they add nothing to got.
        if (action != QLatin1String("get") && !distance) {
            QVERIFY2(replyText(sim, "sim.replay " + action.toLatin1()).startsWith(QLatin1String("frame ")),
                     qPrintable(action));
            continue;
        }
        // The replay says beforehand which frame it serves.
        const int next = nextPosition(sim);
        if (distance) {
            const QByteArray reply = sim.exchange("getDistanceAndAmplitudeSorted");
            // Two images, distance and amplitude, of 320 x 240 two-byte values each.
            QCOMPARE(reply.size(), 2 * 2 * 320 * 240);
            const int position = framePosition(sim);
            got.append(position);
            QCOMPARE(position, next);
            // A frame served more than once, whether its distance was made ahead or on request,
            // must give the same bytes each time.
            if (distances.contains(position))
                QVERIFY2(distances.value(position) == reply, qPrintable(QString::number(position)));
            distances.insert(position, reply);
            continue;
        }
        // Five images of 320 x 240 two-byte values make up the DCS and grayscale view.
        QCOMPARE(sim.exchange("getDCSTOFAndGrayscaleSorted").size(), 2 * 5 * 320 * 240);
        const int position = framePosition(sim);
        got.append(position);
        QCOMPARE(position, next);
        // What goes out decodes to exactly the recorded words.
        QVERIFY(position >= 1 && position <= truth.size());
        // sim.lastFrame reports the sent frame's words at sensor size, and they must equal the
        // recorded truth for that position.
        QVERIFY(sim.report("sim.lastFrame").values == truth.at(position - 1));
    }
    QCOMPARE(got, served);
    // Only four frames exist, so a seek to 5 is refused.
    QVERIFY(replyText(sim, "sim.replay seek 5").startsWith(QLatin1String("ERROR")));
    // The status names the record being served by the recording's file-name prefix.
    QVERIFY(replyText(sim, "sim.replay").contains(QLatin1String("record rec_20260101-000000-")));
}

void TestReplay::distanceAgreesWithTheScene()
{
    const QString index = makeRecording(QStringLiteral("distance"), 2);
    QVERIFY(!index.isEmpty());
    SimulatorProcess replay({"--replay", index});
    SimulatorProcess scene({"--no-noise"});
    QVERIFY(replay.isRunning() && scene.isRunning());
    // Gives the live scene the piDelay=1 setting that the replay takes from its recording, so both
    // processes run with the same setting.
    scene.exchange("enablePiDelay 1");
    for (int f = 0; f < 2; ++f) {
        // Replay positions are one-based, while recorded frame f came from scene frame 40 * f.
        replay.exchange("sim.replay seek " + QByteArray::number(f + 1));
        replay.exchange("getDistanceAndAmplitudeSorted");
        scene.exchange("sim.frame " + QByteArray::number(40 * f));
        scene.exchange("getDistanceAndAmplitudeSorted");
        const QVector<qint32> got = replay.report("sim.lastFrame").values;
        const QVector<qint32> want = scene.report("sim.lastFrame").values;
        QCOMPARE(got.size(), want.size());
        const int cells = kColumns * kRows;
        int compared = 0;
        for (int cell = 0; cell < cells; ++cell) {
            const int distance = want[cell];
            const int amplitude = want[cells + cell];
            // Only cells with a distance inside one period and an amplitude between 40 and 2000
            // are compared.
            if (distance < 0 || distance >= 30000 || amplitude < 40 || amplitude > 2000)
                continue;
            ++compared;
            // One LSB of rounding in each sample turns the phase by about 1 / amplitude.
            const double tolerance = 30000.0 / (2 * M_PI) * 1.5 / amplitude + 3;
            int difference = std::abs(got[cell] - distance);
            // Distance wraps at 30000, so 29990 against 10 counts as a difference of 20.
            difference = std::min(difference, 30000 - difference);
            QVERIFY2(
                difference <= tolerance,
                qPrintable(QStringLiteral("cell %1: %2 against %3").arg(cell).arg(got[cell]).arg(distance)));
            QVERIFY2(std::abs(got[cells + cell] - amplitude) <= 2, qPrintable(QString::number(cell)));
        }
        // More than 10000 cells must pass the filter, so the test cannot pass by skipping almost
        // every cell.
        QVERIFY2(compared > 10000, qPrintable(QString::number(compared)));
    }
}

void TestReplay::clientSettingsThatDifferAreListed()
{
    const QString index = makeRecording(QStringLiteral("differs"), 1);
    SimulatorProcess sim({"--replay", index});
    QVERIFY(sim.isRunning());
    const QString state = replyText(sim, "sim.state");
    // At start, the replay holds the recorded client settings, so nothing is listed as differing
    // yet.
    QVERIFY(state.contains(QLatin1String("piDelay=1")));
    QVERIFY(!replyText(sim, "sim.replay").contains(QLatin1String("differs")));
    // setROI answers with two zero bytes; moving the first column to 8 makes the held setting
    // differ from the recorded 4, and sim.replay then lists it.
    QCOMPARE(sim.exchange("setROI 8 323 6 125"), QByteArray("\0\0", 2));
    QVERIFY(replyText(sim, "sim.state").contains(QLatin1String("roiX1=8")));
    QVERIFY(replyText(sim, "sim.replay").contains(QLatin1String("differs roiX1 recorded 4 held 8")));
    // The frame keeps the recording's geometry.
    QCOMPARE(sim.exchange("getDCSTOFAndGrayscaleSorted").size(), 2 * 5 * 320 * 240);
    // The recorded frequency is offered and selected.
    const QByteArray frequencies = sim.exchange("getModulationFrequencies");
    // 32 bytes make eight four-byte values; the second one, at byte offset 4, is the recorded
    // 10000.
    QCOMPARE(frequencies.size(), 32);
    QCOMPARE(qFromLittleEndian<qint32>(frequencies.constData() + 4), 10000);
}

// Four frames named after one second: a quarter of a second each.
void TestReplay::realtimeFollowsTheRecordedPace()
{
    // Two requests must take at least 480 ms, slightly under two quarter-second intervals.
    const QString index = makeRecording(QStringLiteral("pace"), 4);
    SimulatorProcess sim({"--replay", index, "--realtime"});
    QVERIFY(sim.isRunning());
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 2; ++i)
        QCOMPARE(sim.exchange("getDCSTOFAndGrayscaleSorted").size(), 2 * 5 * 320 * 240);
    QVERIFY2(clock.elapsed() >= 480, qPrintable(QString::number(clock.elapsed())));
}

void TestReplay::brokenRecordingsAreRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");

    // Each row names a kind of damage done to a fresh two-frame recording, and a piece of the
    // error text that damage must produce.
    QTest::addRow("short sample file") << "short"
                                       << "holds 100 bytes";
    QTest::addRow("missing key file") << "nokeys"
                                      << "cannot read the key file";
    QTest::addRow("name outside the folder") << "escape"
                                             << "outside the recording's folder: ../x";
    QTest::addRow("key file of another size") << "contradicts"
                                              << "contradicts its region";
    QTest::addRow("empty index") << "empty"
                                 << "names no frame";
}

void TestReplay::brokenRecordingsAreRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    const QString index = makeRecording(QStringLiteral("broken-") + damage, 2);
    QVERIFY(!index.isEmpty());
    // The first record's files share this base name; the .bin file holds the samples and the .txt
    // file holds the keys.
    const QString first = QFileInfo(index).absolutePath() + QStringLiteral("/rec_20260101-000000-000");
    if (damage == QLatin1String("short")) {
        QFile bin(first + QStringLiteral(".bin"));
        QVERIFY(bin.resize(100));
    } else if (damage == QLatin1String("nokeys")) {
        QVERIFY(QFile::remove(first + QStringLiteral(".txt")));
    } else {
        // "escape" and "empty" rewrite the index, and "contradicts" rewrites the first key file;
        // truncation alone leaves the "empty" index with no lines.
        QFile file(damage == QLatin1String("contradicts") ? first + QStringLiteral(".txt") : index);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (damage == QLatin1String("escape"))
            file.write("rec_20260101-000000-000\n../x\n");
        else if (damage == QLatin1String("contradicts"))
            file.write(keyFile(100));
    }
    // Runs the program to completion rather than as a served process, since a refused recording
    // must end it; --port 0 asks for an ephemeral port.
    const ProgramRun outcome =
        runProgram(QStringLiteral(KESTRANE_SIM_PATH), {"--replay", index, "--port", "0"});
    QCOMPARE(outcome.exitCode, 2);
    QVERIFY2(outcome.errors.contains(message), qPrintable(outcome.errors));
}

void TestReplay::brokenFrameInTheMiddleIsSkipped()
{
    const QString index = makeRecording(QStringLiteral("middle"), 3);
    QVERIFY(!index.isEmpty());
    // Cutting the second record to 1000 bytes breaks it, while the first and third stay intact.
    QFile bin(QFileInfo(index).absolutePath() + QStringLiteral("/rec_20260101-000000-001.bin"));
    QVERIFY(bin.resize(1000));
    SimulatorProcess sim({"--replay", index});
    QVERIFY(sim.isRunning());
    QList<int> served;
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(sim.exchange("getDCSTOFAndGrayscaleSorted").size(), 2 * 5 * 320 * 240);
        served.append(framePosition(sim));
    }
    // The broken second record is skipped, so only positions 1 and 3 are served, and the replay
    // wraps between them.
    QCOMPARE(served, (QList<int>{1, 3, 1, 3}));
    QVERIFY(replyText(sim, "sim.replay").contains(QLatin1String("skipped 1")));
}

// The client records from the simulator, the replay serves that recording, the client records
// the replay: the second recording's sample files equal the first's, byte for byte.
void TestReplay::recordReplayRecordIsByteExact()
{
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString first = dir.filePath(QStringLiteral("first"));
    const QString second = dir.filePath(QStringLiteral("second"));
    QDir().mkpath(first);
    QDir().mkpath(second);
    constexpr int frames = 3;
    // The client's headless recording of `frames` frames from the camera on `port`.
    auto record = [&](quint16 port, const QString& folder, const QString& name) {
        return runProgram(QStringLiteral(KESTRANE_CLIENT_PATH),
                          {"--ip", "127.0.0.1", "--port", QString::number(port), "--load-default", "--record",
                           QString::number(frames), "--log-path", folder, "--log-name", name},
                          home);
    };
    {
        // No camera: nothing recorded, the reason on standard error.
        quint16 closedPort = 0;
        {
            // The simulator is created and destroyed inside this scope, which leaves a port that
            // nothing is expected to listen on.
            SimulatorProcess gone;
            closedPort = gone.port();
        }
        const ProgramRun refused = runProgram(QStringLiteral(KESTRANE_CLIENT_PATH),
                                              {"--ip", "127.0.0.1", "--port", QString::number(closedPort),
                                               "--record", "2", "--log-path", first},
                                              home);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.errors.contains(QLatin1String("cannot reach the camera")),
                 qPrintable(refused.errors));
        // A refused recording must leave the log folder empty; the same folder then holds the
        // first real recording.
        QVERIFY(QDir(first).entryList(QDir::Files).isEmpty());

        // A FLIM chip has no DCS + grayscale view: refused at once instead of waiting for ever.
        SimulatorProcess flim({"--chip", "zc220"});
        QVERIFY(flim.isRunning());
        const ProgramRun noView = record(flim.port(), first, QStringLiteral("flim"));
        QCOMPARE(noView.exitCode, 1);
        QVERIFY2(noView.errors.contains(QLatin1String("not available")), qPrintable(noView.errors));
    }
    {
        SimulatorProcess sim;
        QVERIFY(sim.isRunning());
        const ProgramRun outcome = record(sim.port(), first, QStringLiteral("bench"));
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.errors));
        QVERIFY2(outcome.errors.contains(QLatin1String("recorded 3 frames")), qPrintable(outcome.errors));
    }
    const QString firstIndex = onlyIndex(first);
    QVERIFY(!firstIndex.isEmpty());
    const QStringList firstNames = recordNames(firstIndex);
    QCOMPARE(firstNames.size(), frames);

    // --no-loop keeps the replay from wrapping back to its first frame while the client records.
    SimulatorProcess replay({"--replay", firstIndex, "--no-loop"});
    QVERIFY2(replay.isRunning(), qPrintable(replay.errorString()));
    const ProgramRun outcome = record(replay.port(), second, QStringLiteral("desk"));
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.errors));
    const QStringList secondNames = recordNames(onlyIndex(second));
    QCOMPARE(secondNames.size(), frames);
    for (int f = 0; f < frames; ++f) {
        QFile a(first + QLatin1Char('/') + firstNames[f] + QStringLiteral(".bin"));
        QFile b(second + QLatin1Char('/') + secondNames[f] + QStringLiteral(".bin"));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // 768000 bytes is five images of 320 x 240 two-byte values, the same size as a served
        // frame.
        QCOMPARE(a.size(), qint64(768000));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(QStringLiteral("frame %1 differs").arg(f + 1)));
    }
}

KESTRANE_TEST_MAIN(TestReplay)
#include "tst_replay.moc"
