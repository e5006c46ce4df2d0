/*
 * Runs a parameter sweep. It sets a panel control to each value in turn, lets a number of frames
 * pass to settle, and feeds the quality window frame by frame until it holds enough frames. It
 * then records one row of metrics per value and finally returns the control to the value it had
 * before. setWindow must come before start, because start refuses to run without a quality window.
 * onFrame is called once per frame, and cancel can be called at any time; progress, rowMeasured
 * and finished report back. Static helpers parse value lists and ranges and turn the rows into
 * JSON, a CSV table, a plot and files.
 */
#include "measurement/ParameterSweep.h"

#include "app/Trace.h"
#include "recording/FileWriter.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_symbol.h>

namespace {
// parseValues and rangeValues give an empty list rather than more values than this.
constexpr int kMostValues = 1000;

// The panel control of each sweep parameter, named as in the configuration file.
struct SweepControl
{
    const char* parameter;
    const char* objectName;
};
// Controls are looked up by object name among the panels' children. For a combo box, the swept
// value is the entry index.
constexpr SweepControl kSweepControls[] = {
    {"integration_TOF", "sbIntegrationTime3D"},
    {"integration_grayscale", "sbIntegrationTime2D"},
    {"modulation_frequency_index", "cbModeFrequency"},
    {"amplitude_min", "sbAmplitudeMin"},
};
} // namespace

ParameterSweep::ParameterSweep(QWidget* panels, QObject* parent) : QObject(parent), panels(panels)
{
}

ParameterSweep::~ParameterSweep() = default;

QStringList ParameterSweep::parameters()
{
    QStringList names;
    for (const SweepControl& control : kSweepControls)
        names << QLatin1String(control.parameter);
    return names;
}

QString ParameterSweep::controlName(const QString& parameter)
{
    for (const SweepControl& control : kSweepControls) {
        if (parameter == QLatin1String(control.parameter))
            return QLatin1String(control.objectName);
    }
    return {};
}

// Empty parts are skipped, so "1,,2" gives [1, 2]. Any non-numeric part, an empty result or more
// than kMostValues values leaves *ok false and returns an empty list.
QVector<int> ParameterSweep::parseValues(const QString& text, bool* ok)
{
    QVector<int> result;
    *ok = false;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool number = false;
        const int value = part.trimmed().toInt(&number);
        if (!number)
            return {};
        result.append(value);
    }
    *ok = !result.isEmpty() && result.size() <= kMostValues;
    return *ok ? result : QVector<int>();
}

// The sign of step is ignored, and the direction comes from from and to: rangeValues(10, 0, -3)
// and rangeValues(10, 0, 3) both give 10, 7, 4, 1. The qint64 counter keeps v + stride from
// overflowing near the int limits.
QVector<int> ParameterSweep::rangeValues(int from, int to, int step)
{
    QVector<int> result;
    if (step == 0)
        return result;
    const int direction = to >= from ? 1 : -1;
    const qint64 stride = qint64(std::abs(step)) * direction;
    for (qint64 v = from; direction > 0 ? v <= to : v >= to; v += stride) {
        if (result.size() == kMostValues)
            return {};
        result.append(int(v));
    }
    return result;
}

// The accuracy keys are written only with ground truth, and the region is stored as left, top,
// right, bottom.
QJsonObject ParameterSweep::metricsJson(const DepthQuality::Metrics& m)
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

// These are the CSV's metric columns in order; region and accuracy are not among them.
const QStringList& ParameterSweep::metricKeys()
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

// Each row's swept value is written as an integer, then each metric with 8 significant digits. A
// key missing from a row reads as 0.
QByteArray ParameterSweep::tableCsv(const QString& parameter, const QVector<QJsonObject>& rows)
{
    QByteArray csv = parameter.toUtf8();
    for (const QString& key : metricKeys())
        csv += ',' + key.toUtf8();
    csv += '\n';
    for (const QJsonObject& row : rows) {
        csv += QByteArray::number(row.value(QStringLiteral("value")).toInt());
        for (const QString& key : metricKeys())
            csv += ',' + QByteArray::number(row.value(key).toDouble(), 'g', 8);
        csv += '\n';
    }
    return csv;
}

// detachItems also removes the previous grid and curves, so repeated calls do not stack them. The
// legend is inserted only once per plot.
void ParameterSweep::drawCurves(QwtPlot* plot, const QString& parameter, const QVector<QJsonObject>& rows)
{
    plot->detachItems();
    plot->setCanvasBackground(Qt::white);
    plot->setAxisTitle(QwtPlot::xBottom, parameter);
    plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("mm"));
    if (!plot->legend())
        plot->insertLegend(new QwtLegend(), QwtPlot::BottomLegend);
    auto* grid = new QwtPlotGrid();
    grid->setMajorPen(QColor(200, 200, 200), 0, Qt::DotLine);
    grid->attach(plot);
    // Three noise curves are plotted against the swept value, one point per row.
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
        curve->attach(plot);
    }
    plot->replot();
}

// The folder and its parents are created, then sweep.csv is written, then an offscreen 800×500
// plot is rendered to sweep.png. The first failure stops the write and sets *error, which must not
// be null.
bool ParameterSweep::writeFiles(const QString& folderPath, const QString& parameter,
                                const QVector<QJsonObject>& rows, QString* error)
{
    const QDir folder(folderPath);
    if (!folder.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create the folder ") + folderPath;
        return false;
    }
    const QString csvPath = folder.filePath(QStringLiteral("sweep.csv"));
    if (!FileWriter::replace(csvPath, tableCsv(parameter, rows))) {
        *error = QStringLiteral("cannot write ") + csvPath;
        return false;
    }
    QwtPlot plot;
    drawCurves(&plot, parameter, rows);
    plot.resize(800, 500);
    plot.replot();
    const QString pngPath = folder.filePath(QStringLiteral("sweep.png"));
    if (!FileWriter::saveImage(plot.grab().toImage(), pngPath, "PNG")) {
        *error = QStringLiteral("cannot write ") + pngPath;
        return false;
    }
    return true;
}

// prepare is called at the start and whenever a settle phase ends, to begin a fresh measurement;
// feed is called on each measuring frame.
void ParameterSweep::setWindow(DepthQuality* window, std::function<void()> prepareWindow,
                               std::function<void()> feedWindow)
{
    quality = window;
    prepare = std::move(prepareWindow);
    feed = std::move(feedWindow);
}

// Each failure sets *error, which must not be null, and leaves any running sweep and the control
// untouched.
bool ParameterSweep::start(const QString& parameter, const QVector<int>& sweepValues, int settle, int measure,
                           QString* error)
{
    if (running) {
        *error = QStringLiteral("a sweep is running");
        return false;
    }
    name = parameter;
    const QString control = controlName(parameter);
    auto* spin = panels && !control.isEmpty() ? panels->findChild<QSpinBox*>(control) : nullptr;
    auto* combo = panels && !control.isEmpty() ? panels->findChild<QComboBox*>(control) : nullptr;
    if (!spin && !combo) {
        *error = QStringLiteral("no control for ") + parameter;
        return false;
    }
    if (sweepValues.isEmpty() || !quality) {
        *error = QStringLiteral("no values to sweep");
        return false;
    }
    // Every value is checked before the first is set: a sweep does not stop half-way on a typo.
    for (int value : sweepValues) {
        if (spin && (value < spin->minimum() || value > spin->maximum())) {
            *error = parameter + QStringLiteral(" ") + QString::number(value) +
                     QStringLiteral(" is outside ") + QString::number(spin->minimum()) +
                     QStringLiteral(" to ") + QString::number(spin->maximum());
            return false;
        }
        if (combo && (value < 0 || value >= combo->count())) {
            *error = parameter + QStringLiteral(" has no entry ") + QString::number(value);
            return false;
        }
    }
    values = sweepValues;
    settleFrames = std::max(0, settle);
    // The measuring length is clamped to the quality window's bounds, and the settle count may be
    // 0.
    measureFrames = std::clamp(measure, DepthQuality::kMinimumFrames, DepthQuality::kMaximumFrames);
    results.clear();
    index = 0;
    // This is the control's value before the sweep, which restore puts back.
    original = currentValue();
    restoring = false;
    cancelled = false;
    running = true;
    ZTRACE() << "ParameterSweep: start" << parameter << values << "from" << original;
    QString unused;
    applyValue(values.first(), &unused);
    settleLeft = settleFrames;
    prepare();
    emit progress(0, values.size());
    return true;
}

void ParameterSweep::onFrame()
{
    if (!running)
        return;
    // With settleFrames 3, three frames are skipped. On the third, prepare starts a fresh
    // measurement, so the first measured frame comes under the new value. While restoring, this
    // countdown only delays finish.
    if (settleLeft > 0) {
        --settleLeft;
        if (settleLeft == 0 && !restoring)
            prepare();
        return;
    }
    if (restoring) {
        // A frame after the restored value: its transaction has completed.
        finish(true, QString());
        return;
    }
    feed();
    const DepthQuality::Metrics& metrics = quality->compute();
    // Frames keep being fed until the window holds measureFrames of them.
    if (metrics.frames < measureFrames)
        return;
    QJsonObject row = metricsJson(metrics);
    row.insert(QStringLiteral("parameter"), name);
    row.insert(QStringLiteral("value"), values.at(index));
    results.append(row);
    emit rowMeasured(row);
    // index advances before the deferred lambda reads it, so the lambda applies the next value.
    if (++index < values.size()) {
        emit progress(index, values.size());
        settleLeft = settleFrames;
        prepare();
        // The next value is set from the event loop, as a user's typing would, not from inside
        // the frame cycle that delivered this frame.
        QTimer::singleShot(0, this, [this] {
            QString unused;
            if (running && !restoring)
                applyValue(values.at(index), &unused);
        });
        return;
    }
    // The last value has been measured, so the original value is put back.
    restore();
}

void ParameterSweep::cancel()
{
    // Cancelling twice, or during the restore, does nothing.
    if (!running || restoring)
        return;
    ZTRACE() << "ParameterSweep: cancelled at value" << index + 1 << "of" << values.size();
    cancelled = true;
    restore();
}

// The restore waits settleFrames frames under the original value, then finishes on the next frame
// in onFrame.
void ParameterSweep::restore()
{
    restoring = true;
    settleLeft = settleFrames;
    if (currentValue() == original) {
        // The control holds the original already (the next value was still queued).
        finish(true, QString());
        return;
    }
    // Like the sweep's values, the original is set from the event loop, not from within the
    // caller.
    QTimer::singleShot(0, this, [this] {
        QString unused;
        applyValue(original, &unused);
    });
}

// This returns -1 when the panels are gone or no spin box or combo box has the control's name.
int ParameterSweep::currentValue() const
{
    const QString control = controlName(name);
    if (!panels)
        return -1;
    if (auto* spin = panels->findChild<QSpinBox*>(control))
        return spin->value();
    if (auto* combo = panels->findChild<QComboBox*>(control))
        return combo->currentIndex();
    return -1;
}

// As typing into the panel: the control's change slot runs the controller's transaction.
bool ParameterSweep::applyValue(int value, QString* error)
{
    const QString control = controlName(name);
    if (!panels) {
        *error = QStringLiteral("the panels are gone");
        return false;
    }
    if (auto* spin = panels->findChild<QSpinBox*>(control)) {
        spin->setValue(value);
        return true;
    }
    if (auto* combo = panels->findChild<QComboBox*>(control)) {
        combo->setCurrentIndex(value);
        return true;
    }
    *error = QStringLiteral("no control for ") + name;
    return false;
}

void ParameterSweep::finish(bool ok, const QString& message)
{
    // This guard makes finished fire once per run, with cancelled telling a cancelled sweep from a
    // completed one.
    if (!running)
        return;
    running = false;
    restoring = false;
    ZTRACE() << "ParameterSweep: finished" << ok << "cancelled" << cancelled << message;
    emit finished(ok, cancelled, message);
}
