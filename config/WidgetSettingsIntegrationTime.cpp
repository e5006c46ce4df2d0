/*
 * Shows the 2D, 3D and HDR integration times and a derived pseudo-noise sequence length, and sends
 * edits through a controller. Hub signals write the spin boxes. Their valueChanged slots then call
 * announceFieldsLocked(true) and the matching controller command, so loaded and typed values take
 * one path. The HDR time box and its label follow the hub's hdrEnabled signal. The sequence length
 * is recomputed whenever the frequency, the modulation index or the LFSR index changes.
 */
#include "config/WidgetSettingsIntegrationTime.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "settings/Settings.h"
#include "ui_WidgetSettingsIntegrationTime.h"

WidgetSettingsIntegrationTime::WidgetSettingsIntegrationTime(ApplicationContext* context, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetSettingsIntegrationTime)
    , settings(context->settings())
    , controller(context)
{
    ui->setupUi(this);
    ui->lIntegrationTime3DHDR->hide();
    ui->sbIntegrationTime3DHDR->hide();
    // The box is hidden and disabled until hdrEnabled(true) arrives through the connections below.
    ui->sbIntegrationTime3DHDR->setEnabled(false);
    ui->lPNSequencLength->hide();
    ui->lePNSequenceLength->hide();
    // The PN length row starts hidden and disabled, while updateMinPNSeq still keeps its text
    // current.
    ui->lePNSequenceLength->setEnabled(false);

    SettingsIntegrationTime* times = settings->integrationTime();
    connect(times, &SettingsIntegrationTime::integrationTime2DChanged, ui->sbIntegrationTime2D,
            &QSpinBox::setValue);
    connect(times, &SettingsIntegrationTime::integrationTime3DChanged, ui->sbIntegrationTime3D,
            &QSpinBox::setValue);
    connect(times, &SettingsIntegrationTime::integrationTime3DHDRChanged, ui->sbIntegrationTime3DHDR,
            &QSpinBox::setValue);
    SettingsDistanceCalculation* calculation = settings->distanceCalculation();
    connect(calculation, &SettingsDistanceCalculation::hdrEnabled, ui->sbIntegrationTime3DHDR,
            &QWidget::setEnabled);
    connect(calculation, &SettingsDistanceCalculation::hdrEnabled, ui->sbIntegrationTime3DHDR,
            &QWidget::setVisible);
    connect(calculation, &SettingsDistanceCalculation::hdrEnabled, ui->lIntegrationTime3DHDR,
            &QWidget::setVisible);
    // Three different signals feed one recomputation; their arguments are dropped, and
    // updateMinPNSeq rereads the hub each time.
    connect(settings->modulation(), &SettingsModulation::modulationFrequencyChanged, this,
            &WidgetSettingsIntegrationTime::updateMinPNSeq);
    connect(calculation, &SettingsDistanceCalculation::modulationIndexChanged, this,
            &WidgetSettingsIntegrationTime::updateMinPNSeq);
    connect(calculation, &SettingsDistanceCalculation::LFSRIndexChanged, this,
            &WidgetSettingsIntegrationTime::updateMinPNSeq);
    connect(times, &SettingsIntegrationTime::lock2DTime, this, &WidgetSettingsIntegrationTime::lock2DField);
    connect(settings, &Settings::fieldsLocked, this, &WidgetSettingsIntegrationTime::lockFields);
}

WidgetSettingsIntegrationTime::~WidgetSettingsIntegrationTime()
{
    ZTRACE() << "-----WidgetSettingsIntegrationTime destroying";
    delete ui;
    ZTRACE() << "-----WidgetSettingsIntegrationTime destroyed";
}

void WidgetSettingsIntegrationTime::showTofTime(bool tof)
{
    // Exactly one of the 3D or the 2D time is shown, never both; showGrayscaleTime changes the 2D
    // row alone.
    ui->sbIntegrationTime3D->setVisible(tof);
    ui->lIntegrationTime3D->setVisible(tof);
    ui->sbIntegrationTime2D->setVisible(!tof);
    ui->lIntegrationTime2D->setVisible(!tof);
}

void WidgetSettingsIntegrationTime::showGrayscaleTime(bool visible)
{
    ui->sbIntegrationTime2D->setVisible(visible);
    ui->lIntegrationTime2D->setVisible(visible);
}

void WidgetSettingsIntegrationTime::lock2DField(bool state)
{
    // This disables the 2D box, separately from lockFields, which only makes it read-only.
    ui->sbIntegrationTime2D->setEnabled(!state);
}

void WidgetSettingsIntegrationTime::lockFields(bool state)
{
    // The HDR time stays editable.
    ui->sbIntegrationTime2D->setReadOnly(state);
    ui->sbIntegrationTime3D->setReadOnly(state);
}

void WidgetSettingsIntegrationTime::on_sbIntegrationTime2D_valueChanged(int arg1)
{
    settings->announceFieldsLocked(true);
    controller.changeIntegrationTime2D(arg1);
}

void WidgetSettingsIntegrationTime::on_sbIntegrationTime3D_valueChanged(int arg1)
{
    settings->announceFieldsLocked(true);
    controller.changeIntegrationTime3D(arg1);
}

void WidgetSettingsIntegrationTime::on_sbIntegrationTime3DHDR_valueChanged(int arg1)
{
    settings->announceFieldsLocked(true);
    controller.changeIntegrationTime3DHDR(arg1);
}

QString WidgetSettingsIntegrationTime::pnSequenceText(int modulationIndex, int lfsrIndex, int frequencyHz)
{
    if (modulationIndex == 0)
        return QStringLiteral("off");
    // The LFSR list runs from 14 stages down to 8. Without a frequency (offline start, a
    // garbled frequency list) there is no period to multiply.
    const int stages = 14 - lfsrIndex;
    // Stages are kept within 1 to 30 so that the shift below fits in an int: an LFSR index above
    // 13 or below -16 yields "n/a".
    if (frequencyHz <= 0 || stages < 1 || stages > 30)
        return QStringLiteral("n/a");
    // A sequence of n stages has 2^n - 1 chips: index 0 gives 14 stages and 16383 chips, and at 20
    // MHz each chip lasts 0.05 µs, giving "819.15 µs".
    const double length = double((1 << stages) - 1);
    return QString::number(length * (1000000.0 / frequencyHz), 'f', 2) + QStringLiteral(" µs");
}

void WidgetSettingsIntegrationTime::updateMinPNSeq()
{
    const SettingsDistanceCalculation* calculation = settings->distanceCalculation();
    // The modulation index, the LFSR index and the frequency are all read fresh from the hub
    // rather than taken from the triggering signal.
    ui->lePNSequenceLength->setText(pnSequenceText(calculation->modulationIndex(), calculation->lfsrIndex(),
                                                   settings->modulation()->currentFrequencyHz()));
}
