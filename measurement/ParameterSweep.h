#pragma once

#include "measurement/DepthQuality.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QwtPlot;
class QWidget;
class Settings;

// A sweep of one acquisition parameter over a list of values, shared by the quality window and
// the headless --sweep. Each value is set on the parameter's panel control from the event loop,
// exactly as typing it does, so that the setting controller's transaction sends it; the settle
// frames then pass, the owner's window of frames is emptied (prepare) and filled (feed) until
// it holds the frames to measure, and the metrics become a row. At the end, or on cancel, the
// parameter gets back the value it had, and finished() follows once a frame after that change
// has arrived (its transaction is through).
class ParameterSweep final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultSettleFrames = 3;

    // `panels` holds the panel controls (found by object name).
    explicit ParameterSweep(QWidget* panels, QObject* parent = nullptr);
    ~ParameterSweep() override;

    // The parameters a sweep can change, named as in the configuration file.
    static QStringList parameters();
    // The panel control of `parameter`, empty when there is none.
    static QString controlName(const QString& parameter);
    // Values typed as "300, 600, 1200".
    static QVector<int> parseValues(const QString& text, bool* ok);
    // from, from + step, ... up to `to` inclusive (also downwards); empty for a step of 0 or
    // more than 1000 values.
    static QVector<int> rangeValues(int from, int to, int step);

    // One set of metrics with the report's keys.
    static QJsonObject metricsJson(const DepthQuality::Metrics& metrics);
    // The keys of the sweep table after the parameter value.
    static const QStringList& metricKeys();
    // The table as CSV: the parameter and every metric per row.
    static QByteArray tableCsv(const QString& parameter, const QVector<QJsonObject>& rows);
    // Draws the noise curves of `rows` against the parameter on `plot` (which owns them).
    static void drawCurves(QwtPlot* plot, const QString& parameter, const QVector<QJsonObject>& rows);
    // Writes sweep.csv and sweep.png into `folder`.
    static bool writeFiles(const QString& folder, const QString& parameter, const QVector<QJsonObject>& rows,
                           QString* error);

    void setPanels(QWidget* controls) { panels = controls; }
    // The window of frames a measurement fills: `prepare` empties and configures it for the
    // settings now held, `feed` adds the frame just shown.
    void setWindow(DepthQuality* quality, std::function<void()> prepare, std::function<void()> feed);

    // Sets the first value; false (with the reason in `error`) when the parameter has no control
    // or a value is outside the control's range.
    bool start(const QString& parameter, const QVector<int>& values, int settleFrames, int measureFrames,
               QString* error);
    // Called on every shown frame.
    void onFrame();
    // Stops after putting the parameter back to the value it had.
    void cancel();

    bool isRunning() const { return running; }
    bool isRestoring() const { return restoring; }
    QString parameter() const { return name; }
    const QVector<QJsonObject>& rows() const { return results; }
    int originalValue() const { return original; }

signals:
    // Measuring value `index` (0-based) of `count` starts.
    void progress(int index, int count);
    void rowMeasured(const QJsonObject& row);
    // `cancelled` when cancel() ended it; `ok` false with the reason in `message` on a failure.
    void finished(bool ok, bool cancelled, const QString& message);

private:
    int currentValue() const;
    bool applyValue(int value, QString* error);
    void restore();
    void finish(bool ok, const QString& message);

    QPointer<QWidget> panels;
    DepthQuality* quality = nullptr;
    std::function<void()> prepare;
    std::function<void()> feed;
    QString name;
    QVector<int> values;
    int settleFrames = kDefaultSettleFrames;
    int measureFrames = DepthQuality::kDefaultFrames;
    int index = 0;
    int settleLeft = 0;
    int original = -1;
    bool running = false;
    bool restoring = false;
    bool cancelled = false;
    QVector<QJsonObject> results;
};
