#pragma once

#include <QMainWindow>
#include <QPointer>

class QStackedWidget;
class Settings;

// The image window: one page per image view, the page and title following the view mode.
// The pictures keep the sensor's square pixels at any window size (each sits in a
// PictureCell), so the window may take any shape. Without a stored geometry it opens beside
// its neighbour (the main window), as large as the free part of the screen allows; a stored
// geometry is kept within the screen, frame included. Its client geometry is kept in the
// settings for the next run.
class WindowDemo final : public QMainWindow
{
    Q_OBJECT

public:
    explicit WindowDemo(Settings* settings, QWidget* parent = nullptr);
    ~WindowDemo() override;

    // Pages in the order of their indices (see setPage()).
    int addPage(QWidget* page);
    // Shows page `index` and sets the title of its view. The DCS + grayscale page, which has
    // three rows of pictures, makes the window as tall as the screen allows; leaving it gives
    // the window its former size back.
    void setPage(int index);
    int currentPage() const;
    // The window's size for the sensor and the current page, unless the window has a place of
    // its own (stored, or given when it was first shown): the starting size, or larger where
    // the free part of the screen beside the neighbour allows.
    void fitToSensor();
    // The window the image window opens beside.
    void setNeighbour(QWidget* window) { neighbour = window; }
    // True once the window has a stored or a given place.
    bool isPlaced() const { return placed; }
    QStackedWidget* stack() const { return stackedWidget; }
    // The size at which the window opens when the screen has no room for more.
    QSize startingSize() const;
    // The window size whose pictures are as large as `room` (a client size) allows: a whole
    // multiple of the picture size from twice the picture size up, never below the starting
    // size unless the room is smaller.
    QSize sizeForRoom(const QSize& room) const;

    static constexpr int dcsGrayscalePage = 6;

public slots:
    void setWindowSize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window's size when its pictures are shown at `scale` times their pixel size.
    QSize sizeAtScale(QWidget* page, double scale) const;
    // The client area of the screen where the window goes: beside the neighbour, or (`here`)
    // from the window's own left edge.
    QRect room(bool here) const;
    void placeBesideNeighbour();
    void storeGeometry();

    Settings* settings;
    QStackedWidget* stackedWidget;
    QPointer<QWidget> neighbour;
    bool placed = false;
    // The window's size before the DCS + grayscale page enlarged it.
    QSize sizeBeforeTallPage;
};
