/*
 * Edits the sensor region of interest through four corner spin boxes. Each corner keeps its
 * required parity, and the corners stay at least the hub's minimum size apart. On chips 1 to 3,
 * the bottom row is mirrored from the top row. Every accepted change ends in sendRoi, which either
 * only stores the region in SettingsROI (chip type 0) or calls announceFieldsLocked(true) and
 * sends the region through the controller. Regions from the hub arrive through updateROI with the
 * boxes' signals blocked. The emulation box swaps in a fixed region and disables the corner
 * fields, and the corner labels follow the hub's flip flags.
 */
#include "config/WidgetSettingsROI.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "settings/Settings.h"
#include "ui_WidgetSettingsROI.h"

#include <QSignalBlocker>

namespace {
// The centred 160 x 60 region of the smaller sensor.
constexpr int emulationRoi[4] = {84, 243, 96, 155};

bool isOdd(int value)
{
    return (value & 1) != 0;
}
} // namespace

WidgetSettingsROI::WidgetSettingsROI(ApplicationContext* context, QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetSettingsROI), settings(context->settings()), controller(context)
{
    ui->setupUi(this);
    ui->sbTopLeftY->setMaximum(118);
    ui->lShow->hide();
    ui->cbShow->hide();
    // The output selector is hidden and disabled, but its current index still gates the bottom-row
    // mirroring in on_sbTopLeftY_valueChanged.
    ui->cbShow->setEnabled(false);

    SettingsROI* roi = settings->roi();
    connect(roi, &SettingsROI::roiChangedUpdateFields, this, &WidgetSettingsROI::updateROI);
    connect(settings->transformation(), &SettingsTransformation::horizontalFlipped, this,
            &WidgetSettingsROI::transform);
    connect(settings->transformation(), &SettingsTransformation::verticalFlipped, this,
            &WidgetSettingsROI::transform);
    connect(settings, &Settings::fieldsLocked, this, &WidgetSettingsROI::lockFields);
    connect(roi, &SettingsROI::emulationLoaded, this, &WidgetSettingsROI::applyLoadedEmulation);
}

WidgetSettingsROI::~WidgetSettingsROI()
{
    ZTRACE() << "-----WidgetSettingsROI destroying";
    delete ui;
    ZTRACE() << "-----WidgetSettingsROI destroyed";
}

void WidgetSettingsROI::setEmulationLabel(bool flim)
{
    ui->cbEmulation->setText(flim ? QStringLiteral("Emulation zc220") : QStringLiteral("Emulation zc310"));
}

void WidgetSettingsROI::setBottomRightYEnabled(bool enabled)
{
    ui->sbBottomRightY->setEnabled(enabled);
}

void WidgetSettingsROI::setEmulationVisible(bool visible)
{
    ui->cbEmulation->setVisible(visible);
}

void WidgetSettingsROI::applySensorLimits()
{
    const SettingsROI* roi = settings->roi();
    // Corner values are inclusive pixel indices, so a sensor 320 wide allows a right column of at
    // most 319.
    ui->sbBottomRightX->setMaximum(roi->sensorWidth() - 1);
    ui->sbBottomRightY->setMaximum(roi->sensorHeight() - 1);
}

bool WidgetSettingsROI::mirroredHalves() const
{
    const int chipType = settings->chipType();
    return chipType >= 1 && chipType <= 3;
}

void WidgetSettingsROI::sendRoi()
{
    // Without an identified camera (offline start) the region is only held, whichever path
    // set it: nothing goes to the camera.
    if (settings->chipType() == 0) {
        SettingsROI* roi = settings->roi();
        const int x1 = ui->sbTopLeftX->value();
        const int x2 = ui->sbBottomRightX->value();
        const int y1 = ui->sbTopLeftY->value();
        const int y2 = ui->sbBottomRightY->value();
        // Comparing first means a region that already matches the hub is not written back, as when
        // updateROI sends what the hub has just announced.
        if (x1 != roi->x1() || x2 != roi->x2() || y1 != roi->y1() || y2 != roi->y2())
            roi->setRoi(x1, x2, y1, y2);
        return;
    }
    settings->announceFieldsLocked(true);
    controller.changeRoi(ui->sbTopLeftX->value(), ui->sbBottomRightX->value(), ui->sbTopLeftY->value(),
                         ui->sbBottomRightY->value());
}

// Each corner first corrects its parity; the corrected value comes back through the same
// slot and is the one sent.

void WidgetSettingsROI::on_sbTopLeftX_valueChanged(int arg1)
{
    // The left column must be even: 5 becomes 6, and that change re-enters this slot and is the
    // value used.
    if (isOdd(arg1)) {
        ui->sbTopLeftX->setValue(arg1 + 1);
        return;
    }
    // This keeps the width at least minRoiWidth: with a minimum of 8 and a left column of 10, the
    // right column can go no lower than 17.
    ui->sbBottomRightX->setMinimum(settings->roi()->minRoiWidth() + arg1 - 1);
    sendRoi();
}

void WidgetSettingsROI::on_sbBottomRightX_valueChanged(int arg1)
{
    // The right column must be odd: 18 becomes 17.
    if (!isOdd(arg1)) {
        ui->sbBottomRightX->setValue(arg1 - 1);
        return;
    }
    // This is the mirror bound: a right column of 17 with a minimum of 8 lets the left column go
    // no higher than 10.
    ui->sbTopLeftX->setMaximum(arg1 - settings->roi()->minRoiWidth() + 1);
    sendRoi();
}

void WidgetSettingsROI::on_sbTopLeftY_valueChanged(int arg1)
{
    // The top row rounds down to even (5 becomes 4), unlike the left column, which rounds up.
    if (isOdd(arg1)) {
        ui->sbTopLeftY->setValue(arg1 - 1);
        return;
    }
    const SettingsROI* roi = settings->roi();
    ui->sbBottomRightY->setMinimum(roi->minRoiHeight() + arg1 - 1);
    if (ui->cbShow->currentIndex() == 0 && mirroredHalves()) {
        // The bottom row mirrors the top row about the sensor's centre line.
        const QSignalBlocker blocker(ui->sbBottomRightY);
        // With a sensor height of 252, a top row of 6 puts the bottom row at 245. The box is
        // blocked, so one sendRoi below sends both rows.
        ui->sbBottomRightY->setValue(roi->sensorHeight() - arg1 - 1);
    }
    sendRoi();
}

void WidgetSettingsROI::on_sbBottomRightY_valueChanged(int arg1)
{
    if (!isOdd(arg1)) {
        ui->sbBottomRightY->setValue(arg1 - 1);
        return;
    }
    // Only the single-half sensors take a bottom row of their own; on the mirrored-half
    // sensors it follows the top row, and without a camera it is only shown.
    const int chipType = settings->chipType();
    if (chipType != 4 && chipType != 5)
        return;
    ui->sbTopLeftY->setMaximum(arg1 - settings->roi()->minRoiHeight() + 1);
    sendRoi();
}

void WidgetSettingsROI::on_cbShow_currentIndexChanged(int index)
{
    struct OutputMode
    {
        int topMin, topMax, bottomMin, bottomMax;
        bool bottomEnabled;
        int top, bottom;
    };
    // Each row gives the top and bottom ranges, whether the bottom row is editable, and the two
    // values applied.
    static constexpr OutputMode modes[3] = {
        {0, 124, 2, 251, false, 6, 245},     // Both
        {0, 124, 2, 125, true, 6, 125},      // Top
        {126, 250, 127, 251, true, 126, 245} // Bottom
    };
    // An index of -1 from an emptied selector, or any index outside the table, changes nothing.
    if (index < 0 || index > 2)
        return;
    const OutputMode& mode = modes[index];
    {
        // Both boxes are blocked so that the parity and interlock slots do not fire midway; one
        // sendRoi then sends the final pair.
        const QSignalBlocker top(ui->sbTopLeftY);
        const QSignalBlocker bottom(ui->sbBottomRightY);
        ui->sbTopLeftY->setRange(mode.topMin, mode.topMax);
        ui->sbBottomRightY->setRange(mode.bottomMin, mode.bottomMax);
        ui->sbBottomRightY->setEnabled(mode.bottomEnabled);
        ui->sbTopLeftY->setValue(mode.top);
        ui->sbBottomRightY->setValue(mode.bottom);
    }
    sendRoi();
}

void WidgetSettingsROI::lockFields(bool state)
{
    // The boxes are made read-only, which leaves their enabled state to enableCornerFields and
    // setBottomRightYEnabled.
    ui->sbTopLeftX->setReadOnly(state);
    ui->sbBottomRightX->setReadOnly(state);
    ui->sbTopLeftY->setReadOnly(state);
    ui->sbBottomRightY->setReadOnly(state);
}

void WidgetSettingsROI::updateROI()
{
    const SettingsROI* roi = settings->roi();
    {
        const QSignalBlocker x1(ui->sbTopLeftX);
        const QSignalBlocker x2(ui->sbBottomRightX);
        const QSignalBlocker y1(ui->sbTopLeftY);
        const QSignalBlocker y2(ui->sbBottomRightY);
        // The limits first, so that a region from the hub is not clipped by the previous
        // region's interlocks.
        ui->sbTopLeftX->setMaximum(roi->x2() - roi->minRoiWidth() + 1);
        ui->sbBottomRightX->setMinimum(roi->minRoiWidth() + roi->x1() - 1);
        ui->sbBottomRightY->setMinimum(roi->minRoiHeight() + roi->y1() - 1);
        ui->sbTopLeftX->setValue(roi->x1());
        ui->sbBottomRightX->setValue(roi->x2());
        ui->sbTopLeftY->setValue(roi->y1());
        ui->sbBottomRightY->setValue(roi->y2());
    }
    // The region is always passed on, so a hub region reaches the camera, or is compared and left
    // unchanged when no camera is identified.
    sendRoi();
}

void WidgetSettingsROI::on_cbEmulation_toggled(bool checked)
{
    SettingsROI* roi = settings->roi();
    // The emulation flag is set before the region; updateROI then loads the hub's new region into
    // the boxes and sends it.
    roi->setEmulation(checked);
    if (checked)
        roi->setRoiAndFields(emulationRoi[0], emulationRoi[1], emulationRoi[2], emulationRoi[3]);
    else
        roi->setRoiAndFields(roi->defaultX1(), roi->defaultX2(), roi->defaultY1(), roi->defaultY2());
    enableCornerFields(!checked);
    updateROI();
}

void WidgetSettingsROI::enableCornerFields(bool enabled)
{
    // tbDefaultROI is disabled together with three corners; the bottom-right row is left to
    // setBottomRightYEnabled.
    for (QWidget* field : {static_cast<QWidget*>(ui->sbTopLeftX), static_cast<QWidget*>(ui->sbBottomRightX),
                           static_cast<QWidget*>(ui->sbTopLeftY), static_cast<QWidget*>(ui->tbDefaultROI)})
        field->setEnabled(enabled);
}

// A configuration announces the switch twice (negated, then its value) and sets its region
// afterwards: toggling the box would replace that region with the default or the emulated
// one, so the region stored with the configuration would never reach the camera.
void WidgetSettingsROI::applyLoadedEmulation(bool on)
{
    {
        const QSignalBlocker blocker(ui->cbEmulation);
        ui->cbEmulation->setChecked(on);
    }
    // Only the flag and the corner fields follow the loaded value; the hub's region is left as it
    // is.
    settings->roi()->setEmulation(on);
    enableCornerFields(!on);
}

void WidgetSettingsROI::transform()
{
    const bool horizontal = settings->transformation()->horizontalFlip();
    const bool vertical = settings->transformation()->verticalFlip();
    static const char* const corners[4][2] = {
        {"Upper left corner", "Lower right corner"},
        {"Upper right corner", "Bottom left corner"},
        {"Lower left corner", "Upper right corner"},
        {"Lower right corner", "Upper left corner"},
    };
    // The row index is built from the two flips, horizontal adding 1 and vertical adding 2, so
    // flipping both selects row 3.
    const int row = (horizontal ? 1 : 0) + (vertical ? 2 : 0);
    ui->lCorner1->setText(QLatin1String(corners[row][0]));
    ui->lCorner2->setText(QLatin1String(corners[row][1]));
}

void WidgetSettingsROI::on_tbDefaultROI_clicked()
{
    SettingsROI* roi = settings->roi();
    // Unlike the emulation toggle, no updateROI call follows here; only the hub's setRoiAndFields
    // is called.
    roi->setRoiAndFields(roi->defaultX1(), roi->defaultX2(), roi->defaultY1(), roi->defaultY2());
}
