#include "config/ControllerReplay.h"

#include "app/Trace.h"
#include "link/ZelTcp.h"
#include "settings/Settings.h"

ControllerReplay::ControllerReplay(ApplicationContext* context) : ControllerTransaction(context)
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        // Only a playing recording moves on its own; a pending command goes first.
        if (m_active && m_command.isEmpty() && settings->videoActive() && !m_position.paused)
            refresh();
    });
}

ControllerReplay::~ControllerReplay()
{
    ZTRACE() << "***ControllerReplay destroyed";
}

void ControllerReplay::setActive(bool active)
{
    m_active = active;
    // A command whose pause is on its way is dropped; its pause still ends in a resume.
    m_command.clear();
    if (active)
        m_poll.start();
    else
        m_poll.stop();
}

void ControllerReplay::refresh()
{
    queue(Commands::replayStatus(), false);
}

void ControllerReplay::setPaused(bool paused)
{
    queue(Commands::replayPause(paused), false);
}

void ControllerReplay::step(int direction)
{
    queue(Commands::replayStep(direction), true);
}

void ControllerReplay::seek(int frame)
{
    queue(Commands::replaySeek(frame), true);
}

void ControllerReplay::queue(const QString& command, bool showsAnotherFrame)
{
    if (!m_active)
        return;
    // A second command before the pause arrives replaces the first (a slider dragged on):
    // only the latest goes out.
    const bool pending = !m_command.isEmpty();
    m_command = command;
    m_showsAnotherFrame = m_showsAnotherFrame || showsAnotherFrame;
    if (!pending)
        begin(&ControllerReplay::sendQueued);
}

void ControllerReplay::sendQueued()
{
    const QString command = m_command;
    const bool showsAnotherFrame = m_showsAnotherFrame;
    m_command.clear();
    m_showsAnotherFrame = false;
    if (command.isEmpty() || !m_active) {
        // Closed (or already sent) while the pause was on its way: only the resume is left.
        disconnect(&controller, &Controller::videoPaused, this, &ControllerReplay::sendQueued);
        controller.resume();
        return;
    }
    Replies::ReplayPosition position;
    const bool read = exchange(&ControllerReplay::sendQueued, command) && tcp->answered() &&
                      Replies::replayPosition(tcp->response(), &position);
    const bool videoWasRunning = settings->running();
    controller.resume();
    if (!read) {
        ZTRACE() << "no replay position in the answer to" << command;
        return;
    }
    m_position = position;
    emit positionChanged(m_position);
    if (showsAnotherFrame && !videoWasRunning)
        emit frameWanted();
}
