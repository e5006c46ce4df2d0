#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Raw recordings of the DCS + grayscale view made from simulator frames, written as the view's
// recorder writes them: per frame a .bin of the five images over the region (big-endian words)
// and its key file, and the index that names the frames in order.
//
//     TestRecording::Plan plan;
//     plan.folder = dir.filePath("recording");
//     plan.frameStep = 8;                                 // noise-free frames 0, 8, 16, ...
//     const QString index = TestRecording::write(plan);   // empty when anything failed
namespace TestRecording {
// The zc320 sensor, and the region every recording covers (320 x 240).
constexpr int kColumns = 328;
constexpr int kRows = 252;
constexpr int kX1 = 4, kX2 = 323, kY1 = 6, kY2 = 245;
constexpr int kWidth = kX2 - kX1 + 1;
constexpr int kHeight = kY2 - kY1 + 1;

// A key file of the region, 10 MHz, pi delay on; `columns` other than the region's width makes
// one that contradicts its region.
QByteArray keyFile(int columns = kWidth);

struct Plan
{
    QString folder;
    QString stem = QStringLiteral("rec_20260101-000000"); // frames stem-000, stem-001, ...
    int frames = 4;
    // > 0: the noise-free simulator's frames 0, step, 2 step, ...; 0: its own frames, with noise.
    int frameStep = 0;
    QByteArray keys = keyFile();
};

// Writes the recording and returns its index file; empty when the simulator did not start or a
// file could not be written. `truth`, when given, receives each frame's sensor-coordinate words.
QString write(const Plan& plan, QVector<QVector<qint32>>* truth = nullptr);

} // namespace TestRecording
