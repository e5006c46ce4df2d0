/*
 * Turns the command-line arguments into a SimConfig and holds the usage text. parse() walks the
 * arguments in order: flags set a field, and options listed by valueOptions() take the next
 * argument through takeValue() and, for numbers, toNumber(). The first unknown option or bad value
 * stops it with a message. --help stops it at once with the help text and exitNow set.
 */
#include "sim/SimOptions.h"

#include "sim/FaultPlan.h"

namespace {
// Moves *i onto the value so the caller's loop continues after it; false when the option is the
// last argument, with *i unchanged.
bool takeValue(const QStringList& arguments, int* i, QString* value)
{
    if (*i + 1 >= arguments.size())
        return false;
    *value = arguments.at(++*i);
    return true;
}

// parse() reports an option absent from this list as unknown before looking at its value, so a new
// value option must appear here as well as in the chain that handles it.
QStringList valueOptions()
{
    return {
        QStringLiteral("--listen"),         QStringLiteral("--port"),       QStringLiteral("--chip"),
        QStringLiteral("--server-version"), QStringLiteral("--ic-version"), QStringLiteral("--part-version"),
        QStringLiteral("--offset"),         QStringLiteral("--seed"),       QStringLiteral("--long-op-ms"),
        QStringLiteral("--fault"),          QStringLiteral("--replay")};
}

// Bounds are inclusive and *value is written only on success, so a failing option keeps its
// default: "--port 70000" and "--port 12x" fail, "--port 0" passes.
bool toNumber(const QString& text, int low, int high, int* value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}
} // namespace

namespace SimOptions {
QString helpText()
{
    // Also the text --help prints; it names the same options parse() accepts, apart from -h.
    return QStringLiteral(
        "Usage: zmu-sim [options]\n"
        "A simulated ZMU camera module: serves the command set of the camera's command server\n"
        "with frames of a synthetic scene. Prints \"zmu-sim: listening on ADDR:PORT\" first.\n"
        "\n"
        "Options:\n"
        "  --listen ADDR          address to listen on (default 127.0.0.1). WARNING: the camera\n"
        "                         protocol has no authentication; anyone who can reach the port\n"
        "                         can change every setting. Use only on a network you trust.\n"
        "  --port N               TCP port (default 50660; 0 picks a free port)\n"
        "  --chip MODEL           zc320 (chip type 2, default), zc310 (4), zc210 (3), zc220 (5)\n"
        "  --server-version N     reply to \"version\" (default 21205 = 2.12.5; -1 = too old)\n"
        "  --ic-version N         reply to \"getIcVersion\" (default 3)\n"
        "  --part-version N       reply to \"getPartVersion\" (default 7)\n"
        "  --offset N             automatic distance offset in LSB (default 0)\n"
        "  --seed N               scene noise and bad-pixel seed (default 1); frames are\n"
        "                         deterministic for a seed and a frame count\n"
        "  --long-op-ms N         duration of searchBadPixels, calibrateDRNU, renewDRNU and\n"
        "                         factoryCalibration (default 2000)\n"
        "  --realtime             answer frames after the time a real sensor needs (integration\n"
        "                         times, sub-frames, readout); default: as fast as possible\n"
        "  --no-noise             noise-free frames\n"
        "  --replay FILE.idx      serve a raw recording of the DCS + grayscale view instead of the\n"
        "                         scene: the recorded samples and grayscale image, and distance and\n"
        "                         amplitude computed from the samples; every frame request moves on\n"
        "                         to the next recorded frame. The sensor model is --chip or follows\n"
        "                         from the recorded region. A recording that cannot be served ends\n"
        "                         the simulator with exit status 2; with --realtime frames come at\n"
        "                         the recording's pace\n"
        "  --no-loop              at the end of a replay keep serving the last frame (default: start\n"
        "                         again from the first)\n"
        "  --fault LIST           misbehave for reliability tests; LIST is comma-separated:\n"
        "                           delay=N   every reply N ms late\n"
        "                           hang      accept, never answer nor close\n"
        "                           close     close without reply\n"
        "                           partial   send only the first half of a frame\n"
        "                           oversize  a frame a quarter larger than the settings imply\n"
        "                           garbage   random bytes instead of the reply\n"
        "                           reset     reset the connection half-way through the reply\n"
        "                           refuse=N  refuse connections for N seconds\n"
        "                           every=N   the faults act on every Nth exchange only (alone:\n"
        "                                     every Nth exchange is closed without reply)\n"
        "  --verbose              print every command and the size of its reply on stderr\n"
        "  --help                 this text\n"
        "\n"
        "Control commands (outside the camera vocabulary, never subject to faults; text replies\n"
        "end with a line feed):\n"
        "  sim.fault [LIST]       set the faults as --fault (\"none\" clears); reply \"OK <faults>\";\n"
        "                         without LIST the current faults\n"
        "  sim.lastFrame          the last served frame in sensor coordinates: int32 images,\n"
        "                         int32 columns, int32 rows, then for each image, row by row,\n"
        "                         columns int32 raw words; -1 where the frame delivered nothing\n"
        "  sim.truth              the ground truth of the last distance frame, laid out as\n"
        "                         sim.lastFrame with two images: the noise-free distance word\n"
        "                         and the standard deviation of the noise applied, both in\n"
        "                         thousandths of an LSB (0 images before a distance frame)\n"
        "  sim.state              the settings the camera holds, one key=value per line\n"
        "  sim.freeze 1|0         1: serve the last frame again with no per-frame work while the\n"
        "                         command and settings stay the same (for benchmarks)\n"
        "  sim.noise 1|0          switch the noise on or off\n"
        "  sim.frame N            set the frame counter (the scene's time)\n"
        "  sim.replay             while replaying: \"frame N of M\", \"record NAME\", \"skipped K\"\n"
        "                         (broken frames passed over), \"paused 0|1\", and one \"differs KEY\n"
        "                         recorded R held H\" line per recorded setting the camera now holds\n"
        "                         otherwise\n"
        "  sim.replay seek N      the next frame served is frame N (1 to M); answers as sim.replay\n"
        "  sim.replay pause 1|0   paused: the same frame is served again\n"
        "  sim.replay step 1|-1   the next frame served is the next or the previous one\n"
        "All replies are little-endian. See sim/README.md for the camera commands.\n");
}

// Arguments are taken in order and a repeated option overwrites the earlier value; the first
// failure returns false with *message set, leaving later arguments unread, so a --help after a bad
// option is never seen.
bool parse(const QStringList& arguments, SimConfig* config, QString* message, bool* exitNow)
{
    *exitNow = false;
    // Index 0 is the program name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        QString value;
        bool ok = true;
        int number = 0;
        // Returns true at once; arguments after --help are not checked.
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            *message = helpText();
            *exitNow = true;
            return true;
        } else if (option == QLatin1String("--realtime")) {
            config->realtime = true;
        } else if (option == QLatin1String("--no-noise")) {
            config->noise = false;
        } else if (option == QLatin1String("--no-loop")) {
            config->replayLoop = false;
        } else if (option == QLatin1String("--verbose")) {
            config->verbose = true;
        } else if (!valueOptions().contains(option)) {
            *message = QStringLiteral("unknown option ") + option;
            return false;
        } else if (!takeValue(arguments, &i, &value)) {
            *message = QStringLiteral("missing value for ") + option;
            return false;
        } else if (option == QLatin1String("--listen")) {
            // setAddress() accepts only address text; a host name fails.
            ok = config->listenAddress.setAddress(value);
        } else if (option == QLatin1String("--port")) {
            ok = toNumber(value, 0, 65535, &number);
            // Written even when toNumber() failed (then as 0), but parse() returns false below.
            config->port = static_cast<quint16>(number);
        } else if (option == QLatin1String("--chip")) {
            ok = ChipModel::isKnownName(value);
            if (ok)
                config->chip = ChipModel::byName(value);
            // Set from ok, so it is true only for a known model name.
            config->chipGiven = ok;
        } else if (option == QLatin1String("--server-version")) {
            // Versions are limited to the signed 16-bit range; the help text gives -1 as the
            // too-old reply.
            ok = toNumber(value, -32768, 32767, &config->serverVersion);
        } else if (option == QLatin1String("--ic-version")) {
            ok = toNumber(value, -32768, 32767, &config->icVersion);
        } else if (option == QLatin1String("--part-version")) {
            ok = toNumber(value, -32768, 32767, &config->partVersion);
        } else if (option == QLatin1String("--offset")) {
            // The bounds -30000 and 30000 themselves are accepted.
            ok = toNumber(value, -30000, 30000, &config->automaticOffset);
        } else if (option == QLatin1String("--seed")) {
            // No range check: any text toULongLong() accepts is taken.
            config->seed = value.toULongLong(&ok);
        } else if (option == QLatin1String("--long-op-ms")) {
            // Up to one hour.
            ok = toNumber(value, 0, 3600000, &config->longOperationMs);
        } else if (option == QLatin1String("--replay")) {
            // Only emptiness is checked; the file is not opened here.
            ok = !value.isEmpty();
            config->replayIndex = value;
        } else if (option == QLatin1String("--fault")) {
            FaultPlan plan;
            // The list is only checked here: the plan is dropped and the text kept.
            ok = FaultPlan::parse(value, &plan, nullptr);
            config->faults = value;
        }
        // One message form for every value that fails, such as "bad value for --seed: abc".
        if (!ok) {
            *message = QStringLiteral("bad value for ") + option + QStringLiteral(": ") + value;
            return false;
        }
    }
    // Every argument was accepted; exitNow stays false.
    return true;
}
} // namespace SimOptions
