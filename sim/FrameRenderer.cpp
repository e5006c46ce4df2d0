/*
 * Builds the image payload the camera sends for a frame command. Each frame, the scene model fills
 * per-cell distance, reflectance and irradiance. renderImages then gathers these over each readout
 * word's footprint from a cached ReadoutPlan and adds fixed dark signal, gain spread, bad pixels,
 * temperature and DRNU error terms and noise, writing 16-bit little-endian words one image after
 * another. Every random draw is a hash of the seed, frame number and word index, so the noise of a
 * given frame can be reproduced. Averages and pixel validity carry over between calls only while
 * state.revision and the command stay the same. lastFrame and truth map stored words back through
 * the plan into column-by-row images.
 */
#include "sim/FrameRenderer.h"

#include "sim/CameraState.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr int readoutUsPerRow = 25;

// Scrambles a 64-bit value so that neighbouring inputs, such as consecutive cell or word indices,
// give unrelated outputs; all randomness in the renderer comes from this.
quint64 mix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Approximately standard normal: the sum of four uniform 16-bit parts of one hash.
double gaussian(quint64 h)
{
    // Each 16-bit part is uniform with variance 1/12 after dividing by 65536, so the sum has mean
    // 2 and variance 1/3; subtracting 2 and multiplying by sqrt(3) gives unit variance, with
    // results limited to about ±3.46.
    const double sum =
        static_cast<double>((h & 0xFFFF) + ((h >> 16) & 0xFFFF) + ((h >> 32) & 0xFFFF) + (h >> 48));
    return (sum / 65536.0 - 2.0) * 1.7320508075688772;
}

double uniform(quint64 h)
{
    // The top 53 bits divided by 2^53 give a value in [0, 1) with full double precision.
    return static_cast<double>(h >> 11) / 9007199254740992.0;
}

quint16 clampWord(double v, double high)
{
    // Adding 0.5 before the truncating cast rounds to the nearest integer; high must not exceed
    // 65535.
    return static_cast<quint16>(std::clamp(v, 0.0, high) + 0.5);
}

void putWord(char* out, int index, quint16 v)
{
    // Low byte first: the payload is little-endian, and report() decodes it the same way.
    out[2 * index] = static_cast<char>(v & 0xFF);
    out[2 * index + 1] = static_cast<char>(v >> 8);
}

// Overlap in timing steps of [a0, a1) and [b0, b1).
double overlap(double a0, double a1, double b0, double b1)
{
    // Example: [2, 6) and [4, 10) overlap by 2; disjoint intervals give 0, never a negative value.
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}
} // namespace

FrameRenderer::FrameRenderer(const ChipModel& chip, quint64 seedValue)
    : model(chip), seed(seedValue), sceneModel(chip)
{
    const int cells = chip.cellCount();
    distance.resize(cells);
    reflectance.resize(cells);
    irradiance.resize(cells);
    averageAmplitude.resize(cells);
    averageDistance.resize(cells);
    validWord.resize(cells);
    truthWord.resize(cells);
    truthSigma.resize(cells);
    // Each entry is the cosine at the middle of its step, so a phase truncated to an index is off
    // by at most half a step.
    cosineTable.resize(cosineSteps);
    for (int i = 0; i < cosineSteps; ++i)
        cosineTable[i] = static_cast<float>(std::cos(2.0 * pi * (i + 0.5) / cosineSteps));
    darkSignal.resize(cells);
    gainPattern.resize(cells);
    defect.fill(0, cells);
    for (int cell = 0; cell < cells; ++cell) {
        // Fixed pattern per cell from the seed alone: the same seed gives the same dark offsets
        // and gains in every frame.
        const quint64 h = mix(seed * 7919 + static_cast<quint64>(cell));
        darkSignal[cell] = static_cast<qint8>(std::lround(gaussian(h) * 12.0));
        // Gain about 1 with a spread of roughly 4 percent; it is ignored when grayscale gain
        // correction is on.
        gainPattern[cell] = static_cast<float>(1.0 + 0.04 * gaussian(mix(h)));
    }
    // Bad pixels, half dead and half hot, spread over the default region of interest.
    const bool large = chip.columns == 328;
    // On the 328-column chip 16 defects spread over a 320 by 240 region; otherwise 8 over 160 by
    // 60, both starting at column 4, row 6.
    const int count = large ? 16 : 8;
    const int x0 = 4;
    const int y0 = 6;
    const int width = large ? 320 : 160;
    const int height = large ? 240 : 60;
    quint64 h = mix(seed ^ 0xBADull);
    while (badPixelList.size() < count) {
        h = mix(h);
        // Column and row come from different bits of one hash; a position already chosen is
        // skipped and redrawn, so the list ends with exactly count distinct pixels.
        const QPoint p(x0 + static_cast<int>(h % width), y0 + static_cast<int>((h >> 20) % height));
        if (badPixelList.contains(p))
            continue;
        // Even list positions become dead (1), odd ones hot (2); the render loop ORs these codes
        // over binned cells.
        defect[p.y() * chip.columns + p.x()] = badPixelList.size() % 2 == 0 ? 1 : 2;
        badPixelList.append(p);
    }
}

int FrameRenderer::sampleCount(const CameraState& state, Command command)
{
    const bool dm = state.dualMGX;
    const bool pd = state.piDelay;
    if (command == Command::DcsGrayscale)
        return !dm && pd ? 4 : (dm && !pd ? 1 : 2);
    if (dm)
        return pd || state.chip.flim ? 2 : 1;
    if (pd)
        return state.chip.flim ? 2 : 4;
    return 2;
}

int FrameRenderer::imageCount(const CameraState& state, Command command)
{
    switch (command) {
    case Command::Grayscale:
    case Command::Amplitude:
        return 1;
    case Command::DistanceAmplitude:
        return 2;
    case Command::Dcs:
        return sampleCount(state, command);
    case Command::DcsGrayscale:
        // The correlation samples plus one grayscale image, padded with constant images up to
        // five.
        return 5;
    }
    return 1;
}

int FrameRenderer::frameTimeUs(const CameraState& state, Command command)
{
    // A centre-split chip reads both halves from the centre out to the upper top row, so twice
    // that span; otherwise the region of interest height, both divided by row reduction.
    const int rows = state.chip.centreSplit()
                         ? 2 * (state.centreRow() - state.upperTopRow()) / state.rowReductionFactor()
                         : (state.roiY2 - state.roiY1 + 1) / state.rowReductionFactor();
    // Example: rows 6 to 65 unreduced are 60 rows, giving 1500 us of readout; an empty span still
    // counts one row.
    const int readout = readoutUsPerRow * std::max(1, rows);
    const int tof = std::max(state.integrationTime3D, state.hdr ? state.integrationTime3DHDR : 0);
    const int tofSubframes = state.dualMGX ? 2 : 4;
    int flim = 0;
    if (state.chip.flim) {
        const double cycleSteps = state.flimT1 + state.flimT2 + state.flimT3 + state.flimT4 + state.flimTrep;
        // Steps of the FLIM cycle times repetitions times step length in ps, divided by 1e6 to
        // give microseconds.
        flim = static_cast<int>(cycleSteps * state.flimRepetitions * state.flimStepPs / 1e6);
    }
    switch (command) {
    case Command::Grayscale:
        return state.integrationTime2D + readout;
    case Command::DistanceAmplitude:
    case Command::Amplitude:
        // Example: 4 subframes of 1000 us integration plus 1500 us readout give 10000 us, plus any
        // FLIM time.
        return tofSubframes * (tof + readout) + flim;
    case Command::Dcs:
        return sampleCount(state, command) * (tof + readout) + flim;
    case Command::DcsGrayscale:
        return sampleCount(state, command) * (tof + readout) + state.integrationTime2D + readout;
    }
    return 0;
}

const ReadoutPlan& FrameRenderer::planFor(const CameraState& state, ReadoutPlan::FrameKind kind)
{
    const int slot = kind == ReadoutPlan::FrameKind::Tof ? 0 : 1;
    // One cached plan per kind, rebuilt only when the settings revision changes, which changed()
    // in CommandProcessor bumps on any change.
    if (!plans[slot] || planRevision[slot] != state.revision) {
        plans[slot] = std::make_unique<ReadoutPlan>(state, kind);
        planRevision[slot] = state.revision;
    }
    return *plans[slot];
}

const QByteArray& FrameRenderer::render(const CameraState& state, Command command, quint64 frame,
                                        double temperature)
{
    // When frozen, the same command with unchanged settings gets the previous payload back even
    // for a new frame number, so the image stays still.
    if (frozen && haveFrame && lastCommand == command && lastRevision == state.revision)
        return payload;
    renderImages(state, command, frame, temperature);
    haveFrame = true;
    lastCommand = command;
    lastRevision = state.revision;
    return payload;
}

void FrameRenderer::renderImages(const CameraState& state, Command command, quint64 frame, double temperature)
{
    const bool tofFrame = command == Command::DistanceAmplitude || command == Command::Amplitude;
    const ReadoutPlan& plan =
        planFor(state, tofFrame ? ReadoutPlan::FrameKind::Tof : ReadoutPlan::FrameKind::Other);
    const int images = imageCount(state, command);
    const int wordCount = plan.wordCount();
    // Layout: image k occupies words k*wordCount to (k+1)*wordCount-1, two bytes each.
    payload.resize(2 * wordCount * images);
    lastPlan = &plan;
    lastImages = images;
    // Only distance frames produce the noise-free truth that truth() reports.
    haveTruth = command == Command::DistanceAmplitude;
    char* out = payload.data();

    sceneModel.render(frame, distance.data(), reflectance.data(), irradiance.data());

    const QVector<ReadoutPlan::Word>& words = plan.words();
    const int columns = model.columns;
    const int fw = plan.footprintWidth();
    const int fh = plan.footprintHeight();
    const int cellsPerWord = fw * fh;
    // Binning adds the charge of the binned cells; the dual-MGX pair is one pixel read twice.
    const bool binned = state.horizontalBinning || state.verticalBinning;
    // Unbinned words average their footprint so the level matches one cell; binned words keep the
    // sum, so a 2x2 bin reads four times brighter.
    const double signalGain = binned ? 1.0 : 1.0 / cellsPerWord;
    const double range = state.unambiguousRangeM();
    const int offset = state.effectiveOffset();
    const double maxAmplitude = state.maxAmplitude();
    const double noiseScale = noiseOn ? 1.0 : 0.0;
    // Without correction, the distance shifts by 2.5 LSB per degree above 40; at 50 degrees that
    // is 25 LSB.
    const double temperatureError = state.temperatureCorrection ? 0.0 : (temperature - 40.0) * 2.5;
    const double backgroundLevel = state.abs ? 0.0 : 0.08;
    const int samples = sampleCount(state, command);
    // Mixing the frame number into the seed gives each frame its own noise; the word index is
    // added per word below.
    const quint64 frameKey = mix(seed ^ (frame * 0x100000001B3ull));

    // FLIM gates: where the returning flash falls between the two gates tells the distance.
    const double stepS = state.flimStepPs * 1e-12;
    const double gateA0 = state.flimT1;
    const double gateA1 = state.flimT1 + state.flimT2;
    const double gateB0 = state.flimT3;
    const double gateB1 = state.flimT3 + state.flimT4;
    const double flashWidth = std::max(1, state.flimFlashWidth);

    const bool wantGray = command == Command::Grayscale || command == Command::DcsGrayscale;
    const bool wantSamples = command == Command::Dcs || command == Command::DcsGrayscale;
    const bool gainCorrected = state.grayscaleGainCorrection;
    const bool offsetCorrected = state.grayscaleOffsetCorrection;
    const int cellCount = model.cellCount();
    // The built-in configurations take grayscale pictures at 15000 us: a white target then
    // reads about 1800 above the 2048 offset, just short of saturation.
    const double grayScale = signalGain * state.integrationTime2D * 0.12;
    const double inverseRange = 1.0 / range;
    // Recursive averaging and the amplitude hysteresis follow the sequence of frames: they keep
    // one value per word, started afresh by any change of settings or of the frame command.
    const bool temporal = command == Command::DistanceAmplitude || command == Command::Amplitude;
    // History is trusted only if the previous call used the same revision and command; otherwise
    // each word's average and validity restart from this frame.
    const bool continuing = temporal && historyRevision == state.revision && historyCommand == command;
    historyRevision = state.revision;
    historyCommand = command;
    const bool averaging = temporal && state.imageAveraging > 1;
    // Recursive average with weight 1/N: with N = 4, an old value of 100 and a new one of 200 give
    // 125.
    const double averagingWeight = averaging ? 1.0 / state.imageAveraging : 1.0;

    // Everything the loop reads, as locals: the payload is written through a char pointer,
    // which would otherwise make the compiler reload every setting for every word.
    const float* cosine = cosineTable.constData();
    const float* cellDistance = distance.constData();
    const float* cellReflectance = reflectance.constData();
    const float* cellIrradiance = irradiance.constData();
    const float* cellGain = gainPattern.constData();
    const qint8* cellDark = darkSignal.constData();
    const quint8* cellDefect = defect.constData();
    float* wordAmplitude = averageAmplitude.data();
    float* wordDistance = averageDistance.data();
    quint8* wordValid = validWord.data();
    qint32* wordTruth = truthWord.data();
    qint32* wordSigma = truthSigma.data();
    const int integration3D = state.integrationTime3D;
    const int integrationHdr = state.integrationTime3DHDR;
    const bool adcMarking = state.adcOverflowMarking;
    const bool saturationMarking = state.saturationMarking;
    const bool drnuCorrected = state.drnuCorrection;
    const double minAmplitude = state.minAmplitude;
    const double hysteresis = state.hysteresis;
    const bool flimChip = state.chip.flim;
    const double flashDelay = state.flimFlashDelay;

    for (int w = 0; w < wordCount; ++w) {
        const ReadoutPlan::Word& word = words[w];
        // Words from the upper half walk their footprint left and up, the others right and down.
        const int dx = word.upper ? -1 : 1;
        const int dy = word.upper ? -columns : columns;
        double r = 0;
        double signal = 0;
        double gray = 0;
        double dark = 0;
        int bad = 0;
        if (cellsPerWord == 1) {
            const int cell = word.cell;
            r = cellDistance[cell];
            const double gain = gainCorrected ? 1.0 : cellGain[cell];
            signal = cellIrradiance[cell] * gain;
            gray = cellReflectance[cell] * gain;
            if (!offsetCorrected)
                dark = cellDark[cell];
            bad = cellDefect[cell];
        } else {
            int used = 0;
            for (int y = 0; y < fh; ++y) {
                for (int x = 0; x < fw; ++x) {
                    const int cell = word.cell + x * dx + y * dy;
                    // Footprint cells outside the chip are skipped, so edge words average fewer
                    // cells.
                    if (cell < 0 || cell >= cellCount)
                        continue;
                    const double gain = gainCorrected ? 1.0 : cellGain[cell];
                    r += cellDistance[cell];
                    signal += cellIrradiance[cell] * gain;
                    gray += cellReflectance[cell] * gain;
                    if (!offsetCorrected)
                        dark += cellDark[cell];
                    bad |= cellDefect[cell];
                    ++used;
                }
            }
            // Only the distance is averaged; signal and gray stay sums and are scaled by
            // signalGain.
            if (used > 1)
                r /= used;
        }
        // HDR words marked for the second integration use the HDR integration time.
        const int integration = word.secondIntegration ? integrationHdr : integration3D;
        double amplitude = amplitudeScale * signal * signalGain * integration;
        double grayLevel = gray * grayScale + dark;
        // One hash per word; further independent draws come from cheap re-mixes of it.
        const quint64 h = mix(frameKey + static_cast<quint64>(w));
        const quint64 h2 = h * 0xD6E8FEB86659FD93ull;
        const double turns = r * inverseRange;
        const double phase = turns - std::floor(turns);
        // One unambiguous range spans 30000 LSB: a target at 3.75 m with a 7.5 m range has phase
        // 0.5, giving 15000.
        double lsb = 30000.0 * phase;
        if (bad & 1) {
            amplitude = 0;
            grayLevel = 0;
        } else if (bad & 2) {
            // A hot pixel reads bright with a random distance each frame; a dead one reads zero.
            amplitude = 5000;
            grayLevel = 5000;
            lsb = 30000.0 * uniform(h2);
        }
        if (noiseOn)
            amplitude = std::max(0.0, amplitude + gaussian(h2 ^ (h2 >> 29)) * (1.0 + 0.02 * amplitude));
        if (averaging) {
            // On a fresh start the average is seeded with the current value, so the update below
            // leaves it unchanged.
            if (!continuing)
                wordAmplitude[w] = static_cast<float>(amplitude);
            wordAmplitude[w] += static_cast<float>((amplitude - wordAmplitude[w]) * averagingWeight);
            amplitude = wordAmplitude[w];
        }

        quint16 status = 0;
        // ADC overflow marking takes precedence over saturation marking; either code replaces the
        // amplitude and, below, the distance and samples.
        if (adcMarking && amplitude > adcLimit)
            status = adcCode;
        else if (saturationMarking && amplitude > saturationLimit)
            status = saturatedCode;
        const quint16 amplitudeWord = status ? status : clampWord(amplitude, maxAmplitude);

        if (command == Command::Amplitude) {
            putWord(out, w, amplitudeWord);
        } else if (command == Command::DistanceAmplitude) {
            // Example: amplitude 1000 gives sigma 7 LSB; amplitudes near zero hit the 3000 LSB
            // cap.
            const double sigma = std::min(3000.0, 6000.0 / std::max(amplitude, 1.0) + 1.0);
            // Non-linearity of two periods over the range, up to 60 LSB, removed when DRNU
            // correction is on.
            const double drnuError = drnuCorrected ? 0.0 : 60.0 * std::sin(4.0 * pi * phase);
            // The ground truth: the word without the random noise, and the noise applied.
            const double truth =
                std::fmod(std::fmod(lsb + temperatureError + drnuError + offset, 30000.0) + 30000.0, 30000.0);
            wordTruth[w] = static_cast<qint32>(std::lround(truth * 1000.0));
            wordSigma[w] = static_cast<qint32>(std::lround(noiseScale * sigma * 1000.0));
            lsb += noiseScale * gaussian(h) * sigma + temperatureError;
            if (!drnuCorrected)
                lsb += drnuError;
            if (averaging) {
                // A jump across the wrap of the range starts the average afresh.
                if (!continuing || std::abs(lsb - wordDistance[w]) > 15000.0)
                    wordDistance[w] = static_cast<float>(lsb);
                wordDistance[w] += static_cast<float>((lsb - wordDistance[w]) * averagingWeight);
                lsb = wordDistance[w];
            }
            // With hysteresis a pixel that was below the minimum amplitude needs the minimum
            // plus the hysteresis to count again.
            const bool wasValid = continuing ? wordValid[w] != 0 : true;
            // Example: minimum 100 and hysteresis 20: a pixel that fell to 90 counts again only at
            // 120 or above.
            const double threshold = minAmplitude + (wasValid ? 0 : hysteresis);
            wordValid[w] = amplitude >= threshold;
            // Rounds to the nearest LSB, adds the offset and wraps into [0, 30000), adding 30000
            // back when the remainder is negative.
            int distanceWord = static_cast<int>(std::floor(lsb + 0.5)) + offset;
            distanceWord %= 30000;
            if (distanceWord < 0)
                distanceWord += 30000;
            quint16 distanceValue = static_cast<quint16>(distanceWord);
            // An ADC or saturation status outranks the low-amplitude code.
            if (status)
                distanceValue = status;
            else if (!wordValid[w])
                distanceValue = lowAmplitudeCode;
            putWord(out, w, distanceValue);
            putWord(out, wordCount + w, amplitudeWord);
        }

        if (wantSamples) {
            const double swing = std::min(amplitude, 2600.0);
            const double background = backgroundLevel * amplitude;
            // Cosine and sine of the phase from the table: a quarter turn apart.
            const int index = static_cast<int>(phase * cosineSteps) & (cosineSteps - 1);
            const double c = cosine[index];
            // cos(theta - 90 degrees) equals sin(theta), so the entry a quarter table earlier
            // gives the sine.
            const double sn = cosine[(index - cosineSteps / 4) & (cosineSteps - 1)];
            // Samples at 0, 90, 180 and 270 degrees of shift; with only one or two samples just
            // the first entries are used.
            const double wave[4] = {c, -sn, -c, sn};
            const bool gates = flimChip && command == Command::Dcs;
            quint64 hk = h;
            for (int k = 0; k < samples; ++k) {
                double v = 0;
                if (gates) {
                    // Gate images: the flash returns after the light's round trip.
                    const double arrival = flashDelay + 2.0 * r / 299792458.0 / stepS;
                    // Sample 0 integrates gate A, sample 1 gate B.
                    const double g0 = k == 0 ? gateA0 : gateB0;
                    const double g1 = k == 0 ? gateA1 : gateB1;
                    // The gate counts the light it caught from 0 up: no zero level in the middle
                    // as the correlation samples have.
                    v = swing * overlap(arrival, arrival + flashWidth, g0, g1) / flashWidth;
                } else {
                    v = 2048.0 + background + swing * wave[k];
                }
                // Re-mixing per sample gives each sample its own noise while drawing on the word's
                // hash.
                hk *= 0x9E3779B97F4A7C15ull;
                v += noiseScale * 2.0 * gaussian(hk ^ (hk >> 31));
                const double top = gates ? 2047.0 : 4095.0;
                quint16 sample = clampWord(v, top);
                // A dead pixel's samples are stuck low, a hot one's stuck high.
                if (status)
                    sample = status;
                else if (bad & 2)
                    sample = quint16(top);
                else if (bad & 1)
                    sample = 0;
                putWord(out, k * wordCount + w, sample);
            }
        }
        if (wantGray) {
            // Combining h with a shifted h2 gives a draw independent of the amplitude and distance
            // noise.
            const quint64 hg = h ^ (h2 >> 17);
            quint16 grayWord = clampWord(
                2048.0 + grayLevel + noiseScale * 2.0 * gaussian(hg * 0xBF58476D1CE4E5B9ull), 4095.0);
            // Saturation is judged on the noise-free level, so noise alone cannot mark a pixel.
            if (saturationMarking && 2048.0 + grayLevel > 4095.0)
                grayWord = saturatedCode;
            if (command == Command::Grayscale) {
                putWord(out, w, grayWord);
            } else {
                // The gray image follows the samples; with four samples it is the fifth image and
                // no padding remains.
                putWord(out, samples * wordCount + w, grayWord);
                for (int k = samples + 1; k < 5; ++k)
                    putWord(out, k * wordCount + w, 2048);
            }
        }
    }
}

SimFrameReport FrameRenderer::lastFrame() const
{
    // Empty until something has been rendered.
    if (!lastPlan)
        return SimFrameReport();
    return report(*lastPlan, lastImages, payload);
}

SimFrameReport FrameRenderer::report(const ReadoutPlan& plan, int images, const QByteArray& payload)
{
    SimFrameReport report;
    report.images = images;
    report.columns = plan.columns();
    report.rows = plan.rows();
    const int cells = plan.columns() * plan.rows();
    report.values.resize(images * cells);
    const int wordCount = plan.wordCount();
    // A payload too short for the plan gives a report of the right size with all values zero.
    if (payload.size() < 2 * wordCount * images)
        return report;
    QVector<quint16> words(wordCount);
    const auto* bytes = reinterpret_cast<const uchar*>(payload.constData());
    for (int image = 0; image < images; ++image) {
        for (int w = 0; w < wordCount; ++w) {
            const int i = image * wordCount + w;
            words[w] = static_cast<quint16>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
        // The plan maps the readout order of words back to column and row positions.
        plan.place(words.constData(), report.values.data() + image * cells);
    }
    return report;
}

SimFrameReport FrameRenderer::truth() const
{
    SimFrameReport report;
    // Only a distance frame leaves truth, so any other command since then gives an empty report.
    if (!lastPlan || !haveTruth)
        return report;
    report.images = 2;
    report.columns = model.columns;
    report.rows = model.rows;
    report.values.resize(2 * model.cellCount());
    // Two images on the full chip: the truth distance, then its sigma, both in thousandths of an
    // LSB.
    lastPlan->place(truthWord.constData(), report.values.data());
    lastPlan->place(truthSigma.constData(), report.values.data() + model.cellCount());
    return report;
}
