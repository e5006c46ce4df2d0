#include "config/ControllerReplay.h"

#include "app/Trace.h"
#include "link/ZelTcp.h"
#include "settings/Settings.h"

#include <QFile>

namespace {
// Longer indexes are followed without the names of the frames passed.
constexpr qint64 kMaxIndexBytes = 64 << 20;
} // namespace

ControllerReplay::ControllerReplay(ApplicationContext* context) : ControllerTransaction(context)
{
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
    m_position = Replies::ReplayPosition();
    if (!active) {
        m_index.clear();
        m_nameStart.clear();
    }
}

bool ControllerReplay::setIndexFile(const QString& indexFile)
{
    m_index.clear();
    m_nameStart.clear();
    QFile file(indexFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxIndexBytes)
        return false;
    m_index = file.readAll();
    // One name a line, as the replay reads it.
    int start = 0;
    while (start < m_index.size()) {
        m_nameStart.append(start);
        const int end = m_index.indexOf('\n', start);
        if (end < 0)
            break;
        start = end + 1;
    }
    return true;
}

QString ControllerReplay::recordName(int frame) const
{
    if (frame < 1 || frame > m_nameStart.size())
        return QString();
    const int start = m_nameStart.at(frame - 1);
    int end = m_index.indexOf('\n', start);
    if (end < 0)
        end = m_index.size();
    if (end > start && m_index.at(end - 1) == '\r')
        --end;
    return QString::fromLocal8Bit(m_index.constData() + start, end - start);
}

void ControllerReplay::frameShown()
{
    const int count = m_position.count;
    if (!m_active || count <= 0 || m_position.next < 1)
        return;
    m_position.frame = m_position.next;
    // An index that does not match the replay's count names no frame here.
    if (m_nameStart.size() == count)
        m_position.record = recordName(m_position.frame);
    // The client always starts the replay looping.
    if (!m_position.paused)
        m_position.next = m_position.frame % count + 1;
    emit positionChanged(m_position);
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
