/*
 * Edits how distance is calculated (pi delay, dual MGX, HDR, modulation mode and the LFSR and
 * polynomial pair), forwarding each choice to a controller and mirroring hub signals into the
 * controls. Dual MGX and HDR exclude each other: checking one disables the other and sends the
 * other's off command first. Vertical binning from the binning hub disables both of them. The chip
 * type decides whether the mode selector and the pseudo-noise rows appear at all. After each
 * change that affects calibration, announceCorrectionCondition emits updateCorrFields with 3 or
 * -3.
 */
#include "config/WidgetSettingsDistanceCalculation.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "settings/Settings.h"
#include "ui_WidgetSettingsDistanceCalculation.h"

#include <QSignalBlocker>

namespace {
// This panel's magnitude for updateCorrFields; the sign tells whether the settings leave the
// calibrated state.
constexpr int calculationCondition = 3;
// This is the value sent with hdrToggled when HDR is switched off.
constexpr int distanceViewMode = 1;
// The pseudo-noise mode: the only one besides sinusoidal that the camera knows.
constexpr int pseudoNoiseMode = 1;
} // namespace

WidgetSettingsDistanceCalculation::WidgetSettingsDistanceCalculation(ApplicationContext* context,
                                                                     QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetSettingsDistanceCalculation)
    , settings(context->settings())
    , controller(context)
{
    ui->setupUi(this);
    // The amplitude HDR box starts unticked and hidden; enableAmplitudeHDR shows it only while HDR
    // is on.
    ui->cbAmplitudeHDR->setChecked(false);
    ui->cbAmplitudeHDR->hide();
    SettingsDistanceCalculation* calculation = settings->distanceCalculation();
    // The views combine HDR row pairs only while the option is ticked.
    calculation->setAmplitudeHdr(false);
    connect(calculation, &SettingsDistanceCalculation::piDelayEnabled, ui->cbPiDelay, &QCheckBox::setChecked);
    connect(calculation, &SettingsDistanceCalculation::dualMGXEnabled, ui->cbDualMGX, &QCheckBox::setChecked);
    connect(calculation, &SettingsDistanceCalculation::hdrEnabled, ui->cbHDR, &QCheckBox::setChecked);
    connect(calculation, &SettingsDistanceCalculation::modulationIndexChanged, this,
            &WidgetSettingsDistanceCalculation::showModulationMode);
    connect(calculation, &SettingsDistanceCalculation::LFSRIndexChanged, ui->cbLFSR,
            &QComboBox::setCurrentIndex);
    connect(calculation, &SettingsDistanceCalculation::polyIndexChanged, ui->cbPolynomial,
            &QComboBox::setCurrentIndex);
    connect(settings, &Settings::fieldsLocked, this, &WidgetSettingsDistanceCalculation::lockFields);
    connect(settings->binningAndReduction(), &SettingsBinningAndReduction::verticalBinningChanged, this,
            &WidgetSettingsDistanceCalculation::enableCbDualMGX);
    // applyChip runs once here and reads the chip type as it is at construction.
    applyChip();
}

void WidgetSettingsDistanceCalculation::applyChip()
{
    const int chip = settings->chipType();
    // Chip types 4 and 5 are treated alike here and again in on_cbSelectMode_currentIndexChanged.
    const bool smallSensor = chip == 4 || chip == 5;
    // The LFSR and polynomial boxes become usable only when a mode past index 0 is already
    // selected on a chip other than 4 or 5.
    const bool pseudoNoise = !smallSensor && ui->cbSelectMode->currentIndex() > 0;
    ui->lModulation->setVisible(!smallSensor);
    ui->cbSelectMode->setVisible(!smallSensor);
    // The small sensors have no pseudo-noise mode; the others show the rows, usable only in
    // that mode, until a mode is chosen.
    for (QWidget* widget : {static_cast<QWidget*>(ui->lLFSR), static_cast<QWidget*>(ui->cbLFSR),
                            static_cast<QWidget*>(ui->lPolynomial), static_cast<QWidget*>(ui->cbPolynomial)})
        widget->setVisible(!smallSensor);
    ui->cbLFSR->setEnabled(pseudoNoise);
    ui->cbPolynomial->setEnabled(pseudoNoise);
}

WidgetSettingsDistanceCalculation::~WidgetSettingsDistanceCalculation()
{
    ZTRACE() << "-----WidgetSettingsDistanceCalculation destroying";
    delete ui;
}

void WidgetSettingsDistanceCalculation::showModulationMode(int index)
{
    QComboBox* modes = ui->cbSelectMode;
    if (index < 0) {
        // "No mode" (the first of a load's two announcements): the selector shows none and
        // sends nothing, so that the file's mode that follows always reaches the camera.
        modes->setCurrentIndex(-1);
        return;
    }
    // If the selector holds only the first entry and the hub asks for mode 1, "PN" is appended, so
    // the count becomes 2 and index 1 is valid.
    if (index == pseudoNoiseMode && modes->count() == pseudoNoiseMode)
        modes->addItem(QStringLiteral("PN"));
    // Any other index beyond the offered items is traced and ignored, and the previous selection
    // stays.
    if (index >= modes->count()) {
        ZTRACE() << "modulation mode not offered:" << index;
        return;
    }
    modes->setCurrentIndex(index);
}

void WidgetSettingsDistanceCalculation::enableCbDualMGX()
{
    // Both boxes follow the hub's current vertical-binning flag rather than the signal's argument.
    const bool binned = settings->binningAndReduction()->verticalBinning();
    ui->cbDualMGX->setEnabled(!binned);
    ui->cbHDR->setEnabled(!binned);
}

void WidgetSettingsDistanceCalculation::enableAmplitudeHDR(bool checked)
{
    ui->cbAmplitudeHDR->setEnabled(checked);
    ui->cbAmplitudeHDR->setVisible(checked);
}

void WidgetSettingsDistanceCalculation::setAmplitudeHdrOption(bool on)
{
    // When the state changes, setChecked also fires on_cbAmplitudeHDR_toggled, which writes the
    // same flag into the hub again.
    ui->cbAmplitudeHDR->setChecked(on);
    settings->distanceCalculation()->setAmplitudeHdr(on);
    enableAmplitudeHDR(on);
}

void WidgetSettingsDistanceCalculation::on_cbPiDelay_toggled(bool checked)
{
    settings->announceFieldsLocked(true);
    // The value is stored inverted, because pi delay switched off is the state that counts as
    // outside calibration.
    piDelayOff = !checked;
    controller.changePiDelay(checked);
    announceCorrectionCondition();
}

void WidgetSettingsDistanceCalculation::on_cbDualMGX_toggled(bool checked)
{
    // HDR is disabled first; turning dual MGX on then sends an HDR-off command ahead of the dual
    // MGX command.
    ui->cbHDR->setEnabled(!checked);
    dualMgxOn = checked;
    settings->announceFieldsLocked(true);
    if (checked)
        controller.changeHdr(false);
    controller.changeDualMGX(checked);
    settings->distanceCalculation()->setDualMGX(checked);
    announceCorrectionCondition();
}

void WidgetSettingsDistanceCalculation::lockFields(bool state)
{
    ui->cbPiDelay->setEnabled(!state);
}

void WidgetSettingsDistanceCalculation::on_cbSelectMode_currentIndexChanged(int index)
{
    // An emptied selector has no mode to send.
    if (index < 0)
        return;
    settings->announceFieldsLocked(true);
    const int chip = settings->chipType();
    // The mode is evaluated on every selection, so the pseudo-noise rows appear for any non-zero
    // mode on chips other than 4 and 5, and vanish for mode 0.
    const bool pseudoNoise = index != 0 && chip != 4 && chip != 5;
    for (QWidget* widget : {static_cast<QWidget*>(ui->cbLFSR), static_cast<QWidget*>(ui->cbPolynomial)}) {
        widget->setEnabled(pseudoNoise);
        widget->setVisible(pseudoNoise);
    }
    ui->lLFSR->setVisible(pseudoNoise);
    ui->lPolynomial->setVisible(pseudoNoise);
    controller.changeModulationMode(index);
    announceCorrectionCondition();
}

void WidgetSettingsDistanceCalculation::on_cbPolynomial_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    // Both boxes feed one command: each sends its own new index together with the other box's
    // current index.
    controller.changePolynomial(ui->cbLFSR->currentIndex(), index);
}

void WidgetSettingsDistanceCalculation::on_cbLFSR_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    controller.changePolynomial(index, ui->cbPolynomial->currentIndex());
}

void WidgetSettingsDistanceCalculation::on_cbHDR_toggled(bool checked)
{
    ui->cbDualMGX->setEnabled(!checked);
    // Ticking HDR also ticks the amplitude HDR box, whose slot stores the same flag in the hub.
    ui->cbAmplitudeHDR->setChecked(checked);
    enableAmplitudeHDR(checked);
    hdrOn = checked;
    settings->announceFieldsLocked(true);
    SettingsDistanceCalculation* calculation = settings->distanceCalculation();
    if (checked) {
        // Both commands wait for the same pause and go out in this order.
        controller.changeDualMGX(false);
        controller.changeHdr(true);
        calculation->setHdr(true);
    } else {
        controller.changeHdr(false);
        calculation->setHdr(false);
        // Only switching HDR off emits hdrToggled, carrying distanceViewMode.
        emit hdrToggled(distanceViewMode);
    }
    announceCorrectionCondition();
}

void WidgetSettingsDistanceCalculation::on_cbAmplitudeHDR_toggled(bool checked)
{
    settings->distanceCalculation()->setAmplitudeHdr(checked);
}

void WidgetSettingsDistanceCalculation::announceCorrectionCondition()
{
    // Any one of a non-zero mode, dual MGX, HDR or pi delay off gives -3: HDR alone emits -3, and
    // all defaults emit 3. The mode is read back from the controller.
    const bool outsideCalibration = controller.modulationMode() > 0 || dualMgxOn || hdrOn || piDelayOff;
    emit updateCorrFields(outsideCalibration ? -calculationCondition : calculationCondition);
}
