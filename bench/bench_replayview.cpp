// The client's distance view in live video on a replayed recording next to the same view on
// the simulator serving one frozen frame: the replay (which computes distance from the
// recorded samples) must cost the client's frame rate little (target: within 10 %).
#include "BenchMain.h"
#include "app/ApplicationContext.h"
#include "frames/DataInformationSample.h"
#include "link/Commands.h"
#include "link/ZelTcp.h"
#include "support/SimulatorProcess.h"
#include "support/TestRecording.h"
#include "views/WidgetDistance.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int kRecordedFrames = 20;

SimulatorProcess* gSimulator = nullptr;

// A raw recording of simulator frames (with noise, as a bench session has them).
QString writeRecording(const QTemporaryDir& dir)
{
    TestRecording::Plan plan;
    plan.folder = dir.path();
    plan.stem = QStringLiteral("bench_20260101-120000");
    plan.frames = kRecordedFrames;
    plan.keys = "columns=320\nrows=240\nunit=LSB\nmode=DCS_Grayscale\n#ROI\ntop_left_X=4\n"
                "bottom_right_X=323\ntop_left_Y=6\nbottom_right_Y=245\n#MODULATION\n"
                "Frequency_Hz=10000000\n#DISTANCE CALCULATION\npi_delay=1\ndual_MGX=0\n"
                "#INTEGRATION TIME  us\nIntegration_time_tof_us=1800\n";
    return TestRecording::write(plan);
}

// Live video of the distance view as the view panel runs it: one event-driven exchange per
// frame, decoded, filtered, painted and shown, the next request issued after that.
class DistanceLoop
{
public:
    explicit DistanceLoop(quint16 port) : view(&context)
    {
        Settings* settings = context.settings();
        BenchMain::loadZc320Default(settings);
        settings->setModeIndex(1);
        settings->socket()->setPort(port);
        ZelTcp* tcp = context.tcp();
        QObject::connect(tcp, &ZelTcp::finishedData, view.informationSample(),
                         &DataInformationSample::updateData);
        QObject::connect(view.informationSample(), &DataInformationSample::finished, &loop, [this] {
            view.updateGUI();
            ++frames;
            loop.quit();
        });
        QObject::connect(tcp, &ZelTcp::failed, &loop, [this] {
            ++failures;
            loop.quit();
        });
    }

    void frame()
    {
        context.tcp()->setCommand(Commands::getDistanceAndAmplitudeSorted());
        context.tcp()->startCommand(1003);
        loop.exec();
    }

    ApplicationContext context;
    WidgetDistance view;
    QEventLoop loop;
    long frames = 0;
    long failures = 0;
};

void run(benchmark::State& state, quint16 port)
{
    DistanceLoop client(port);
    for (auto _ : state)
        client.frame();
    state.counters["fps"] = benchmark::Counter(double(client.frames), benchmark::Counter::kIsRate);
    state.counters["failures"] = double(client.failures);
}

void BM_DistanceLiveFrozenFrame(benchmark::State& state)
{
    if (!gSimulator || !gSimulator->isRunning()) {
        state.SkipWithError("no simulator");
        return;
    }
    run(state, gSimulator->port());
}
BENCHMARK(BM_DistanceLiveFrozenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_DistanceLiveReplay(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString index = writeRecording(dir);
    if (index.isEmpty()) {
        state.SkipWithError("no recording");
        return;
    }
    SimulatorProcess replay({QStringLiteral("--replay"), index});
    if (!replay.isRunning()) {
        state.SkipWithError(qPrintable(replay.errorString()));
        return;
    }
    run(state, replay.port());
}
BENCHMARK(BM_DistanceLiveReplay)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
} // namespace

int main(int argc, char** argv)
{
    return BenchMain::runWithSimulator<QApplication>(argc, argv, gSimulator,
                                                     BenchMain::SimulatorFrames::Frozen);
}
