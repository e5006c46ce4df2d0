// The depth-quality window's arithmetic per frame: a whole 320 x 240 ROI as region with a
// window of 300 frames (the largest), the update with the metrics, and the plane fit alone
// (a window of two frames, so that the fit dominates), plus the window's memory.
#include "ResidentMemory.h"
#include "measurement/DepthQuality.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
constexpr int kColumns = 328;
constexpr int kRows = 252;
const QRect kRoi(4, 6, 320, 240);

// A few noisy frames of a wall with a few holes, cycled through.
std::vector<std::vector<int>> frames()
{
    std::vector<std::vector<int>> result(8, std::vector<int>(size_t(kColumns) * kRows, -1));
    unsigned seed = 12345;
    for (auto& field : result) {
        for (int c = kRoi.left(); c <= kRoi.right(); ++c) {
            for (int r = kRoi.top(); r <= kRoi.bottom(); ++r) {
                seed = seed * 1103515245u + 12345u;
                const int noise = int((seed >> 16) % 21) - 10;
                field[size_t(c) * kRows + size_t(r)] = (seed >> 8) % 97 == 0 ? 65300 : 16000 + noise;
            }
        }
    }
    return result;
}

void run(benchmark::State& state, int window)
{
    const std::vector<std::vector<int>> fields = frames();
    const std::vector<int> amplitude(size_t(kColumns) * kRows, 800);
    const long before = residentKilobytes();
    DepthQuality quality;
    quality.configure(kRoi, kRoi, window);
    quality.setGroundTruthMm(4000);
    // Fill the window first: the figure is the steady state, the oldest frame leaving.
    for (int i = 0; i < window; ++i)
        quality.addFrame(fields[size_t(i) % fields.size()].data(), amplitude.data(), kColumns, kRows);
    size_t next = 0;
    for (auto _ : state) {
        quality.addFrame(fields[next++ % fields.size()].data(), amplitude.data(), kColumns, kRows);
        benchmark::DoNotOptimize(quality.compute().spatialNoiseRmsMm);
    }
    state.counters["window_mb"] = double(residentKilobytes() - before) / 1024.0;
    state.counters["pixels"] = kRoi.width() * kRoi.height();
}

void BM_DepthQualityFrame(benchmark::State& state)
{
    run(state, DepthQuality::kMaximumFrames);
}
BENCHMARK(BM_DepthQualityFrame)->Unit(benchmark::kMillisecond);

void BM_DepthQualityPlaneFit(benchmark::State& state)
{
    run(state, DepthQuality::kMinimumFrames);
}
BENCHMARK(BM_DepthQualityPlaneFit)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
