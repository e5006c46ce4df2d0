#pragma once

#include "CapturedFrame.h"
#include "FieldPool.h"
#include "link/ZelTcp.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <mutex>

// A script's conversation with one camera, without any window: the client's start-up
// identification, its frame commands and decoders, and the settings commands with the checks
// the settings panels make. Every call is one or more blocking exchanges on the client's
// channel; calls from several threads take turns. Failures come back as false with the message
// a script should see; nothing throws.
class CameraSession final
{
public:
    CameraSession();
    ~CameraSession();
    CameraSession(const CameraSession&) = delete;
    CameraSession& operator=(const CameraSession&) = delete;

    // Identifies the camera as the client's start does, then puts it into the frame layout the
    // decoders assume (the chip's default ROI, no binning, every row, single MGX, no pi delay).
    bool open(const QString& host, int port, int timeoutMs, QString* error);

    int chipType() const { return m_settings.chipType(); }
    QString chipName() const;
    int rows() const { return m_settings.roi()->sensorHeight(); }
    int columns() const { return m_settings.roi()->sensorWidth(); }
    QString serverVersion() const { return m_settings.serverVersionText(); }
    QVector<int> modulationFrequenciesHz() const { return m_settings.modulation()->frequenciesHz(); }
    int timeoutMs() const { return m_timeoutMs; }
    // The hub as the client would hold it for the camera (read-only use).
    const Settings& settings() const { return m_settings; }

    // Done; Invalid: the request itself is wrong (nothing was sent); Failed: the camera did not
    // answer, answered too little or refused.
    enum class Outcome
    {
        Done,
        Invalid,
        Failed
    };

    Outcome capture(CapturedFrame::Kind kind, CapturedFrame& frame, QString* error);

    Outcome setIntegrationTime3D(int microseconds, QString* error);
    Outcome setIntegrationTime2D(int microseconds, QString* error);
    Outcome setModulationFrequency(int index, QString* error);
    // The ROI after the ROI panel's parity rules, within the sensor and the minimum size.
    Outcome setRoi(int x1, int x2, int y1, int y2, QString* error);
    Outcome setMinAmplitude(int lsb, QString* error);
    Outcome loadConfiguration(const QString& path, QString* error);
    // Any command line; the whole reply, however long (up to the channel's cap).
    Outcome command(const QString& text, QByteArray* reply, QString* error);

private:
    struct Exchange
    {
        bool reached = false;  // the connection was made
        bool answered = false; // the server closed within the time-out
    };

    Exchange exchange(const QString& command, int timeoutMs);
    // A settings command: the camera must answer, and not with -1.
    bool sendSetting(const QString& command, QString* error, int timeoutMs = 0);
    bool sendFrameLayout(QString* error);
    bool sendRoiCommand(QString* error);
    bool sendLoadedValues(QString* error);
    Outcome settingOutcome(bool sent) const { return sent ? Outcome::Done : Outcome::Failed; }
    int pictureTimeout(int modeIndex) const;

    std::mutex m_mutex;
    Settings m_settings;
    ZelTcp m_tcp;
    FieldPool m_pool;
    int m_timeoutMs = 1000;
    bool m_lastAnswered = false;
    unsigned long long m_framesTaken = 0;
};
