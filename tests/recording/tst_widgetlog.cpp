/*
 * Runs the logging page against a simulated camera process and checks what a recorded run leaves
 * on disk. Each test starts a SimulatorProcess and points a fresh ApplicationContext at it through
 * connectTo. It fills the page's directory, name and picture count fields, calls startLogging and
 * waits for the single runFinished signal, whose first argument is success and whose second is the
 * failure text. The data-driven run test then compares the directory listing, the ".bin" size or
 * ".csv" line count, and the report's first line with what each view mode should produce. The
 * remaining tests check how a failing run ends.
 */
#include "app/ApplicationContext.h"
#include "recording/WidgetLog.h"
#include "support/SimulatorProcess.h"
#include "support/TestMain.h"
#include "views/WidgetAmplitude.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Prepares the settings for a run against the simulator. It sets the loopback address and the
// simulator's port, and chip type 2 on both the settings and the ROI. It selects a single 10 MHz
// modulation frequency at index 0. Offset reading on resume, unlimited logging and edge detection
// are switched off, leaving the view mode index passed as mode as the setting each caller picks.
void connectTo(ApplicationContext& context, const SimulatorProcess& sim, int mode)
{
    Settings* settings = context.settings();
    settings->socket()->setIp(QStringLiteral("127.0.0.1"));
    settings->socket()->setPort(sim.port());
    settings->setChipType(2);
    settings->roi()->setChipType(2);
    settings->modulation()->addFrequency(QStringLiteral("10 MHz"), 10000000);
    settings->modulation()->setFrequencyIndex(0);
    settings->setReadOffsetOnResume(false);
    settings->setLogUnlimited(false);
    settings->setEdgeDetection(false);
    settings->setModeIndex(mode);
}

// Counts newline bytes in the whole file, so a last line without a trailing newline is not
// counted. Returns -1 when the file cannot be opened, which never matches an expected positive
// count.
int lineCount(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : -1;
}

} // namespace

class TestWidgetLog : public QObject
{
    Q_OBJECT

private slots:
    void runOfThreePictures_data();
    void runOfThreePictures();
    void amplitudeFullScale_data();
    void amplitudeFullScale();
    void unwritableDirectoryEndsTheRun();
    void flimModeWithoutFlimChipEndsTheRun();
};

// Columns are the view mode index, whether pi delay is on (in both the simulator and the
// settings), and the PNG suffixes each picture should produce. The blocks column encodes the data
// file: a positive n means a ".csv" with n blocks of ROI-height lines per picture, a negative -n
// means a ".bin" with n sample blocks per picture, and 0 means neither file is written.
void TestWidgetLog::runOfThreePictures_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("piDelay");
    QTest::addColumn<QStringList>("pngSuffixes");
    QTest::addColumn<int>("blocks");

    QTest::addRow("grayscale") << 0 << false << QStringList{".png"} << 1;
    QTest::addRow("distance, three contents") << 1 << false << QStringList{".png"} << 3;
    QTest::addRow("amplitude") << 2 << false << QStringList{".png"} << 1;
    QTest::addRow("amplitude grayscale, by the amplitude view") << 3 << false << QStringList{".png"} << 1;
    // The point cloud's run comes from its capture panel and is logged as distances.
    QTest::addRow("point cloud, by the distance view") << 5 << false << QStringList{".png"} << 3;
    // With pi delay the DCS mode writes four PNGs per picture, "_0" to "_3", and four CSV blocks;
    // without it, only "_0" and "_1" and two blocks.
    QTest::addRow("DCS with pi delay")
        << 6 << true << QStringList{"_0.png", "_1.png", "_2.png", "_3.png"} << 4;
    QTest::addRow("DCS without pi delay") << 6 << false << QStringList{"_0.png", "_1.png"} << 2;
    QTest::addRow("DCS differences") << 7 << true << QStringList{"_1.png", "_2.png"} << 2;
    // Rows with an empty suffix list and 0 blocks expect the ".txt" report to be the only file in
    // the directory.
    QTest::addRow("DCS differences, no pi delay: nothing") << 7 << false << QStringList{} << 0;
    QTest::addRow("HDR") << 9 << true << QStringList{"_1.png", "_2.png", "_3.png", "_4.png"} << 4;
    QTest::addRow("HDR, no pi delay: nothing") << 9 << false << QStringList{} << 0;
    // Five sample blocks per picture in the ".bin" file, whatever the CSV and PNG boxes say.
    QTest::addRow("DCS + grayscale") << 8 << true << QStringList{} << -5;
}

void TestWidgetLog::runOfThreePictures()
{
    QFETCH(int, mode);
    QFETCH(bool, piDelay);
    QFETCH(QStringList, pngSuffixes);
    QFETCH(int, blocks);

    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    // The simulator's pi delay is switched before the context connects, and the settings get the
    // same value below, so both sides agree.
    sim.exchange(piDelay ? "enablePiDelay 1" : "enablePiDelay 0");
    ApplicationContext context;
    connectTo(context, sim, mode);
    context.settings()->distanceCalculation()->setPiDelay(piDelay);
    QTemporaryDir dir;
    WidgetLog page(&context);
    page.setUnattended(true);
    // The page's fields and the settings both get the same directory, the name "run" and a count
    // of 3. The expectations below rely on exactly three pictures, numbered "_001" to "_003".
    page.findChild<QLineEdit*>(QStringLiteral("leBrowse"))->setText(dir.path());
    page.findChild<QLineEdit*>(QStringLiteral("leFilename"))->setText(QStringLiteral("run"));
    page.findChild<QSpinBox*>(QStringLiteral("sbNumberOfPictures"))->setValue(3);
    context.settings()->setLogPath(dir.path());
    context.settings()->setLogFilename(QStringLiteral("run"));
    context.settings()->setLogNumberOfPictures(3);
    context.settings()->setLogLsb(true);
    QSignalSpy finished(&page, &WidgetLog::runFinished);
    page.startLogging();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    // runFinished carries success as its first argument; the failure text in the second becomes
    // the message if this check fails.
    QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(finished.at(0).at(1).toString()));
    QCOMPARE(page.picturesWritten(), 3);

    const QString stem = dir.filePath(page.runBaseName());
    // Every expected file name is built from the run's base name, which must start with the chosen
    // "run" and an underscore.
    QVERIFY(page.runBaseName().startsWith(QStringLiteral("run_")));
    // Builds the exact set of files: the report always, then ".csv" or ".bin" by the sign of
    // blocks, then for each picture i the base name, "_00", i and each suffix, for example
    // "_002_1.png". Both lists are sorted so the comparison does not depend on entryList's order.
    QStringList expected{page.runBaseName() + QStringLiteral(".txt")};
    if (blocks > 0)
        expected << page.runBaseName() + QStringLiteral(".csv");
    if (blocks < 0)
        expected << page.runBaseName() + QStringLiteral(".bin");
    for (int i = 1; i <= 3; ++i)
        for (const QString& suffix : pngSuffixes)
            expected << page.runBaseName() + QStringLiteral("_00%1").arg(i) + suffix;
    QStringList written = QDir(dir.path()).entryList(QDir::Files);
    expected.sort();
    written.sort();
    QCOMPARE(written, expected);
    const int rows = context.settings()->roi()->height();
    // Worked size for "DCS + grayscale": 3 pictures × 5 blocks × 2 bytes × rows × width. The
    // qint64 start keeps the product from overflowing int for a large ROI.
    if (blocks < 0)
        QCOMPARE(QFileInfo(stem + QStringLiteral(".bin")).size(),
                 qint64(3) * -blocks * 2 * rows * context.settings()->roi()->width());
    // For "distance, three contents" the CSV must have 3 pictures × 3 blocks × rows lines, one
    // line per ROI row in each block.
    if (blocks > 0)
        QCOMPARE(lineCount(stem + QStringLiteral(".csv")), 3 * blocks * rows);
    QFile report(stem + QStringLiteral(".txt"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    // The report's first line must state the number of samples taken, here 3.
    QVERIFY(report.readLine().startsWith("Number of samples:       3"));
    // Loads the third picture's first PNG. When no PNG is expected, the suffix ".none" names a
    // file that cannot load, and the isEmpty branch lets the check pass.
    QVERIFY(!QImage(stem + QStringLiteral("_003") + pngSuffixes.value(0, QStringLiteral(".none"))).isNull() ||
            pngSuffixes.isEmpty());
}

// Each row gives the view mode, the modulation index and the full scale the amplitude view must
// end at. Only the logarithmic mode 4 expects 63; the others expect 2895, even with PN modulation.
void TestWidgetLog::amplitudeFullScale_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("modulation");
    QTest::addColumn<int>("fullScale");
    // The recorded scale is the mode's, whatever the modulation's largest amplitude (4095 with PN).
    QTest::addRow("colour, sinusoidal") << 2 << 0 << 2895;
    QTest::addRow("colour, PN") << 2 << 1 << 2895;
    QTest::addRow("grayscale, PN") << 3 << 1 << 2895;
    QTest::addRow("logarithmic, PN") << 4 << 1 << 63;
}

void TestWidgetLog::amplitudeFullScale()
{
    QFETCH(int, mode);
    QFETCH(int, modulation);
    QFETCH(int, fullScale);
    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    ApplicationContext context;
    connectTo(context, sim, mode);
    // The modulation index is changed after connectTo, so it is the only setting that differs
    // between rows of the same mode.
    context.settings()->distanceCalculation()->setModulationIndex(modulation);
    QTemporaryDir dir;
    WidgetLog page(&context);
    page.setUnattended(true);
    page.findChild<QLineEdit*>(QStringLiteral("leBrowse"))->setText(dir.path());
    page.findChild<QLineEdit*>(QStringLiteral("leFilename"))->setText(QStringLiteral("run"));
    page.findChild<QSpinBox*>(QStringLiteral("sbNumberOfPictures"))->setValue(1);
    QSignalSpy finished(&page, &WidgetLog::runFinished);
    page.startLogging();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(finished.at(0).at(1).toString()));
    // The single picture "_001.png" must have been written before the view's scale is read.
    QVERIFY(!QImage(dir.filePath(page.runBaseName() + QStringLiteral("_001.png"))).isNull());
    // The picture was drawn on the mode's scale: the view's legend ends at it.
    QCOMPARE(page.amplitudeView()->fullScale(), fullScale);
    // The legend's end label must show the same full scale as plain text.
    auto* legendEnd = page.amplitudeView()->findChild<QLabel*>(QStringLiteral("lLegendAmplitudeEnd"));
    QVERIFY(legendEnd);
    QCOMPARE(legendEnd->text(), QString::number(fullScale));
}

void TestWidgetLog::unwritableDirectoryEndsTheRun()
{
    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    ApplicationContext context;
    connectTo(context, sim, 0);
    QTemporaryDir dir;
    // The subdirectory "gone" is never created, so the run cannot write into it. The failure text
    // must start with "Logging failed." and name that path.
    const QString missing = dir.filePath(QStringLiteral("gone"));
    WidgetLog page(&context);
    page.setUnattended(true);
    page.findChild<QLineEdit*>(QStringLiteral("leBrowse"))->setText(missing);
    // The name contains "../x/". The expected base name ".._x_run_" below shows the separators
    // turned into underscores.
    page.findChild<QLineEdit*>(QStringLiteral("leFilename"))->setText(QStringLiteral("../x/run"));
    QSignalSpy finished(&page, &WidgetLog::runFinished);
    page.startLogging();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    const QString reason = finished.at(0).at(1).toString();
    QVERIFY2(reason.startsWith(QStringLiteral("Logging failed.")) && reason.contains(missing),
             qPrintable(reason));
    // The name stayed inside the chosen directory.
    QVERIFY(page.runBaseName().startsWith(QStringLiteral(".._x_run_")));
    // After the failure, the page reports no run in progress.
    QVERIFY(!page.isRunning());
}

void TestWidgetLog::flimModeWithoutFlimChipEndsTheRun()
{
    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    ApplicationContext context;
    // Mode 10 with the chip type 2 set by connectTo must end the run with exactly the text below
    // and write no picture.
    connectTo(context, sim, 10);
    QTemporaryDir dir;
    WidgetLog page(&context);
    page.setUnattended(true);
    page.findChild<QLineEdit*>(QStringLiteral("leBrowse"))->setText(dir.path());
    QSignalSpy finished(&page, &WidgetLog::runFinished);
    page.startLogging();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(finished.at(0).at(1).toString(),
             QStringLiteral("Logging failed.\nView mode 10 cannot be logged."));
    QCOMPARE(page.picturesWritten(), 0);
}

KESTRANE_TEST_MAIN(TestWidgetLog)
#include "tst_widgetlog.moc"
