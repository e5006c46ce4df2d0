#pragma once

#include <qwt_plot_curve.h>

// A curve in which a point whose y is NaN is a gap: the points on either side are not joined,
// so that values without data show as missing instead of as a level. Each run of points
// between gaps is drawn as a curve of its own; a curve without gaps draws as before.
class GappedCurve final : public QwtPlotCurve
{
protected:
    void drawCurve(QPainter* painter, int style, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                   const QRectF& canvasRect, int from, int to) const override;
};
