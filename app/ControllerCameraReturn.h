#pragma once

#include "acquisition/Controller.h"
#include "config/CameraSettingsCommands.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVector>

class Settings;
class ZelTcp;

// Watches every exchange for a camera that comes back after the connection was lost: failed
// exchanges for longer than a frame's time-out, or a refused connection (a camera that
// restarts refuses while its server starts). A restarted camera runs its own start values
// while the panels still show the user's, so when it answers again live video is paused, the
// camera is identified as at start-up (version, chip type, frequency list) and, if it is the
// same camera, is sent the settings the hub holds (CameraSettingsCommands) before video
// resumes. Another chip or another frequency list leaves video stopped: the settings do not
// fit it.
//
// Every exchange of the check is event-driven and the next one starts on a later turn of the
// event loop, so that the window stays responsive while the settings go out.
class ControllerCameraReturn final : public QObject
{
    Q_OBJECT

public:
    ControllerCameraReturn(Settings* settings, ZelTcp* tcp, QObject* parent = nullptr);
    ~ControllerCameraReturn() override;

    // True between the loss of the connection and the next answer.
    bool lost() const { return m_lost; }
    // True while the camera is identified and sent its settings.
    bool checking() const { return step != Step::Idle; }

signals:
    // The camera is back and has its settings again ("camera restarted: settings sent
    // again"), or another camera answers and video stays stopped: note says which.
    void cameraReturned(const QString& note);

public slots:
    // Every exchange's outcome (ZelTcp::exchangeEnded).
    void exchangeEnded(bool answered);

private:
    enum class Step
    {
        Idle,
        Version,
        SelectChipTypeRegister,
        ChipType,
        Frequencies,
        Setting,
        StartVideo
    };

    void begin();
    void startExchange();
    void replied(QByteArray& reply);
    void exchangeFailed();
    void endExchange();
    // The step after the one that just ended, on the next turn of the event loop.
    void advance();
    // The camera's identity differs from the one the start-up found; empty when it is the same.
    QString difference() const;
    // Video runs again as it did before the camera went away; the panels are unlocked.
    void resumeVideo();
    // Another camera: video ends stopped, the panels are unlocked.
    void stopVideo(const QString& note);

    Settings* settings;
    ZelTcp* tcp;
    Controller pause;
    QElapsedTimer failingSince;
    bool m_lost = false;
    Step step = Step::Idle;
    bool wasRunning = false;
    qint16 version = 0;
    qint16 chipType = 0;
    QVector<qint32> frequenciesKHz;
    QVector<CameraSettingsCommands::Command> commands;
    int next = 0;
};
