/*
 * Runs the built client as a separate process against a SimulatorProcess and checks its headless
 * capture from outside: exit code, standard error and the files left in a temporary log directory.
 * run() waits for the process to finish. start() launches it through bash under a file-size limit
 * and hands it back still running, so a test can wait for its first picture with waitForFile, then
 * terminate it or stop the simulator's replies. Sample files are read with wordAt and the report's
 * ROI with roiOfReport, so sizes and values are checked against the frame the simulator reports.
 */
#include "support/SimulatorProcess.h"
#include "support/TestMain.h"

#include <QDataStream>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

// The built program's headless capture, started as a script would start it.
class TestCapture : public QObject
{
    Q_OBJECT

private slots:
    void capturesThePicturesAndExits_data();
    void capturesThePicturesAndExits();
    void unreachableCameraExitsWithOne();
    void captureEndsHonestly_data();
    void captureEndsHonestly();

private:
    // Returns the exit code of a normal exit, or -1 for a crash or for a run still going after 120
    // s, which is then killed. errors receives standard error only when the run ends by itself.
    int run(const QStringList& arguments, QString* errors);
    // The program under a file-size limit (KiB, 0 for none), started and left running.
    std::unique_ptr<QProcess> start(const QStringList& arguments, int fileLimitKiB);

    // One directory for the whole test object, so configuration written by one run is seen by the
    // next.
    QTemporaryDir home;
};

int TestCapture::run(const QStringList& arguments, QString* errors)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The well-known variables for configuration and temporary files point into home for every
    // launch.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KESTRANE_CLIENT_PATH), arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    *errors = QString::fromLocal8Bit(process.readAllStandardError());
    // A crash reads as -1, which no expected exit code equals.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Modes 1, 2 and 8, with the word each is expected to show on the report's Mode line.
void TestCapture::capturesThePicturesAndExits_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("modeWord");

    QTest::addRow("distance") << 1 << "distance";
    QTest::addRow("amplitude") << 2 << "amplitude";
    QTest::addRow("DCS + grayscale") << 8 << "DCS + Grayscale";
}

namespace {

// The signed 16-bit big-endian word `index` of a sample file.
int wordAt(const QByteArray& bytes, int index)
{
    // Joins the high and low byte, then reinterprets the 16 bits as signed: bytes 0xFF 0xFE give
    // 0xFFFE, which is -2.
    return qint16(quint16(quint8(bytes[2 * index]) << 8 | quint8(bytes[2 * index + 1])));
}

// The field order x1, x2, y1, y2 is the order roiOfReport's brace list fills.
struct Roi
{
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

Roi roiOfReport(const QString& report)
{
    // Takes the digits after a label and one or more spaces. A label the report lacks gives an
    // empty capture and so 0.
    auto number = [&](const char* label) {
        const QRegularExpression line(QLatin1String(label) + QStringLiteral(" +(\\d+)"));
        return line.match(report).captured(1).toInt();
    };
    return {number("Top left X:"), number("Bottom right X:"), number("Top left Y:"),
            number("Bottom right Y:")};
}

} // namespace

void TestCapture::capturesThePicturesAndExits()
{
    QFETCH(int, mode);
    QFETCH(QString, modeWord);

    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    QTemporaryDir out;
    QString errors;
    const int code =
        run({"--ip", "127.0.0.1", "--port", QString::number(sim.port()), "--load-default", "--view-mode",
             QString::number(mode), "--capture", "3", "--log-path", out.path(), "--log-name", "cap"},
            &errors);
    // Standard error is shown when the run fails.
    QVERIFY2(code == 0, qPrintable(errors));

    // Exactly one report named after the --log-name value. Its name without ".txt" is the stem
    // shared by the run's other files.
    const QStringList reports = QDir(out.path()).entryList({QStringLiteral("cap_*.txt")});
    QCOMPARE(reports.size(), 1);
    const QString stem = out.filePath(reports.first().chopped(4));
    QFile report(stem + QStringLiteral(".txt"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    // The labels are padded to one column, so the spacing is part of the expected text.
    QVERIFY(text.startsWith(QStringLiteral("Number of samples:       3\n")));
    QVERIFY(text.contains(QStringLiteral("Mode:                    ") + modeWord + QLatin1Char('\n')));

    if (mode == 8) {
        // Five sample blocks per picture and nothing else; the last picture's blocks are the
        // frame the simulator served last (bad pixels aside, which the view replaces).
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);
        QFile bin(stem + QStringLiteral(".bin"));
        QVERIFY(bin.open(QIODevice::ReadOnly));
        const QByteArray bytes = bin.readAll();
        const Roi roi = roiOfReport(text);
        const int width = roi.x2 - roi.x1 + 1;
        const int height = roi.y2 - roi.y1 + 1;
        const int block = width * height;
        // Three pictures of five blocks, with one two-byte word per ROI pixel. A 4 x 3 ROI gives
        // 12 words per block and 3 x 5 x 2 x 12 = 360 bytes.
        QCOMPARE(bytes.size(), 3 * 5 * 2 * block);
        // The frame report's images: the samples in use, the grayscale image, then the zero level.
        QByteArray report = sim.exchange("sim.lastFrame");
        QDataStream stream(report);
        stream.setByteOrder(QDataStream::LittleEndian);
        qint32 images = 0, columns = 0, rows = 0;
        stream >> images >> columns >> rows;
        QCOMPARE(images, 5);
        int differing = 0;
        for (int part = 0; part < 5; ++part) {
            for (int y = roi.y1; y <= roi.y2; ++y) {
                for (int x = roi.x1; x <= roi.x2; ++x) {
                    // After a 12-byte header of three little-endian int32 counts (images, columns,
                    // rows), the frame holds int32 values image by image and row by row at full
                    // column width. So a ROI pixel is found by its sensor coordinates.
                    const int offset = 12 + 4 * ((part * rows + y) * columns + x);
                    const qint32 truth = qFromLittleEndian<qint32>(report.constData() + offset);
                    // Pictures 1 and 2 take words 0 to 10 x block - 1, so block `part` of the last
                    // picture starts at word (10 + part) x block, followed by the row and column
                    // inside the ROI.
                    const int word = wordAt(bytes, (10 + part) * block + (y - roi.y1) * width + (x - roi.x1));
                    // The simulator's value is cut to 16 bits, the width of a stored word, before
                    // comparing.
                    if (word != qint16(truth))
                        ++differing;
                }
            }
        }
        // Up to 16 differing pixels per block, 80 in all, for the replaced bad pixels.
        QVERIFY2(differing <= 5 * 16, qPrintable(QString::number(differing)));
        return;
    }

    // Exactly three numbered pictures: 001 to 003 open as images, and no 004 exists.
    for (const char* picture : {"_001.png", "_002.png", "_003.png"})
        QVERIFY2(!QImage(stem + QLatin1String(picture)).isNull(), picture);
    QVERIFY(!QFile::exists(stem + QStringLiteral("_004.png")));

    // Three pictures of the ROI's rows, every line as wide as the ROI.
    const QRegularExpression size(QStringLiteral("Size: +(\\d+) x (\\d+)"));
    const auto match = size.match(text);
    QVERIFY(match.hasMatch());
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    QFile csv(stem + QStringLiteral(".csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The -1 below removes the empty element that split() leaves after a final newline.
    const QList<QByteArray> lines = csv.readAll().split('\n');
    // Counts block headings in the report. Only distance mode (1) writes one CSV block per heading
    // per picture; other modes write one block per picture. With two headings and 60 rows, mode 1
    // expects 3 x 2 x 60 = 360 lines.
    const int blocks = text.count(QStringLiteral("distance unfiltered\n")) +
                       text.count(QStringLiteral("\namplitude\n")) +
                       text.count(QStringLiteral("distance filtered\n"));
    QCOMPARE(lines.size() - 1, 3 * (mode == 1 ? blocks : 1) * height);
    // Commas plus one gives the number of values in the first line, which must equal the width on
    // the report's Size line.
    QCOMPARE(lines.first().count(',') + 1, width);
}

void TestCapture::unreachableCameraExitsWithOne()
{
    // A port nobody listens on: a simulator that has just stopped.
    quint16 port = 0;
    {
        // The port is read before the simulator is destroyed at the closing brace.
        SimulatorProcess sim;
        port = sim.port();
    }
    QTemporaryDir out;
    QString errors;
    QCOMPARE(run({"--ip", "127.0.0.1", "--port", QString::number(port), "--capture", "2", "--log-path",
                  out.path()},
                 &errors),
             1);
    QVERIFY2(errors.contains(QStringLiteral("cannot reach the camera")), qPrintable(errors));
    // The failed run leaves no file in the log directory.
    QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

std::unique_ptr<QProcess> TestCapture::start(const QStringList& arguments, int fileLimitKiB)
{
    // Not waited on: the caller follows its state, output and exit.
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    process->setProcessEnvironment(environment);
    // The limit is set by a shell that then becomes the program, so that signals reach it.
    const QString limit = fileLimitKiB > 0 ? QString::number(fileLimitKiB) : QStringLiteral("unlimited");
    // bash -c takes the script first, then the client path as $0 and the arguments as $@. exec
    // replaces the shell with the client after ulimit -f, so the limit carries over and
    // terminate() signals the client itself. A limit of 0 becomes "unlimited".
    process->start(QStringLiteral("/bin/bash"), QStringList{QStringLiteral("-c"),
                                                            QStringLiteral("ulimit -f ") + limit +
                                                                QStringLiteral(" && exec \"$0\" \"$@\""),
                                                            QStringLiteral(KESTRANE_CLIENT_PATH)} +
                                                    arguments);
    return process;
}

namespace {
// Waits until `dir` holds a file matching `pattern` (while `process` runs).
bool waitForFile(QProcess* process, const QDir& dir, const QString& pattern, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 50 ms while processing events. Returns false on timeout, or as soon as the
    // process has ended without the file appearing.
    while (clock.elapsed() < timeoutMs && process->state() != QProcess::NotRunning) {
        if (!dir.entryList({pattern}, QDir::Files).isEmpty())
            return true;
        QTest::qWait(50);
    }
    return false;
}
} // namespace

// Every way a capture can end short of its pictures: the run must say so, exit non-zero and
// leave only whole files behind.
void TestCapture::captureEndsHonestly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("fileLimitKiB");
    // What happens once the first picture is on disk: "" nothing, "term" SIGTERM, "hang" the
    // camera stops answering.
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Messages are regular expressions, hence the escaped dots and brackets. An 8 KiB limit is
    // expected to stop the first picture, and 1700 KiB of sample blocks lets two pictures through.
    // Rows with an event ask for 1000 pictures so the run is still going when the event comes.
    // --start-video must still end with 0, and view mode 9 without HDR is refused with 2.
    const QStringList amplitude{"--view-mode", "2", "--capture", "3"};
    QTest::addRow("picture onto a full disk")
        << amplitude << 8 << "" << 1
        << "Logging failed\\.?: .*/cap_[0-9_]+_001\\.png \\(wrote 0 of 3 pictures\\)";
    QTest::addRow("sample blocks onto a full disk")
        << QStringList{"--view-mode", "8", "--capture", "3"} << 1700 << "" << 1
        << "Logging failed\\.?: .*/cap_[0-9_]+\\.bin \\(wrote 2 of 3 pictures\\)";
    QTest::addRow("interrupted by SIGTERM")
        << QStringList{"--view-mode", "2", "--capture", "1000"} << 0 << "term" << 1
        << "capture interrupted: wrote [0-9]+ of 1000 pictures";
    QTest::addRow("camera stops answering")
        << QStringList{"--view-mode", "2", "--capture", "1000"} << 0 << "hang" << 1
        << "Logging failed\\.?: no reply from the camera for [0-9]+ s \\(wrote [0-9]+ of 1000 pictures\\)";
    QTest::addRow("live video asked for beside the capture")
        << (amplitude + QStringList{"--start-video"}) << 0 << "" << 0 << "captured 3 pictures to ";
    QTest::addRow("TOF HDR view without HDR")
        << QStringList{"--view-mode", "9", "--capture", "3"} << 0 << "" << 2
        << "view mode 9 is not available with this configuration \\(TOF HDR needs HDR";
}

void TestCapture::captureEndsHonestly()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, fileLimitKiB);
    QFETCH(QString, event);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    QTemporaryDir out;
    const QDir dir(out.path());
    auto process = start(QStringList{"--ip", "127.0.0.1", "--port", QString::number(sim.port()),
                                     "--load-default", "--log-path", out.path(), "--log-name", "cap"} +
                             arguments,
                         fileLimitKiB);
    // The event waits for the first picture, so it lands on a capture in progress. If no picture
    // appears, the check fails showing the client's standard error.
    if (!event.isEmpty()) {
        QVERIFY2(waitForFile(process.get(), dir, QStringLiteral("cap_*_001.png"), 120000),
                 process->readAllStandardError().constData());
        if (event == QLatin1String("term"))
            process->terminate();
        else
            sim.exchange("sim.fault hang");
    }
    // waitForFinished returns false for a process that has already exited, so the state is checked
    // first. 180 s leaves room for the hang row, which ends only when the client stops waiting for
    // replies.
    QVERIFY(process->state() == QProcess::NotRunning || process->waitForFinished(180000));
    const QString errors = QString::fromLocal8Bit(process->readAllStandardError());
    // A run killed by a signal, SIGTERM included, fails here: every ending must be a normal exit.
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QVERIFY2(process->exitCode() == exitCode, qPrintable(errors));
    QVERIFY2(QRegularExpression(message).match(errors).hasMatch(), qPrintable(errors));

    // Whatever is left is whole: every picture opens, the sample file holds whole pictures,
    // and a file the run could not write is gone.
    const int written =
        QRegularExpression(QStringLiteral("wrote ([0-9]+) of")).match(errors).captured(1).toInt();
    // written comes from "wrote N of" in standard error. Without that text, as in the successful
    // row, it reads 0, and only the picture and dot checks apply.
    const QStringList pictures = dir.entryList({QStringLiteral("cap_*.png")}, QDir::Files);
    for (const QString& picture : pictures)
        QVERIFY2(!QImage(dir.filePath(picture)).isNull(), qPrintable(picture));
    // Exact element match: in these rows "8" appears only as a view-mode value.
    if (arguments.contains(QStringLiteral("8"))) {
        const QStringList bins = dir.entryList({QStringLiteral("cap_*.bin")}, QDir::Files);
        QCOMPARE(bins.size(), 1);
        QFile report(dir.filePath(bins.first().chopped(4) + QStringLiteral(".txt")));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const Roi roi = roiOfReport(QString::fromUtf8(report.readAll()));
        const qint64 picture = 5 * 2 * qint64(roi.x2 - roi.x1 + 1) * (roi.y2 - roi.y1 + 1);
        // The .bin must hold whole pictures only: written pictures of five blocks, two bytes per
        // ROI pixel.
        QCOMPARE(QFileInfo(dir.filePath(bins.first())).size(), written * picture);
    } else if (exitCode == 1) {
        // On exit 1, exactly the reported number of pictures is on disk.
        QCOMPARE(pictures.size(), written);
    } else if (exitCode == 2) {
        // A refused view mode writes nothing at all, not even a report.
        QVERIFY(dir.entryList(QDir::Files).isEmpty());
    }
    // No file with two or more dots in its name may remain, hidden files included. The run's own
    // names, such as cap_..._001.png, have one.
    QVERIFY(dir.entryList({QStringLiteral("*.*.*")}, QDir::Files | QDir::Hidden).isEmpty());
}

KESTRANE_TEST_MAIN(TestCapture)
#include "tst_capture.moc"
