#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <qwt3d_label.h>

#include <array>
#include <optional>

namespace Qwt3D {
class CoordinateSystem;
}

// The names of the point cloud's three axes ("column", "distance [cm]", ...). The plot library
// puts a name at the middle of its axis, held off by the numbers' size along one screen
// direction only: on a slanted or short axis the name lands on the numbers next to the middle,
// and a name whose place falls off the canvas is not drawn. This draws the names itself, after
// the axes (it is attached to the coordinate system, so it draws with the same projection),
// each by the axis that carries the numbers, clear of all numbers and tics, and on the canvas.
class AxisNames final : public Qwt3D::Drawable
{
public:
    explicit AxisNames(Qwt3D::CoordinateSystem* axes);

    // The names of the x, y and z axes; the library's own names are emptied.
    void setNames(const QString& x, const QString& y, const QString& z);
    void setColor(Qwt3D::RGBA rgba) override;
    void draw() override;

    // Where the last draw put each name, and the room each axis' numbers and tics may take, in widget
    // pixels (y downwards); a name that was not drawn (its axis has no numbers on screen) is an
    // empty rectangle.
    std::array<QRectF, 3> nameBoxes() const;
    std::array<QVector<QRectF>, 3> numberBoxes() const;

    // The centre of a name of `size` for the axis from `begin` to `end` (screen pixels) whose
    // tics point `outward` and whose numbers take `numbers`: beside the axis' middle beyond the
    // numbers, else beyond one of its ends in line with it, the first such place that lies in
    // `canvas` and clear of `others` (other axes' numbers and names), else the first of these
    // that is clear once moved onto the canvas; no place when none is, or when the axis'
    // middle is off the canvas.
    static std::optional<QPointF> place(const QPointF& begin, const QPointF& end, const QPointF& outward,
                                        const QVector<QRectF>& numbers, const QVector<QRectF>& others,
                                        const QSizeF& size, const QRectF& canvas, double gap);

private:
    Qwt3D::CoordinateSystem* axes;
    std::array<QString, 3> texts;
    std::array<Qwt3D::Label, 3> labels;
    std::array<QFont, 3> fonts;
    // The last draw's, in the projection's pixels (y upwards) on a canvas this tall.
    std::array<QRectF, 3> names;
    std::array<QVector<QRectF>, 3> numbers;
    double canvasHeight = 0;
};
