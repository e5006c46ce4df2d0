#pragma once

#include <QSize>
#include <QWidget>

class QLabel;

// Holds one picture group of an image view (the picture label with its caption and corner
// numbers) and gives it, out of the room the page's layout grants the cell, the largest size at
// which the picture label has the picture's aspect: the sensor's pixels stay square at any
// window size, and the mouse positions the label reports map straight onto sensor pixels. The
// group sits centred in the cell.
class PictureCell final : public QWidget
{
    Q_OBJECT

public:
    ~PictureCell() override;

    // Puts the group of `picture` (the label's parent) into a new cell in the group's place in
    // its page's layout; nullptr (and nothing changed) when the group has no such place.
    static PictureCell* wrap(QLabel* picture);

    // The picture's size in pixels; its aspect is kept. An empty size lets the group fill the
    // cell.
    void setPictureSize(const QSize& pixels);
    QSize pictureSize() const { return pixels; }
    // Pictures shown at `scale` times their pixel size make the size hint: the image window
    // asks its page for the size at a scale before it sizes itself.
    void setHintScale(double scale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PictureCell(QWidget* group, QLabel* picture, QWidget* parent);

    void fit();
    // Room the group's layout takes around the picture: margins, caption, corner numbers.
    QSize surround() const;

    QWidget* group;
    QLabel* picture;
    QSize pixels;
    double hintScale = 1.0;
};
