/*
 * Starts the simulator as a child process, learns its listening port from the first line it
 * prints, and then talks to it over one short TCP connection per command. The constructor leaves
 * either a nonzero listenPort or an error text. isRunning and every exchange, stateValue and
 * report call depend on that port. The destructor stops the process and passes its standard error
 * on to the test log.
 */
#include "support/SimulatorProcess.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>

SimulatorProcess::SimulatorProcess(const QStringList& extraArguments) : process(std::make_unique<QProcess>())
{
    process->setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments = extraArguments;
    // Port 0 lets the simulator pick a free port and report it; a test that passes its own --port
    // keeps that port.
    if (!arguments.contains(QLatin1String("--port")))
        arguments << QStringLiteral("--port") << QStringLiteral("0");
    process->start(QStringLiteral(KESTRANE_SIM_PATH), arguments);
    if (!process->waitForStarted(10000)) {
        error = QStringLiteral("zmu-sim did not start: ") + process->errorString();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // Polls in 100 ms steps, so a simulator that exits early ends the wait at once instead of
    // after the full 10 s.
    while (!process->canReadLine() && clock.elapsed() < 10000 && process->state() == QProcess::Running)
        process->waitForReadyRead(100);
    const QString line = QString::fromLatin1(process->readLine()).trimmed();
    const int colon = line.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon >= 0 ? line.mid(colon + 1).toInt(&ok) : 0;
    // Every failure here leaves listenPort at 0, so isRunning stays false and errorString carries
    // the line plus whatever the process wrote to standard error.
    if (!line.startsWith(QLatin1String("zmu-sim: listening on ")) || !ok || port <= 0 || port > 65535) {
        error = QStringLiteral("zmu-sim did not report its port: ") + line + QLatin1Char(' ') +
                QString::fromLocal8Bit(process->readAllStandardError());
        return;
    }
    listenPort = static_cast<quint16>(port);
}

SimulatorProcess::~SimulatorProcess()
{
    if (process->state() != QProcess::NotRunning) {
        // Asks the process to stop first and kills it only if it is still running after 3 s.
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    // Whatever the simulator complained about (a sanitizer report, a failed listen) belongs in
    // the test's log.
    const QByteArray errors = process->readAllStandardError();
    if (!errors.isEmpty())
        qWarning("zmu-sim: %s", errors.constData());
}

bool SimulatorProcess::isRunning() const
{
    return listenPort != 0 && process->state() == QProcess::Running;
}

QByteArray SimulatorProcess::exchange(const QByteArray& command, int timeoutMs, bool* completed) const
{
    return exchange(listenPort, command, timeoutMs, completed);
}

QByteArray SimulatorProcess::stateValue(const QByteArray& key) const
{
    // Each call fetches the whole state on a fresh connection and returns the first line that
    // starts with "key=".
    for (const QByteArray& line : exchange("sim.state").split('\n')) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return QByteArray("missing");
}

int SimulatorProcess::stateNumber(const QByteArray& key) const
{
    bool ok = false;
    const int value = stateValue(key).toInt(&ok);
    return ok ? value : -999;
}

SimFrameReport SimulatorProcess::report(const QByteArray& command) const
{
    // Images, columns, rows, then the int32 words, all little-endian.
    const QByteArray bytes = exchange(command);
    if (bytes.size() < 12)
        return SimFrameReport();
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    SimFrameReport report;
    report.images = qFromLittleEndian<qint32>(data);
    report.columns = qFromLittleEndian<qint32>(data + 4);
    report.rows = qFromLittleEndian<qint32>(data + 8);
    // Widened to 64 bits, so large header counts cannot overflow before the size check. For
    // example, 2 images of 4 x 3 must be exactly 12 + 4 * 24 = 108 bytes.
    const qint64 count = qint64(report.images) * report.columns * report.rows;
    if (report.images < 0 || report.columns < 0 || report.rows < 0 || bytes.size() != 12 + 4 * count)
        return SimFrameReport();
    report.values.resize(int(count));
    for (int i = 0; i < count; ++i)
        report.values[i] = qFromLittleEndian<qint32>(data + 12 + 4 * i);
    return report;
}

QByteArray SimulatorProcess::exchange(quint16 port, const QByteArray& command, int timeoutMs, bool* completed)
{
    if (completed)
        *completed = false;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs))
        return QByteArray();
    // The reply ends only when the simulator closes the connection, so reading continues until the
    // socket leaves the connected state.
    socket.write(command + '\n');
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // Waits at most for the time left, and at least 1 ms, so the loop ends at timeoutMs even
        // when nothing arrives.
        socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, timeoutMs - clock.elapsed())));
        reply += socket.readAll();
        if (socket.state() != QAbstractSocket::ConnectedState) {
            // Data can arrive together with the close, so one last read after the state change
            // keeps it.
            reply += socket.readAll();
            if (completed)
                *completed = true;
            break;
        }
    }
    return reply;
}
