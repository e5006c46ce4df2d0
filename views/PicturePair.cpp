#include "views/PicturePair.h"

#include "app/Trace.h"

#include <QGridLayout>
#include <QWidget>

#include <algorithm>

namespace {
// Room a picture group takes beside its picture: the corner numbers left, the caption above
// and the numbers below (about; the cells fit the pictures exactly).
constexpr int kGroupWidth = 30;
constexpr int kGroupHeight = 36;
// A switch of the arrangement needs pictures this much larger.
constexpr double kSwitchGain = 1.05;
} // namespace

PicturePair::PicturePair(QGridLayout* grid, QWidget* secondCell, QLayout* legend,
                         std::function<QSize()> sensor)
    : m_grid(grid), m_second(secondCell), m_legend(legend), m_sensor(std::move(sensor))
{
}

bool PicturePair::stackingFits(const QSize& room) const
{
    const QSize sensor = m_sensor().expandedTo(QSize(1, 1));
    const double width = room.width() - m_legend->sizeHint().width() - m_grid->horizontalSpacing();
    const double height = room.height();
    const double beside =
        std::min((width / 2.0 - kGroupWidth) / sensor.width(), (height - kGroupHeight) / sensor.height());
    const double above =
        std::min((width - kGroupWidth) / sensor.width(), (height / 2.0 - kGroupHeight) / sensor.height());
    return m_stacked ? above * kSwitchGain >= beside : above >= beside * kSwitchGain;
}

void PicturePair::setStacked(bool on)
{
    if (on == m_stacked)
        return;
    m_stacked = on;
    // The second picture's cell and the legend move; the first picture stays at the top left.
    QLayoutItem* legend = nullptr;
    for (int i = 0; i < m_grid->count(); ++i) {
        if (m_grid->itemAt(i)->layout() == m_legend) {
            legend = m_grid->takeAt(i);
            break;
        }
    }
    m_grid->removeWidget(m_second);
    if (on) {
        m_grid->addWidget(m_second, 1, 0);
        if (legend)
            m_grid->addItem(legend, 0, 1, 2, 1);
    } else {
        m_grid->addWidget(m_second, 0, 1);
        if (legend)
            m_grid->addItem(legend, 0, 2);
    }
    // The two pictures share the room equally in either arrangement.
    m_grid->setRowStretch(0, 1);
    m_grid->setRowStretch(1, on ? 1 : 0);
    m_grid->setColumnStretch(1, on ? 0 : 1);
    ZTRACE() << m_grid->parentWidget() << (on ? "pictures one above the other" : "pictures side by side");
}
