#pragma once

#include <QString>

#include <memory>
#include <vector>

class DataPixelfield;

// One frame as a script receives it: the decoded pixel fields (sensor coordinates, [column][row]
// in memory, so a NumPy view of them is indexed [row, column]), where it was taken, and what
// turns its distances into millimetres and points. The fields stay the decode's own: nothing is
// copied after the decode.
struct CapturedFrame
{
    enum class Kind
    {
        DistanceAmplitude,
        Grayscale,
        Amplitude,
        Dcs,
        DcsGrayscale
    };

    Kind kind = Kind::DistanceAmplitude;
    // Distance then amplitude; the grayscale or amplitude image; the correlation samples in reply
    // order (with the grayscale image fifth for DcsGrayscale).
    std::vector<std::shared_ptr<DataPixelfield>> fields;
    int columns = 0;
    int rows = 0;
    int x1 = 0;
    int x2 = 0;
    int y1 = 0;
    int y2 = 0;
    unsigned long long number = 0;
    double timestamp = 0.0; // seconds since the epoch, when the reply was complete

    // The distance conversion and lens model as they stood when the frame was taken.
    int frequencyHz = 0;
    double speedOfLight = 0.0;
    int fovDegrees = 108;
    bool horizontalFlip = false;
    bool verticalFlip = false;

    bool hasDistance() const { return kind == Kind::DistanceAmplitude; }

    // Millimetres of every pixel in field order (column after column), NaN where the value is
    // no distance (no data, a status code, beyond the unambiguous range).
    void distanceMm(float* out) const;
    // Cartesian x, y, z in mm of every pixel of the ROI that has a distance, as the point cloud
    // and its PLY export place them.
    std::vector<float> points() const;
    // The program's PLY file of the frame's points (coloured by distance over the unambiguous
    // range); false with `error` set when it could not be written.
    bool savePly(const QString& path, QString* error) const;
};
