/*
 * Answers text command lines from a client of a simulated camera by updating one CameraState and
 * building SimReply values. process() strips the line ending, splits on spaces and routes keywords
 * starting with "sim." to handleControl(), which always answers with newline-ended text; any other
 * keyword goes through handleCamera(), handleSettings() and handleProcessing() in turn until one
 * claims it, else the reply is status(false). Frame requests go through frame(), which serves a
 * ReplaySession installed by setReplay() or renders with FrameRenderer. The framesServed counter
 * drives the simulated temperatures, and every accepted setting calls changed().
 */
#include "sim/CommandProcessor.h"

#include "sim/SimReplyWriter.h"

#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;

// On failure *value is left untouched, so callers keep their initial value.
bool toInt(const QByteArray& text, int* value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

// Only exactly "0" or exactly `on` is accepted; with on "2", the text "1" is rejected and so are
// "00" and " 1".
bool toSwitch(const QByteArray& text, bool* value, const char* on = "1")
{
    if (text == "0") {
        *value = false;
        return true;
    }
    if (text == on) {
        *value = true;
        return true;
    }
    return false;
}

// Binary success code: int16 0 on success, -1 on failure, with neither the frame nor the control
// flag set.
SimReply status(bool ok)
{
    SimReply reply;
    reply.bytes = SimReplyWriter::int16(ok ? 0 : -1);
    return reply;
}

// Control replies are newline-terminated text so that a line-based reader can split them.
SimReply text(const QByteArray& message)
{
    SimReply reply;
    reply.bytes = message + '\n';
    reply.control = true;
    return reply;
}
} // namespace

CommandProcessor::CommandProcessor(const SimConfig& configuration)
    : config(configuration), camera(configuration.chip), frames(configuration.chip, configuration.seed)
{
    frames.setNoise(config.noise);
    camera.automaticOffset = config.automaticOffset;
    // Takes the renderer's bad-pixel list, the same source searchBadPixels uses later.
    camera.badPixels = frames.badPixels();
    if (camera.chip.flim) {
        // Gate timing that brackets the return of the flash from the room.
        camera.flimFlashWidth = 40;
        camera.flimT1 = 80;
        camera.flimT2 = 40;
        camera.flimT3 = 120;
        camera.flimT4 = 40;
        camera.flimTrep = 400;
        camera.flimRepetitions = 1000;
    }
    // Register 0x12 holds the chip type and refuses writes in handleCamera(); the others get a
    // fixed pattern, e.g. register 1 holds (37 + 11) & 0xFF = 48.
    for (int i = 0; i < 256; ++i)
        camera.registers[i] = static_cast<quint8>(i == 0x12 ? camera.chip.chipType : (i * 37 + 11) & 0xFF);
    // Built from temperatures() at the current framesServed, which at construction is whatever
    // value the counter starts with.
    refreshDrnuTable();
    // No error string is requested, so a configured fault text that fails to parse gives no
    // message here.
    FaultPlan::parse(config.faults, &faultPlan, nullptr);
}

CommandProcessor::~CommandProcessor() = default;

// session must be non-null: recordedState() is called on it right away.
void CommandProcessor::setReplay(std::unique_ptr<ReplaySession> session)
{
    replaySession = std::move(session);
    // The camera starts with what was recorded, so that a client asking for the same gets the
    // frames it expects; settings commands still change what it holds.
    const CameraState& r = replaySession->recordedState();
    camera.frequenciesKHz = r.frequenciesKHz;
    camera.frequencyIndex = r.frequencyIndex;
    camera.roiX1 = r.roiX1;
    camera.roiX2 = r.roiX2;
    camera.roiY1 = r.roiY1;
    camera.roiY2 = r.roiY2;
    camera.horizontalBinning = r.horizontalBinning;
    camera.verticalBinning = r.verticalBinning;
    camera.rowReductionIndex = r.rowReductionIndex;
    camera.piDelay = r.piDelay;
    camera.dualMGX = r.dualMGX;
    camera.hdr = r.hdr;
    camera.integrationTime2D = r.integrationTime2D;
    camera.integrationTime3D = r.integrationTime3D;
    camera.integrationTime3DHDR = r.integrationTime3DHDR;
    camera.saturationMarking = r.saturationMarking;
    camera.adcOverflowMarking = r.adcOverflowMarking;
    // Runs once, after all recorded fields are copied.
    changed();
}

SimReply CommandProcessor::replayFrame(FrameRenderer::Command command)
{
    // A null pointer from serve() becomes the failure status rather than a frame.
    const QByteArray* bytes = replaySession->serve(camera, command);
    if (!bytes)
        return status(false);
    SimReply reply;
    reply.bytes = *bytes;
    reply.frame = true;
    // At the recording's pace where its names tell it, else at the sensor's for its settings.
    if (config.realtime) {
        // A negative pace means the recording gives none, so the frame time is computed from the
        // recorded settings and rounded up to whole ms, e.g. 33334 us gives (33334 + 999) / 1000 =
        // 34.
        const int pace = replaySession->paceMs();
        reply.workMs =
            pace >= 0 ? pace
                      : (FrameRenderer::frameTimeUs(replaySession->recordedState(), command) + 999) / 1000;
    }
    // Counted even while frames are frozen, unlike the rendered path in frame().
    ++framesServed;
    return reply;
}

SimReply CommandProcessor::replayControl(const Arguments& args)
{
    if (!replaySession)
        return text("ERROR no recording is replayed");
    ReplaySession& session = *replaySession;
    // Only "seek N", "pause 1|0" and "step 1|-1" are understood; any other shape leaves done false
    // unless there are no arguments at all.
    const bool pair = args.size() == 2;
    int value = 0;
    bool done = args.isEmpty(); // the report alone
    if (pair && args[0] == "seek")
        done = toInt(args[1], &value) && session.seek(value);
    else if (pair && args[0] == "pause" && (args[1] == "1" || args[1] == "0"))
        done = session.pause(args[1] == "1");
    else if (pair && args[0] == "step" && (args[1] == "1" || args[1] == "-1"))
        done = session.step(args[1] == "1" ? 1 : -1);
    // A failed seek, a refused pause or step and an unparsable command all give the same message,
    // which names the session's frame count.
    if (!done)
        return text("ERROR expected seek N (1 to " + QByteArray::number(session.frameCount()) +
                    "), pause 1|0 or step 1|-1");
    return text(session.describe(camera));
}

// Six readings that warm up with framesServed. warm runs from 0 towards 55, e.g. 55 * (1 - e^-1),
// about 34.8, after 3000 frames; the last two readings rise 1.4 times as fast. A wobble of
// amplitude 3 repeats every 1200 frames, shifted by i radians per reading. At frame 0 the first
// reading is 381 + 0 + 3 sin(0) = 381.
std::array<qint16, 6> CommandProcessor::temperatures() const
{
    static constexpr int base[6] = {381, 385, 378, 383, 412, 404};
    const double warm = 55.0 * (1.0 - std::exp(-static_cast<double>(framesServed) / 3000.0));
    std::array<qint16, 6> values{};
    for (int i = 0; i < 6; ++i) {
        const double wobble =
            3.0 * std::sin(2.0 * pi * static_cast<double>(framesServed % 1200) / 1200.0 + i);
        values[i] = static_cast<qint16>(std::lround(base[i] + warm * (i < 4 ? 1.0 : 1.4) + wobble));
    }
    return values;
}

// Fills 100 entries: the first 50 follow a fixed sine-plus-cosine curve, e.g. entry 0 is
// lround(220 sin 0.4 + 35) = 121; the last 50 are the integer mean of the first four temperatures
// plus i / 5, which rises by 1 every five entries.
void CommandProcessor::refreshDrnuTable()
{
    const std::array<qint16, 6> t = temperatures();
    const int chip = (t[0] + t[1] + t[2] + t[3]) / 4;
    camera.drnuTable.resize(100);
    for (int i = 0; i < 50; ++i) {
        const double correction =
            220.0 * std::sin(2.0 * pi * i / 50.0 + 0.4) + 35.0 * std::cos(6.0 * pi * i / 50.0);
        camera.drnuTable[i] = static_cast<qint16>(std::lround(correction));
        camera.drnuTable[50 + i] = static_cast<qint16>(chip + i / 5);
    }
}

SimReply CommandProcessor::process(const QByteArray& rawLine)
{
    QByteArray line = rawLine;
    // Strips any trailing mix of CR and LF, so "cmd\r\n" and "cmd\n\r" both become "cmd".
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // split() always yields at least one element, so takeFirst() is valid even for an empty line,
    // whose empty keyword no handler claims. Doubled spaces give empty arguments, which toInt()
    // rejects.
    Arguments parts = line.split(' ');
    const QByteArray keyword = parts.takeFirst();
    if (keyword.startsWith("sim."))
        return handleControl(keyword, parts);
    bool known = false;
    // Each handler sets *known itself, so the first one to claim the keyword decides the reply.
    SimReply reply = handleCamera(keyword, parts, &known);
    if (!known)
        reply = handleSettings(keyword, parts, &known);
    if (!known)
        reply = handleProcessing(keyword, parts, &known);
    if (!known)
        return status(false);
    return reply;
}

SimReply CommandProcessor::frame(FrameRenderer::Command command)
{
    if (replaySession)
        return replayFrame(command);
    SimReply reply;
    const std::array<qint16, 6> t = temperatures();
    // The sum of the first four readings divided by 40 is their mean divided by ten, e.g. (381 +
    // 385 + 378 + 383) / 40 = 38.175.
    const double chipTemperature = (t[0] + t[1] + t[2] + t[3]) / 40.0;
    reply.bytes = frames.render(camera, command, framesServed, chipTemperature);
    reply.frame = true;
    if (config.realtime)
        reply.workMs = (FrameRenderer::frameTimeUs(camera, command) + 999) / 1000;
    // Frozen frames leave the counter alone, so temperatures and the frame index passed to
    // render() stay put.
    if (!frames.isFrozen())
        ++framesServed;
    return reply;
}

SimReply CommandProcessor::handleCamera(const QByteArray& keyword, const Arguments& args, bool* known)
{
    *known = true;
    SimReply reply;
    const int argc = args.size();
    // Only argument-free keywords are matched here; the same keyword with extra arguments falls to
    // the later handlers and usually ends as status(false).
    if (argc == 0) {
        if (keyword == "version") {
            reply.bytes = SimReplyWriter::int16(config.serverVersion);
        } else if (keyword == "getIcVersion") {
            reply.bytes = SimReplyWriter::int16(config.icVersion);
        } else if (keyword == "getPartVersion") {
            reply.bytes = SimReplyWriter::int16(config.partVersion);
        } else if (keyword == "getModulationFrequencies") {
            reply.bytes = SimReplyWriter::int32List(camera.frequenciesKHz);
        } else if (keyword == "FLIMGetStep") {
            reply.bytes = SimReplyWriter::int16(camera.chip.flim ? camera.flimStepPs : -1);
        } else if (keyword == "getOffset") {
            reply.bytes = SimReplyWriter::int16(camera.automaticOffset);
        } else if (keyword == "getChipInfo") {
            // Eight int16 values: chip type 3 reports 210 where the others report their column
            // count, and two entries derive from the seed, ranging over 12 to 31 and 100 to 899.
            const QVector<qint16> info = {
                static_cast<qint16>(camera.chip.chipType == 3 ? 210 : camera.chip.columns),
                static_cast<qint16>(config.icVersion),
                7,
                static_cast<qint16>(12 + config.seed % 20),
                static_cast<qint16>(100 + config.seed % 800),
                static_cast<qint16>(camera.chip.chipType),
                static_cast<qint16>(config.partVersion),
                21};
            reply.bytes = SimReplyWriter::int16List(info);
        } else if (keyword == "dumpAllRegisters") {
            QVector<qint16> values(256);
            for (int i = 0; i < 256; ++i)
                values[i] = camera.registers[i];
            reply.bytes = SimReplyWriter::int16List(values);
        } else if (keyword == "getTemperature") {
            const std::array<qint16, 6> t = temperatures();
            reply.bytes = SimReplyWriter::int16List(QVector<qint16>(t.begin(), t.end()));
        } else if (keyword == "getSpeedOfLight") {
            reply.bytes = SimReplyWriter::float64(camera.speedOfLight);
        } else if (keyword == "startVideo" || keyword == "stopVideo") {
            camera.videoRunning = keyword == "startVideo";
            reply = status(true);
        } else if (keyword == "getBWSorted") {
            reply = frame(FrameRenderer::Command::Grayscale);
        } else if (keyword == "getDistanceAndAmplitudeSorted") {
            reply = frame(FrameRenderer::Command::DistanceAmplitude);
        } else if (keyword == "getAmplitudeSorted") {
            reply = frame(FrameRenderer::Command::Amplitude);
        } else if (keyword == "getDCSSorted") {
            reply = frame(FrameRenderer::Command::Dcs);
        } else if (keyword == "getDCSTOFAndGrayscaleSorted") {
            reply = frame(FrameRenderer::Command::DcsGrayscale);
        } else if (keyword == "getBadPixels") {
            reply.bytes = SimReplyWriter::pointList(camera.badPixels);
        } else if (keyword == "showDRNU") {
            camera.drnuShown = true;
            reply.bytes = SimReplyWriter::int16List(camera.drnuTable);
        } else if (keyword == "hideDRNU") {
            camera.drnuShown = false;
            reply = status(true);
        } else if (keyword == "isGrayscaleCorrectionAvailable" || keyword == "isDRNUAvailable") {
            // A single byte 1 answers yes; both corrections are always reported available.
            reply.bytes = QByteArray(1, '\1');
        } else if (keyword == "isFlimCorrectionAvailable") {
            reply.bytes = QByteArray(1, camera.chip.flim ? '\1' : '\0');
        } else if (keyword == "searchBadPixels" || keyword == "factoryCalibration") {
            // Reloads the list from the renderer and reports the configured long-operation time.
            camera.badPixels = frames.badPixels();
            reply = status(true);
            reply.workMs = config.longOperationMs;
        } else if (keyword == "calibrateDRNU" || keyword == "renewDRNU") {
            // Both recompute the table at the current temperatures; only renewDRNU returns it, and
            // calibrateDRNU returns a status.
            refreshDrnuTable();
            reply =
                keyword == "renewDRNU" ? SimReply{SimReplyWriter::int16List(camera.drnuTable)} : status(true);
            reply.workMs = config.longOperationMs;
        } else {
            *known = false;
        }
        return reply;
    }
    if (keyword == "getCalibrationTypeForFreqIdx" && argc == 1) {
        int index = -1;
        // Any unparsable, negative or too-large index yields -1 rather than a type.
        const bool ok = toInt(args[0], &index) && index >= 0 && index < camera.calibrationTypes.size();
        reply.bytes = SimReplyWriter::int16(ok ? camera.calibrationTypes.at(index) : -1);
    } else if ((keyword == "w" && argc == 2) || (keyword == "r" && argc == 1)) {
        bool ok = false;
        const int address = args[0].toInt(&ok, 16);
        // The address must be exactly two hex digits: "0a" is accepted, while "a" and "100" are
        // rejected.
        if (!ok || address < 0 || address > 0xFF || args[0].size() != 2)
            return status(false);
        if (keyword == "r") {
            reply.bytes = SimReplyWriter::int16(camera.registers[address]);
        } else {
            const int value = args[1].toInt(&ok, 16);
            // The value follows the same two-hex-digit rule as the address.
            if (!ok || value < 0 || value > 0xFF || args[1].size() != 2)
                return status(false);
            // The chip-type register is read-only.
            if (address != 0x12)
                camera.registers[address] = static_cast<quint8>(value);
            // Success is reported even when the write to register 0x12 was skipped.
            reply = status(true);
        }
    } else if (keyword == "setSpeedOfLight" && argc == 1) {
        bool ok = false;
        const double value = args[0].toDouble(&ok);
        // !(value > 0) rejects zero, negatives and NaN; isfinite() rejects infinity.
        if (!ok || !(value > 0) || !std::isfinite(value))
            return status(false);
        // The client keeps half the speed of light: the round trip halves the range.
        camera.speedOfLight = value * 0.5;
        changed();
        reply = status(true);
    } else {
        *known = false;
    }
    return reply;
}

SimReply CommandProcessor::handleSettings(const QByteArray& keyword, const Arguments& args, bool* known)
{
    *known = true;
    const int argc = args.size();
    int v = 0;
    bool b = false;
    // Bounds are inclusive; on a wrong argument count, an unparsable value or a value out of range
    // the field stays as it was and changed() is not called.
    auto intSetting = [&](int* field, int low, int high) {
        if (argc != 1 || !toInt(args[0], &v) || v < low || v > high)
            return status(false);
        *field = v;
        changed();
        return status(true);
    };
    // `on` sets which text means true; "0" always means false.
    auto switchSetting = [&](bool* field, const char* on = "1") {
        if (argc != 1 || !toSwitch(args[0], &b, on))
            return status(false);
        *field = b;
        changed();
        return status(true);
    };
    if (keyword == "setIntegrationTime2D")
        return intSetting(&camera.integrationTime2D, 0, 100000);
    if (keyword == "setIntegrationTime3D")
        return intSetting(&camera.integrationTime3D, 0, 100000);
    if (keyword == "setIntegrationTime3DHDR")
        return intSetting(&camera.integrationTime3DHDR, 0, 100000);
    // The upper bound follows the frequency list, so with an empty list it is -1 and every index
    // is refused.
    if (keyword == "setModulationFrequency")
        return intSetting(&camera.frequencyIndex, 0, camera.frequenciesKHz.size() - 1);
    if (keyword == "setMinAmplitude")
        return intSetting(&camera.minAmplitude, 0, 65535);
    if (keyword == "setHysteresis")
        return intSetting(&camera.hysteresis, 0, 65535);
    if (keyword == "enableDefaultOffset")
        return switchSetting(&camera.defaultOffsetEnabled);
    if (keyword == "setOffset")
        return intSetting(&camera.manualOffset, -30000, 30000);
    if (keyword == "enableTempCorrection")
        return switchSetting(&camera.offsetTemperatureCorrection);
    if (keyword == "setROI") {
        int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        // Arguments come in the order x1 x2 y1 y2, and all four must be integers.
        if (argc != 4 || !toInt(args[0], &x1) || !toInt(args[1], &x2) || !toInt(args[2], &y1) ||
            !toInt(args[3], &y2))
            return status(false);
        const ChipModel& chip = camera.chip;
        // Columns must be ordered and within the chip; rows need only lie within the chip at this
        // point.
        bool valid = x1 >= 0 && x1 <= x2 && x2 < chip.columns && y1 >= 0 && y1 < chip.rows && y2 >= 0 &&
                     y2 < chip.rows;
        // The single-block sensors read from the top row to the bottom row; the centre-split
        // ones read both halves from the centre and take the bottom value as the end of the
        // upper half (the client sends 125).
        if (!chip.centreSplit())
            valid = valid && y1 <= y2;
        if (!valid)
            return status(false);
        camera.roiX1 = x1;
        camera.roiX2 = x2;
        camera.roiY1 = y1;
        camera.roiY2 = y2;
        changed();
        return status(true);
    }
    if (keyword == "enableHorizontalBinning")
        return switchSetting(&camera.horizontalBinning);
    if (keyword == "enableVerticalBinning")
        return switchSetting(&camera.verticalBinning);
    if (keyword == "setRowReduction")
        return intSetting(&camera.rowReductionIndex, 0, 3);
    if (keyword == "enablePiDelay")
        return switchSetting(&camera.piDelay);
    if (keyword == "enableDualMGX")
        return switchSetting(&camera.dualMGX);
    if (keyword == "enableHDR")
        return switchSetting(&camera.hdr);
    if (keyword == "selectMode")
        return intSetting(&camera.modulationMode, 0, 15);
    // Both values only need to be non-negative; there is no upper bound.
    if (keyword == "selectPolynomial") {
        int stage = 0, poly = 0;
        if (argc != 2 || !toInt(args[0], &stage) || !toInt(args[1], &poly) || stage < 0 || poly < 0)
            return status(false);
        camera.lfsrStage = stage;
        camera.polynomial = poly;
        changed();
        return status(true);
    }
    if (keyword == "setABS")
        return switchSetting(&camera.abs);
    if (keyword == "enableSaturation")
        return switchSetting(&camera.saturationMarking);
    if (keyword == "enableAdcOverflow")
        return switchSetting(&camera.adcOverflowMarking);
    // 0 to 256 inclusive.
    if (keyword == "setImageAveraging")
        return intSetting(&camera.imageAveraging, 0, 256);
    if (keyword == "loadConfig")
        return intSetting(&camera.loadedConfig, 0, 1);
    if (keyword == "FLIMSetFlashDelay")
        return intSetting(&camera.flimFlashDelay, 0, 65535);
    if (keyword == "FLIMSetFlashWidth")
        return intSetting(&camera.flimFlashWidth, 0, 65535);
    if (keyword == "FLIMSetT1")
        return intSetting(&camera.flimT1, 0, 65535);
    if (keyword == "FLIMSetT2")
        return intSetting(&camera.flimT2, 0, 65535);
    if (keyword == "FLIMSetT3")
        return intSetting(&camera.flimT3, 0, 65535);
    if (keyword == "FLIMSetT4")
        return intSetting(&camera.flimT4, 0, 65535);
    if (keyword == "FLIMSetTREP")
        return intSetting(&camera.flimTrep, 0, 65535);
    if (keyword == "FLIMSetRepetitions")
        return intSetting(&camera.flimRepetitions, 0, 1000000);
    *known = false;
    // An empty reply with *known false lets process() try the next handler.
    return {};
}

SimReply CommandProcessor::handleProcessing(const QByteArray& keyword, const Arguments& args, bool* known)
{
    *known = true;
    const int argc = args.size();
    int v = 0;
    bool b = false;
    auto switchSetting = [&](bool* field, const char* on = "1") {
        if (argc != 1 || !toSwitch(args[0], &b, on))
            return status(false);
        *field = b;
        changed();
        return status(true);
    };
    auto intSetting = [&](int* field, int low, int high) {
        if (argc != 1 || !toInt(args[0], &v) || v < low || v > high)
            return status(false);
        *field = v;
        changed();
        return status(true);
    };
    // A missing or extra argument leaves ok false; NaN and infinity are refused, while zero and
    // negatives are accepted.
    auto doubleSetting = [&](double* field) {
        bool ok = false;
        const double value = argc == 1 ? args[0].toDouble(&ok) : 0.0;
        if (!ok || !std::isfinite(value))
            return status(false);
        *field = value;
        changed();
        return status(true);
    };
    if (keyword == "correctGrayscaleOffset")
        return switchSetting(&camera.grayscaleOffsetCorrection);
    if (keyword == "correctGrayscaleGain")
        return switchSetting(&camera.grayscaleGainCorrection);
    // These two corrections switch on only with "2"; "1" is refused.
    if (keyword == "correctDRNU")
        return switchSetting(&camera.drnuCorrection, "2");
    if (keyword == "correctTemperature")
        return switchSetting(&camera.temperatureCorrection, "2");
    if (keyword == "Kalman")
        return intSetting(&camera.kalmanVariant, 0, 3);
    if (keyword == "setKalmanK")
        return doubleSetting(&camera.kalmanK);
    if (keyword == "setKalmanQ")
        return doubleSetting(&camera.kalmanQ);
    if (keyword == "setKalmanThreshold")
        return intSetting(&camera.kalmanThreshold, 0, 30000);
    if (keyword == "setKalmanThreshold2")
        return intSetting(&camera.kalmanThreshold2, 0, 30000);
    if (keyword == "setKalmanKdiff")
        return doubleSetting(&camera.kalmanKdiff);
    if (keyword == "setKalmanNumCheck")
        return intSetting(&camera.kalmanNumCheck, 0, 1000);
    if (keyword == "enableArgCheck")
        return switchSetting(&camera.argCheck);
    if (keyword == "correctFlimOffset")
        return switchSetting(&camera.flimOffsetCorrection);
    if (keyword == "correctFlimGain")
        return switchSetting(&camera.flimGainCorrection);
    if (keyword == "filterMode")
        return intSetting(&camera.filterMode, 0, 3);
    if (keyword == "nloopFilter")
        return intSetting(&camera.filterIterations, 0, 1000);
    *known = false;
    return {};
}

// Every reply here is a control reply; an unknown "sim." keyword gets an error text instead of the
// binary failure status.
SimReply CommandProcessor::handleControl(const QByteArray& keyword, const Arguments& args)
{
    if (keyword == "sim.replay")
        return replayControl(args);
    if (keyword == "sim.lastFrame") {
        SimReply reply;
        // frameReport output is marked as control by hand, since text() is not used for it.
        reply.bytes = SimReplyWriter::frameReport(lastFrame());
        reply.control = true;
        return reply;
    }
    if (keyword == "sim.truth") {
        SimReply reply;
        reply.bytes = SimReplyWriter::frameReport(frames.truth());
        reply.control = true;
        return reply;
    }
    if (keyword == "sim.fault") {
        // Without arguments the current plan is described; otherwise the arguments are rejoined
        // with spaces and parsed as one plan text.
        if (args.isEmpty())
            return text(faultPlan.describe().toLatin1());
        QString error;
        // A parse failure returns the parser's error text.
        if (!FaultPlan::parse(QString::fromLatin1(args.join(' ')), &faultPlan, &error))
            return text("ERROR " + error.toLatin1());
        return text("OK " + faultPlan.describe().toLatin1());
    }
    if (keyword == "sim.state")
        return text(stateReport());
    if (keyword == "sim.freeze" || keyword == "sim.noise") {
        bool on = false;
        if (args.size() != 1 || !toSwitch(args[0], &on))
            return text("ERROR expected 1 or 0");
        // Freezing stops frame() from advancing framesServed; changed() runs for either switch.
        if (keyword == "sim.freeze")
            frames.setFrozen(on);
        else
            frames.setNoise(on);
        changed();
        return text("OK");
    }
    if (keyword == "sim.frame") {
        bool ok = false;
        // A missing argument, a non-number or a negative number is rejected.
        const qlonglong frame = args.size() == 1 ? args[0].toLongLong(&ok) : -1;
        if (!ok || frame < 0)
            return text("ERROR expected a frame number");
        // Moves the counter that temperatures() and rendering use; the DRNU table keeps its values
        // until calibrateDRNU or renewDRNU recomputes it.
        framesServed = static_cast<quint64>(frame);
        return text("OK");
    }
    return text("ERROR unknown control command");
}

// Writes one key=value line per field, with bools as 0 or 1, and ends with the fault plan's
// description.
QByteArray CommandProcessor::stateReport() const
{
    const CameraState& c = camera;
    QByteArray out;
    auto line = [&out](const char* key, qlonglong value) {
        out += key;
        out += '=';
        out += QByteArray::number(value);
        out += '\n';
    };
    line("chipType", c.chip.chipType);
    line("integrationTime2D", c.integrationTime2D);
    line("integrationTime3D", c.integrationTime3D);
    line("integrationTime3DHDR", c.integrationTime3DHDR);
    line("frequencyIndex", c.frequencyIndex);
    line("minAmplitude", c.minAmplitude);
    line("hysteresis", c.hysteresis);
    line("defaultOffset", c.defaultOffsetEnabled);
    line("manualOffset", c.manualOffset);
    line("roiX1", c.roiX1);
    line("roiX2", c.roiX2);
    line("roiY1", c.roiY1);
    line("roiY2", c.roiY2);
    line("horizontalBinning", c.horizontalBinning);
    line("verticalBinning", c.verticalBinning);
    line("rowReduction", c.rowReductionIndex);
    line("piDelay", c.piDelay);
    line("dualMGX", c.dualMGX);
    line("hdr", c.hdr);
    line("modulationMode", c.modulationMode);
    line("abs", c.abs);
    line("saturation", c.saturationMarking);
    line("adcOverflow", c.adcOverflowMarking);
    line("imageAveraging", c.imageAveraging);
    line("loadConfig", c.loadedConfig);
    line("drnuCorrection", c.drnuCorrection);
    line("temperatureCorrection", c.temperatureCorrection);
    line("grayscaleOffset", c.grayscaleOffsetCorrection);
    line("grayscaleGain", c.grayscaleGainCorrection);
    line("kalman", c.kalmanVariant);
    line("filterMode", c.filterMode);
    line("filterIterations", c.filterIterations);
    line("flimT1", c.flimT1);
    line("flimRepetitions", c.flimRepetitions);
    // The stored value is half of what setSpeedOfLight received, and the cast drops any fraction.
    line("speedOfLight", static_cast<qlonglong>(c.speedOfLight));
    line("video", c.videoRunning);
    line("frame", static_cast<qlonglong>(framesServed));
    line("frozen", frames.isFrozen());
    line("noise", frames.noise());
    out += "faults=" + faultPlan.describe().toLatin1() + '\n';
    return out;
}
