// The client's distance view in live video on a replayed recording next to the same view on
// the simulator serving one frozen frame: the replay (which computes distance from the
// recorded samples) must cost the client's frame rate little (target: within 10 %).
#include "BenchMain.h"
#include "app/ApplicationContext.h"
#include "frames/DataInformationSample.h"
#include "link/Commands.h"
#include "link/ZelTcp.h"
#include "support/SimulatorProcess.h"
#include "views/WidgetDistance.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int kColumns = 328;
constexpr int kRows = 252;
constexpr int kX1 = 4, kX2 = 323, kY1 = 6, kY2 = 245;
constexpr int kRecordedFrames = 20;

SimulatorProcess* gSimulator = nullptr;

const QByteArray keys = "columns=320\nrows=240\nunit=LSB\nmode=DCS_Grayscale\n#ROI\ntop_left_X=4\n"
                        "bottom_right_X=323\ntop_left_Y=6\nbottom_right_Y=245\n#MODULATION\n"
                        "Frequency_Hz=10000000\n#DISTANCE CALCULATION\npi_delay=1\ndual_MGX=0\n"
                        "#INTEGRATION TIME  us\nIntegration_time_tof_us=1800\n";

// A raw recording of simulator frames (with noise, as a bench session has them).
QString writeRecording(const QTemporaryDir& dir)
{
    SimulatorProcess sim;
    if (!sim.isRunning())
        return QString();
    sim.exchange("enablePiDelay 1");
    QByteArray index;
    for (int f = 0; f < kRecordedFrames; ++f) {
        sim.exchange(Commands::getDCSTOFAndGrayscaleSorted().toLatin1());
        const QByteArray report = sim.exchange("sim.lastFrame");
        QByteArray bin;
        for (int part = 0; part < 5; ++part) {
            for (int row = kY1; row <= kY2; ++row) {
                for (int column = kX1; column <= kX2; ++column) {
                    const qint64 at = 12 + 4 * ((qint64(part) * kRows + row) * kColumns + column);
                    const auto v =
                        at + 4 <= report.size()
                            ? static_cast<quint16>(qFromLittleEndian<qint32>(report.constData() + at))
                            : quint16(0);
                    bin.append(char(v >> 8)).append(char(v & 0xFF));
                }
            }
        }
        const QString record = QStringLiteral("bench_20260101-120000-%1").arg(f, 3, 10, QLatin1Char('0'));
        QFile b(dir.filePath(record + QStringLiteral(".bin")));
        QFile t(dir.filePath(record + QStringLiteral(".txt")));
        if (!b.open(QIODevice::WriteOnly) || !t.open(QIODevice::WriteOnly) || b.write(bin) != bin.size())
            return QString();
        t.write(keys);
        index += record.toLatin1() + '\n';
    }
    QFile file(dir.filePath(QStringLiteral("bench_20260101-120000.idx")));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(index);
    return file.fileName();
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
