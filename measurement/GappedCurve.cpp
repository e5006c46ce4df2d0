/*
 * Splits each draw request into runs of consecutive samples whose y is not NaN and passes each run
 * to the base curve's drawing, so a NaN sample breaks the line instead of being joined across.
 */
#include "measurement/GappedCurve.h"

#include <cmath>

void GappedCurve::drawCurve(QPainter* painter, int style, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                            const QRectF& canvasRect, int from, int to) const
{
    const QwtSeriesData<QPointF>* series = data();
    // Holds -1 while inside a gap, otherwise the index where the current run began; the last run
    // is closed after the loop.
    int runStart = -1;
    for (int i = from; i <= to; ++i) {
        if (std::isnan(series->sample(size_t(i)).y())) {
            if (runStart >= 0)
                QwtPlotCurve::drawCurve(painter, style, xMap, yMap, canvasRect, runStart, i - 1);
            runStart = -1;
        } else if (runStart < 0) {
            runStart = i;
        }
    }
    if (runStart >= 0)
        QwtPlotCurve::drawCurve(painter, style, xMap, yMap, canvasRect, runStart, to);
}
