#pragma once

#include "sim/CameraState.h"
#include "sim/FaultPlan.h"
#include "sim/FrameRenderer.h"
#include "sim/ReplaySession.h"
#include "sim/SimConfig.h"
#include "sim/SimReply.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <memory>

// The camera's command interpreter: parses one command line, applies it to the settings the
// camera keeps and builds the reply in the layout the client reads. Independent of the
// network, so the tests can drive it directly.
class CommandProcessor final
{
public:
    explicit CommandProcessor(const SimConfig& config);
    ~CommandProcessor();

    // Serves `session`'s recording instead of the scene, starting from its recorded settings.
    void setReplay(std::unique_ptr<ReplaySession> session);
    ReplaySession* replay() const { return replaySession.get(); }

    SimReply process(const QByteArray& line);

    const CameraState& state() const { return camera; }
    FrameRenderer& renderer() { return frames; }
    FaultPlan& faults() { return faultPlan; }
    quint64 frameCount() const { return framesServed; }
    void setFrameCount(quint64 frame) { framesServed = frame; }
    // Six temperatures in tenths of a degree: chip top left, top right, bottom left, bottom
    // right, illumination board top and bottom. They warm up and drift with the frames served.
    std::array<qint16, 6> temperatures() const;
    SimFrameReport lastFrame() const
    {
        return replaySession ? replaySession->lastFrame() : frames.lastFrame();
    }
    // The noise-free truth of the last rendered frame (a replay has none: its frames were recorded).
    SimFrameReport truth() const { return frames.truth(); }

private:
    using Arguments = QList<QByteArray>;
    SimReply handleCamera(const QByteArray& keyword, const Arguments& args, bool* known);
    SimReply handleSettings(const QByteArray& keyword, const Arguments& args, bool* known);
    SimReply handleProcessing(const QByteArray& keyword, const Arguments& args, bool* known);
    SimReply handleControl(const QByteArray& keyword, const Arguments& args);
    SimReply frame(FrameRenderer::Command command);
    SimReply replayFrame(FrameRenderer::Command command);
    SimReply replayControl(const Arguments& args);
    void changed() { ++camera.revision; }
    void refreshDrnuTable();
    QByteArray stateReport() const;

    SimConfig config;
    CameraState camera;
    FrameRenderer frames;
    FaultPlan faultPlan;
    quint64 framesServed = 0;
    std::unique_ptr<ReplaySession> replaySession;
};
