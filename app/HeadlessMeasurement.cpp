/*
 * Runs one unattended depth-quality measurement, or a parameter sweep, on live video in the
 * distance view and reports the outcome through finished(). start() selects the view, connects
 * pictureUpdated to onFrame, and then either prepares the DepthQuality window itself or hands the
 * run to ParameterSweep, which uses the same prepareWindow and feedWindow. Each frame restarts a
 * single-shot watchdog. A single run ends once compute() reports enough frames; a sweep ends when
 * ParameterSweep emits finished. finish() acts only once and disconnects the frame signal.
 */
#include "app/HeadlessMeasurement.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "app/WidgetView.h"
#include "frames/DataInformationSample.h"
#include "frames/DataPixelfield.h"
#include "measurement/DepthQualitySetup.h"
#include "settings/Settings.h"
#include "settings/SettingsFLIM.h"
#include "views/WidgetDistance.h"

#include <QJsonDocument>
#include <QSaveFile>

#include <cstdio>

namespace {
constexpr int kDistanceViewMode = 1;
} // namespace

HeadlessMeasurement::HeadlessMeasurement(ApplicationContext* context, WidgetView* view, QWidget* window,
                                         const MeasureOptions& options, QObject* parent)
    : QObject(parent), context(context), view(view), window(window), options(options), sweep(window)
{
    // The sweep measures into the same DepthQuality object as a single run, through the same two
    // functions used here.
    sweep.setWindow(
        &quality, [this] { prepareWindow(); }, [this] { feedWindow(); });
    connect(&sweep, &ParameterSweep::rowMeasured, this, &HeadlessMeasurement::sweepRow);
    // The second flag of ParameterSweep::finished is dropped; only ok and the message decide the
    // outcome.
    connect(&sweep, &ParameterSweep::finished, this,
            [this](bool ok, bool, const QString& message) { sweepFinished(ok, message); });
    // Single-shot, and restarted by start() and by every onFrame, so it fires only after
    // kFrameTimeoutMs (15000 ms, the message's 15 s) pass with no frame.
    watchdog.setSingleShot(true);
    watchdog.setInterval(kFrameTimeoutMs);
    connect(&watchdog, &QTimer::timeout, this,
            [this] { finish(false, QStringLiteral("no frame from the camera for 15 s")); });
}

HeadlessMeasurement::~HeadlessMeasurement()
{
    ZTRACE() << "***HeadlessMeasurement destroyed";
}

QJsonObject HeadlessMeasurement::toJson(const DepthQuality::Metrics& m)
{
    return ParameterSweep::metricsJson(m);
}

void HeadlessMeasurement::start()
{
    // Not "no frame from the camera" after a wait: a FLIM chip's frames never reach the
    // distance view.
    if (context->settings()->flim()->flimChip() || !view->selectViewMode(kDistanceViewMode)) {
        finish(false, QStringLiteral("the distance view is not available with this chip"));
        return;
    }
    // UniqueConnection keeps a repeated start() from connecting onFrame twice, which would feed
    // every frame into the window twice.
    connect(view->distanceView(), &ImageViewBase::pictureUpdated, this, &HeadlessMeasurement::onFrame,
            Qt::UniqueConnection);
    if (options.isSweep()) {
        QString error;
        if (!sweep.start(options.sweepParameter(), options.sweepValues(), kSettleFrames, options.frames(),
                         &error)) {
            finish(false, error);
            return;
        }
    } else {
        // A single run prepares its window once here; in a sweep, ParameterSweep drives the
        // window.
        prepareWindow();
    }
    // onFrame drops frames until this flag is set, so pictures shown during setup are not
    // measured.
    running = true;
    watchdog.start();
    // Video is started only when it is not already running; otherwise the run measures the frames
    // that follow.
    if (!context->settings()->videoActive())
        view->on_pbGetVideo_clicked();
}

// A fresh window for the next measurement: the region, the lens and the distance scale of the
// settings now held (a sweep of the modulation frequency changes the scale).
void HeadlessMeasurement::prepareWindow()
{
    const DepthQualitySetup::Lens lens =
        DepthQualitySetup::configure(quality, context->settings(), options.region(), options.frames());
    ZTRACE() << "HeadlessMeasurement: region" << quality.region() << "scale" << lens.millimetresPerLsb
             << "mm";
    if (options.hasGroundTruth())
        quality.setGroundTruthMm(options.groundTruthMm());
}

void HeadlessMeasurement::feedWindow()
{
    // Called only after a picture update of the distance view, so an information sample is
    // expected to be present.
    const DataInformationSample* sample = view->distanceView()->informationSample();
    const DataPixelfield* distance = sample->distanceField(true);
    const DataPixelfield* amplitude = sample->amplitudeField(true);
    quality.addFrame(distance->cells(), amplitude->cells(), distance->width(), distance->height());
}

void HeadlessMeasurement::onFrame()
{
    if (!running)
        return;
    watchdog.start();
    if (options.isSweep()) {
        sweep.onFrame();
        return;
    }
    feedWindow();
    // compute() runs on every frame; the run ends on the first frame for which it reports at least
    // options.frames() frames.
    if (quality.compute().frames >= options.frames())
        measured();
}

void HeadlessMeasurement::measured()
{
    const QByteArray text = QJsonDocument(toJson(quality.metrics())).toJson(QJsonDocument::Indented);
    // Without --report the indented JSON goes to standard output. Otherwise QSaveFile's commit()
    // replaces the file only after a complete write, so a failed write leaves no partial report.
    if (options.reportPath().isEmpty()) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
    } else {
        QSaveFile file(options.reportPath());
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
            finish(false, QStringLiteral("cannot write ") + options.reportPath() + QStringLiteral(": ") +
                              file.errorString());
            return;
        }
    }
    finish(true, QString());
}

void HeadlessMeasurement::sweepRow(const QJsonObject& row)
{
    // One compact JSON object per line, flushed at once so that a reader sees each value's row as
    // soon as it is measured.
    const QByteArray line = QJsonDocument(row).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// The sweep has put the parameter back; the files follow.
void HeadlessMeasurement::sweepFinished(bool ok, const QString& message)
{
    if (!ok) {
        finish(false, message);
        return;
    }
    QString error;
    // The table and curves are written only with --report; without it, the rows already printed
    // are the whole output.
    if (!options.reportPath().isEmpty() &&
        !ParameterSweep::writeFiles(options.reportPath(), options.sweepParameter(), sweep.rows(), &error)) {
        finish(false, error);
        return;
    }
    finish(true, QString());
}

void HeadlessMeasurement::finish(bool ok, const QString& message)
{
    // The watchdog, a failed write, a refused start and the sweep can each call finish(); done
    // keeps finished() to a single emission.
    if (done)
        return;
    done = true;
    running = false;
    watchdog.stop();
    disconnect(view->distanceView(), &ImageViewBase::pictureUpdated, this, &HeadlessMeasurement::onFrame);
    emit finished(ok, message);
}
