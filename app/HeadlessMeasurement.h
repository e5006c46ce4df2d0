#pragma once

#include "app/MeasureOptions.h"
#include "measurement/DepthQuality.h"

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
// over the region, and writes the metrics as JSON. A sweep sets the parameter's panel control
// to each value in turn, exactly as typing it does (the change goes through the setting
// controller's transaction), lets the settle frames pass, measures, and at the end puts the
// parameter back to the value it had.
class HeadlessMeasurement final : public QObject
{
    Q_OBJECT

public:
    HeadlessMeasurement(ApplicationContext* context, WidgetView* view, QWidget* window,
                        const MeasureOptions& options, QObject* parent = nullptr);
    ~HeadlessMeasurement() override;

    // Frames let pass after each change of a sweep.
    static constexpr int kSettleFrames = 3;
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
    bool applySweepValue(int value);
    int currentSweepValue() const;
    void prepareWindow();
    void finish(bool ok, const QString& message);
    bool writeSweepFiles(QString* error) const;

    ApplicationContext* context;
    WidgetView* view;
    QWidget* window;
    const MeasureOptions& options;
    DepthQuality quality;
    QTimer watchdog;
    bool running = false;
    bool done = false;
    int settleLeft = 0;
    int sweepIndex = -1;
    int originalValue = -1;
    bool restoring = false;
    QVector<QJsonObject> rows;
};
