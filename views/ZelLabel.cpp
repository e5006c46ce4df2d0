/*
 * Turns mouse input on the picture label into signals. Flags shared by press, move and release
 * keep the three in step. Moves emit mouseHover with the rounded pixel unless a marker or
 * time-scope mode holds the readouts. A Shift press starts a region drag: the press fixes the
 * vertical extent, mirrored about the label's middle, and moves widen it and draw the rubber band.
 * The left release then emits regionSelected. A Ctrl or Alt press only sets a mode, which the
 * release reports at the release pixel, and a right release opens the picture menu.
 */
#include "views/ZelLabel.h"

#include "app/Trace.h"
#include "widgets/PictureActions.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QRubberBand>

#include <algorithm>
#include <cmath>

namespace {

// Puts the hotspot at the picture's centre; an image that cannot be loaded falls back to Qt's
// cross cursor.
QCursor makeCrosshair()
{
    const QPixmap picture(QStringLiteral(":/cursors/cursor_crosshair.png"));
    if (picture.isNull())
        return QCursor(Qt::CrossCursor);
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

} // namespace

ZelLabel::ZelLabel(QWidget* parent)
    : QLabel(parent)
    , m_crosshair(makeCrosshair())
    , m_actions(new PictureActions(this, [this] { return pixmap(Qt::ReturnByValue).toImage(); }))
    , m_rubberBand(new QRubberBand(QRubberBand::Rectangle, this))
{
    m_rubberBand->hide();
    setMouseTracking(true);
    // An explicit minimum replaces the one QLabel derives from its pixmap, so layouts can shrink
    // the label.
    setMinimumSize(1, 1);
}

ZelLabel::~ZelLabel()
{
    ZTRACE() << "-----ZelLabel destroying";
    ZTRACE() << "-----ZelLabel destroyed";
}

int ZelLabel::roundedPosition(qreal value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

void ZelLabel::enableSelect(bool state)
{
    m_selecting = false;
    m_selectionEnabled = state;
    // A cancelled drag leaves no outline behind.
    m_rubberBand->hide();
}

void ZelLabel::enterEvent(QEvent* event)
{
    Q_UNUSED(event)
    setCursor(m_crosshair);
}

void ZelLabel::leaveEvent(QEvent* event)
{
    Q_UNUSED(event)
}

void ZelLabel::mouseMoveEvent(QMouseEvent* event)
{
    const int x = roundedPosition(event->localPos().x());
    const int y = roundedPosition(event->localPos().y());
    if (m_pressed && m_selecting && m_selectionEnabled) {
        m_currentX = x;
        m_left = std::min(m_pressX, x);
        m_right = std::max(m_pressX, x);
        if (isSmallSensor())
            return;
        // The vertical extent stays as the press fixed it; only the width follows the mouse.
        m_top = std::min(m_pressY, m_mirroredY);
        m_bottom = std::max(m_pressY, m_mirroredY);
        m_left = std::max(m_left, 0);
        m_right = std::min(m_right, width());
        m_top = std::max(m_top, 0);
        m_bottom = std::min(m_bottom, height());
        // QRect built from two points is inclusive, hence the minus one: left 10 and right 20 give
        // a band 10 pixels wide.
        m_rubberBand->setGeometry(QRect(QPoint(m_left, m_top), QPoint(m_right - 1, m_bottom - 1)));
        m_rubberBand->show();
    }
    // A marker freezes the readouts on its pixel.
    if (!m_markerMode && !m_timeScopeMode)
        emit mouseHover(x, y);
}

void ZelLabel::mousePressEvent(QMouseEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Modifiers are compared exactly, so Ctrl+Shift or any other mix takes the last branch and
    // clears both modes.
    if (modifiers == Qt::ControlModifier) {
        m_markerMode = true;
        m_timeScopeMode = false;
    } else if (modifiers == Qt::AltModifier) {
        m_timeScopeMode = true;
        m_markerMode = false;
    } else if (modifiers == Qt::ShiftModifier) {
        // A small sensor ignores the Shift press and leaves the modes as they were.
        if (isSmallSensor())
            return;
        emit selectMarker(false);
        m_pressed = true;
        m_selecting = true;
        m_pressX = roundedPosition(event->localPos().x());
        m_pressY = roundedPosition(event->localPos().y());
        // Example: height 100 and a press at y 30 give 70, so the region spans rows 30 to 70
        // wherever the drag goes.
        m_mirroredY = height() - m_pressY;
        // A Shift click without a move reports the empty region at the press point, not the
        // region of an earlier drag.
        m_currentX = m_pressX;
        m_left = std::max(m_pressX, 0);
        m_right = std::min(m_pressX, width());
        m_top = std::max(std::min(m_pressY, m_mirroredY), 0);
        m_bottom = std::min(std::max(m_pressY, m_mirroredY), height());
    } else {
        m_markerMode = false;
        m_timeScopeMode = false;
        emit selectMarker(false);
    }
}

void ZelLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const int x = roundedPosition(event->localPos().x());
    const int y = roundedPosition(event->localPos().y());
    if (event->button() == Qt::RightButton) {
        m_actions->popup(event->globalPos());
    } else if (event->button() == Qt::LeftButton && m_selectionEnabled && m_pressed && !isSmallSensor()) {
        m_pressed = false;
        m_selecting = false;
        m_markerMode = false;
        m_timeScopeMode = false;
        m_rubberBand->hide();
        emit selectMarker(false);
        emit regionSelected(m_left, m_right, m_top, m_bottom);
    }
    // Modes outlast the release: the hover sent here moves the readouts to the clicked pixel, and
    // later moves leave them there until a plain press clears the mode.
    if (m_timeScopeMode) {
        emit mouseHover(x, y);
        emit selectMarker(true);
        emit checkTimeScope(true);
    } else if (m_markerMode) {
        emit mouseHover(x, y);
        emit selectMarker(true);
    }
}
