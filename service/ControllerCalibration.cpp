/*
 * Runs the camera's bad-pixel search and DRNU calibration through its own ControllerCommands and
 * re-emits their completion with the camera's status checked. Each start connects a handler to the
 * command object's completion signal. That handler disconnects itself, reads the reply that the
 * shared tcp channel holds, and emits this class's signal.
 */
#include "service/ControllerCalibration.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "link/Commands.h"
#include "link/Replies.h"
#include "link/ZelTcp.h"

ControllerCalibration::ControllerCalibration(ApplicationContext* context)
    : tcp(context->tcp()), commands(context)
{
}

ControllerCalibration::~ControllerCalibration()
{
    ZTRACE() << "***ControllerCalibration destroyed";
}

void ControllerCalibration::startSearchBadPixels()
{
    // UniqueConnection keeps a second start before completion from adding a second handler, so
    // each completion is reported only once.
    connect(&commands, &ControllerCommands::searchBadPixelsDone, this,
            &ControllerCalibration::onSearchBadPixelsDone, Qt::UniqueConnection);
    commands.executeCommand(Commands::searchBadPixels());
}

void ControllerCalibration::startCalibrateDRNU()
{
    connect(&commands, &ControllerCommands::calibrateDRNUDone, this,
            &ControllerCalibration::onCalibrateDRNUDone, Qt::UniqueConnection);
    commands.executeCommand(Commands::calibrateDRNU());
}

bool ControllerCalibration::succeeded(bool exchanged) const
{
    // A failed exchange leaves an earlier reply in the buffer: its status says nothing. A
    // camera that closed without a reply sent no status either.
    return exchanged && Replies::statusSucceeded(tcp->response());
}

void ControllerCalibration::onSearchBadPixelsDone(bool success)
{
    // Disconnecting makes the handler one-shot; the next start connects it again.
    disconnect(&commands, &ControllerCommands::searchBadPixelsDone, this,
               &ControllerCalibration::onSearchBadPixelsDone);
    emit searchBadPixelsDone(succeeded(success));
}

void ControllerCalibration::onCalibrateDRNUDone(bool success)
{
    disconnect(&commands, &ControllerCommands::calibrateDRNUDone, this,
               &ControllerCalibration::onCalibrateDRNUDone);
    emit calibrateDRNUDone(succeeded(success));
}
