#pragma once

#include <QObject>
#include <QString>

class QProcess;

// The simulator serving a raw recording as a camera ("zmu-sim --replay FILE.idx --port 0"),
// started from the folder of the client's own executable, where the build and the
// installation both put it. The process ends with this object, and also when the client
// itself dies: on Linux the child asks for SIGTERM at its parent's death, so that a killed
// client leaves no simulator behind.
class ReplayProcess final : public QObject
{
    Q_OBJECT

public:
    // How long the simulator may take to open the recording and report its port (ms).
    static constexpr int kStartWait = 10000;
    // How long it may take to end after SIGTERM before it is killed (ms).
    static constexpr int kStopWait = 3000;

    explicit ReplayProcess(QObject* parent = nullptr);
    ~ReplayProcess() override;

    // The simulator next to the running executable.
    static QString simulatorPath();

    // Another simulator than the one next to the executable (a test's build).
    void setSimulator(const QString& path) { m_simulator = path; }

    // Starts the simulator on indexFile and waits for its port. False with the reason in
    // *error: the simulator cannot be started, or it refused the recording (its own message,
    // exit status 2), or it reported no port in time.
    bool start(const QString& indexFile, QString* error);
    // Ends the process (SIGTERM, then SIGKILL) and reaps it. Harmless when none runs.
    void stop();

    bool running() const;
    int port() const { return m_port; }
    QString indexFile() const { return m_indexFile; }
    qint64 processId() const;

signals:
    // The simulator ended while it was serving (not through stop()).
    void ended(const QString& reason);

private:
    QString m_simulator = simulatorPath();
    QProcess* m_process = nullptr;
    QString m_indexFile;
    int m_port = 0;
    bool m_stopping = false;
};
