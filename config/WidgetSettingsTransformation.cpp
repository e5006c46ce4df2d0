/*
 * Keeps the two flip check boxes of the transformation page in step with the transformation
 * settings. Settings signals tick the boxes, and a user toggle goes to the controller as a change
 * request.
 */
#include "config/WidgetSettingsTransformation.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "settings/Settings.h"
#include "ui_WidgetSettingsTransformation.h"

WidgetSettingsTransformation::WidgetSettingsTransformation(ApplicationContext* context, QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetSettingsTransformation), controller(context)
{
    ui->setupUi(this);
    SettingsTransformation* transformation = context->settings()->transformation();
    // setChecked with the value the box already shows emits no toggled signal, so a change that
    // comes back here from the controller does not loop.
    connect(transformation, &SettingsTransformation::horizontalFlipped, ui->cbFlipHorizontal,
            &QCheckBox::setChecked);
    connect(transformation, &SettingsTransformation::verticalFlipped, ui->cbFlipVertical,
            &QCheckBox::setChecked);
}

WidgetSettingsTransformation::~WidgetSettingsTransformation()
{
    ZTRACE() << "-----WidgetSettingsTransformation destroying";
    delete ui;
    ZTRACE() << "-----WidgetSettingsTransformation destroyed";
}

void WidgetSettingsTransformation::on_cbFlipHorizontal_toggled(bool checked)
{
    controller.changeHorizontalFlip(checked);
}

void WidgetSettingsTransformation::on_cbFlipVertical_toggled(bool checked)
{
    controller.changeVerticalFlip(checked);
}
