#pragma once

#include "config/ControllerTransaction.h"
#include "link/Replies.h"

#include <QString>
#include <QTimer>

// Drives a replayed recording: play/pause, step and seek through the replay's "sim.replay"
// commands, each its own exchange in an acquisition pause (a control command never shares
// an exchange with a frame request), and reads back where the replay stands. While the
// recording plays with live video, the position is read again every kPollMs.
class ControllerReplay final : public ControllerTransaction
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 1000;

    explicit ControllerReplay(ApplicationContext* context);
    ~ControllerReplay() override;

    // Starts or stops following a replay (stopping ends the polling).
    void setActive(bool active);
    bool active() const { return m_active; }
    const Replies::ReplayPosition& position() const { return m_position; }

public slots:
    void refresh();
    void setPaused(bool paused);
    void step(int direction);
    void seek(int frame);

signals:
    void positionChanged(const Replies::ReplayPosition& position);
    // A step or seek with video stopped: one frame should be fetched to show the new one.
    void frameWanted();

private:
    void queue(const QString& command, bool showsAnotherFrame);
    void sendQueued();

    QTimer m_poll;
    bool m_active = false;
    Replies::ReplayPosition m_position;
    QString m_command;
    bool m_showsAnotherFrame = false;
};
