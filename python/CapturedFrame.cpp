/*
 * Turns a captured frame's raw distance field into millimetres and a Cartesian point cloud. A
 * private settings hub is rebuilt from the frequency and speed of light stored in the frame, so
 * the results do not follow later changes in the session. points and savePly both build the cloud
 * through PlyWriter, while distanceMm converts cell by cell.
 */
#include "CapturedFrame.h"

#include "frames/DataPixelfield.h"
#include "recording/PlyWriter.h"
#include "render/DistanceLabeler.h"
#include "settings/Settings.h"
#include "views/PointCloudGeometry.h"

#include <cmath>
#include <limits>

namespace {

// A hub holding only what the distance conversion reads, as it stood for the frame.
void describeConversion(const CapturedFrame& frame, Settings& settings)
{
    settings.setSpeedOfLight(frame.speedOfLight);
    // A single frequency is added at index 0 and selected, so the labeler converts with the
    // frame's own frequency.
    settings.modulation()->addFrequency(QString(), frame.frequencyHz);
    settings.modulation()->setFrequencyIndex(0);
}

void buildCloud(const CapturedFrame& frame, PlyWriter::Cloud& cloud)
{
    Settings settings;
    describeConversion(frame, settings);
    DistanceLabeler labeler(&settings);
    PointCloudGeometry geometry;
    // Field 0 is read as distance and field 1 as amplitude, as in DistanceAmplitude frames. The
    // region width is inclusive: x1 0 and x2 159 give 160.
    geometry.extract(*frame.fields[0], *frame.fields[1], frame.x1, frame.y1, frame.x2 - frame.x1 + 1,
                     frame.y2 - frame.y1 + 1, frame.horizontalFlip, frame.verticalFlip);
    PlyWriter::Options options;
    options.cartesian = true;
    options.fovDegrees = frame.fovDegrees;
    options.lo = 0;
    options.hi = int(DistanceLabeler::kFullScale);
    PlyWriter::build(geometry, options, labeler, cloud);
}

} // namespace

void CapturedFrame::distanceMm(float* out) const
{
    Settings settings;
    describeConversion(*this, settings);
    DistanceLabeler labeler(&settings);
    const DataPixelfield& distance = *fields[0];
    const int* cells = distance.cells();
    const int count = distance.cellCount();
    for (int i = 0; i < count; ++i) {
        const int mm = labeler.lsbToMm(cells[i]);
        // out must hold cellCount floats; negative millimetre values become NaN.
        out[i] = mm < 0 ? std::numeric_limits<float>::quiet_NaN() : float(mm);
    }
}

std::vector<float> CapturedFrame::points() const
{
    PlyWriter::Cloud cloud;
    buildCloud(*this, cloud);
    return std::move(cloud.xyz);
}

bool CapturedFrame::savePly(const QString& path, QString* error) const
{
    PlyWriter::Cloud cloud;
    buildCloud(*this, cloud);
    return PlyWriter::save(path, cloud, error);
}
