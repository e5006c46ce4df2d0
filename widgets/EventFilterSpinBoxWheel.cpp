/*
 * Runs as an application-wide filter that, for every spin box, drops wheel focus at polish time
 * and stops wheel events the box would take without focus.
 */
#include "widgets/EventFilterSpinBoxWheel.h"

#include "app/Trace.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QEvent>

EventFilterSpinBoxWheel::~EventFilterSpinBoxWheel()
{
    ZTRACE() << "***EventFilterSpinBoxWheel destroyed";
}

void EventFilterSpinBoxWheel::install()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool EventFilterSpinBoxWheel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
        if (auto* box = qobject_cast<QAbstractSpinBox*>(watched)) {
            // The mask keeps only the wheel bit of WheelFocus, so boxes with no focus or tab focus
            // alone are left as they are.
            if (box->focusPolicy() & Qt::WheelFocus & ~Qt::StrongFocus)
                box->setFocusPolicy(Qt::StrongFocus);
        }
        break;
    case QEvent::Wheel:
        if (auto* box = qobject_cast<QAbstractSpinBox*>(watched)) {
            if (!box->hasFocus()) {
                event->ignore();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}
