// Live video in the distance view through the program's own frame cycle (as bench_soak runs
// it, against the simulator serving one frozen frame), without and with the "Depth quality"
// window and its noise map open: the whole ROI as region and a window of 300 frames, the
// heaviest the window gets. The frame rate with them must stay at 90 % or more of the rate
// without (the ratio is the counter "fps_share_percent" of the second benchmark, measured
// against the first in the same run).
#include "BenchMain.h"
#include "app/ApplicationContext.h"
#include "app/WidgetView.h"
#include "measurement/DepthQualityWindow.h"
#include "settings/SettingsManager.h"
#include "support/SimulatorProcess.h"
#include "views/WindowDemo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSpinBox>

namespace {

SimulatorProcess* gSimulator = nullptr;
double gPlainFps = 0;

constexpr long kWarmUp = 100;

long measuredFrames()
{
    return qEnvironmentVariableIsSet("KESTRANE_QUALITY_FRAMES")
               ? qMax(100L, qEnvironmentVariable("KESTRANE_QUALITY_FRAMES").toLong())
               : 1500;
}

double liveFps(benchmark::State& state, bool withQualityWindow)
{
    ApplicationContext context;
    Settings* settings = context.settings();
    settings->socket()->setIp(QStringLiteral("127.0.0.1"));
    settings->socket()->setPort(gSimulator->port());
    settings->setChipType(2);
    SettingsManager(settings).loadConfig(QStringLiteral(":/config/zc320_settings_default.xml"));
    WidgetView view(&context);
    view.selectViewMode(1);
    if (withQualityWindow) {
        view.findChild<QCheckBox*>(QStringLiteral("cbDepthQuality"))->setChecked(true);
        DepthQualityWindow* quality = view.depthQualityWindow();
        const SettingsROI* roi = settings->roi();
        quality->setRegion(QRect(QPoint(roi->x1(), roi->y1()), QPoint(roi->x2(), roi->y2())));
        quality->findChild<QSpinBox*>(QStringLiteral("sbFrames"))->setValue(DepthQuality::kMaximumFrames);
        quality->setNoiseMapVisible(true);
    }
    long frames = 0;
    long target = kWarmUp;
    QEventLoop loop;
    QObject::connect(&view, &WidgetView::pictureShown, &loop, [&] {
        if (++frames >= target)
            loop.quit();
    });
    view.on_pbGetVideo_clicked();
    loop.exec();
    QElapsedTimer clock;
    clock.start();
    target = kWarmUp + measuredFrames();
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    view.on_pbGetVideo_clicked();
    context.tcp()->closeAfterWait(2000);
    view.windowDemo()->hide();
    state.SetIterationTime(seconds);
    return double(frames - kWarmUp) / seconds;
}

void BM_DistanceLive(benchmark::State& state)
{
    if (!gSimulator || !gSimulator->isRunning()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    for (auto _ : state)
        gPlainFps = liveFps(state, false);
    state.counters["fps"] = gPlainFps;
}
BENCHMARK(BM_DistanceLive)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

void BM_DistanceLiveWithQualityWindow(benchmark::State& state)
{
    if (!gSimulator || !gSimulator->isRunning()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    double fps = 0;
    for (auto _ : state)
        fps = liveFps(state, true);
    state.counters["fps"] = fps;
    if (gPlainFps > 0)
        state.counters["fps_share_percent"] = 100.0 * fps / gPlainFps;
}
BENCHMARK(BM_DistanceLiveWithQualityWindow)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchMain::runWithSimulator<QApplication>(
        argc, argv, gSimulator, BenchMain::SimulatorFrames::Frozen, BenchMain::Screen::XDisplay);
}
