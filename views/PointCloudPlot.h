#pragma once

#include "views/AxisNames.h"

#include <qwt3d_surfaceplot.h>

#include <vector>

// The point cloud's plot. The plot library compiles the data of every loadFromData() into an
// OpenGL display list; it draws a surface as one begin/end pair per triangle, and the software
// OpenGL driver keeps part of every such list after it is deleted: a new surface per frame
// grew the program by about 150 KB a frame. This plot draws the filled surface of triangles
// as one vertex array instead (one draw call in the list, which the driver frees entirely),
// asking the data colour for every corner in the library's order (triangle by triangle), so
// that the colour objects see the same requests. Points and every other style are drawn by
// the library.
class PointCloudPlot final : public Qwt3D::SurfacePlot
{
public:
    explicit PointCloudPlot(QWidget* parent = nullptr);

    // The axes' names, drawn clear of their numbers (set them after every new box of axes).
    AxisNames& axisNames() { return names; }

protected:
    void createData() override;

private:
    // Corner arrays of the last surface, reused from frame to frame.
    std::vector<float> positions;
    std::vector<float> colours;
    AxisNames names;
};
