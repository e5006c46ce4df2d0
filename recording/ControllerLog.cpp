/*
 * Implements the pause handshake for a logging run. start() connects videoPaused to logging() and
 * asks the owned Controller to pause. logging() disconnects again and emits loggingReady. finish()
 * resumes through the controller.
 */
#include "recording/ControllerLog.h"

#include "acquisition/Controller.h"
#include "app/Trace.h"
#include "settings/Settings.h"

ControllerLog::ControllerLog(Settings* settings, ZelTcp* tcp, QObject* parent)
    : QObject(parent), settings(settings), controller(new Controller(settings, tcp, this))
{
}

ControllerLog::~ControllerLog()
{
    ZTRACE() << "***ControllerLog destroyed";
}

void ControllerLog::start()
{
    connect(controller, &Controller::videoPaused, this, &ControllerLog::logging, Qt::UniqueConnection);
    controller->requestPause();
}

void ControllerLog::logging()
{
    // Disconnected at once, so a later pause that is not part of a run does not emit loggingReady
    // again.
    disconnect(controller, &Controller::videoPaused, this, &ControllerLog::logging);
    emit loggingReady();
}

void ControllerLog::finish()
{
    controller->resume();
}

void ControllerLog::finishStopped()
{
    // Paused video is still running for every later resume: it is stopped as "Stop" stops it.
    if (settings->running())
        settings->requestStop();
    controller->endPaused();
}
