/*
 * Draws a filled surface of polygon data as one vertex array. Any other data type or style, or a
 * plot without a data colour, goes to SurfacePlot::createData() unchanged. The corner arrays are
 * members, so their capacity carries over from frame to frame.
 */
#include "views/PointCloudPlot.h"

#include <qwt3d_color.h>
#include <qwt3d_io_gl2ps.h>
#include <qwt3d_openglhelper.h>

PointCloudPlot::PointCloudPlot(QWidget* parent) : Qwt3D::SurfacePlot(parent), names(coordinates())
{
}

void PointCloudPlot::createData()
{
    if (!actualData_p || actualData_p->datatype != Qwt3D::POLYGON || plotStyle() != Qwt3D::FILLED ||
        !datacolor_p) {
        Qwt3D::SurfacePlot::createData();
        return;
    }
    createFloorData();
    const auto& data = static_cast<const Qwt3D::CellData&>(*actualData_p);
    positions.clear();
    colours.clear();
    for (const Qwt3D::Cell& cell : data.cells) {
        // A polygon of more corners is drawn as a fan of triangles; fewer than three draw nothing.
        for (size_t k = 2; k < cell.size(); ++k) {
            // A cell's corners fan out from corner 0: cell 0, 1, 2, 3 gives (0, 1, 2) and (0, 2,
            // 3). Each corner asks the data colour in that order.
            for (const unsigned corner : {cell[0], cell[k - 1], cell[k]}) {
                const Qwt3D::Triple& node = data.nodes[corner];
                const Qwt3D::RGBA rgba = (*datacolor_p)(node.x, node.y, node.z);
                positions.insert(positions.end(), {float(node.x), float(node.y), float(node.z)});
                colours.insert(colours.end(), {float(rgba.r), float(rgba.g), float(rgba.b), float(rgba.a)});
            }
        }
    }
    if (positions.empty())
        return;
    // The polygon offset applies only while this guard lives and is undone when createData()
    // returns.
    Qwt3D::GLStateBewarer offset(GL_POLYGON_OFFSET_FILL, true);
    Qwt3D::setDevicePolygonOffset(float(polygonOffset()), 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glColorPointer(4, GL_FLOAT, 0, colours.data());
    // Three floats per corner, so the vertex count is positions.size() / 3.
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(positions.size() / 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
