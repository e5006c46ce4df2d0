#include "app/HeadlessMeasurement.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "app/WidgetView.h"
#include "frames/DataInformationSample.h"
#include "frames/DataPixelfield.h"
#include "render/DistanceLabeler.h"
#include "settings/Settings.h"
#include "views/WidgetDistance.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSpinBox>
#include <QStringList>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_renderer.h>
#include <qwt_symbol.h>

#include <cstdio>

namespace {
constexpr int kDistanceViewMode = 1;

// The panel control of each sweep parameter, named as in the configuration file.
struct SweepControl
{
    const char* parameter;
    const char* objectName;
};
constexpr SweepControl kSweepControls[] = {
    {"integration_TOF", "sbIntegrationTime3D"},
    {"integration_grayscale", "sbIntegrationTime2D"},
    {"modulation_frequency_index", "cbModeFrequency"},
    {"amplitude_min", "sbAmplitudeMin"},
};

QString controlName(const QString& parameter)
{
    for (const SweepControl& control : kSweepControls) {
        if (parameter == QLatin1String(control.parameter))
            return QLatin1String(control.objectName);
    }
    return {};
}

// The sweep table's columns after the parameter value: every metric of the report.
const QStringList& metricKeys()
{
    static const QStringList keys = {
        QStringLiteral("frames"),
        QStringLiteral("fill_rate_percent"),
        QStringLiteral("mean_distance_mm"),
        QStringLiteral("mean_amplitude"),
        QStringLiteral("temporal_noise_rms_mm"),
        QStringLiteral("temporal_noise_median_mm"),
        QStringLiteral("spatial_noise_rms_mm"),
        QStringLiteral("tilt_horizontal_deg"),
        QStringLiteral("tilt_vertical_deg"),
    };
    return keys;
}
} // namespace

HeadlessMeasurement::HeadlessMeasurement(ApplicationContext* context, WidgetView* view, QWidget* window,
                                         const MeasureOptions& options, QObject* parent)
    : QObject(parent), context(context), view(view), window(window), options(options)
{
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
    QJsonObject json;
    json.insert(QStringLiteral("frames"), m.frames);
    json.insert(QStringLiteral("region"),
                QJsonArray{m.region.left(), m.region.top(), m.region.right(), m.region.bottom()});
    json.insert(QStringLiteral("fill_rate_percent"), m.fillRateAveragePercent);
    json.insert(QStringLiteral("mean_distance_mm"), m.meanDistanceMm);
    json.insert(QStringLiteral("mean_amplitude"), m.meanAmplitude);
    json.insert(QStringLiteral("temporal_noise_rms_mm"), m.temporalNoiseRmsMm);
    json.insert(QStringLiteral("temporal_noise_median_mm"), m.temporalNoiseMedianMm);
    json.insert(QStringLiteral("spatial_noise_rms_mm"), m.spatialNoiseRmsMm);
    json.insert(QStringLiteral("tilt_horizontal_deg"), m.tiltHorizontalDeg);
    json.insert(QStringLiteral("tilt_vertical_deg"), m.tiltVerticalDeg);
    if (m.hasGroundTruth) {
        json.insert(QStringLiteral("accuracy_error_mm"), m.accuracyErrorMm);
        json.insert(QStringLiteral("accuracy_error_percent"), m.accuracyErrorPercent);
    }
    return json;
}

void HeadlessMeasurement::start()
{
    view->selectViewMode(kDistanceViewMode);
    connect(view->distanceView(), &ImageViewBase::pictureUpdated, this, &HeadlessMeasurement::onFrame,
            Qt::UniqueConnection);
    if (options.isSweep()) {
        const QString name = controlName(options.sweepParameter());
        if (!window->findChild<QSpinBox*>(name) && !window->findChild<QComboBox*>(name)) {
            finish(false, QStringLiteral("no control for ") + options.sweepParameter());
            return;
        }
        originalValue = currentSweepValue();
        sweepIndex = 0;
        if (!applySweepValue(options.sweepValues().first()))
            return;
    }
    prepareWindow();
    running = true;
    watchdog.start();
    if (!context->settings()->videoActive())
        view->on_pbGetVideo_clicked();
}

// A fresh window for the next measurement: the region, the lens and the distance scale of the
// settings now held (a sweep of the modulation frequency changes the scale).
void HeadlessMeasurement::prepareWindow()
{
    Settings* settings = context->settings();
    const SettingsROI* roi = settings->roi();
    const QRect roiRect(QPoint(roi->x1(), roi->y1()), QPoint(roi->x2(), roi->y2()));
    QRect region = options.region();
    if (region.isNull())
        region = QRect(roiRect.left() + roiRect.width() / 4, roiRect.top() + roiRect.height() / 4,
                       roiRect.width() / 2, roiRect.height() / 2);
    quality.configure(region, roiRect, options.frames());
    DistanceLabeler labeler(settings);
    const int rangeMm = labeler.updateRangeMm();
    ZTRACE() << "HeadlessMeasurement: region" << region << "frequency index"
             << settings->modulation()->frequencyIndex() << "range" << rangeMm << "mm";
    quality.setMillimetresPerLsb(rangeMm / DistanceLabeler::kFullScale);
    quality.setFieldOfView(settings->calibration()->fov());
    if (options.hasGroundTruth())
        quality.setGroundTruthMm(options.groundTruthMm());
    settleLeft = options.isSweep() ? kSettleFrames : 0;
}

void HeadlessMeasurement::onFrame()
{
    if (!running)
        return;
    watchdog.start();
    if (settleLeft > 0) {
        --settleLeft;
        return;
    }
    if (restoring) {
        // Frames after the restored value: its transaction has completed.
        finish(true, QString());
        return;
    }
    const DataInformationSample* sample = view->distanceView()->informationSample();
    const DataPixelfield* distance = sample->distanceField(true);
    const DataPixelfield* amplitude = sample->amplitudeField(true);
    quality.addFrame(distance->cells(), amplitude->cells(), distance->width(), distance->height());
    if (quality.compute().frames >= options.frames())
        measured();
}

void HeadlessMeasurement::measured()
{
    QJsonObject json = toJson(quality.metrics());
    if (!options.isSweep()) {
        const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Indented);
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
        return;
    }

    json.insert(QStringLiteral("parameter"), options.sweepParameter());
    json.insert(QStringLiteral("value"), options.sweepValues().at(sweepIndex));
    rows.append(json);
    const QByteArray line = QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
    // The next value is set from the event loop, as a user's typing would, not from inside the
    // frame cycle that delivered this frame.
    if (++sweepIndex < options.sweepValues().size()) {
        prepareWindow();
        QTimer::singleShot(0, this, [this] { applySweepValue(options.sweepValues().at(sweepIndex)); });
        return;
    }
    QString error;
    if (!options.reportPath().isEmpty() && !writeSweepFiles(&error)) {
        finish(false, error);
        return;
    }
    // Back to the value the parameter had; finished once a frame shows the change is through.
    restoring = true;
    settleLeft = kSettleFrames;
    if (currentSweepValue() == originalValue)
        finish(true, QString());
    else
        QTimer::singleShot(0, this, [this] { applySweepValue(originalValue); });
}

int HeadlessMeasurement::currentSweepValue() const
{
    const QString name = controlName(options.sweepParameter());
    if (auto* spin = window->findChild<QSpinBox*>(name))
        return spin->value();
    if (auto* combo = window->findChild<QComboBox*>(name))
        return combo->currentIndex();
    return -1;
}

// As typing into the panel: the control's change slot runs the controller's transaction.
bool HeadlessMeasurement::applySweepValue(int value)
{
    const QString name = controlName(options.sweepParameter());
    if (auto* spin = window->findChild<QSpinBox*>(name)) {
        if (value < spin->minimum() || value > spin->maximum()) {
            finish(false, options.sweepParameter() + QStringLiteral(" ") + QString::number(value) +
                              QStringLiteral(" is outside ") + QString::number(spin->minimum()) +
                              QStringLiteral(" to ") + QString::number(spin->maximum()));
            return false;
        }
        spin->setValue(value);
        return true;
    }
    auto* combo = window->findChild<QComboBox*>(name);
    if (!combo || value >= combo->count()) {
        finish(false, options.sweepParameter() + QStringLiteral(" has no entry ") + QString::number(value));
        return false;
    }
    combo->setCurrentIndex(value);
    return true;
}

bool HeadlessMeasurement::writeSweepFiles(QString* error) const
{
    const QDir folder(options.reportPath());
    if (!folder.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create the folder ") + options.reportPath();
        return false;
    }
    QByteArray csv = options.sweepParameter().toUtf8();
    for (const QString& key : metricKeys())
        csv += ',' + key.toUtf8();
    csv += '\n';
    for (const QJsonObject& row : rows) {
        csv += QByteArray::number(row.value(QStringLiteral("value")).toInt());
        for (const QString& key : metricKeys())
            csv += ',' + QByteArray::number(row.value(key).toDouble(), 'g', 8);
        csv += '\n';
    }
    const QString csvPath = folder.filePath(QStringLiteral("sweep.csv"));
    QSaveFile file(csvPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        *error = QStringLiteral("cannot write ") + csvPath + QStringLiteral(": ") + file.errorString();
        return false;
    }

    // The noise curves against the parameter.
    QwtPlot plot;
    plot.setCanvasBackground(Qt::white);
    plot.setAxisTitle(QwtPlot::xBottom, options.sweepParameter());
    plot.setAxisTitle(QwtPlot::yLeft, QStringLiteral("mm"));
    plot.insertLegend(new QwtLegend(), QwtPlot::BottomLegend);
    auto* grid = new QwtPlotGrid();
    grid->setMajorPen(QColor(200, 200, 200), 0, Qt::DotLine);
    grid->attach(&plot);
    const struct
    {
        const char* key;
        const char* title;
        QColor color;
    } curves[] = {{"temporal_noise_rms_mm", "temporal noise RMS", Qt::blue},
                  {"temporal_noise_median_mm", "temporal noise median", Qt::darkGreen},
                  {"spatial_noise_rms_mm", "spatial noise RMS", Qt::red}};
    for (const auto& c : curves) {
        QVector<QPointF> points;
        for (const QJsonObject& row : rows)
            points.append(QPointF(row.value(QStringLiteral("value")).toDouble(),
                                  row.value(QLatin1String(c.key)).toDouble()));
        auto* curve = new QwtPlotCurve(QLatin1String(c.title));
        curve->setPen(c.color, 2);
        curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(c.color), QPen(c.color), QSize(7, 7)));
        curve->setSamples(points);
        curve->attach(&plot);
    }
    plot.resize(800, 500);
    plot.replot();
    const QString pngPath = folder.filePath(QStringLiteral("sweep.png"));
    if (!plot.grab().save(pngPath, "PNG")) {
        *error = QStringLiteral("cannot write ") + pngPath;
        return false;
    }
    return true;
}

void HeadlessMeasurement::finish(bool ok, const QString& message)
{
    if (done)
        return;
    done = true;
    running = false;
    watchdog.stop();
    disconnect(view->distanceView(), &ImageViewBase::pictureUpdated, this, &HeadlessMeasurement::onFrame);
    emit finished(ok, message);
}
