#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class AxisLabeler;
class ImageViewBase;
class QMouseEvent;
class RegionOutline;
class Settings;
class ZelLabel;

// The measurement region on an image view: Alt + drag on the picture marks a rectangle (Shift
// + drag stays the ROI selection; an Alt click without a drag stays the time-scope request),
// and the region is drawn as an outline. The region is kept in sensor coordinates, so it stays
// on the same pixels when the picture is flipped; the outline follows the flips.
class RegionMarker final : public QObject
{
    Q_OBJECT

public:
    // A drag shorter than this (label pixels) is a click.
    static constexpr int kDragThreshold = 4;

    RegionMarker(const Settings* settings, ImageViewBase* view, QObject* parent = nullptr);
    ~RegionMarker() override;

    // While inactive the picture behaves as without the marker and no outline is drawn.
    void setActive(bool active);
    // The outline drawn, in sensor coordinates (null: none).
    void setRegion(const QRect& sensorRegion);
    QRect region() const { return sensorRegion; }
    // The outline in label pixels as drawn now.
    QRect outlineOnLabel() const;

    // Label pixels to a sensor rectangle (corners inclusive), and back.
    QRect toSensor(const QRect& labelRect) const;
    QRect toLabel(const QRect& sensorRect) const;

signals:
    void regionMarked(const QRect& sensorRegion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize shownSize() const;
    void updateOutline();

    const Settings* settings;
    QPointer<ImageViewBase> view;
    QPointer<ZelLabel> label;
    AxisLabeler* axes;
    RegionOutline* outline = nullptr;
    QRect sensorRegion;
    bool active = false;
    bool pressed = false;
    bool dragging = false;
    bool replaying = false;
    QPoint pressAt;
    QPoint dragAt;
    QPointF pressLocal, pressWindow, pressScreen;
};
