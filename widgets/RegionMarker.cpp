#include "widgets/RegionMarker.h"

#include "render/AxisLabeler.h"
#include "views/ImageViewBase.h"
#include "views/ZelLabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

// The outline over the picture; transparent for the mouse.
class RegionOutline final : public QWidget
{
public:
    explicit RegionOutline(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QRect rect;    // the region, label pixels
    QRect dragged; // a drag in progress, label pixels

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const auto draw = [&painter](const QRect& r, const QColor& color) {
            if (r.isNull())
                return;
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(r.adjusted(-1, -1, 1, 1));
            painter.setPen(QPen(color, 1, Qt::DashLine));
            painter.drawRect(r);
        };
        draw(rect, Qt::white);
        draw(dragged, Qt::yellow);
    }
};

RegionMarker::RegionMarker(const Settings* settings, ImageViewBase* view, QObject* parent)
    : QObject(parent)
    , settings(settings)
    , view(view)
    , label(view ? view->imageLabel() : nullptr)
    , axes(new AxisLabeler(settings, this))
{
    if (!label)
        return;
    outline = new RegionOutline(label);
    outline->hide();
    label->installEventFilter(this);
    connect(view, &ImageViewBase::pictureUpdated, this, &RegionMarker::updateOutline);
}

RegionMarker::~RegionMarker() = default;

void RegionMarker::setActive(bool on)
{
    active = on;
    pressed = dragging = false;
    if (outline) {
        outline->dragged = QRect();
        outline->setVisible(on);
    }
    updateOutline();
}

void RegionMarker::setRegion(const QRect& region)
{
    sensorRegion = region;
    updateOutline();
}

QRect RegionMarker::outlineOnLabel() const
{
    return outline ? outline->rect : QRect();
}

// The picture's size in sensor pixels as shown, and the label area it covers (as the view maps
// the hover): a fitted pixmap covers its own size, a scaled one the whole label.
QSize RegionMarker::shownSize() const
{
    if (!view || !label)
        return {};
    const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
    const bool fitted = !label->hasScaledContents() && !pixmap.isNull();
    return fitted ? pixmap.size() : label->size();
}

QRect RegionMarker::toSensor(const QRect& labelRect) const
{
    const QSize area = shownSize();
    const QSize sensor = view ? view->displayed().size() : QSize();
    if (area.isEmpty() || sensor.isEmpty())
        return {};
    const auto column = [&](int x) {
        return std::clamp(x * sensor.width() / area.width(), 0, sensor.width() - 1);
    };
    const auto row = [&](int y) {
        return std::clamp(y * sensor.height() / area.height(), 0, sensor.height() - 1);
    };
    const QRect r = labelRect.normalized();
    const QPoint a = axes->toSensorUnclamped(column(r.left()), row(r.top()));
    const QPoint b = axes->toSensorUnclamped(column(r.right()), row(r.bottom()));
    return QRect(a, b).normalized();
}

QRect RegionMarker::toLabel(const QRect& sensorRect) const
{
    const QSize area = shownSize();
    const QSize sensor = view ? view->displayed().size() : QSize();
    if (area.isEmpty() || sensor.isEmpty() || sensorRect.isNull())
        return {};
    // The mirroring is its own inverse: sensor corners to shown pixels, then to the label.
    const QPoint a = axes->toSensorUnclamped(sensorRect.left(), sensorRect.top());
    const QPoint b = axes->toSensorUnclamped(sensorRect.right(), sensorRect.bottom());
    const QRect shown = QRect(a, b).normalized();
    // The label pixels that show a sensor pixel are those toSensor() maps to it: from the first
    // at or after its left edge to the last before the next pixel's.
    const auto first = [](int pixel, int labelSize, int sensorSize) {
        return (pixel * labelSize + sensorSize - 1) / sensorSize;
    };
    const int left = first(shown.left(), area.width(), sensor.width());
    const int top = first(shown.top(), area.height(), sensor.height());
    const int right = first(shown.right() + 1, area.width(), sensor.width()) - 1;
    const int bottom = first(shown.bottom() + 1, area.height(), sensor.height()) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void RegionMarker::updateOutline()
{
    if (!outline || !label)
        return;
    outline->setGeometry(label->rect());
    outline->rect = active ? toLabel(sensorRegion) : QRect();
    outline->raise();
    outline->update();
}

bool RegionMarker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != label || replaying)
        return false;
    if (event->type() == QEvent::Resize) {
        updateOutline();
        return false;
    }
    if (!active)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::AltModifier)
            return false;
        // Held back until it is clear whether this is a drag or the Alt click of the time scope.
        pressed = true;
        dragging = false;
        pressAt = dragAt = mouse->pos();
        pressLocal = mouse->localPos();
        pressWindow = mouse->windowPos();
        pressScreen = mouse->screenPos();
        return true;
    }
    case QEvent::MouseMove: {
        if (!pressed)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        dragAt = mouse->pos();
        if (!dragging && (dragAt - pressAt).manhattanLength() >= kDragThreshold)
            dragging = true;
        if (dragging) {
            outline->dragged = QRect(pressAt, dragAt).normalized().intersected(label->rect());
            outline->update();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!pressed)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        pressed = false;
        if (dragging) {
            dragging = false;
            outline->dragged = QRect();
            const QRect marked = toSensor(QRect(pressAt, mouse->pos()));
            if (!marked.isEmpty()) {
                sensorRegion = marked;
                updateOutline();
                emit regionMarked(marked);
            }
            return true;
        }
        // A click: the picture gets the press it was owed and this release.
        replaying = true;
        QMouseEvent press(QEvent::MouseButtonPress, pressLocal, pressWindow, pressScreen, Qt::LeftButton,
                          Qt::LeftButton, Qt::AltModifier);
        QApplication::sendEvent(label, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, mouse->localPos(), mouse->windowPos(),
                            mouse->screenPos(), mouse->button(), mouse->buttons(), mouse->modifiers());
        QApplication::sendEvent(label, &release);
        replaying = false;
        return true;
    }
    default:
        return false;
    }
}
