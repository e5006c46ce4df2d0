#pragma once

#include <QObject>

// Gives every spin box of the program the manners of the program's own (ZelSpinBox): the wheel
// neither focuses it nor changes its value unless it already has the focus (taken by a click or
// the tab key), so that scrolling a settings area over a field never changes a setting and
// sends it to the camera. Installed once on the application, it reaches every form, dialog and
// measurement window, including spin boxes created later: each is switched to click-and-tab
// focus when it is first polished, and a wheel event over one without focus is left unaccepted,
// so that Qt hands it on to the parent widgets and the enclosing area scrolls.
class EventFilterSpinBoxWheel final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~EventFilterSpinBoxWheel() override;

    // Installs the filter on the running application, when there is one.
    void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
