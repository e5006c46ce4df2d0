#pragma once

#include "config/ControllerTransaction.h"
#include "link/Replies.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Drives a replayed recording: play/pause, step and seek through the replay's "sim.replay"
// commands, each its own exchange in an acquisition pause (a control command never shares
// an exchange with a frame request), and reads back where the replay stands.
//
// While the recording plays, the position is kept here and never asked for: the replay serves
// the next recorded frame for every frame request, so each frame shown is the one after the
// last. An acquisition pause would discard the frame in flight, which the replay has already
// moved past, and the user would never see it.
class ControllerReplay final : public ControllerTransaction
{
    Q_OBJECT

public:
    explicit ControllerReplay(ApplicationContext* context);
    ~ControllerReplay() override;

    // Starts or stops following a replay.
    void setActive(bool active);
    bool active() const { return m_active; }
    // The recording's index, for the names of the frames passed while playing; false (and
    // the names only from the replay's answers) when it cannot be read.
    bool setIndexFile(const QString& indexFile);
    const Replies::ReplayPosition& position() const { return m_position; }

public slots:
    void refresh();
    void setPaused(bool paused);
    void step(int direction);
    void seek(int frame);
    // A frame of the replay was shown: it is the one the replay said it serves next.
    void frameShown();

signals:
    void positionChanged(const Replies::ReplayPosition& position);
    // A step or seek with video stopped: one frame should be fetched to show the new one.
    void frameWanted();

private:
    void queue(const QString& command, bool showsAnotherFrame);
    void sendQueued();
    QString recordName(int frame) const;

    bool m_active = false;
    Replies::ReplayPosition m_position;
    QString m_command;
    bool m_showsAnotherFrame = false;
    // The index as read (a few MB for 100,000 frames) and where each name starts.
    QByteArray m_index;
    QVector<int> m_nameStart;
};
