#pragma once

#include <QSize>

#include <functional>

class QGridLayout;
class QLayout;
class QWidget;

// Two pictures of one sensor and their legend in a page's grid: side by side with the legend
// at the right, or one above the other with the legend beside both, whichever shows the
// pictures larger in the page's room, so that no half of a wide or tall window stays empty.
// The first picture's cell stays at the top left.
class PicturePair final
{
public:
    // `sensor` gives the current sensor size; `legend` is the legend's layout in `grid`.
    PicturePair(QGridLayout* grid, QWidget* secondCell, QLayout* legend, std::function<QSize()> sensor);

    bool stacked() const { return m_stacked; }
    void setStacked(bool on);
    // Whether the pictures show larger one above the other than side by side in `room`
    // (with a margin against the current arrangement, so that a window resized near the
    // point where both are alike does not flip back and forth).
    bool stackingFits(const QSize& room) const;
    // Takes the arrangement that suits a page of size `room`.
    void fit(const QSize& room) { setStacked(stackingFits(room)); }

private:
    QGridLayout* m_grid;
    QWidget* m_second;
    QLayout* m_legend;
    std::function<QSize()> m_sensor;
    bool m_stacked = false;
};
