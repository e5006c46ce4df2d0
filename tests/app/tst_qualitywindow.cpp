#include "measurement/DepthQualityWindow.h"
#include "measurement/NoiseMapWindow.h"
#include "support/ProgramRig.h"
#include "support/RegionTruth.h"
#include "support/TestMain.h"
#include "views/WidgetDistance.h"
#include "views/ZelLabel.h"
#include "widgets/RegionMarker.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

namespace {
// A part of the wall ahead, clear of the floor, the box, the block, the sphere and the target's
// dark stripes.
const QRect kWall(QPoint(156, 60), QPoint(190, 110));

// The program against the simulator, live video in the distance view, the quality window open.
struct Program : ProgramRig
{
    Program() : ProgramRig(QStringList{QStringLiteral("--chip"), QStringLiteral("zc320")}) {}
    bool start()
    {
        if (!ProgramRig::start() || !view->selectViewMode(1))
            return false;
        view->findChild<QCheckBox*>(QStringLiteral("cbDepthQuality"))->setChecked(true);
        quality = view->depthQualityWindow();
        if (!quality)
            return false;
        QObject::connect(quality, &DepthQualityWindow::metricsUpdated, [this] { ++updates; });
        view->on_pbGetVideo_clicked();
        return true;
    }
    // Waits until the window holds `frames` frames of the current configuration.
    bool windowHolds(int frames)
    {
        return QTest::qWaitFor([&] { return quality->metrics().frames >= frames; }, 90000);
    }
    bool seeUpdates(int count)
    {
        const int target = updates + count;
        return QTest::qWaitFor([&] { return updates >= target; }, 90000);
    }
    void stopVideo()
    {
        if (context.settings()->videoActive())
            view->on_pbGetVideo_clicked();
        (void)QTest::qWaitFor([&] { return !context.settings()->videoActive(); }, 5000);
        QTest::qWait(300);
    }

    DepthQualityWindow* quality = nullptr;
    int updates = 0;
};
} // namespace

// The "Depth quality" window as a user meets it, against the simulator's ground truth.
class TestQualityWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowMatchesTheGroundTruth();
    void cancelledSweepRestoresTheParameter();
};

void TestQualityWindow::windowMatchesTheGroundTruth()
{
    Program program;
    QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
    DepthQualityWindow* quality = program.quality;
    QVERIFY(program.seeUpdates(2));

    // Without a region the central quarter of the ROI is measured.
    const SettingsROI* roi = program.context.settings()->roi();
    const QRect roiRect(QPoint(roi->x1(), roi->y1()), QPoint(roi->x2(), roi->y2()));
    QCOMPARE(quality->measuredRegion(),
             QRect(roiRect.left() + roiRect.width() / 4, roiRect.top() + roiRect.height() / 4,
                   roiRect.width() / 2, roiRect.height() / 2));

    // Alt + drag in the distance view marks a region in sensor coordinates, under either flip.
    RegionMarker* marker = quality->regionMarker();
    ZelLabel* label = program.view->distanceView()->imageLabel();
    SettingsTransformation* flips = program.context.settings()->transformation();
    for (const bool flip : {false, true}) {
        flips->setHorizontalFlip(flip);
        flips->setVerticalFlip(flip);
        const QRect onLabel = marker->toLabel(kWall);
        QVERIFY(!onLabel.isEmpty());
        QCOMPARE(marker->toSensor(onLabel), kWall);
        QTest::mousePress(label, Qt::LeftButton, Qt::AltModifier, onLabel.topLeft());
        // The drag's moves straight to the label: a moved pointer reaches a window only when
        // the display puts it under the pointer, which a busy virtual display does not promise.
        for (const QPoint& to : {onLabel.center(), onLabel.bottomRight()}) {
            QMouseEvent move(QEvent::MouseMove, to, label->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::AltModifier);
            QApplication::sendEvent(label, &move);
        }
        QTest::mouseRelease(label, Qt::LeftButton, Qt::AltModifier, onLabel.bottomRight());
        QCOMPARE(quality->requestedRegion(), kWall);
        QCOMPARE(quality->findChild<QLineEdit*>(QStringLiteral("leRegion"))->text(),
                 QStringLiteral("156,60,190,110"));
    }
    flips->setHorizontalFlip(false);
    flips->setVerticalFlip(false);
    // An Alt click without a drag stays the time scope's and leaves the region alone.
    QTest::mouseClick(label, Qt::LeftButton, Qt::AltModifier, QPoint(20, 20));
    QCOMPARE(quality->requestedRegion(), kWall);
    QVERIFY(program.view->distanceView()->isMarkerSet());

    // Metrics recorded per frame; the window measures the region from the next frame on.
    quality->findChild<QCheckBox*>(QStringLiteral("cbGroundTruth"))->setChecked(true);
    const QString recordPath = program.temp->dir.filePath(QStringLiteral("metrics.csv"));
    QVERIFY(quality->startRecording(recordPath));
    quality->setNoiseMapVisible(true);
    QVERIFY(program.seeUpdates(1));
    QVERIFY(program.windowHolds(DepthQuality::kDefaultFrames));
    const DepthQuality::Metrics metrics = quality->metrics();
    const int recordedFrames = quality->frameNumber();
    quality->stopRecording();
    program.stopVideo();
    QCOMPARE(metrics.region, kWall);

    const SimFrameReport truth = program.sim->report("sim.truth");
    const SimFrameReport frame = program.sim->report("sim.lastFrame");
    QCOMPARE(truth.images, 2);
    const double mmPerLsb = DepthQualitySetup::lensOf(program.context.settings()).millimetresPerLsb;
    QVERIFY(mmPerLsb > 0);
    const RegionTruth wall = regionTruth(truth, frame, kWall, mmPerLsb);
    const int pixels = kWall.width() * kWall.height();
    QCOMPARE(metrics.fillRatePercent, 100.0 * wall.valid / pixels);
    QVERIFY2(std::abs(metrics.meanDistanceMm - wall.meanMm) < 1.0,
             qPrintable(QStringLiteral("%1 against %2").arg(metrics.meanDistanceMm).arg(wall.meanMm)));
    QVERIFY2(
        std::abs(metrics.temporalNoiseRmsMm - wall.noiseRmsMm) < 0.05 * wall.noiseRmsMm,
        qPrintable(QStringLiteral("%1 against %2").arg(metrics.temporalNoiseRmsMm).arg(wall.noiseRmsMm)));
    QVERIFY(std::abs(metrics.tiltHorizontalDeg) < 0.5);
    QVERIFY(std::abs(metrics.tiltVerticalDeg) < 0.5);
    QVERIFY(metrics.hasGroundTruth);

    // The table as copied, and one CSV line per frame with every metric.
    const QString text = quality->metricsText();
    QVERIFY(text.contains(QStringLiteral("Region\t156,60,190,110\n")));
    QVERIFY(text.contains(QStringLiteral("Temporal noise RMS (mm)\t")));
    QFile file(recordPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines.first().startsWith("time,frame,frames,fill_rate_latest_percent,"));
    QVERIFY2(lines.size() - 2 >= DepthQuality::kDefaultFrames, qPrintable(QString::number(lines.size())));
    QCOMPARE(lines.at(1).split(',').size(), lines.first().split(',').size());
    QCOMPARE(lines.at(lines.size() - 2).split(',').at(1).toInt(), recordedFrames);

    // The noise map: the region's picture, each pixel's deviation, the hovered value.
    NoiseMapWindow* map = quality->noiseMap();
    QVERIFY(map && map->isVisible());
    map->showNoise(quality->depthQuality(), true);
    QCOMPARE(map->picture().size(), kWall.size());
    QVERIFY(map->upperEndMm() > 0);
    QVERIFY(map->valueAt(kWall.left() + 3, kWall.top() + 3) >= 0);
    QVERIFY(map->valueAt(kWall.left() - 1, kWall.top()) < 0);
    QLabel* picture = map->findChild<QLabel*>(QStringLiteral("lPicture"));
    // Straight to the picture: a moved pointer reaches a window only when the display puts it
    // under the pointer, which a busy virtual display does not promise.
    QMouseEvent hover(QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &hover);
    QVERIFY2(map->hoverText().startsWith(QStringLiteral("(156, 60): ")), qPrintable(map->hoverText()));

    // A recording that cannot be written stops and says where.
    QVERIFY(!quality->startRecording(program.temp->dir.filePath(QStringLiteral("missing/metrics.csv"))));
    QVERIFY(quality->statusText().contains(QStringLiteral("missing/metrics.csv")));
    const QString folder = program.temp->dir.filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(quality->startRecording(folder + QStringLiteral("/metrics.csv")));
    QVERIFY(QDir(folder).removeRecursively());
    program.view->on_pbGetVideo_clicked();
    QVERIFY(program.seeUpdates(2));
    QVERIFY(!quality->isRecording());
    QVERIFY2(quality->statusText().startsWith(QStringLiteral("Recording stopped: cannot write ") + folder),
             qPrintable(quality->statusText()));
    program.stopVideo();
}

// A sweep cancelled half-way puts the parameter back, in the panel and in the camera.
void TestQualityWindow::cancelledSweepRestoresTheParameter()
{
    Program program;
    QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
    DepthQualityWindow* quality = program.quality;
    const int original = program.sim->stateNumber("integrationTime3D");
    QVERIFY(original > 0);
    quality->findChild<QLineEdit*>(QStringLiteral("leValues"))
        ->setText(QStringLiteral("300, 600, 900, 1200"));
    quality->findChild<QSpinBox*>(QStringLiteral("sbMeasure"))->setValue(4);
    bool finished = false, cancelled = false;
    connect(quality, &DepthQualityWindow::sweepFinished, this, [&](bool ok, bool wasCancelled) {
        finished = ok;
        cancelled = wasCancelled;
    });
    QVERIFY(quality->runSweep());
    QProgressBar* progress = quality->findChild<QProgressBar*>(QStringLiteral("pbProgress"));
    QCOMPARE(progress->text(), QStringLiteral("value 1 of 4"));
    // Cancelled while the second value is measured.
    QVERIFY(QTest::qWaitFor([&] { return quality->parameterSweep()->rows().size() == 1; }, 30000));
    QCOMPARE(progress->text(), QStringLiteral("value 2 of 4"));
    QVERIFY(QTest::qWaitFor([&] { return program.sim->stateNumber("integrationTime3D") == 600; }, 10000));
    quality->findChild<QPushButton*>(QStringLiteral("pbCancelSweep"))->click();
    QVERIFY(QTest::qWaitFor([&] { return finished; }, 30000));
    QVERIFY(cancelled);
    QCOMPARE(quality->parameterSweep()->rows().size(), 1);
    QCOMPARE(program.sim->stateNumber("integrationTime3D"), original);
    QCOMPARE(program.window->findChild<QSpinBox*>(QStringLiteral("sbIntegrationTime3D"))->value(), original);
    QVERIFY(quality->statusText().contains(QStringLiteral("back at ") + QString::number(original)));
    program.stopVideo();
}

KESTRANE_TEST_MAIN(TestQualityWindow)
#include "tst_qualitywindow.moc"
