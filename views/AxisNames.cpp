#include "views/AxisNames.h"

#include <QFontMetricsF>

#include <qwt3d_coordsys.h>

#include <algorithm>
#include <cmath>

namespace {
// Pixels between a name and the numbers, and around every number (the library may shift a
// number off its tic by a small gap).
constexpr double kNameGap = 5;
constexpr double kNumberMargin = 2;

const int kAxesOf[3][4] = {{Qwt3D::X1, Qwt3D::X2, Qwt3D::X3, Qwt3D::X4},
                           {Qwt3D::Y1, Qwt3D::Y2, Qwt3D::Y3, Qwt3D::Y4},
                           {Qwt3D::Z1, Qwt3D::Z2, Qwt3D::Z3, Qwt3D::Z4}};

QPointF flat(const Qwt3D::Triple& t)
{
    return QPointF(t.x, t.y);
}

// A box in the projection's pixels (y upwards) in the widget's (y downwards).
QRectF downwards(const QRectF& r, double canvasHeight)
{
    return QRectF(r.left(), canvasHeight - r.bottom(), r.width(), r.height());
}

double dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}
} // namespace

AxisNames::AxisNames(Qwt3D::CoordinateSystem* axes) : axes(axes)
{
}

void AxisNames::setNames(const QString& x, const QString& y, const QString& z)
{
    const std::array<QString, 3> given{x, y, z};
    for (int k = 0; k < 3; ++k) {
        // A new text or font redraws the label's picture: only when it changes.
        if (texts[size_t(k)] != given[size_t(k)])
            labels[size_t(k)].setString(given[size_t(k)]);
        for (const int i : kAxesOf[k])
            axes->axes[size_t(i)].setLabelString(QString());
    }
    texts = given;
    // A new box of axes detaches everything but its axes.
    axes->attach(this);
}

void AxisNames::setColor(Qwt3D::RGBA rgba)
{
    Qwt3D::Drawable::setColor(rgba);
    for (Qwt3D::Label& label : labels)
        label.setColor(rgba);
}

std::optional<QPointF> AxisNames::place(const QPointF& begin, const QPointF& end, const QPointF& outward,
                                        const QVector<QRectF>& numbers, const QVector<QRectF>& others,
                                        const QSizeF& size, const QRectF& canvas, double gap)
{
    // How far the boxes reach beyond `origin` in `direction` (a unit vector).
    auto reach = [&numbers](const QPointF& origin, const QPointF& direction) {
        double farthest = 0;
        for (const QRectF& box : numbers) {
            for (const QPointF& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                farthest = std::max(farthest, dot(corner - origin, direction));
        }
        return farthest;
    };
    // Half the name's extent in `direction`: its centre that far beyond a line across
    // `direction` keeps all of it beyond.
    auto halfDepth = [&size](const QPointF& direction) {
        return (std::abs(direction.x()) * size.width() + std::abs(direction.y()) * size.height()) / 2;
    };
    auto boxAt = [&size](const QPointF& centre) {
        return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
    };

    const QPointF middle = (begin + end) / 2;
    // An axis whose middle is off the canvas goes without a name rather than lend it to a
    // stretch of the canvas' edge.
    if (!canvas.contains(middle))
        return std::nullopt;
    const QPointF along = end - begin;
    const double length = std::hypot(along.x(), along.y());
    QVector<QPointF> candidates{middle};
    if (length > 0) {
        const QPointF unit = along / length;
        QPointF normal(-unit.y(), unit.x());
        if (dot(normal, outward) < 0)
            normal = -normal;
        // Beside the middle, beyond the numbers; where the canvas or another axis leaves no
        // room there, beyond either end of the axis, in line with it.
        candidates = {middle + normal * (reach(middle, normal) + gap + halfDepth(normal)),
                      end + unit * (reach(end, unit) + gap + halfDepth(unit)),
                      begin - unit * (reach(begin, -unit) + gap + halfDepth(unit))};
    }
    // A label is drawn only when its corner lies on the canvas: a little margin. Each place as
    // it is, then each moved onto the canvas; a name that is clear nowhere is left out.
    const QRectF inside = canvas.adjusted(2, 2, -2, -2);
    auto fit = [](double value, double low, double high) {
        return low <= high ? std::clamp(value, low, high) : (low + high) / 2;
    };
    const int count = int(candidates.size());
    for (int i = 0; i < count; ++i) {
        const QPointF& c = candidates[i];
        candidates << QPointF(
            fit(c.x(), inside.left() + size.width() / 2, inside.right() - size.width() / 2),
            fit(c.y(), inside.top() + size.height() / 2, inside.bottom() - size.height() / 2));
    }
    auto clear = [&boxAt, &inside](const QPointF& centre, const QVector<QRectF>& taken) {
        const QRectF box = boxAt(centre);
        return inside.contains(box) && std::none_of(taken.begin(), taken.end(),
                                                    [&box](const QRectF& t) { return t.intersects(box); });
    };
    for (const QPointF& centre : candidates) {
        if (clear(centre, numbers) && clear(centre, others))
            return centre;
    }
    return std::nullopt;
}

void AxisNames::draw()
{
    // Screen pixels with y upwards, as the projection gives them, until the end.
    struct Named
    {
        const Qwt3D::Axis* axis = nullptr;
        Qwt3D::Triple begin;
        Qwt3D::Triple end;
        QPointF outward;
        QVector<QRectF> numbers;
    };
    std::array<Named, 3> named;
    for (int k = 0; k < 3; ++k) {
        Named& n = named[size_t(k)];
        for (const int i : kAxesOf[k]) {
            if (axes->axes[size_t(i)].numbers())
                n.axis = &axes->axes[size_t(i)];
        }
        if (!n.axis || n.axis->majorPositions().empty())
            continue;
        const Qwt3D::Axis& axis = *n.axis;
        n.begin = World2ViewPort(axis.begin());
        n.end = World2ViewPort(axis.end());
        double majorLength = 0;
        double minorLength = 0;
        axis.ticLength(majorLength, minorLength);
        const Qwt3D::Triple ticOffset = axis.ticOrientation() * majorLength;
        n.outward = flat(World2ViewPort(axis.begin() + ticOffset)) - flat(n.begin);
        // Each number lies on one side of its tic's end, the side the library chose: the box
        // twice its size around the tic's end holds it whatever that side is.
        const QFontMetricsF metrics(axis.numberFont());
        const Qwt3D::TripleField& ticks = axis.majorPositions();
        double start = 0;
        double stop = 0;
        axis.limits(start, stop);
        for (size_t t = 0; t < ticks.size(); ++t) {
            const double value =
                ticks.size() > 1 ? start + (stop - start) * double(t) / double(ticks.size() - 1) : start;
            const QPointF tip = flat(World2ViewPort(ticks[t] + ticOffset));
            const double halfWidth = metrics.horizontalAdvance(QString::number(value)) + kNumberMargin;
            const double halfHeight = metrics.height() + kNumberMargin;
            n.numbers << QRectF(tip.x() - halfWidth, tip.y() - halfHeight, 2 * halfWidth, 2 * halfHeight);
            // The tics too, a name across them reads badly: the band from the axis to the tics'
            // ends, in steps of a quarter interval.
            for (int quarter = 0; quarter < 4 && t + 1 < ticks.size(); ++quarter) {
                const Qwt3D::Triple at = ticks[t] + (ticks[t + 1] - ticks[t]) * (quarter / 4.0);
                n.numbers
                    << QRectF(flat(World2ViewPort(at)), flat(World2ViewPort(at + ticOffset))).normalized();
            }
        }
    }

    const QRectF canvas(viewport[0], viewport[1], viewport[2], viewport[3]);
    QVector<QRectF> placed;
    for (int k = 0; k < 3; ++k) {
        const Named& n = named[size_t(k)];
        names[size_t(k)] = QRectF();
        if (!n.axis || n.numbers.isEmpty() || texts[size_t(k)].isEmpty())
            continue;
        QVector<QRectF> others = placed;
        for (const Named& other : named) {
            if (&other != &n)
                others += other.numbers;
        }
        const QFont& font = n.axis->labelFont();
        const QFontMetricsF metrics(font);
        const QSizeF size(metrics.horizontalAdvance(texts[size_t(k)]), metrics.height());
        const std::optional<QPointF> spot =
            place(flat(n.begin), flat(n.end), n.outward, n.numbers, others, size, canvas, kNameGap);
        if (!spot)
            continue;
        const QPointF centre = *spot;
        placed << QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);

        Qwt3D::Label& label = labels[size_t(k)];
        if (fonts[size_t(k)] != font) {
            fonts[size_t(k)] = font;
            label.setFont(font.family(), font.pointSize(), font.weight(), font.italic());
        }
        label.setPosition(ViewPort2World(Qwt3D::Triple(centre.x(), centre.y(), (n.begin.z + n.end.z) / 2)),
                          Qwt3D::Center);
        label.draw();

        names[size_t(k)] = placed.last();
    }
    for (int k = 0; k < 3; ++k)
        numbers[size_t(k)] = std::move(named[size_t(k)].numbers);
    canvasHeight = canvas.height();
}

std::array<QRectF, 3> AxisNames::nameBoxes() const
{
    std::array<QRectF, 3> boxes;
    for (size_t k = 0; k < 3; ++k)
        boxes[k] = names[k].isEmpty() ? QRectF() : downwards(names[k], canvasHeight);
    return boxes;
}

std::array<QVector<QRectF>, 3> AxisNames::numberBoxes() const
{
    std::array<QVector<QRectF>, 3> boxes;
    for (size_t k = 0; k < 3; ++k) {
        if (names[k].isEmpty())
            continue;
        for (const QRectF& box : numbers[k])
            boxes[k] << downwards(box, canvasHeight);
    }
    return boxes;
}
