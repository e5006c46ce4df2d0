/*
 * Builds raw recordings from a simulator child process. For each planned frame it requests a DCS
 * and grayscale frame and takes the words the simulator reports the frame must decode to. It then
 * cuts the five images down to the region, writes them big-endian next to the key file, and
 * finally writes the index that names every frame in order.
 */
#include "support/TestRecording.h"

#include "link/Commands.h"
#include "support/SimulatorProcess.h"

#include <QDir>
#include <QFile>

namespace TestRecording {

QByteArray keyFile(int columns)
{
    // Only columns and rows vary here; the region and the other keys are fixed text. So
    // keyFile(10) gives a file whose columns disagree with its 320-column region.
    return "columns=" + QByteArray::number(columns) + "\nrows=" + QByteArray::number(kHeight) +
           "\nunit=LSB\nmode=DCS_Grayscale\n#ROI\ntop_left_X=4\nbottom_right_X=323\ntop_left_Y=6\n"
           "bottom_right_Y=245\n#MODULATION\nFrequency_Hz=10000000\n#DISTANCE CALCULATION\npi_delay=1\n"
           "dual_MGX=0\nmodulation=sinusoidal\n#INTEGRATION TIME  us\nIntegration_time_grayscale_us=15000\n"
           "Integration_time_tof_us=700\n#TRANSFORMATION\nhorizontal_flip=0\nvertical_flip=0\n"
           "#BINNING AND REDUCTION\nbinning_vertical=0\nbinning_horizontal=0\nrow_reduction=0\n"
           "#DATA VALIDATION\nsaturation=0\nADC_overflow=0\n";
}

namespace {
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

QString write(const Plan& plan, QVector<QVector<qint32>>* truth)
{
    QDir().mkpath(plan.folder);
    SimulatorProcess sim(plan.frameStep > 0 ? QStringList{QStringLiteral("--no-noise")} : QStringList());
    if (!sim.isRunning())
        return QString();
    // Pi delay is turned on to match the key file's pi_delay=1.
    sim.exchange(Commands::enablePiDelay(true).toLatin1());
    if (truth)
        truth->clear();
    QByteArray index;
    for (int f = 0; f < plan.frames; ++f) {
        if (plan.frameStep > 0)
            sim.exchange("sim.frame " + QByteArray::number(plan.frameStep * f));
        sim.exchange(Commands::getDCSTOFAndGrayscaleSorted().toLatin1());
        const QVector<qint32> frame = sim.report("sim.lastFrame").values;
        if (truth)
            truth->append(frame);
        // What the recorder writes: the five images' words over the region, high byte first.
        QByteArray bin;
        bin.reserve(2 * 5 * kWidth * kHeight);
        for (int part = 0; part < 5; ++part) {
            for (int row = kY1; row <= kY2; ++row) {
                for (int column = kX1; column <= kX2; ++column) {
                    // The frame is image-major in sensor coordinates: word (part, row, column)
                    // sits at (part * kRows + row) * kColumns + column. For example, part 1, row
                    // 6, column 4 is at (252 + 6) * 328 + 4 = 84628. QVector::value gives 0 past
                    // the end.
                    const auto v =
                        static_cast<quint16>(frame.value((part * kRows + row) * kColumns + column));
                    bin.append(char(v >> 8)).append(char(v & 0xFF));
                }
            }
        }
        // Frame 7 of stem s is named s-007.
        const QString record = plan.stem + QStringLiteral("-%1").arg(f, 3, 10, QLatin1Char('0'));
        const QString path = plan.folder + QLatin1Char('/') + record;
        if (!writeFile(path + QStringLiteral(".bin"), bin) ||
            !writeFile(path + QStringLiteral(".txt"), plan.keys))
            return QString();
        index += record.toLatin1() + '\n';
    }
    const QString indexFile = plan.folder + QLatin1Char('/') + plan.stem + QStringLiteral(".idx");
    return writeFile(indexFile, index) ? indexFile : QString();
}
} // namespace TestRecording
