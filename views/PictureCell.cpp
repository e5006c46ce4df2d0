/*
 * Wraps a picture group in a cell widget that takes the group's place in its page layout and
 * places the group by hand. wrap() swaps the cell into the layout and reparents the group into it;
 * afterwards a resize of the cell, a layout request from the group or a new picture size each lead
 * to fit(). fit() subtracts surround(), the room the group's grid needs besides the picture, from
 * the cell, fits the picture's aspect into what is left and centres the group. sizeHint() adds the
 * same surround to the picture size times the hint scale.
 */
#include "views/PictureCell.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <vector>

PictureCell::PictureCell(QWidget* group, QLabel* picture, QWidget* parent)
    : QWidget(parent), group(group), picture(picture)
{
    setObjectName(group->objectName() + QStringLiteral("Cell"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

PictureCell* PictureCell::wrap(QLabel* picture)
{
    QWidget* group = picture->parentWidget();
    QWidget* page = group ? group->parentWidget() : nullptr;
    // surround() reads the group's grid, and replaceWidget() needs the page's layout, so both must
    // exist.
    if (!page || !page->layout() || !qobject_cast<QGridLayout*>(group->layout()))
        return nullptr;
    auto* cell = new PictureCell(group, picture, page);
    // The returned item belongs to the caller and is deleted; nullptr means the group was not in
    // that layout, and the unused cell is discarded.
    QLayoutItem* replaced = page->layout()->replaceWidget(group, cell);
    if (!replaced) {
        delete cell;
        return nullptr;
    }
    delete replaced;
    // Only now: a group leaving its page before would leave the page's layout too.
    group->setParent(cell);
    group->show();
    // Corner numbers of another width change the room around the picture.
    group->installEventFilter(cell);
    return cell;
}

PictureCell::~PictureCell() = default;

void PictureCell::setPictureSize(const QSize& size)
{
    if (size == pixels)
        return;
    pixels = size;
    // Tells the page layout the size hint changed before the group is refitted.
    updateGeometry();
    fit();
}

void PictureCell::setHintScale(double scale)
{
    hintScale = scale;
    // The picture size is unchanged, so only the hint changes and no refit is needed.
    updateGeometry();
}

QSize PictureCell::surround() const
{
    // The rows and columns of the group's grid that the picture does not span keep their hinted
    // size (the picture's rows and columns take the stretch): their sum, the spacing between
    // them and the margins are what the group needs besides the picture.
    const auto* grid = qobject_cast<const QGridLayout*>(group->layout());
    if (!grid)
        return {};
    int pictureRow = 0;
    int pictureColumn = 0;
    int pictureRows = 1;
    int pictureColumns = 1;
    grid->getItemPosition(grid->indexOf(picture), &pictureRow, &pictureColumn, &pictureRows, &pictureColumns);
    std::vector<int> widths(std::size_t(grid->columnCount()), 0);
    std::vector<int> heights(std::size_t(grid->rowCount()), 0);
    for (int index = 0; index < grid->count(); ++index) {
        QLayoutItem* item = grid->itemAt(index);
        if (!item || item->isEmpty())
            continue;
        int row = 0;
        int column = 0;
        int rows = 1;
        int columns = 1;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        const QSize hint = item->sizeHint();
        // Only single-span items wholly beside the picture count. A caption in row 0 spanning
        // columns 0 to 2 above a picture in row 1, column 1 adds its height (one row, beside the
        // picture's rows) but not its width (three columns).
        const bool besideColumns =
            column + columns <= pictureColumn || column >= pictureColumn + pictureColumns;
        const bool besideRows = row + rows <= pictureRow || row >= pictureRow + pictureRows;
        if (columns == 1 && besideColumns)
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], hint.width());
        if (rows == 1 && besideRows)
            heights[std::size_t(row)] = std::max(heights[std::size_t(row)], hint.height());
    }
    const auto sumWithSpacing = [](const std::vector<int>& sizes, int spacing) {
        int sum = 0;
        // Each non-empty row or column adds its size plus one spacing: widths {24, 0, 0} with
        // spacing 2 give 26; a negative spacing counts as 0.
        for (int size : sizes)
            if (size > 0)
                sum += size + std::max(spacing, 0);
        return sum;
    };
    const QMargins margins = grid->contentsMargins();
    return QSize(sumWithSpacing(widths, grid->horizontalSpacing()) + margins.left() + margins.right(),
                 sumWithSpacing(heights, grid->verticalSpacing()) + margins.top() + margins.bottom());
}

QSize PictureCell::sizeHint() const
{
    // Before a picture size is set the group's own hint stands.
    if (pixels.isEmpty())
        return group->sizeHint();
    // Picture 320x240 at scale 2 with a surround of 40x50 hints 680x530.
    return surround() +
           QSize(int(std::lround(pixels.width() * hintScale)), int(std::lround(pixels.height() * hintScale)));
}

QSize PictureCell::minimumSizeHint() const
{
    return group->minimumSizeHint();
}

void PictureCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

bool PictureCell::eventFilter(QObject* watched, QEvent* event)
{
    // A layout request follows, for example, corner numbers of a new width, which change
    // surround().
    if (watched == group && event->type() == QEvent::LayoutRequest)
        fit();
    return QWidget::eventFilter(watched, event);
}

void PictureCell::fit()
{
    const QSize room = size();
    // Without a picture size or any room the group simply fills the cell.
    if (pixels.isEmpty() || room.isEmpty()) {
        group->setGeometry(rect());
        return;
    }
    const QSize extra = surround();
    const double aspect = double(pixels.width()) / double(pixels.height());
    // At least 1, so a cell smaller than the surround still yields a positive picture size.
    const int roomWidth = std::max(1, room.width() - extra.width());
    const int roomHeight = std::max(1, room.height() - extra.height());
    int width = roomWidth;
    // Room 500x300, surround 40x50, picture 320x240: width 460 gives height 345, above 250, so
    // height 250 and width 333; the group is 373x300 at (63, 0).
    int height = int(std::lround(width / aspect));
    if (height > roomHeight) {
        height = roomHeight;
        width = int(std::lround(height * aspect));
    }
    // The clamp keeps the group inside the cell when the 1-pixel minimum pushes it past the room.
    const QSize groupSize(std::min(room.width(), width + extra.width()),
                          std::min(room.height(), height + extra.height()));
    group->setGeometry(QRect(
        QPoint((room.width() - groupSize.width()) / 2, (room.height() - groupSize.height()) / 2), groupSize));
}
