// A long run of live video through the program's own frame cycle: the view panel started as
// the "Start" button does, the distance view decoding, filtering, painting and showing every
// frame, the next request going out from the view's ready(), against the simulator serving one
// frozen frame. Reports the resident memory after 1,000, 10,000 and 100,000 frames and the
// frame rate; the memory must not grow past the first 1,000 frames.
// BM_SoakViewMode does the same in every view mode, a few thousand frames after a warm-up.
// KESTRANE_SOAK_FRAMES sets a shorter run for a quick look (the checkpoints past it are left out);
// KESTRANE_SOAK_VIEW_FRAMES the frames per view mode after the warm-up.
#include "BenchMain.h"
#include "ResidentMemory.h"
#include "app/ApplicationContext.h"
#include "app/WidgetView.h"
#include "link/Commands.h"
#include "settings/SettingsManager.h"
#include "support/SimulatorProcess.h"
#include "views/WindowDemo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace {

SimulatorProcess* gSimulator = nullptr;

long soakFrames()
{
    const long frames = qEnvironmentVariableIsSet("KESTRANE_SOAK_FRAMES")
                            ? qEnvironmentVariable("KESTRANE_SOAK_FRAMES").toLong()
                            : 100000;
    return qMax(1000L, frames);
}

// The view panel against the simulator with the zc320's default configuration, counting the
// pictures it shows. The panels first, then the configuration, as the main window loads it:
// the views take their styles (the point cloud's filled surface) from the load's announcements.
struct SoakRun
{
    explicit SoakRun(quint16 port) : view(init(port))
    {
        SettingsManager(context.settings()).loadConfig(QStringLiteral(":/config/zc320_settings_default.xml"));
        QObject::connect(&view, &WidgetView::pictureShown, &loop, [this] {
            if (++frames >= target)
                loop.quit();
        });
    }
    ApplicationContext* init(quint16 port)
    {
        Settings* settings = context.settings();
        settings->socket()->setIp(QStringLiteral("127.0.0.1"));
        settings->socket()->setPort(port);
        settings->setChipType(2);
        return &context;
    }
    // Live video (started on the first call) until `count` pictures were shown in all.
    void runTo(long count)
    {
        if (!started) {
            started = true;
            view.on_pbGetVideo_clicked();
        }
        target = count;
        if (frames < target)
            loop.exec();
    }
    void stop()
    {
        view.on_pbGetVideo_clicked();
        context.tcp()->closeAfterWait(2000);
        view.windowDemo()->hide();
    }

    ApplicationContext context;
    WidgetView view;
    QEventLoop loop;
    bool started = false;
    long frames = 0;
    long target = 0;
};

void BM_SoakLiveVideo(benchmark::State& state)
{
    if (!gSimulator || !gSimulator->isRunning()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    const long total = soakFrames();
    for (auto _ : state) {
        SoakRun run(gSimulator->port());
        run.view.selectViewMode(1);
        QElapsedTimer clock;
        clock.start();
        for (const long checkpoint : {1000L, 10000L, 100000L}) {
            if (checkpoint > total)
                break;
            run.runTo(checkpoint);
            state.counters["rss_" + std::to_string(checkpoint / 1000) + "k_frames_kb"] =
                double(residentKilobytes());
        }
        run.runTo(total);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const long last = residentKilobytes();
        run.stop();

        state.counters["frames"] = double(run.frames);
        state.counters["fps"] = double(run.frames) / seconds;
        state.counters["growth_after_1k_kb"] = double(last) - state.counters["rss_1k_frames_kb"];
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_SoakLiveVideo)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1)->UseManualTime();

long viewModeFrames()
{
    return qEnvironmentVariableIsSet("KESTRANE_SOAK_VIEW_FRAMES")
               ? qMax(100L, qEnvironmentVariable("KESTRANE_SOAK_VIEW_FRAMES").toLong())
               : 3000;
}

// Live video in one view mode: a warm-up of 2,000 frames (buffers, caches and the drawing
// library's and OpenGL driver's allocations, which settle only after a thousand frames or so of
// the point cloud), then a few thousand frames, after which the resident memory
// must be where the warm-up left it. Every view mode, so that no view can leak unnoticed (the
// point cloud once grew by 150 KB a frame: with that plot, 300 frames here grew by 48 MB).
void BM_SoakViewMode(benchmark::State& state)
{
    if (!gSimulator || !gSimulator->isRunning()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    const int mode = int(state.range(0));
    constexpr long warmUp = 2000;
    const long total = warmUp + viewModeFrames();
    for (auto _ : state) {
        SoakRun run(gSimulator->port());
        Settings* settings = run.context.settings();
        // The TOF HDR view is offered once HDR is on.
        if (mode == 9)
            settings->distanceCalculation()->setHdr(true);
        if (!run.view.selectViewMode(mode)) {
            state.SkipWithError("the view mode is not offered");
            return;
        }
        // The image window at the sensor's size, as the main window sets it up: the point cloud
        // draws only in a window of its size.
        settings->roi()->setChipType(2);
        run.view.refreshRoiViews();
        run.view.windowDemo()->show();

        run.runTo(warmUp);
        const long afterWarmUp = residentKilobytes();
        QElapsedTimer clock;
        clock.start();
        run.runTo(total);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const long last = residentKilobytes();
        run.stop();

        state.counters["frames"] = double(run.frames - warmUp);
        state.counters["fps"] = double(run.frames - warmUp) / seconds;
        state.counters["rss_after_warmup_kb"] = double(afterWarmUp);
        state.counters["growth_after_warmup_kb"] = double(last - afterWarmUp);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_SoakViewMode)
    ->ArgName("mode")
    ->DenseRange(0, 9)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    // On the X display when there is one: offscreen, the point cloud draws nothing and its
    // display lists (where it once leaked) are never compiled.
    return BenchMain::runWithSimulator<QApplication>(
        argc, argv, gSimulator, BenchMain::SimulatorFrames::Frozen, BenchMain::Screen::XDisplay);
}
