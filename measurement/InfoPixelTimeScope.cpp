#include "measurement/InfoPixelTimeScope.h"

#include "app/Trace.h"
#include "measurement/DenseLineCurve.h"
#include "measurement/InfoWindowStyle.h"
#include "measurement/PlotStyle.h"

#include <qwt_plot.h>

#include <algorithm>
#include <cmath>

#include "ui_InfoPixelTimeScope.h"

// The time scope's points in a ring of fixed capacity, read by the curve in place: appending
// a frame neither copies the history nor allocates once the ring is full. The bounding
// rectangle the axes' autoscaling asks for on every replot is kept up to date as points come
// and go; the ring is only scanned again when the point dropped held the lowest or highest
// distance (or, for frame numbers that do not rise, an end of the frame range). Frames without
// data at the pixel are held as NaN distances: gaps that the range leaves out.
class TimeScopePoints final : public QwtSeriesData<QPointF>
{
public:
    explicit TimeScopePoints(int capacity) : ring(capacity) {}

    size_t size() const override { return size_t(held); }
    QPointF sample(size_t i) const override
    {
        int at = first + int(i);
        if (at >= ring.size())
            at -= ring.size();
        return ring.at(at);
    }
    QRectF boundingRect() const override
    {
        if (!boundsValid) {
            bounds = scannedBounds();
            boundsValid = true;
        }
        return bounds;
    }

    void append(const QPointF& p)
    {
        if (held > 0 && p.x() <= sample(size_t(held - 1)).x())
            xRising = false;
        if (held < ring.size()) {
            ring[(first + held) % ring.size()] = p;
            ++held;
        } else {
            const QPointF& dropped = ring.at(first);
            if (dropped.y() == bounds.top() || dropped.y() == bounds.bottom() ||
                (!xRising && (dropped.x() == bounds.left() || dropped.x() == bounds.right())))
                boundsValid = false;
            ring[first] = p;
            first = (first + 1) % ring.size();
        }
        // A frame without data (a gap) is left out of the distance range: the range is found
        // again from the points with data.
        if (std::isnan(p.y()) || boundsWithoutData)
            boundsValid = false;
        if (!boundsValid)
            return;
        if (held == 1) {
            bounds = QRectF(p, QSizeF(0.0, 0.0));
            return;
        }
        // Rising frame numbers: the oldest and the newest point are the ends of the range.
        const double left = xRising ? sample(0).x() : std::min(bounds.left(), p.x());
        const double right = xRising ? p.x() : std::max(bounds.right(), p.x());
        const double top = std::min(bounds.top(), p.y());
        const double bottom = std::max(bounds.bottom(), p.y());
        bounds = QRectF(left, top, right - left, bottom - top);
    }
    void clear()
    {
        boundsValid = false;
        xRising = true;
        first = 0;
        held = 0;
    }

private:
    // The frames held and the distances of those with data; without any, an empty distance
    // range at 0.
    QRectF scannedBounds() const
    {
        if (held == 0)
            return QRectF(1.0, 1.0, -2.0, -2.0);
        double left = sample(0).x(), right = left;
        double top = qInf(), bottom = -qInf();
        for (int i = 0; i < held; ++i) {
            const QPointF p = sample(size_t(i));
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            if (std::isnan(p.y()))
                continue;
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        boundsWithoutData = top > bottom;
        if (boundsWithoutData)
            top = bottom = 0.0;
        return QRectF(left, top, right - left, bottom - top);
    }

    QVector<QPointF> ring;
    int first = 0;
    int held = 0;
    bool xRising = true;
    mutable QRectF bounds;
    mutable bool boundsValid = false;
    // The last scan found no frame with data.
    mutable bool boundsWithoutData = false;
};

InfoPixelTimeScope::InfoPixelTimeScope(QWidget* parent)
    : QWidget(parent), ui(new Ui::InfoPixelTimeScope), history(new TimeScopePoints(historyLimit))
{
    InfoWindowStyle::setUpWindow(this, false);
    ui->setupUi(this);
    plot = ui->plot;

    PlotStyle::setUp(plot);
    PlotStyle::setAxisTitle(plot, QwtPlot::yLeft, QStringLiteral("distance [m]"), 10, true);
    PlotStyle::setAxisTitle(plot, QwtPlot::xBottom, QStringLiteral("frame"), 10, true);
    // The same distances in millimetres, the unit of the pixel scope and of the pixel
    // windows' second distance column; redraw() keeps this scale on the left one's.
    plot->enableAxis(QwtPlot::yRight);
    PlotStyle::setAxisTitle(plot, QwtPlot::yRight, QStringLiteral("distance [mm]"), 10, true);
    plot->setAxisAutoScale(QwtPlot::yLeft);
    plot->setAxisAutoScale(QwtPlot::xBottom);
    PlotStyle::addGrid(plot, QColor(220, 220, 220));
    // Thousands of frames fall on a few hundred pixel columns: the curve strokes each column's
    // extremes instead of every frame.
    curve = new DenseLineCurve;
    curve->setPen(PlotStyle::pen(QColor(0, 0, 255), 1.9));
    curve->setData(history);
    curve->attach(plot);
}

InfoPixelTimeScope::~InfoPixelTimeScope()
{
    ZTRACE() << "-----InfoPixelTimeScope destroying";
    ZTRACE() << "-----InfoPixelTimeScope destroyed";
    delete ui;
}

void InfoPixelTimeScope::addPoint(int x, double y)
{
    // NaN stands for a frame without data at the pixel: a gap in the curve.
    history->append(QPointF(x, y));
}

void InfoPixelTimeScope::redraw()
{
    plot->updateAxes();
    const QwtInterval metres = plot->axisInterval(QwtPlot::yLeft);
    plot->setAxisScale(QwtPlot::yRight, metres.minValue() * 1000.0, metres.maxValue() * 1000.0);
    plot->replot();
}

void InfoPixelTimeScope::clearPoints()
{
    history->clear();
}

int InfoPixelTimeScope::pointCount() const
{
    return int(history->size());
}

QPointF InfoPixelTimeScope::point(int i) const
{
    return history->sample(size_t(i));
}

QVector<QPointF> InfoPixelTimeScope::points() const
{
    QVector<QPointF> copy;
    copy.reserve(pointCount());
    for (int i = 0; i < pointCount(); ++i)
        copy.append(point(i));
    return copy;
}
