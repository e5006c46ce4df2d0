#pragma once

#include "sim/CameraState.h"
#include "sim/FrameRenderer.h"
#include "sim/PhaseTable.h"
#include "sim/ReplayRecording.h"
#include "sim/SimFrameReport.h"

#include <QByteArray>
#include <QVector>

#include <future>
#include <memory>

// A raw recording served as the camera's frames. The recorded samples and grayscale image go
// out re-encoded in the readout order of the recording's own settings (so the client decodes
// exactly the recorded values); distance and amplitude are computed from the samples with the
// phase model of the scene renderer, with the status thresholds the camera holds.
//
// Every frame request serves the frame at the current position and moves on to the next one
// (at the end: back to the first, or, without looping, the last again); paused, the same
// frame is served again. A frame whose files are broken is skipped and counted.
//
// While the client works on a frame, the reply to the next request (the next frame, the same
// command and thresholds) is made ahead on a worker thread. The worker alone loads frames and
// fills `ahead` until the next frame request (or open()) waits for it; the control commands
// read only the index and the position, which the worker does not touch, so they never wait.
class ReplaySession final
{
public:
    ReplaySession();
    ~ReplaySession();

    // Opens the recording; `chip` is the sensor model given on the command line, or null to
    // take it from the recorded region. False with `error` set when it cannot be served.
    bool open(const QString& indexPath, const ChipModel* chip, bool loop, QString* error);

    const ChipModel& chip() const { return recorded.chip; }
    // The camera settings the recording was made with.
    const CameraState& recordedState() const { return recorded; }
    qint64 recordedFrequencyHz() const { return recording.settings().frequencyHz; }

    // The reply to a frame command, or null when no frame of the recording can be served (or
    // distance cannot be computed from a single sample).
    const QByteArray* serve(const CameraState& held, FrameRenderer::Command command);
    SimFrameReport lastFrame() const;

    // Control: the text of "sim.replay" with the settings `held` differs in from the recording.
    QByteArray describe(const CameraState& held);
    bool seek(int frame); // 1-based
    bool pause(bool on)
    {
        paused = on;
        return true;
    }
    bool step(int direction);
    int position() const { return current; }
    // 0-based: the frame the next request serves (a broken frame it would skip is not known yet).
    int nextPosition() const;
    int frameCount() const { return recording.frameCount(); }
    int skippedFrames() const { return skipped; }
    // Milliseconds until the next frame at the recording's pace, -1 when not known.
    int paceMs() const { return recording.intervalMs(current); }

private:
    // What of the held settings goes into a reply besides the recorded samples.
    struct Thresholds
    {
        int offset = 0;
        double maxAmplitude = 0;
        int minAmplitude = 0;
        bool adcOverflowMarking = false;
        bool saturationMarking = false;
        bool operator==(const Thresholds& o) const
        {
            return offset == o.offset && maxAmplitude == o.maxAmplitude && minAmplitude == o.minAmplitude &&
                   adcOverflowMarking == o.adcOverflowMarking && saturationMarking == o.saturationMarking;
        }
    };
    // A reply made ahead for frame `frame`.
    struct Ahead
    {
        int frame = -1;
        FrameRenderer::Command command = FrameRenderer::Command::DcsGrayscale;
        Thresholds thresholds;
        QByteArray payload;
        bool ready = false;
    };

    void move(int direction);
    bool loadCurrent();
    const ReadoutPlan& planFor(FrameRenderer::Command command) const;
    // The reply to `command` from the frame the recording has loaded; false when distance
    // cannot be computed from a single sample.
    bool render(FrameRenderer::Command command, const Thresholds& thresholds, QByteArray* out) const;
    // Starts making the reply the next request will most likely want.
    void prepareNext(FrameRenderer::Command command, const Thresholds& thresholds);
    // Waits for the worker.
    void settle();

    ReplayRecording recording;
    CameraState recorded;
    std::unique_ptr<ReadoutPlan> plans[2];
    QVector<int> blockIndex[2]; // per word of each plan: its place in a recorded block
    QVector<quint8> bad;
    QByteArray payload;
    const ReadoutPlan* lastPlan = nullptr;
    int lastImages = 0;
    int current = 0;
    int skipped = 0;
    bool started = false;
    bool paused = false;
    bool loop = true;
    PhaseTable phase;
    Ahead ahead;
    std::future<void> worker;
};
