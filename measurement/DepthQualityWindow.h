#pragma once

#include "measurement/DepthQuality.h"
#include "measurement/DepthQualitySetup.h"
#include "measurement/ParameterSweep.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QPointer>
#include <QVector>
#include <QWidget>

class DataInformationSample;
class ImageViewBase;
class NoiseMapWindow;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QwtPlot;
class QwtPlotCurve;
class RegionMarker;
class Settings;

// The "Depth quality" window: the depth-quality metrics of a region over the last N frames,
// fed by the distance view (and the point cloud, which reads the same frames) on every frame.
// It never talks to the camera itself; a sweep changes parameters only through the panels'
// controls. By default it measures the frames as the camera sent them, before the client's
// filters, which would hide the sensor's noise.
//
// Live tab: region (typed "x1,y1,x2,y2" in sensor coordinates, or marked with Alt + drag in the
// view; empty: the central quarter), N, ground truth, the metrics table (copyable), a plot of
// the noise over time, "Record metrics" (one CSV line per frame) and the temporal-noise map.
// Sweep tab: a parameter, its values, settle and measure frames, "Run sweep" with progress and
// Cancel, the results as a table and curves, exported as CSV and PNG.
class DepthQualityWindow final : public QWidget
{
    Q_OBJECT

public:
    // Frames of the metrics plot.
    static constexpr int kPlotFrames = 600;

    DepthQualityWindow(Settings* settings, ImageViewBase* distanceView, DataInformationSample* distanceSample,
                       QWidget* parent = nullptr);
    ~DepthQualityWindow() override;

    // A second source of the same frames (the point cloud).
    void addSource(ImageViewBase* view, DataInformationSample* sample);
    // `panels` holds the controls a sweep sets.
    void setPanels(QWidget* panels);
    // Shows and feeds the window, or hides it and stops feeding.
    void setActive(bool active);
    bool isActive() const { return active; }

    // The region asked for (null: the central quarter) and the region measured.
    QRect requestedRegion() const { return regionAsked; }
    QRect measuredRegion() const { return quality.region(); }
    void setRegion(const QRect& sensorRegion);
    const DepthQuality& depthQuality() const { return quality; }
    const DepthQuality::Metrics& metrics() const { return quality.metrics(); }
    int frameNumber() const { return frameCount; }

    // The metrics table as tab-separated text, as copied.
    QString metricsText() const;
    // Starts recording to `path` (the header first); false with the reason shown on failure.
    bool startRecording(const QString& path);
    void stopRecording();
    bool isRecording() const { return !recordPath.isEmpty(); }
    QString statusText() const;

    ParameterSweep* parameterSweep() { return &sweep; }
    // Starts the sweep typed in the Sweep tab; false with the reason shown.
    bool runSweep();
    void cancelSweep();
    // Writes the sweep's table and curves into `folder` (sweep.csv, sweep.png).
    bool exportSweep(const QString& folder);
    NoiseMapWindow* noiseMap() const { return noiseWindow; }
    void setNoiseMapVisible(bool visible);
    RegionMarker* regionMarker() const { return marker; }

signals:
    // After each frame's metrics.
    void metricsUpdated();
    void sweepFinished(bool ok, bool cancelled);

private:
    // The window of the first source's pages, beside which this window and the noise map open.
    const QWidget* imageWindow() const;
    void buildLiveTab(QWidget* tab);
    void buildSweepTab(QWidget* tab);
    void onFrame(DataInformationSample* sample);
    void reconfigure();
    void feed();
    void showMetrics();
    void appendPlot();
    void recordLine();
    void applyTypedRegion();
    void fillValues();
    void onSweepRow(const QJsonObject& row);
    void onSweepFinished(bool ok, bool cancelled, const QString& message);
    void setStatus(const QString& text, bool error);

    Settings* settings;
    DataInformationSample* currentSample = nullptr;
    QVector<QPair<QPointer<ImageViewBase>, DataInformationSample*>> sources;
    QVector<QMetaObject::Connection> feeds;
    DepthQuality quality;
    DepthQualitySetup::Lens lens;
    ParameterSweep sweep;
    QRect regionAsked;
    bool active = false;
    bool configured = false;
    int frameCount = 0;
    QString recordPath;
    QElapsedTimer plotClock;

    QLineEdit* leRegion;
    QSpinBox* sbFrames;
    QCheckBox* cbGroundTruth;
    QDoubleSpinBox* sbGroundTruth;
    QCheckBox* cbShown;
    QTableWidget* twMetrics;
    QwtPlot* plot;
    QVector<QwtPlotCurve*> curves;
    QVector<QVector<QPointF>> history;
    QPushButton* pbRecord;
    QPushButton* pbNoiseMap;
    QLabel* lStatus;

    QComboBox* cbParameter;
    QLineEdit* leValues;
    QSpinBox* sbFrom;
    QSpinBox* sbTo;
    QSpinBox* sbStep;
    QSpinBox* sbSettle;
    QSpinBox* sbMeasure;
    QPushButton* pbRunSweep;
    QPushButton* pbCancelSweep;
    QPushButton* pbExport;
    QProgressBar* progress;
    QTableWidget* twSweep;
    QwtPlot* sweepPlot;

    NoiseMapWindow* noiseWindow = nullptr;
    RegionMarker* marker = nullptr;
};
