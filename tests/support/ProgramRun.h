#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One run of a built program (the client, the simulator) to its end, as a script runs it.
struct ProgramRun
{
    bool finished = false; // false: still running after 180 s, then killed
    int exitCode = -1;     // -1 also when it crashed
    QByteArray output;
    QString errors;
};

// Runs `program` with `arguments`. With a `home`, the run is unattended and keeps its
// configuration (home/config) and last-configuration files (home) there.
ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& home = QString());
