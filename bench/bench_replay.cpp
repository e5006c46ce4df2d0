// A raw recording served by the simulator: frames from a recording in the page cache must go
// out faster than any client asks for them, and a long recording must open at once, in little
// memory.
#include "ResidentMemory.h"
#include "sim/CommandProcessor.h"
#include "sim/ReplaySession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {
const QByteArray keys = "columns=320\nrows=240\nunit=LSB\nmode=DCS_Grayscale\n#ROI\ntop_left_X=4\n"
                        "bottom_right_X=323\ntop_left_Y=6\nbottom_right_Y=245\n#MODULATION\n"
                        "Frequency_Hz=10000000\n#DISTANCE CALCULATION\npi_delay=1\ndual_MGX=0\n";

// `frames` index lines over `distinct` frames of 320 x 240 on the disk.
QString writeRecording(const QTemporaryDir& dir, int frames, int distinct)
{
    // Sized by plain arithmetic: 5 x 2 x 320 x 240 = 768,000 bytes. The same buffer is written
    // into every distinct frame file.
    QByteArray bin(5 * 2 * 320 * 240, '\0');
    // Only even bytes are set; odd bytes stay zero. The even bytes cycle through 0x08, 0x09, 0x0A,
    // 0x0B (i = 0, 2, 4, 6), then start over at 0x08.
    for (int i = 0; i < bin.size(); i += 2)
        bin[i] = char(0x08 + (i / 2) % 4); // about the zero level 2048
    // Each distinct frame gets a .bin and .txt pair. If any file fails to open, the function
    // returns an empty path.
    for (int f = 0; f < distinct; ++f) {
        QFile b(dir.filePath(QStringLiteral("r-%1.bin").arg(f)));
        QFile t(dir.filePath(QStringLiteral("r-%1.txt").arg(f)));
        if (!b.open(QIODevice::WriteOnly) || !t.open(QIODevice::WriteOnly))
            return QString();
        b.write(bin);
        t.write(keys);
    }
    QFile index(dir.filePath(QStringLiteral("r.idx")));
    if (!index.open(QIODevice::WriteOnly))
        return QString();
    QByteArray lines;
    // Index lines repeat the distinct files in turn. For example, 100,000 lines over 4 frames read
    // r-0, r-1, r-2, r-3, r-0 and so on, so only four pairs are ever written to disk.
    for (int f = 0; f < frames; ++f)
        lines += "r-" + QByteArray::number(f % distinct) + '\n';
    index.write(lines);
    return index.fileName();
}

void serveReplay(benchmark::State& state, const QByteArray& command)
{
    // The directory must outlive the session, because the files are removed when `dir` goes out of
    // scope at the end of the function.
    QTemporaryDir dir;
    const QString index = writeRecording(dir, 50, 50);
    auto session = std::make_unique<ReplaySession>();
    QString error;
    if (!session->open(index, nullptr, true, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    SimConfig config;
    CommandProcessor sim(config);
    // After the move, `session` is empty, and the processor serves every command from the replay.
    sim.setReplay(std::move(session));
    for (auto _ : state) {
        const SimReply reply = sim.process(command);
        benchmark::DoNotOptimize(reply.bytes.constData());
    }
    // kIsRate divides the iteration count by the elapsed time, so this counter gives replies per
    // second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

static void BM_ReplaySamplesAndGrayscale320x240(benchmark::State& state)
{
    serveReplay(state, "getDCSTOFAndGrayscaleSorted");
}
BENCHMARK(BM_ReplaySamplesAndGrayscale320x240)->Unit(benchmark::kMicrosecond);

static void BM_ReplayDistanceAmplitude320x240(benchmark::State& state)
{
    serveReplay(state, "getDistanceAndAmplitudeSorted");
}
BENCHMARK(BM_ReplayDistanceAmplitude320x240)->Unit(benchmark::kMicrosecond);

// 100,000 index lines: opening reads the index once and the first frame.
static void BM_OpenReplay100000Frames(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString index = writeRecording(dir, 100000, 4);
    // The baseline is taken once, before the first open. `grown` keeps the largest growth seen
    // over all iterations.
    const long before = residentKilobytes();
    long grown = 0;
    for (auto _ : state) {
        // A fresh session is made in each iteration, so each one times a full open of the
        // 100,000-line index.
        ReplaySession session;
        QString error;
        if (!session.open(index, nullptr, true, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        grown = std::max(grown, residentKilobytes() - before);
        benchmark::DoNotOptimize(session.frameCount());
    }
    state.counters["rss_growth_kb"] = double(grown);
}
BENCHMARK(BM_OpenReplay100000Frames)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
