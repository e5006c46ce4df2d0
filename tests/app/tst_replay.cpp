#include "app/ReplayProcess.h"
#include "config/ControllerReplay.h"
#include "frames/DataInformationSample.h"
#include "link/Replies.h"
#include "measurement/InfoDistance.h"
#include "support/ProgramRig.h"
#include "support/ProgramRun.h"
#include "support/SimulatorProcess.h"
#include "support/TestMain.h"
#include "support/TestRecording.h"
#include "views/PointCloudGeometry.h"
#include "views/WidgetDistance.h"
#include "views/WidgetPointCloud.h"
#include "views/ZelLabel.h"
#include "widgets/PlaybackBar.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <memory>

namespace {
using namespace TestRecording;
constexpr int kFrames = 4;
constexpr int kLowAmplitude = 65300;

// A raw recording of noise-free simulator frames 0, 8, 16, ... (the sphere moves across the
// picture, so every frame differs), written as the DCS + grayscale view's recorder writes it.
QString makeRecording(const QString& folder)
{
    TestRecording::Plan plan;
    plan.folder = folder;
    plan.stem = QStringLiteral("desk_20261213-101502");
    plan.frames = kFrames;
    plan.frameStep = 8;
    return TestRecording::write(plan);
}

// A port on loopback that nothing listens on: the program is offline until a recording opens.
constexpr quint16 kNobodyListens = 1;

// The program's window shown in the distance view, the recording opened in it.
bool openInDistanceView(ProgramRig& program, const QString& recording)
{
    if (!program.show())
        return false;
    program.view->selectViewMode(1);
    return program.window->openRecording(recording, QStringLiteral(KESTRANE_SIM_PATH));
}

// A fingerprint of the amplitudes of the frame shown last: the moving sphere changes them even
// where the distance picture shows it black (low amplitude), so two recorded frames can look
// alike in the distance view.
quint64 amplitudePrint(WidgetDistance* distance)
{
    int** amplitude = distance->informationSample()->amplitudeData(false);
    quint64 print = 0;
    for (int x = kX1; x <= kX2; ++x)
        for (int y = kY1; y <= kY2; ++y)
            print = print * 31 + quint64(amplitude[x][y]);
    return print;
}

bool processGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}
} // namespace

// Opening a raw recording in the client: the replay next to it, the recorded settings taken
// over, live video in the views with the playback bar, and the replay ended on close.
class TestReplayInClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordedTimeFromTheName_data();
    void recordedTimeFromTheName();
    void replayPositionReplies_data();
    void replayPositionReplies();
    void openStepSeekAndClose();
    void playsEveryRecordedFrameInOrder();
    void loggingRunWritesTheRecordedValues();
    void refusedRecordingShowsTheReplaysMessage_data();
    void refusedRecordingShowsTheReplaysMessage();

private:
    QTemporaryDir dir;
    QString recording;
    QByteArray savedTmp;
};

void TestReplayInClient::initTestCase()
{
    QVERIFY(dir.isValid());
    // The last configuration and every temporary file stay in the test's folder.
    savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("KESTRANE_NONINTERACTIVE", "1");
    recording = makeRecording(dir.filePath(QStringLiteral("recording")));
    QVERIFY(!recording.isEmpty());
}

void TestReplayInClient::recordedTimeFromTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("time");
    QTest::addRow("recorder's name") << "desk_20261213-101502-007"
                                     << "2026-12-13 10:15:02";
    QTest::addRow("name with underscores") << "a_b_20260101-000000-000"
                                           << "2026-01-01 00:00:00";
    QTest::addRow("no counter") << "desk_20261213-101502"
                                << "";
    QTest::addRow("impossible date") << "desk_20261313-101502-000"
                                     << "";
    QTest::addRow("too short") << "x-000"
                               << "";
}

void TestReplayInClient::recordedTimeFromTheName()
{
    QFETCH(QString, name);
    QFETCH(QString, time);
    QCOMPARE(PlaybackBar::recordedTime(name), time);
}

void TestReplayInClient::replayPositionReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("differs");
    QTest::addColumn<int>("next");
    QTest::addRow("full report") << QByteArray(
                                        "frame 3 of 10\nrecord a_20260101-000000-002\nskipped 1\npaused 1\n"
                                        "next 3\ndiffers roiX1 recorded 4 held 8\n")
                                 << true << 3 << 10 << "a_20260101-000000-002" << true << 1 << 3;
    QTest::addRow("frame only") << QByteArray("frame 1 of 1\n") << true << 1 << 1 << "" << false << 0 << 0;
    QTest::addRow("next wraps to the first")
        << QByteArray("frame 4 of 4\nnext 1\n") << true << 4 << 4 << "" << false << 0 << 1;
    QTest::addRow("next past the end is not known")
        << QByteArray("frame 4 of 4\nnext 5\n") << true << 4 << 4 << "" << false << 0 << 0;
    QTest::addRow("error answer") << QByteArray("ERROR expected seek N (1 to 4), pause 1|0 or step 1|-1\n")
                                  << false << 0 << 0 << "" << false << 0 << 0;
    QTest::addRow("frame past the end")
        << QByteArray("frame 5 of 4\n") << false << 0 << 0 << "" << false << 0 << 0;
    QTest::addRow("empty (no replay)") << QByteArray() << false << 0 << 0 << "" << false << 0 << 0;
    QTest::addRow("frame bytes") << QByteArray("\x01\x02\x03\x04", 4) << false << 0 << 0 << "" << false << 0
                                 << 0;
}

void TestReplayInClient::replayPositionReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, read);
    Replies::ReplayPosition position;
    QCOMPARE(Replies::replayPosition(reply, &position), read);
    if (!read)
        return;
    QTEST(position.frame, "frame");
    QTEST(position.count, "count");
    QTEST(position.record, "record");
    QTEST(position.paused, "paused");
    QTEST(position.differs.size(), "differs");
    QTEST(position.next, "next");
}

void TestReplayInClient::openStepSeekAndClose()
{
    ProgramRig program(kNobodyListens);
    WindowMain& window = *program.window;
    WidgetView* view = program.view;
    Settings* settings = program.settings();
    const QString rememberedBefore = program.startup.lastIp();
    QVERIFY2(openInDistanceView(program, recording), qPrintable(window.recordingError()));
    ReplayProcess* replay = window.replayProcess();
    QVERIFY(replay && replay->running());
    const qint64 pid = replay->processId();
    // The recording's settings are the client's now: what it asks for is what was recorded.
    QCOMPARE(settings->integrationTime()->integrationTime3D(), 700);
    QCOMPARE(settings->modulation()->currentFrequencyHz(), 10000000);
    QCOMPARE(settings->roi()->x1(), kX1);
    QCOMPARE(settings->roi()->y2(), kY2);
    QCOMPARE(program.startup.lastIp(), rememberedBefore);

    PlaybackBar* bar = window.playbackBar();
    QVERIFY(bar && bar->isVisible());
    // Live video in the distance view, with complete frames of the recording.
    WidgetDistance* distance = view->distanceView();
    QSignalSpy shown(view, &WidgetView::pictureShown);
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 3, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(bar->frameText().endsWith(QStringLiteral(" of 4")), 5000);
    QVERIFY(!distance->displayed().isNull());
    QCOMPARE(bar->timeText(), QStringLiteral("2026-12-13 10:15:02"));

    // Paused: the same frame again and again; each step shows the next one.
    bar->findChild<QToolButton*>(QStringLiteral("tbPlay"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(bar->paused(), 5000);
    ControllerReplay* controls = window.replayController();
    QVERIFY(controls->position().differs.isEmpty());
    shown.clear();
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 2, 10000);
    const int pausedAt = controls->position().frame;
    const QImage pausedImage = distance->displayed().copy();
    const quint64 pausedPrint = amplitudePrint(distance);
    shown.clear();
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 2, 10000);
    QCOMPARE(distance->displayed(), pausedImage);

    bar->findChild<QToolButton*>(QStringLiteral("tbForward"))->click();
    const int next = pausedAt % kFrames + 1;
    QTRY_COMPARE_WITH_TIMEOUT(controls->position().frame, next, 5000);
    QCOMPARE(bar->frameText(), QStringLiteral("frame %1 of 4").arg(next));
    // A frame asked for before the step may still arrive; the stepped-to one follows it.
    QTRY_VERIFY_WITH_TIMEOUT(amplitudePrint(distance) != pausedPrint, 10000);

    // Seeking back to where it was paused shows that frame again, also with video stopped.
    view->on_pbGetVideo_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!settings->running(), 5000);
    QTest::qWait(300);
    emit bar->seekRequested(pausedAt);
    QTRY_COMPARE_WITH_TIMEOUT(controls->position().frame, pausedAt, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(distance->displayed(), pausedImage, 10000);
    QCOMPARE(bar->sliderPosition(), pausedAt);

    // The point cloud of the recording.
    view->selectViewMode(5);
    shown.clear();
    view->on_pbGetPicture_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 1, 20000);
    const PointCloudGeometry& cloud = view->pointCloudView()->cloud();
    QCOMPARE(cloud.width(), kX2 - kX1 + 1);
    QCOMPARE(cloud.height(), kY2 - kY1 + 1);
    // A frame asked for before the switch may still be shown first, by the distance view.
    auto pointsWithDistance = [&cloud] {
        int count = 0;
        for (int row = 0; row < cloud.height(); ++row)
            for (int column = 0; column < cloud.width(); ++column)
                count += cloud.distance(column, row) > 0;
        return count;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(pointsWithDistance() > cloud.width() * cloud.height() / 2,
                              qPrintable(QString::number(pointsWithDistance())), 10000);

    // Closing ends the replay process and reconnects nothing.
    bar->findChild<QToolButton*>(QStringLiteral("tbClose"))->click();
    QVERIFY(!window.replayProcess());
    QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), 5000);
    QVERIFY(!bar->isVisible());
    QVERIFY(!settings->running());
    QCOMPARE(program.startup.lastIp(), rememberedBefore);
}

void TestReplayInClient::playsEveryRecordedFrameInOrder()
{
    ProgramRig program(kNobodyListens);
    WindowMain& window = *program.window;
    WidgetView* view = program.view;
    QVERIFY2(openInDistanceView(program, recording), qPrintable(window.recordingError()));
    PlaybackBar* bar = window.playbackBar();
    WidgetDistance* distance = view->distanceView();

    // Every frame shown, with the bar's label at that moment and a fingerprint of its
    // amplitudes (the moving sphere changes them even where its distance is not shown).
    // Playing for longer than any periodic exchange would take: none may cost a frame.
    QStringList labels;
    QVector<quint64> prints;
    QObject receiver;
    connect(view, &WidgetView::pictureShown, &receiver, [&] {
        labels.append(bar->frameText());
        prints.append(amplitudePrint(distance));
    });
    QElapsedTimer playing;
    playing.start();
    QTRY_VERIFY_WITH_TIMEOUT(prints.size() >= 3 * kFrames + 2 && playing.elapsed() > 2500, 60000);
    receiver.disconnect();

    // The N-th frame shown is recorded frame N (looping): labelled so, and the same amplitudes
    // each time round, where the recorded frames all differ.
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(labels.at(i), QStringLiteral("frame %1 of %2").arg(i % kFrames + 1).arg(kFrames));
    for (int i = 0; i < kFrames; ++i)
        for (int j = i + 1; j < kFrames; ++j)
            QVERIFY2(prints.at(i) != prints.at(j),
                     qPrintable(QStringLiteral("frames %1 and %2").arg(i + 1).arg(j + 1)));
    for (int i = kFrames; i < prints.size(); ++i)
        QVERIFY2(prints.at(i) == prints.at(i - kFrames),
                 qPrintable(QStringLiteral("shown frame %1").arg(i + 1)));
    QCOMPARE(bar->timeText(), QStringLiteral("2026-12-13 10:15:02"));

    // The pixel window reads the recording's distances at the hovered pixel.
    view->findChild<QCheckBox*>(QStringLiteral("cbPixelInfo"))->click();
    QVERIFY(distance->pixelInfo()->isVisible());
    emit distance->imageLabel()->mouseHover(distance->imageLabel()->width() / 2,
                                            distance->imageLabel()->height() / 2);
    QTRY_VERIFY_WITH_TIMEOUT(distance->pixelInfo()->distanceStatistics().count() >= 2, 20000);
    const StatisticsBuffer& values = distance->pixelInfo()->distanceStatistics();
    QVERIFY2(values.at(values.count() - 1) > 0, qPrintable(QString::number(values.at(values.count() - 1))));
    QVERIFY(distance->pixelInfo()->amplitudeStatistics().at(0) > 0);
    distance->pixelInfo()->close();
    window.closeRecording();
}

// A logging run of the distance view on a recording, as a script starts it: the tables hold
// the distances the replay computes from the recorded frames, one picture per recorded frame.
void TestReplayInClient::loggingRunWritesTheRecordedValues()
{
    const QString out = dir.filePath(QStringLiteral("logging"));
    QDir().mkpath(out);
    const ProgramRun client = runProgram(QStringLiteral(KESTRANE_CLIENT_PATH),
                                         {"--replay", recording, "--load-default", "--view-mode", "1",
                                          "--capture", "3", "--log-path", out, "--log-name", "desk"});
    QVERIFY2(client.exitCode == 0, qPrintable(client.errors));

    const QStringList reports = QDir(out).entryList({QStringLiteral("desk_*.txt")});
    QCOMPARE(reports.size(), 1);
    const QString stem = out + QLatin1Char('/') + reports.first().chopped(4);
    QFile report(stem + QStringLiteral(".txt"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    QVERIFY2(text.contains(QStringLiteral("distance unfiltered\n")), qPrintable(text));
    const bool millimetres = text.contains(QRegularExpression(QStringLiteral("Unit: +mm")));
    const int blocks = text.count(QStringLiteral("distance unfiltered\n")) +
                       text.count(QStringLiteral("\namplitude\n")) +
                       text.count(QStringLiteral("distance filtered\n"));
    QFile csv(stem + QStringLiteral(".csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = csv.readAll().split('\n');
    lines.removeLast();
    const int height = kY2 - kY1 + 1;
    const int width = kX2 - kX1 + 1;
    QCOMPARE(lines.size(), 3 * blocks * height);

    // The replay's own distance frames of recorded frames 1 to 3 (10 MHz: a 15,000 mm range, as
    // the client converts it).
    SimulatorProcess replay({"--replay", recording});
    QVERIFY2(replay.isRunning(), qPrintable(replay.errorString()));
    const double rangeMm = 15000.0;
    for (int picture = 0; picture < 3; ++picture) {
        replay.exchange("getDistanceAndAmplitudeSorted");
        const QByteArray frame = replay.exchange("sim.lastFrame");
        const qint32 columns = qFromLittleEndian<qint32>(frame.constData() + 4);
        int matching = 0;
        int valid = 0;
        QString examples;
        for (int y = 0; y < height; ++y) {
            const QList<QByteArray> cells = lines.at((picture * blocks) * height + y).split(',');
            QCOMPARE(cells.size(), width);
            for (int x = 0; x < width; ++x) {
                const qint64 at = 12 + 4 * ((qint64(kY1 + y) * columns) + kX1 + x);
                const int word = qFromLittleEndian<qint32>(frame.constData() + at);
                const int written = cells.at(x).toInt();
                // A pixel the client's own amplitude threshold marks carries its code.
                if (word >= 30000 || written == kLowAmplitude)
                    continue;
                ++valid;
                const int expected = millimetres ? int(std::trunc(word * rangeMm / 30000.0)) : word;
                if (qAbs(written - expected) <= 1)
                    ++matching;
                else if (examples.size() < 200)
                    examples += QStringLiteral(" %1/%2").arg(QString::fromLatin1(cells.at(x))).arg(expected);
            }
        }
        QVERIFY2(valid > width * height / 20 && matching >= valid - valid / 100,
                 qPrintable(QStringLiteral("picture %1: %2 of %3 (%4)")
                                .arg(picture + 1)
                                .arg(matching)
                                .arg(valid)
                                .arg(examples)));
    }
}

void TestReplayInClient::refusedRecordingShowsTheReplaysMessage_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QString>("simulator");
    QTest::addColumn<QString>("message");
    QTest::addRow("index naming a file outside its folder")
        << QByteArray("../x\n") << QStringLiteral(KESTRANE_SIM_PATH) << "outside the recording's folder";
    QTest::addRow("empty index") << QByteArray() << QStringLiteral(KESTRANE_SIM_PATH) << "names no frame";
    QTest::addRow("no simulator") << QByteArray("x\n") << dir.filePath(QStringLiteral("no-such-sim"))
                                  << "Cannot start the simulator";
}

void TestReplayInClient::refusedRecordingShowsTheReplaysMessage()
{
    QFETCH(QByteArray, index);
    QFETCH(QString, simulator);
    QFETCH(QString, message);
    const QString file = dir.filePath(QStringLiteral("broken/broken.idx"));
    QDir().mkpath(dir.filePath(QStringLiteral("broken")));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(index);
    out.close();

    ProgramRig program(kNobodyListens);
    WindowMain& window = *program.window;
    QVERIFY(!window.openRecording(file, simulator));
    QVERIFY2(window.recordingError().contains(message), qPrintable(window.recordingError()));
    QVERIFY(!window.replayProcess());
    QVERIFY(!window.playbackBar());
}

KESTRANE_TEST_MAIN(TestReplayInClient)
#include "tst_replay.moc"
