/*
 * Binds the 3D settings panel (distance range, minimum amplitude, hysteresis and offset) to the
 * Settings3D hub, and forwards user edits to the camera through a controller. The constructor
 * wires hub change signals straight into the spin boxes, check box and radio buttons. A loaded
 * value therefore passes from the hub into the widget and then runs the widget's own
 * auto-connected valueChanged or toggled slot, the same path a user edit takes. Range edits are
 * only stored in Settings3D. Amplitude, hysteresis and offset edits call
 * announceFieldsLocked(true) and then a controller command. A modulation-frequency change resizes
 * the offset and maximum-range limits from the labeler, and either re-sends the manual offset or
 * resumes the pause controller.
 */
#include "config/WidgetSettings3D.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "settings/Settings.h"
#include "ui_WidgetSettings3D.h"

#include <algorithm>

WidgetSettings3D::WidgetSettings3D(ApplicationContext* context, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetSettings3D)
    , settings(context->settings())
    , controller(context)
    , labeler(settings)
{
    ui->setupUi(this);
    // The temperature-correction box stays hidden, yet lockFields still enables and disables it.
    ui->cbEnableTemperatureCorrectionOffset->hide();

    Settings3D* s3d = settings->settings3D();
    connect(s3d, &Settings3D::distanceMaxChanged, ui->sbRangeMax, &QSpinBox::setValue);
    connect(s3d, &Settings3D::distanceMinChanged, ui->sbRangeMin, &QSpinBox::setValue);
    connect(s3d, &Settings3D::minAmplitudeChanged, ui->sbAmplitudeMin, &QSpinBox::setValue);
    connect(s3d, &Settings3D::hysteresisEnabledChanged, ui->cbHysteresis, &QCheckBox::setChecked);
    connect(s3d, &Settings3D::hysteresisChanged, ui->sbHysteresis, &QSpinBox::setValue);
    // The automatic offset only fills sbOffsetDefault; unlike the manual offset, nothing is sent
    // from here.
    connect(s3d, &Settings3D::automaticOffsetChanged, this, &WidgetSettings3D::setDefaultOffset);
    connect(s3d, &Settings3D::manualOffsetChanged, ui->sbOffset, &QSpinBox::setValue);
    // An exclusive radio button cannot be unchecked by itself: its partner is checked instead.
    connect(s3d, &Settings3D::autoOffsetDisable, this,
            [this](bool manual) { (manual ? ui->rbManual : ui->rbDefault)->setChecked(true); });
    SettingsModulation* modulation = settings->modulation();
    connect(modulation, &SettingsModulation::modulationFrequencyIndexChanged, this,
            &WidgetSettings3D::reloadManualOffset);
    // Both frequency slots take their limit from labeler.updateRangeCm(), so they stay in step
    // after each frequency change.
    connect(modulation, &SettingsModulation::modulationFrequencyChanged, this,
            &WidgetSettings3D::changeOffsetRange);
    connect(modulation, &SettingsModulation::modulationFrequencyChanged, this,
            &WidgetSettings3D::setMaxRangeMax);
    connect(settings, &Settings::calibrationChanged, this, &WidgetSettings3D::setDefault);
    connect(settings, &Settings::fieldsLocked, this, &WidgetSettings3D::lockFields);
}

WidgetSettings3D::~WidgetSettings3D()
{
    ZTRACE() << "-----WidgetSettings3D destroying";
    delete ui;
    ZTRACE() << "-----WidgetSettings3D destroyed";
}

void WidgetSettings3D::setDefaultChecked(bool checked)
{
    ui->rbDefault->setChecked(checked);
}

void WidgetSettings3D::changeOffsetRange()
{
    // The labeler's range is used as a symmetric bound: a range of 750 gives an offset box of -750
    // to 750.
    const int range = labeler.updateRangeCm();
    ui->sbOffset->setRange(-range, range);
}

void WidgetSettings3D::setMaxRangeMax()
{
    // If the current maximum is above the new limit, setMaximum clamps it, which re-enters
    // on_sbRangeMax_valueChanged and stores the clamped distance.
    ui->sbRangeMax->setMaximum(labeler.updateRangeCm());
}

void WidgetSettings3D::setDefaultOffset(int value)
{
    ui->sbOffsetDefault->setValue(value);
}

void WidgetSettings3D::lockFields(bool state)
{
    // The spin boxes are made read-only rather than disabled, so they keep showing their values
    // while locked.
    ui->sbAmplitudeMin->setReadOnly(state);
    ui->sbOffset->setReadOnly(state);
    ui->cbEnableTemperatureCorrectionOffset->setEnabled(!state);
}

// The range only decides which pixels are drawn: nothing goes to the camera.
void WidgetSettings3D::on_sbRangeMax_valueChanged(int arg1)
{
    settings->settings3D()->setDistanceMax(arg1);
    // Maximum and minimum interlock with a gap of one: a maximum of 500 lets the minimum reach at
    // most 499, and the minimum slot mirrors this.
    ui->sbRangeMin->setMaximum(arg1 - 1);
}

void WidgetSettings3D::on_sbRangeMin_valueChanged(int arg1)
{
    settings->settings3D()->setDistanceMin(arg1);
    ui->sbRangeMax->setMinimum(arg1 + 1);
}

void WidgetSettings3D::on_sbAmplitudeMin_valueChanged(int arg1)
{
    // The hysteresis can never exceed the amplitude minimum; lowering the minimum clamps the box,
    // which re-enters on_sbHysteresis_valueChanged.
    ui->sbHysteresis->setMaximum(arg1);
    settings->announceFieldsLocked(true);
    controller.changeMinAmplitude(arg1);
}

void WidgetSettings3D::on_cbHysteresis_toggled(bool checked)
{
    settings->announceFieldsLocked(true);
    settings->settings3D()->setHysteresisEnabled(checked);
    ui->sbHysteresis->setEnabled(checked);
    const Settings3D* s3d = settings->settings3D();
    // When ticked, the stored hysteresis is sent capped by the amplitude minimum: a hysteresis of
    // 40 with a minimum of 25 sends 25. When unticked, 0 is sent.
    controller.changeHysteresis(checked ? std::min(s3d->hysteresis(), s3d->minAmplitude()) : 0);
}

void WidgetSettings3D::on_sbHysteresis_valueChanged(int arg1)
{
    // While "Hysteresis" is off the camera holds 0: a value loaded or clamped by a lower
    // amplitude minimum is kept in the hub for when the box is ticked, and not sent.
    if (!settings->settings3D()->hysteresisEnabled())
        return;
    settings->announceFieldsLocked(true);
    controller.changeHysteresis(std::min(arg1, settings->settings3D()->minAmplitude()));
}

void WidgetSettings3D::on_rbManual_toggled(bool checked)
{
    settings->announceFieldsLocked(true);
    // Checking the default radio also fires this slot with checked false, so one slot switches
    // both modes and the matching spin box.
    settings->settings3D()->setAutoOffsetEnabled(!checked);
    ui->sbOffset->setEnabled(checked);
    ui->sbOffsetDefault->setEnabled(!checked);
    if (checked)
        controller.changeOffset(ui->sbOffset->value());
    else
        controller.useDefaultOffset();
}

void WidgetSettings3D::on_sbOffset_valueChanged(int arg1)
{
    settings->announceFieldsLocked(true);
    controller.changeOffset(arg1);
}

void WidgetSettings3D::on_cbEnableTemperatureCorrectionOffset_toggled(bool checked)
{
    settings->announceFieldsLocked(true);
    controller.changeOffsetTemperatureCorrection(checked);
}

void WidgetSettings3D::reloadManualOffset()
{
    // After a frequency change, manual mode re-sends the spin box's offset; in default mode no
    // offset is sent and only the pause controller is resumed.
    if (ui->rbManual->isChecked())
        controller.changeOffset(ui->sbOffset->value());
    else
        controller.pauseController()->resume();
}

void WidgetSettings3D::setDefault()
{
    // If manual was checked, this unchecks rbManual, and its toggled(false) slot then sends
    // useDefaultOffset.
    ui->rbDefault->setChecked(true);
}
