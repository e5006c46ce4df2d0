#pragma once

#include <QString>
#include <QVector>

class Settings;

// The settings the camera itself holds, as commands built from what the hub (and so the
// panels) holds now, in the order a configuration file lists them. A camera that restarted
// runs its own start values; these commands give it the user's again without reloading a
// panel. Client-side values (filters, logging, window geometry) are not among them.
namespace CameraSettingsCommands {

struct Command
{
    QString text;
    int timeout; // ms, as the panel's controller sends it
};

QVector<Command> forCamera(const Settings& settings);

} // namespace CameraSettingsCommands
