#include "app/ReplayProcess.h"

#include "app/Trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace {
const QString listening = QStringLiteral("zmu-sim: listening on ");

// Runs in the forked child before the simulator is executed.
class ChildProcess final : public QProcess
{
public:
    explicit ChildProcess(QObject* parent) : QProcess(parent), parentId(QCoreApplication::applicationPid()) {}

protected:
    void setupChildProcess() override
    {
#ifdef Q_OS_LINUX
        // The signal comes when the thread that forked ends, the client's GUI thread. A
        // client that died before this line is already gone: end at once.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != static_cast<pid_t>(parentId))
            ::_exit(1);
#endif
    }

private:
    const qint64 parentId;
};

// "zmu-sim: listening on 127.0.0.1:PORT": the port, 0 when the line is another one.
int portOf(const QString& line)
{
    if (!line.startsWith(listening))
        return 0;
    bool ok = false;
    const int port = line.mid(line.lastIndexOf(QLatin1Char(':')) + 1).trimmed().toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : 0;
}
} // namespace

ReplayProcess::ReplayProcess(QObject* parent) : QObject(parent)
{
}

ReplayProcess::~ReplayProcess()
{
    stop();
}

QString ReplayProcess::simulatorPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zmu-sim"));
}

bool ReplayProcess::start(const QString& indexFile, QString* error)
{
    stop();
    m_indexFile = QFileInfo(indexFile).absoluteFilePath();
    m_process = new ChildProcess(this);
    m_process->setProgram(m_simulator);
    // Only loopback: the recording is for this client alone.
    m_process->setArguments({QStringLiteral("--replay"), m_indexFile, QStringLiteral("--port"),
                             QStringLiteral("0"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1")});
    m_process->start(QIODevice::ReadOnly);
    if (!m_process->waitForStarted(kStartWait)) {
        *error =
            QStringLiteral("Cannot start the simulator %1: %2").arg(m_simulator, m_process->errorString());
        stop();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (m_port == 0 && waited.elapsed() < kStartWait) {
        if (!m_process->canReadLine() && !m_process->waitForReadyRead(int(kStartWait - waited.elapsed())))
            break;
        while (m_port == 0 && m_process->canReadLine())
            m_port = portOf(QString::fromLocal8Bit(m_process->readLine()).trimmed());
    }
    if (m_port == 0) {
        // A refused recording: the simulator's own message, "zmu-sim: cannot replay ...".
        m_process->waitForFinished(kStopWait);
        QString message = QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed();
        if (message.isEmpty())
            message = QStringLiteral("The simulator reported no port for %1.").arg(m_indexFile);
        *error = message;
        stop();
        return false;
    }
    ZTRACE() << "replay of" << m_indexFile << "served on port" << m_port << "by process" << processId();
    // Later lines are read and dropped (skipped frames are traced): a pipe nobody empties
    // would stall the simulator, a closed one would end it.
    connect(m_process, &QProcess::readyReadStandardOutput, this, [this] { m_process->readAllStandardOutput(); });
    connect(m_process, &QProcess::readyReadStandardError, this,
            [this] { ZTRACE() << "replay:" << m_process->readAllStandardError().trimmed(); });
    m_process->readAllStandardOutput();
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this](int code, QProcess::ExitStatus status) {
                if (m_stopping)
                    return;
                const QString reason =
                    status == QProcess::CrashExit
                        ? QStringLiteral("The replay of the recording ended unexpectedly.")
                        : QStringLiteral("The replay of the recording ended (exit status %1).").arg(code);
                ZTRACE() << reason;
                emit ended(reason);
            });
    return true;
}

void ReplayProcess::stop()
{
    m_port = 0;
    if (!m_process)
        return;
    m_stopping = true;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(kStopWait)) {
            m_process->kill();
            m_process->waitForFinished(kStopWait);
        }
        ZTRACE() << "replay process ended";
    }
    delete m_process;
    m_process = nullptr;
    m_stopping = false;
}

bool ReplayProcess::running() const
{
    return m_process && m_process->state() == QProcess::Running && m_port > 0;
}

qint64 ReplayProcess::processId() const
{
    return m_process ? m_process->processId() : 0;
}
