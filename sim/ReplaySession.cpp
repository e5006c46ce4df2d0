/*
 * Serves a raw recording as camera frames. open() checks the recording against a sensor model and
 * builds the camera state it was recorded with. It also builds, for each of two readout plans, a
 * map from plan word to place in a recorded block. serve() moves the position, loads the frame
 * (skipping and marking broken ones) and renders the reply into `payload`, then prepareNext()
 * starts making the following reply on a worker. The worker uses `recording` and `ahead`, so every
 * method that touches them first waits in settle().
 */
#include "sim/ReplaySession.h"

#include "sim/ReadoutPlan.h"

#include <algorithm>
#include <cmath>

namespace {
// The level a DCS sample has at zero amplitude; the two-sample case measures in and quadrature
// from it.
constexpr int kZeroLevel = 2048;
// Written for a plan word whose cell lies outside the recorded region, and used as the status of
// such a word in distance and amplitude images.
constexpr quint16 kNoData = 0xFFFF;

// Stores `v` as little-endian word number `index` of `out`: 0x1234 becomes the bytes 0x34, 0x12.
// The caller sizes `out`.
void putWord(char* out, int index, quint16 v)
{
    out[2 * index] = static_cast<char>(v & 0xFF);
    out[2 * index + 1] = static_cast<char>(v >> 8);
}

// Either model fits a region inside its array; for the centre-split sensors the region must
// also be symmetric about the centre row, as they read it.
bool fits(const ChipModel& chip, const RecordedSettings& s)
{
    // Only the far corner is compared with the array size.
    if (s.x2 >= chip.columns || s.y2 >= chip.rows)
        return false;
    // For an array of 240 rows, y1 = 10 requires y2 = 229, and y1 must lie in the upper half.
    return !chip.centreSplit() || (s.y1 < chip.rows / 2 && s.y2 == chip.rows - 1 - s.y1);
}
} // namespace

ReplaySession::ReplaySession() = default;
ReplaySession::~ReplaySession()
{
    // The worker's task holds `this`, so it must finish before the members go.
    settle();
}

void ReplaySession::settle()
{
    // A default or already collected future is not valid, so settle() may be called any number of
    // times; get() also runs a deferred task here.
    if (worker.valid())
        worker.get();
}

bool ReplaySession::open(const QString& indexPath, const ChipModel* chip, bool loopAtEnd, QString* error)
{
    // The worker writes `recording` and `ahead`, which are reset next, so it must finish first.
    settle();
    ahead = Ahead();
    loop = loopAtEnd;
    if (!recording.open(indexPath, error))
        return false;
    const RecordedSettings& s = recording.settings();
    ChipModel model = chip ? *chip : ChipModel::byName(QStringLiteral("zc320"));
    if (!chip) {
        // A region that fits the small array and not the large one's centre split is taken for
        // the small sensor.
        const ChipModel small = ChipModel::byName(QStringLiteral("zc310"));
        // A region that zc310 holds but that is not symmetric about the zc320 centre row selects
        // zc310; a region both hold keeps zc320, and one neither holds keeps zc320 and fails
        // below.
        if (fits(small, s) && !fits(model, s))
            model = small;
    }
    // With --chip given no guess is made, so a region outside that model fails here.
    if (!fits(model, s)) {
        *error = QStringLiteral("the recorded region %1,%2 to %3,%4 does not fit the %5 sensor")
                     .arg(s.x1)
                     .arg(s.y1)
                     .arg(s.x2)
                     .arg(s.y2)
                     .arg(model.name);
        return false;
    }
    if (model.flim) {
        *error =
            QStringLiteral("a FLIM sensor (%1) records no correlation samples to replay").arg(model.name);
        return false;
    }
    // Starts from the model's defaults; only recorded settings are overwritten, and the
    // integration times only when present (the default -1 marks them absent).
    recorded = CameraState(model);
    recorded.roiX1 = s.x1;
    recorded.roiX2 = s.x2;
    recorded.roiY1 = s.y1;
    // The centre-split sensors are told the last row of the upper half.
    recorded.roiY2 = model.centreSplit() ? model.rows / 2 - 1 : s.y2;
    recorded.horizontalBinning = s.horizontalBinning;
    recorded.verticalBinning = s.verticalBinning;
    recorded.rowReductionIndex = s.rowReductionIndex;
    recorded.piDelay = s.piDelay;
    recorded.dualMGX = s.dualMGX;
    // HDR is on exactly when an HDR integration time was recorded.
    recorded.hdr = s.integrationTime3DHDR >= 0;
    if (s.integrationTime2D >= 0)
        recorded.integrationTime2D = s.integrationTime2D;
    if (s.integrationTime3D >= 0)
        recorded.integrationTime3D = s.integrationTime3D;
    if (s.integrationTime3DHDR >= 0)
        recorded.integrationTime3DHDR = s.integrationTime3DHDR;
    recorded.saturationMarking = s.saturation;
    recorded.adcOverflowMarking = s.adcOverflow;
    // Truncates to whole kHz: 20 000 000 Hz gives 20000, while a frequency under 1000 Hz gives 0,
    // which is never inserted and leaves the default frequency index.
    const int kHz = static_cast<int>(s.frequencyHz / 1000);
    int index = recorded.frequenciesKHz.indexOf(kHz);
    if (index < 0 && kHz > 0) {
        // The recorded frequency takes the place of the last face-recognition one.
        index = recorded.frequenciesKHz.size() - 1;
        recorded.frequenciesKHz[index] = kHz;
    }
    if (index >= 0)
        recorded.frequencyIndex = index;

    // Slot 0 is the plan of distance and amplitude frames, slot 1 that of every other command;
    // planFor() and render() choose by the same rule.
    for (int slot = 0; slot < 2; ++slot) {
        plans[slot] = std::make_unique<ReadoutPlan>(recorded, slot == 0 ? ReadoutPlan::FrameKind::Tof
                                                                        : ReadoutPlan::FrameKind::Other);
        const QVector<ReadoutPlan::Word>& words = plans[slot]->words();
        blockIndex[slot].resize(words.size());
        for (int w = 0; w < words.size(); ++w) {
            // A plan word names a sensor cell as row x columns + column of the full array.
            const int column = words[w].cell % model.columns;
            const int row = words[w].cell / model.columns;
            const bool inside = column >= s.x1 && column <= s.x2 && row >= s.y1 && row <= s.y2;
            // Recorded blocks hold s.columns values per row starting at x1: with x1 = 10, y1 = 4
            // and s.columns = 100, column 12 of row 5 maps to 1 x 100 + 2 = 102.
            blockIndex[slot][w] = inside ? (row - s.y1) * s.columns + (column - s.x1) : -1;
        }
    }
    // One broken-frame mark per frame, all cleared by each open.
    bad.fill(0, recording.frameCount());
    current = 0;
    // The first serve() sends frame 0 itself instead of moving on first.
    started = false;
    return true;
}

void ReplaySession::move(int direction)
{
    const int count = recording.frameCount();
    current += direction;
    // Wraps when looping and clamps otherwise: with 10 frames, 9 plus 1 gives 0 or 9, and 0 minus
    // 1 gives 9 or 0.
    if (current >= count)
        current = loop ? 0 : count - 1;
    else if (current < 0)
        current = loop ? count - 1 : 0;
}

bool ReplaySession::loadCurrent()
{
    const int count = recording.frameCount();
    // At most one try per frame, so a recording with every frame broken ends the loop; each broken
    // frame is marked, counted and warned about once, and later passes skip it unread.
    for (int tries = 0; tries < count; ++tries) {
        QString error;
        // On success the position stays on the loaded frame, which may lie past the one first
        // asked for.
        if (!bad.at(current) && recording.load(current, &error))
            return true;
        if (!bad.at(current)) {
            bad[current] = 1;
            ++skipped;
            qWarning("zmu-sim: frame %d skipped: %s", current + 1, qPrintable(error));
        }
        // Without looping the end of the recording is left backwards.
        move(!loop && current == count - 1 ? -1 : 1);
    }
    return false;
}

const ReadoutPlan& ReplaySession::planFor(FrameRenderer::Command command) const
{
    const bool tof =
        command == FrameRenderer::Command::DistanceAmplitude || command == FrameRenderer::Command::Amplitude;
    return *plans[tof ? 0 : 1];
}

const QByteArray* ReplaySession::serve(const CameraState& held, FrameRenderer::Command command)
{
    // The worker must finish before `recording` or `ahead` is read and before `payload` is
    // swapped.
    settle();
    // After open(), seek() or step() the frame at the position itself is served; later requests
    // move one on unless paused.
    if (started && !paused)
        move(1);
    started = true;
    Thresholds thresholds;
    thresholds.offset = held.effectiveOffset();
    thresholds.maxAmplitude = held.maxAmplitude();
    thresholds.minAmplitude = held.minAmplitude;
    thresholds.adcOverflowMarking = held.adcOverflowMarking;
    thresholds.saturationMarking = held.saturationMarking;

    // The reply made ahead is used only for this very frame, command and thresholds; any change
    // falls back to loading and rendering again.
    if (ahead.ready && ahead.frame == current && ahead.command == command && ahead.thresholds == thresholds &&
        !bad.at(current)) {
        // Swapping gives `ahead` the old reply buffer to reuse instead of copying.
        payload.swap(ahead.payload);
    } else if (!loadCurrent() || !render(command, thresholds, &payload)) {
        ahead.ready = false;
        return nullptr;
    }
    // Cleared on both paths, so a reply made ahead is never served at a later request.
    ahead.ready = false;
    // Kept for lastFrame(); the plans live until the next open().
    lastPlan = &planFor(command);
    lastImages = FrameRenderer::imageCount(recorded, command);
    // Started only once `payload` is final, so the worker never touches the reply being returned.
    prepareNext(command, thresholds);
    return &payload;
}

void ReplaySession::prepareNext(FrameRenderer::Command command, const Thresholds& thresholds)
{
    // Paused, the same reply goes out again; a broken frame is left to the request itself.
    const int next = nextPosition();
    // When paused or at the end without looping, next equals current and the next request loads
    // and renders that frame itself.
    if (paused || next == current || bad.at(next))
        return;
    ahead.frame = next;
    ahead.command = command;
    ahead.thresholds = thresholds;
    // The worker reads no index: control commands read it meanwhile and do not wait.
    const QString name = recording.recordName(next);
    // With both launch policies the library may run the task on a thread or defer it until
    // settle() calls get(); either way nothing else may touch `recording` or `ahead` until then.
    worker = std::async(std::launch::async | std::launch::deferred, [this, next, name] {
        QString error;
        // A failing frame leaves ready false; serve() then loads it itself and marks it broken.
        ahead.ready =
            recording.load(next, name, &error) && render(ahead.command, ahead.thresholds, &ahead.payload);
    });
}

bool ReplaySession::render(FrameRenderer::Command command, const Thresholds& held, QByteArray* result) const
{
    // The DCS samples per frame under the recorded settings; each frame's blocks hold these
    // samples, then the grayscale image.
    const int samples = FrameRenderer::sampleCount(recorded, FrameRenderer::Command::DcsGrayscale);
    const bool tof =
        command == FrameRenderer::Command::DistanceAmplitude || command == FrameRenderer::Command::Amplitude;
    if (tof && samples < 2)
        return false;
    const ReadoutPlan& plan = planFor(command);
    const int* place = blockIndex[tof ? 0 : 1].constData();
    const int wordCount = plan.wordCount();
    const int images = FrameRenderer::imageCount(recorded, command);
    // One 16-bit word per plan word and image.
    result->resize(2 * wordCount * images);
    char* out = result->data();
    const qint16* block = recording.samples().constData();
    // Taken from the first frame; load() refuses frames of another geometry, so it fits every
    // loaded frame.
    const int blockSize = recording.settings().columns * recording.settings().rows;
    if (!tof) {
        // The samples in use come first and the grayscale image follows them (recorded part
        // `samples`): each command serves its slice of the recorded parts.
        int firstPart = 0;
        // With four samples, Grayscale reads part 4; other non-distance commands start at part 0
        // and take as many parts as their image count.
        if (command == FrameRenderer::Command::Grayscale)
            firstPart = samples;
        for (int image = 0; image < images; ++image) {
            const qint16* part = block + (firstPart + image) * blockSize;
            char* imageOut = out + 2 * image * wordCount;
            for (int w = 0; w < wordCount; ++w) {
                const int at = place[w];
                // The recorded value is sent unchanged, its bits read as unsigned.
                putWord(imageOut, w, at < 0 ? kNoData : static_cast<quint16>(part[at]));
            }
        }
        return true;
    }

    const int offset = held.offset;
    const double maxAmplitude = held.maxAmplitude;
    for (int w = 0; w < wordCount; ++w) {
        quint16 s[4] = {0, 0, 0, 0};
        quint16 status = 0;
        const int at = place[w];
        // A word outside the region carries kNoData as status in both images.
        if (at < 0) {
            status = kNoData;
        } else {
            for (int k = 0; k < samples; ++k) {
                s[k] = static_cast<quint16>(block[k * blockSize + at]);
                // A sample outside the 12-bit range carries the camera's status code.
                if (s[k] > 4095 && status == 0)
                    status = s[k];
            }
        }
        // DCSk = 2048 + A cos(phase + k x 90 degrees).
        double in = 0;
        double quadrature = 0;
        double amplitude = 0;
        // With four samples each difference spans twice the amplitude: s0 = 2148, s2 = 1948, s1 =
        // s3 = 2048 give in 200, quadrature 0, amplitude 100. With two, the zero level stands in:
        // s0 = 2148, s1 = 2048 also give 100.
        if (samples == 4) {
            in = double(s[0]) - s[2];
            quadrature = double(s[3]) - s[1];
            amplitude = std::sqrt(in * in + quadrature * quadrature) / 2.0;
        } else {
            in = double(s[0]) - kZeroLevel;
            quadrature = double(kZeroLevel) - s[1];
            amplitude = std::sqrt(in * in + quadrature * quadrature);
        }
        // A recorded status wins; otherwise the ADC limit is tested first, so an amplitude over
        // both limits gets the ADC code when both markings are on.
        if (status == 0) {
            if (held.adcOverflowMarking && amplitude > FrameRenderer::adcLimit)
                status = FrameRenderer::adcCode;
            else if (held.saturationMarking && amplitude > FrameRenderer::saturationLimit)
                status = FrameRenderer::saturatedCode;
        }
        // Clamped to the held maximum and rounded: 99.5 gives 100.
        const quint16 amplitudeWord =
            status ? status : static_cast<quint16>(std::clamp(amplitude, 0.0, maxAmplitude) + 0.5);
        // The amplitude command has a single image.
        if (command == FrameRenderer::Command::Amplitude) {
            putWord(out, w, amplitudeWord);
            continue;
        }
        quint16 distanceValue = status;
        // Low amplitude marks only the distance image; the amplitude image still carries the
        // value.
        if (status == 0 && amplitude < held.minAmplitude) {
            distanceValue = FrameRenderer::lowAmplitudeCode;
        } else if (status == 0) {
            // Only a pixel that shows its distance needs the phase.
            int distanceWord = phase.word(in, quadrature) + offset;
            // Wraps into 0 to 29999: phase word 29990 with offset 20 gives 10, and 5 with offset
            // -10 gives -5 % 30000 = -5, then 29995.
            if (distanceWord < 0 || distanceWord >= 30000) {
                distanceWord %= 30000;
                if (distanceWord < 0)
                    distanceWord += 30000;
            }
            distanceValue = static_cast<quint16>(distanceWord);
        }
        // Distance fills the first image and amplitude the second, each wordCount words.
        putWord(out, w, distanceValue);
        putWord(out, wordCount + w, amplitudeWord);
    }
    return true;
}

SimFrameReport ReplaySession::lastFrame() const
{
    // Empty until a frame has been served.
    return lastPlan ? FrameRenderer::report(*lastPlan, lastImages, payload) : SimFrameReport();
}

int ReplaySession::nextPosition() const
{
    if (!started || paused)
        return current;
    const int count = recording.frameCount();
    // Mirrors move(1) without changing the position.
    if (current + 1 < count)
        return current + 1;
    return loop ? 0 : count - 1;
}

bool ReplaySession::seek(int frame)
{
    // Out of range leaves the position as it is.
    if (frame < 1 || frame > recording.frameCount())
        return false;
    current = frame - 1;
    // The next request serves this frame.
    started = false;
    return true;
}

bool ReplaySession::step(int direction)
{
    // Any negative direction steps back one, any other value forward one.
    move(direction < 0 ? -1 : 1);
    // The next request serves the stepped-to frame rather than moving once more; a reply made
    // ahead for another frame then fails the frame match in serve().
    started = false;
    return true;
}

QByteArray ReplaySession::describe(const CameraState& held)
{
    QByteArray out = "frame " + QByteArray::number(current + 1) + " of " +
                     QByteArray::number(recording.frameCount()) + '\n';
    // Reads the index on the caller's thread, which the worker never does.
    out += "record " + recording.recordName(current).toLocal8Bit() + '\n';
    out += "skipped " + QByteArray::number(skipped) + '\n';
    out += QByteArray("paused ") + (paused ? "1" : "0") + '\n';
    // What the next frame request serves: a client that counts the frames it receives knows
    // from it which recorded frame each one is.
    out += "next " + QByteArray::number(nextPosition() + 1) + '\n';
    // Only differing settings give a line; bools compare as 0 or 1.
    auto compare = [&](const char* key, qlonglong recordedValue, qlonglong heldValue) {
        if (recordedValue != heldValue)
            out += QByteArray("differs ") + key + " recorded " + QByteArray::number(recordedValue) +
                   " held " + QByteArray::number(heldValue) + '\n';
    };
    const CameraState& r = recorded;
    compare("roiX1", r.roiX1, held.roiX1);
    compare("roiX2", r.roiX2, held.roiX2);
    compare("roiY1", r.roiY1, held.roiY1);
    // For centre-split sensors the recorded roiY2 is the last row of the upper half, as open() set
    // it.
    compare("roiY2", r.roiY2, held.roiY2);
    compare("horizontalBinning", r.horizontalBinning, held.horizontalBinning);
    compare("verticalBinning", r.verticalBinning, held.verticalBinning);
    compare("rowReduction", r.rowReductionIndex, held.rowReductionIndex);
    compare("piDelay", r.piDelay, held.piDelay);
    compare("dualMGX", r.dualMGX, held.dualMGX);
    compare("frequencyKHz", r.currentFrequencyKHz(), held.currentFrequencyKHz());
    compare("integrationTime2D", r.integrationTime2D, held.integrationTime2D);
    compare("integrationTime3D", r.integrationTime3D, held.integrationTime3D);
    // Drops the final line feed.
    out.chop(1);
    return out;
}
