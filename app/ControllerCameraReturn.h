#pragma once

#include "acquisition/Controller.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVector>

class Settings;
class SettingsManager;
class StartupManager;
class ZelTcp;

// Watches every exchange for a camera that comes back after the connection was lost: failed
// exchanges for longer than a frame's time-out, or a refused connection (a camera that
// restarts refuses while its server starts). A restarted camera runs its own start values
// while the panels still show the user's, so when it answers again live video is paused, the
// camera is identified as at start-up (version, chip type, frequency list) and, if it is the
// same camera, the whole configuration is sent to it again before video resumes. Another chip
// or another frequency list leaves video stopped: the configuration does not fit it.
class ControllerCameraReturn final : public QObject
{
    Q_OBJECT

public:
    ControllerCameraReturn(Settings* settings, ZelTcp* tcp, StartupManager* startup, SettingsManager* manager,
                           QObject* parent = nullptr);
    ~ControllerCameraReturn() override;

    // True between the loss of the connection and the next answer.
    bool lost() const { return m_lost; }

signals:
    // The camera is back and has the configuration again ("camera restarted: settings sent
    // again"), or another camera answers and video stays stopped: note says which.
    void cameraReturned(const QString& note);
    // Video ran when the camera went away: the caller starts it again as "Start" does.
    void videoResumeWanted();

public slots:
    // Every exchange's outcome (ZelTcp::exchangeEnded).
    void exchangeEnded(bool answered);

private:
    void checkCamera();
    // The camera's identity differs from the one the start-up found; empty when it is the same.
    QString difference(const QVector<qint32>& frequenciesKHz, qint16 version, qint16 chipType) const;

    Settings* settings;
    ZelTcp* tcp;
    StartupManager* startup;
    SettingsManager* manager;
    Controller pause;
    QElapsedTimer failingSince;
    bool m_lost = false;
    // True while this object talks to the camera: its own exchanges are not watched.
    bool checking = false;
};
