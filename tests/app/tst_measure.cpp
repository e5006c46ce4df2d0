/*
 * Runs the client program headless against a freshly started simulator and checks its
 * depth-quality measurement, its parameter sweep and its refusal of bad options. Each test starts
 * its own SimulatorProcess, joins connectTo's arguments with its own options, and runs the client
 * through run in the shared temporary home. It then reads the result from a JSON report, from the
 * lines on standard output, or from the sweep folder. The measurement test compares the report
 * with the simulator's truth and last frame over kWall, converting distance words with
 * millimetresPerLsb. initTestCase must pass first, because every run uses home's path.
 */
#include "support/ProgramRun.h"
#include "support/RegionTruth.h"
#include "support/SimulatorProcess.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {
// A part of the wall ahead, clear of the floor, the box, the block, the swinging sphere and the
// target's dark stripes (below the minimum amplitude of the default configuration).
const QRect kWall(QPoint(156, 60), QPoint(190, 110));

// Millimetres per distance word at the simulator's modulation frequency.
double millimetresPerLsb(const SimulatorProcess& sim)
{
    // The frequency list must be exactly 32 bytes, eight little-endian 32-bit entries, and the
    // index must pick one of them. Any other shape returns 0, which makes the caller's
    // QVERIFY(mmPerLsb > 0) fail.
    const QByteArray list = sim.exchange("getModulationFrequencies");
    const int index = sim.stateNumber("frequencyIndex");
    if (list.size() != 32 || index < 0 || index > 7)
        return 0;
    // Reads the four bytes at offset 4 * index, so index 2 reads bytes 8 to 11.
    const int kHz = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(list.constData()) + 4 * index);
    // The range is truncated to whole millimetres and spread over 30000 words. A 15000 mm range,
    // for example, gives 0.5 mm per word.
    const double rangeMm = double(sim.stateNumber("speedOfLight")) / kHz;
    return std::trunc(rangeMm) / 30000.0;
}
} // namespace

// The headless depth-quality measurement and sweep against the simulator's ground truth.
class TestMeasure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void measurementMatchesTheGroundTruth();
    void sweepOfTheIntegrationTime();
    void malformedOptionsAreRefused_data();
    void malformedOptionsAreRefused();

private:
    ProgramRun run(const QStringList& arguments);
    QStringList connectTo(const SimulatorProcess& sim) const;

    // Folder handed to every client run. The measurement report and the sweep folder are written
    // inside it.
    QTemporaryDir home;
};

void TestMeasure::initTestCase()
{
    QVERIFY(home.isValid());
}

// Every run goes to the same client executable with the same home folder, so files from one test
// stay visible to later ones.
ProgramRun TestMeasure::run(const QStringList& arguments)
{
    return runProgram(QStringLiteral(KESTRANE_CLIENT_PATH), arguments, home.path());
}

QStringList TestMeasure::connectTo(const SimulatorProcess& sim) const
{
    // Each test relies on the default configuration being loaded. The sweep test, for instance,
    // expects integrationTime3D back at 1800.
    return {QStringLiteral("--ip"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
            QString::number(sim.port()), QStringLiteral("--load-default")};
}

void TestMeasure::measurementMatchesTheGroundTruth()
{
    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    const QString reportPath = home.filePath(QStringLiteral("quality.json"));
    // Inclusive corners as "left,top,right,bottom", here "156,60,190,110", the same text the sweep
    // test types out.
    const QString region = QStringLiteral("%1,%2,%3,%4")
                               .arg(kWall.left())
                               .arg(kWall.top())
                               .arg(kWall.right())
                               .arg(kWall.bottom());
    // Thirty frames are measured, and the typed ground-truth distance is 4000 mm.
    const ProgramRun result =
        run(connectTo(sim) + QStringList{QStringLiteral("--measure"), QStringLiteral("30"),
                                         QStringLiteral("--region"), region, QStringLiteral("--ground-truth"),
                                         QStringLiteral("4000"), QStringLiteral("--report"), reportPath});
    // Both a finished process and exit code 0 are required, and the client's error text is shown
    // on failure.
    QVERIFY2(result.finished, qPrintable(result.errors));
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QFile file(reportPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    // Every key is checked for presence first, because a missing key would read as 0 below and
    // could pass some comparisons by chance.
    for (const char* key :
         {"frames", "region", "fill_rate_percent", "mean_distance_mm", "mean_amplitude",
          "temporal_noise_rms_mm", "temporal_noise_median_mm", "spatial_noise_rms_mm", "tilt_horizontal_deg",
          "tilt_vertical_deg", "accuracy_error_mm", "accuracy_error_percent"})
        QVERIFY2(json.contains(QLatin1String(key)), key);
    QCOMPARE(json.value(QStringLiteral("frames")).toInt(), 30);
    // The region is echoed back as the same inclusive corners.
    QCOMPARE(json.value(QStringLiteral("region")).toArray(),
             (QJsonArray{kWall.left(), kWall.top(), kWall.right(), kWall.bottom()}));

    // What the simulator put into the last frame: the noise-free words and the noise applied.
    const double mmPerLsb = millimetresPerLsb(sim);
    QVERIFY(mmPerLsb > 0);
    const SimFrameReport truth = sim.report("sim.truth");
    const SimFrameReport frame = sim.report("sim.lastFrame");
    // regionTruth is given the truth and last-frame reports, each holding two images.
    QCOMPARE(truth.images, 2);
    QCOMPARE(frame.images, 2);
    const RegionTruth wall = regionTruth(truth, frame, kWall, mmPerLsb);
    // With inclusive corners the width is 190 - 156 + 1 = 35 and the height 110 - 60 + 1 = 51,
    // giving 1785 pixels. More than 99% means at least 1768 valid pixels.
    const int pixels = kWall.width() * kWall.height();
    QVERIFY(wall.valid > pixels * 0.99);

    // The region's pixels are valid or not in every frame alike: the window's fill rate is the
    // last frame's.
    QCOMPARE(json.value(QStringLiteral("fill_rate_percent")).toDouble(), 100.0 * wall.valid / pixels);
    // The mean distance must agree with the truth within 1 mm.
    const double meanMm = json.value(QStringLiteral("mean_distance_mm")).toDouble();
    QVERIFY2(std::abs(meanMm - wall.meanMm) < 1.0,
             qPrintable(QStringLiteral("%1 against %2").arg(meanMm).arg(wall.meanMm)));
    const double temporal = json.value(QStringLiteral("temporal_noise_rms_mm")).toDouble();
    // The temporal noise must lie within 5% of the noise the simulator applied.
    QVERIFY2(std::abs(temporal - wall.noiseRmsMm) < 0.05 * wall.noiseRmsMm,
             qPrintable(QStringLiteral("%1 against %2").arg(temporal).arg(wall.noiseRmsMm)));
    // The median error against the typed distance.
    QVector<double> truthMm = wall.distancesMm;
    // Sorts a copy, so wall.distancesMm keeps its order.
    std::sort(truthMm.begin(), truthMm.end());
    const int middle = truthMm.size() / 2;
    // For an even count the two middle values are averaged. With four values, middle is 2 and
    // indexes 1 and 2 are used.
    const double truthMedian =
        truthMm.size() % 2 ? truthMm.at(middle) : (truthMm.at(middle - 1) + truthMm.at(middle)) / 2;
    // Error is the median truth distance minus the typed 4000 mm.
    const double truthError = truthMedian - 4000.0;
    const double error = json.value(QStringLiteral("accuracy_error_mm")).toDouble();
    QVERIFY2(std::abs(error - truthError) < 1.0,
             qPrintable(QStringLiteral("%1 against %2").arg(error).arg(truthError)));
    // The percentage is the error relative to 4000 mm, so an 8 mm error must read 0.2.
    QVERIFY(std::abs(json.value(QStringLiteral("accuracy_error_percent")).toDouble() - error / 40.0) < 1e-9);
    // The wall faces the camera squarely.
    QVERIFY(std::abs(json.value(QStringLiteral("tilt_horizontal_deg")).toDouble()) < 0.5);
    QVERIFY(std::abs(json.value(QStringLiteral("tilt_vertical_deg")).toDouble()) < 0.5);
    // Spatial noise must stay below the temporal noise measured in the same run.
    QVERIFY(json.value(QStringLiteral("spatial_noise_rms_mm")).toDouble() < temporal);
}

void TestMeasure::sweepOfTheIntegrationTime()
{
    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    const QString folder = home.filePath(QStringLiteral("sweep"));
    const ProgramRun result =
        run(connectTo(sim) +
            QStringList{QStringLiteral("--measure"), QStringLiteral("10"), QStringLiteral("--region"),
                        QStringLiteral("156,60,190,110"), QStringLiteral("--sweep"),
                        QStringLiteral("integration_TOF=300,600,1200"), QStringLiteral("--report"), folder});
    QVERIFY2(result.finished, qPrintable(result.errors));
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    // One JSON object per swept value is expected on standard output, in the order given.
    const QList<QByteArray> lines = result.output.trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    // Starting at 1e9 lets the first value pass. Each later noise must then fall below 80% of the
    // one before.
    double previous = 1e9;
    const int values[] = {300, 600, 1200};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject json = QJsonDocument::fromJson(lines[i]).object();
        QCOMPARE(json.value(QStringLiteral("parameter")).toString(), QStringLiteral("integration_TOF"));
        QCOMPARE(json.value(QStringLiteral("value")).toInt(), values[i]);
        QCOMPARE(json.value(QStringLiteral("frames")).toInt(), 10);
        // The simulator's noise falls as the amplitude grows with the integration time.
        const double noise = json.value(QStringLiteral("temporal_noise_rms_mm")).toDouble();
        QVERIFY2(noise < 0.8 * previous, qPrintable(QString::fromLatin1(lines[i])));
        previous = noise;
    }
    // The parameter is back at the configuration's value.
    QCOMPARE(sim.stateNumber("integrationTime3D"), 1800);

    // The sweep folder must hold both sweep.csv and a readable sweep.png.
    QFile csv(QDir(folder).filePath(QStringLiteral("sweep.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csv.readAll().trimmed().split('\n');
    // One header row plus one row per swept value; the last row starts with value 1200 and 10
    // frames.
    QCOMPARE(rows.size(), 4);
    QVERIFY(rows[0].startsWith("integration_TOF,frames,"));
    QVERIFY(rows[3].startsWith("1200,10,"));
    QVERIFY(!QImage(QDir(folder).filePath(QStringLiteral("sweep.png"))).isNull());
}

void TestMeasure::malformedOptionsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Each row gives the arguments and a text that must appear in the client's error output.
    QTest::addRow("too few frames") << QStringList{"--measure", "1"} << "2 to 300";
    QTest::addRow("region upside down")
        << QStringList{"--measure", "5", "--region", "10,20,5,30"} << "x1 <= x2";
    QTest::addRow("region without --measure") << QStringList{"--region", "1,2,3,4"} << "goes with --measure";
    QTest::addRow("unknown sweep parameter")
        << QStringList{"--measure", "5", "--sweep", "gain=1,2"} << "integration_TOF";
    QTest::addRow("sweep value not a number")
        << QStringList{"--measure", "5", "--sweep", "amplitude_min=10,x"} << "amplitude_min=10,x";
    QTest::addRow("negative ground truth") << QStringList{"--measure", "5", "--ground-truth", "-3"} << "-3";
}

void TestMeasure::malformedOptionsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ProgramRun result = run(arguments);
    QVERIFY(result.finished);
    // Refused options must end with exit code 2, distinct from the 0 of a good run.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.errors.contains(message), qPrintable(result.errors));
}

KESTRANE_TEST_MAIN(TestMeasure)
#include "tst_measure.moc"
