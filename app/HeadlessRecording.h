#pragma once

#include <QObject>
#include <QString>

class QCheckBox;
class Settings;
class WidgetDCSGrayscale;
class WidgetView;
class ZelTcp;

// The unattended form of the DCS + grayscale view's raw recording: selects view mode 8, ticks
// "Log", runs live video until N complete frames are recorded, then unticks "Log" so that the
// frame still in flight is not recorded. Incomplete frames are skipped by the recorder and
// asked for again by the loop; a file that cannot be written, or a camera that stops
// answering, ends the run with its reason.
class HeadlessRecording final : public QObject
{
    Q_OBJECT

public:
    HeadlessRecording(Settings* settings, ZelTcp* tcp, WidgetView* view, int frames,
                      QObject* parent = nullptr);

    int recordedFrames() const;
    QString indexFile() const;

public slots:
    void start();

signals:
    void finished(bool ok, const QString& reason);

private:
    void frameShown();
    void exchangeFailed();
    void end(bool ok, const QString& reason);

    Settings* settings;
    ZelTcp* tcp;
    WidgetView* view;
    WidgetDCSGrayscale* page = nullptr;
    QCheckBox* logBox = nullptr;
    int wanted;
    int failedInARow = 0;
    int lastIncomplete = 0;
    int incompleteInARow = 0;
    bool running = false;
};
