/*
 * Sets up Qwt plots with one shared look and gives each curve a point buffer that callers fill
 * directly. makeCurve attaches a PlotPoints series to a GappedCurve, and points() returns that
 * series' buffer. A caller therefore edits the vector and then replots itself, because setUp turns
 * automatic replots off. PlotPoints works out its bounds while skipping points whose y is NaN,
 * which mark gaps.
 */
#include "measurement/PlotStyle.h"

#include "measurement/GappedCurve.h"

#include <algorithm>
#include <cmath>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_text.h>

#include <QFont>

QRectF PlotPoints::boundingRect() const
{
    // Gaps (NaN) take no part in the range.
    bool any = false;
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    for (const QPointF& p : buffer) {
        // A gap is skipped as a whole, x included, so the position of a gap never widens the x
        // range.
        if (std::isnan(p.y()))
            continue;
        // The first real point sets all four edges. Starting from the zero values would pull the
        // origin into every range: points (5, 2) and (7, 3) would give a left edge of 0 instead of
        // 5.
        if (!any) {
            left = right = p.x();
            top = bottom = p.y();
            any = true;
            continue;
        }
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        // Top holds the smallest y, because the rectangle is in data coordinates and its height
        // runs from top to bottom.
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // With no real point (an empty buffer or only gaps), the width and height are negative. The
    // rectangle is then invalid rather than a point at some place, so the series adds no extent.
    return any ? QRectF(left, top, right - left, bottom - top) : QRectF(1.0, 1.0, -2.0, -2.0);
}

namespace PlotStyle {

void setUp(QwtPlot* plot)
{
    plot->setCanvasBackground(Qt::white);
    plot->canvas()->setCursor(Qt::CrossCursor);
    QFont scaleFont(QStringLiteral("Arial"));
    scaleFont.setPixelSize(10);
    for (int axis : {QwtPlot::xBottom, QwtPlot::yLeft, QwtPlot::yRight})
        plot->setAxisFont(axis, scaleFont);
    // Replots come from the data feed, never from every attach or detach.
    plot->setAutoReplot(false);
}

void setAxisTitle(QwtPlot* plot, int axis, const QString& title, int pointSize, bool bold,
                  const QColor& colour)
{
    QwtText text(title);
    QFont font(QStringLiteral("Arial"), pointSize);
    font.setBold(bold);
    text.setFont(font);
    text.setColor(colour);
    plot->setAxisTitle(axis, text);
}

QwtPlotGrid* addGrid(QwtPlot* plot, const QColor& colour)
{
    auto* grid = new QwtPlotGrid;
    grid->setPen(pen(colour, 1));
    grid->attach(plot);
    return grid;
}

QPen pen(const QColor& colour, double width, Qt::PenStyle style)
{
    QPen p(colour, width, style);
    // A cosmetic pen keeps its width in screen pixels under the plot's scale transform, so a width
    // of 1 stays one pixel at every zoom.
    p.setCosmetic(true);
    return p;
}

QwtPlotCurve* makeCurve(const QPen& curvePen, int style, int yAxis)
{
    auto* curve = new GappedCurve;
    curve->setPen(curvePen);
    // The style comes in as an int and is cast without a check, so it must be a valid
    // QwtPlotCurve::CurveStyle value.
    curve->setStyle(QwtPlotCurve::CurveStyle(style));
    curve->setYAxis(yAxis);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, false);
    // The curve takes ownership of the PlotPoints series, so it is deleted with the curve.
    curve->setData(new PlotPoints);
    return curve;
}

QVector<QPointF>& points(QwtPlotCurve* curve)
{
    // The static_cast is only valid for curves made by makeCurve, whose data is a PlotPoints.
    return static_cast<PlotPoints*>(curve->data())->buffer;
}

} // namespace PlotStyle
