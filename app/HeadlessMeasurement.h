#pragma once

#include "app/MeasureOptions.h"
#include "measurement/DepthQuality.h"
#include "measurement/ParameterSweep.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>

class ApplicationContext;
class QWidget;
class WidgetView;

// The headless depth-quality measurement (--measure) and sweep (--sweep): runs live video in
// the distance view, measures the frames as the camera sent them (before the client's filters)
// over the region, and writes the metrics as JSON. A sweep runs through ParameterSweep, as the
// quality window's does: one JSON line per value, the table and curves into the report folder.
class HeadlessMeasurement final : public QObject
{
    Q_OBJECT

public:
    HeadlessMeasurement(ApplicationContext* context, WidgetView* view, QWidget* window,
                        const MeasureOptions& options, QObject* parent = nullptr);
    ~HeadlessMeasurement() override;

    // Frames let pass after each change of a sweep.
    static constexpr int kSettleFrames = ParameterSweep::kDefaultSettleFrames;
    // A run without a frame for this long fails.
    static constexpr int kFrameTimeoutMs = 15000;

    // The report's keys for one set of metrics.
    static QJsonObject toJson(const DepthQuality::Metrics& metrics);

    // Selects the distance view and starts live video; finished() follows.
    void start();

signals:
    void finished(bool ok, const QString& message);

private:
    void onFrame();
    void measured();
    void prepareWindow();
    void feedWindow();
    void sweepRow(const QJsonObject& row);
    void sweepFinished(bool ok, const QString& message);
    void finish(bool ok, const QString& message);

    ApplicationContext* context;
    WidgetView* view;
    QWidget* window;
    const MeasureOptions& options;
    DepthQuality quality;
    QTimer watchdog;
    ParameterSweep sweep;
    bool running = false;
    bool done = false;
};
