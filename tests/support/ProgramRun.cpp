/*
 * Runs a program to its end in a child process, optionally inside a private home, and collects its
 * exit code and both output streams into a ProgramRun. A run still going after 180 s is killed and
 * comes back unfinished with no output.
 */
#include "support/ProgramRun.h"

#include <QProcess>
#include <QProcessEnvironment>

ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!home.isEmpty()) {
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("TMPDIR"), home);
        environment.insert(QStringLiteral("KESTRANE_NONINTERACTIVE"), QStringLiteral("1"));
    }
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(180000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // A crash or kill gives -1, so exitCode holds a real code only after a normal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
