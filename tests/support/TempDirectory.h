#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

// Points TMPDIR at a temporary directory of the test's own for its lifetime, so that the
// program's last-configuration files never touch the machine's.
struct TempDirectory
{
    TempDirectory() : saved(qgetenv("TMPDIR")) { qputenv("TMPDIR", dir.path().toLocal8Bit()); }
    ~TempDirectory() { qputenv("TMPDIR", saved); }
    QTemporaryDir dir;
    QByteArray saved;
};
