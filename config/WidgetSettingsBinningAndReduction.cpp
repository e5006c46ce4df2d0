/*
 * Presents vertical binning, horizontal binning and row reduction. Each change is sent through a
 * ControllerBinningAndReduction that this widget creates and deletes itself. Hub signals set the
 * check boxes and the combo box, which then run the same slots as user edits. Vertical binning and
 * row reduction depend on each other: binning makes the "Full" entry unselectable and forces at
 * least the second reduction index. Dual MGX and HDR lock vertical binning out. After every
 * change, announceCorrectionCondition emits updateCorrFields with 4 or -4.
 */
#include "config/WidgetSettingsBinningAndReduction.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "config/ControllerBinningAndReduction.h"
#include "settings/Settings.h"
#include "ui_WidgetSettingsBinningAndReduction.h"

#include <QSignalBlocker>

namespace {
// This panel's magnitude for updateCorrFields; the sign tells whether any binning or reduction is
// active.
constexpr int binningCondition = 4;
// The item-data role through which a combo box item's flags are set.
constexpr int itemFlagsRole = Qt::UserRole - 1;
} // namespace

WidgetSettingsBinningAndReduction::WidgetSettingsBinningAndReduction(ApplicationContext* context,
                                                                     QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetSettingsBinningAndReduction)
    , settings(context->settings())
    , binningController(new ControllerBinningAndReduction(context))
{
    ui->setupUi(this);
    SettingsDistanceCalculation* calculation = settings->distanceCalculation();
    connect(calculation, &SettingsDistanceCalculation::dualMGXEnabled, this,
            &WidgetSettingsBinningAndReduction::lockVerticalBinning);
    connect(calculation, &SettingsDistanceCalculation::hdrEnabled, this,
            &WidgetSettingsBinningAndReduction::lockVerticalBinning);
    connect(settings, &Settings::fieldsLocked, this, &WidgetSettingsBinningAndReduction::lockFields);
    SettingsBinningAndReduction* binning = settings->binningAndReduction();
    // The hub's lockVerticalBinning signal drives lockFields here, not the method of the same
    // name.
    connect(binning, &SettingsBinningAndReduction::lockVerticalBinning, this,
            &WidgetSettingsBinningAndReduction::lockFields);
    connect(binning, &SettingsBinningAndReduction::verticalBinningChanged, ui->cbBinningVertical,
            &QCheckBox::setChecked);
    connect(binning, &SettingsBinningAndReduction::horizontalBinningChanged, ui->cbBinningHorizontal,
            &QCheckBox::setChecked);
    connect(binning, &SettingsBinningAndReduction::rowReductionChanged, ui->cbRowReduction,
            &QComboBox::setCurrentIndex);
}

WidgetSettingsBinningAndReduction::~WidgetSettingsBinningAndReduction()
{
    ZTRACE() << "-----WidgetSettingsBinningAndReduction destroying";
    delete binningController;
    delete ui;
    ZTRACE() << "-----WidgetSettingsBinningAndReduction destroyed";
}

void WidgetSettingsBinningAndReduction::lockVerticalBinning(bool enable)
{
    setToolTip(enable ? QStringLiteral("Vertical binning is not available in dual MGX mode.") : QString());
    // This is remembered so that a later lockFields(false) does not re-enable vertical binning
    // while dual MGX or HDR still hold it off.
    verticalBinningLocked = enable;
    ui->cbBinningVertical->setEnabled(!enable);
}

void WidgetSettingsBinningAndReduction::lockFields(bool state)
{
    ui->cbRowReduction->setEnabled(!state);
    if (!verticalBinningLocked)
        ui->cbBinningVertical->setEnabled(!state);
}

void WidgetSettingsBinningAndReduction::setFullSelectable(bool selectable)
{
    // "Full" is no row reduction, which binned rows cannot have.
    ui->cbRowReduction->setItemData(
        0, selectable ? QVariant(int(Qt::ItemIsSelectable | Qt::ItemIsEnabled)) : 0, itemFlagsRole);
}

void WidgetSettingsBinningAndReduction::on_cbBinningVertical_toggled(bool checked)
{
    settings->announceFieldsLocked(true);
    verticalBinningOn = checked;
    setFullSelectable(!checked);
    {
        // The signals are blocked so that the forced index is not sent on its own through
        // on_cbRowReduction_currentIndexChanged; the binning command below carries it instead.
        const QSignalBlocker blocker(ui->cbRowReduction);
        // Binning needs a row factor of at least 2, so a smaller factor moves the selection to
        // index 1; unbinning always returns it to index 0.
        if (checked && settings->binningAndReduction()->rowFactor() < 2)
            ui->cbRowReduction->setCurrentIndex(1);
        else if (!checked)
            ui->cbRowReduction->setCurrentIndex(0);
    }
    // The index is read after the forced change, so the controller gets the binning state and the
    // reduction together.
    binningController->changeVerticalBinning(checked, ui->cbRowReduction->currentIndex());
    announceCorrectionCondition();
}

void WidgetSettingsBinningAndReduction::on_cbBinningHorizontal_toggled(bool checked)
{
    settings->announceFieldsLocked(true);
    horizontalBinningOn = checked;
    binningController->changeHorizontalBinning(checked);
    announceCorrectionCondition();
}

void WidgetSettingsBinningAndReduction::on_cbRowReduction_currentIndexChanged(int index)
{
    // An index of -1 comes from an emptied combo box and sends nothing.
    if (index < 0)
        return;
    binningController->changeRowReduction(index);
    announceCorrectionCondition();
}

void WidgetSettingsBinningAndReduction::announceCorrectionCondition()
{
    // Any one of a reduction index above 0, vertical binning or horizontal binning counts as
    // reduced: horizontal binning alone emits -4, and nothing active emits 4. The reduction index
    // is read from the controller, not from the combo box.
    const bool reduced =
        binningController->rowReductionIndex() > 0 || verticalBinningOn || horizontalBinningOn;
    emit updateCorrFields(reduced ? -binningCondition : binningCondition);
}
