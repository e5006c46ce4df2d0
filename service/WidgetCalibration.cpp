/*
 * Runs the camera's DRNU calibration and bad-pixel search from the calibration page and keeps the
 * field-of-view box in step with the settings hub. Each run goes through confirm and startBusy,
 * then asks the Controller to pause. On its videoPaused signal, the run is started on
 * ControllerCalibration with the progress dialog and the stopOffer timer, and the done signal ends
 * in showResult. Each one-shot step disconnects its own slot first, so a later videoPaused or done
 * signal does not start or report a run twice. The stoppedWaiting flag links offerToStopWaiting to
 * the failure texts.
 */
#include "service/WidgetCalibration.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "settings/Settings.h"
#include "ui_WidgetCalibration.h"
#include "widgets/DialogOK.h"
#include "widgets/DialogProgress.h"
#include "widgets/DialogYesNo.h"

namespace {
// Used when the start-up could not ask the camera (offline start).
constexpr struct
{
    const char* label;
    int hz;
} defaultFrequencies[] = {{"20 MHz", 20000000}, {"10 MHz", 10000000},  {"5 MHz", 5000000},
                          {"2.5 MHz", 2500000}, {"1.25 MHz", 1250000}, {"625 kHz", 625000}};
// Fixed pixel width of both yes/no questions: the confirmation and the offer to stop waiting.
constexpr int questionWidth = 450;
// Without a reply for this long, stopping the wait is offered (a DRNU calibration may run for
// over an hour before its time-out).
constexpr int stopOfferMs = 60000;
} // namespace

WidgetCalibration::WidgetCalibration(ApplicationContext* context, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetCalibration)
    , settings(context->settings())
    , calibration(context)
    , controller(settings, context->tcp())
    , progress(
          new DialogProgress(QStringLiteral("Please wait until the calibration process is completed. This "
                                            "might take several minutes.")))
{
    ui->setupUi(this);
    // Distance calibration, user FPN calibration and the stored calibrations are not offered.
    for (QWidget* hidden :
         {static_cast<QWidget*>(ui->lDistanceCalibration), static_cast<QWidget*>(ui->lDistance),
          static_cast<QWidget*>(ui->sbDistance), static_cast<QWidget*>(ui->tbFPN),
          static_cast<QWidget*>(ui->line_2), static_cast<QWidget*>(ui->lStoredCalibrations),
          static_cast<QWidget*>(ui->tableView), static_cast<QWidget*>(ui->tbRestoreCalibration)}) {
        // Disabled as well as hidden, so a widget shown again by other code still takes no input.
        hidden->hide();
        hidden->setEnabled(false);
    }
    // Hub changes to the field of view reach the spin box through fovChanged;
    // on_sbFOV_valueChanged is the way back.
    connect(settings->calibration(), &SettingsCalibration::updateFOV, this, &WidgetCalibration::fovChanged);
    // A loaded configuration without a field of view leaves the hub's value: the field takes it
    // when the load is over (announced to the image window as updateDemoWinSize()), so that the
    // calibration page and the view panel agree.
    connect(settings, &Settings::updateDemoWinSize, this,
            [this] { fovChanged(settings->calibration()->fov()); });
    // Offline the page still offers the standard frequencies; an identification that follows
    // replaces them with the camera's list.
    fillDefaultFrequencies();
    // Single-shot: each start gives one offer, and offerToStopWaiting restarts it when the user
    // keeps waiting.
    stopOffer.setSingleShot(true);
    stopOffer.setInterval(stopOfferMs);
    connect(&stopOffer, &QTimer::timeout, this, &WidgetCalibration::offerToStopWaiting);
}

WidgetCalibration::~WidgetCalibration()
{
    ZTRACE() << "-----WidgetCalibration destroying";
    // The progress dialog is created without a parent, so it is deleted here.
    delete progress;
    delete ui;
    ZTRACE() << "-----WidgetCalibration destroyed";
}

void WidgetCalibration::updateCalibrationList()
{
}

void WidgetCalibration::fillDefaultFrequencies()
{
    ZTRACE() << "Getting modulation frequencies...";
    SettingsModulation* modulation = settings->modulation();
    // A list already filled, by an identification or an earlier call, is left as it is, so these
    // six entries are not added twice.
    if (modulation->frequencyCount() != 0)
        return;
    for (const auto& frequency : defaultFrequencies)
        modulation->addStandInFrequency(QLatin1String(frequency.label), frequency.hz);
}

bool WidgetCalibration::confirm(const QString& title, const QString& question)
{
    DialogYesNo dialog(question, this);
    dialog.setFixedWidth(questionWidth);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

void WidgetCalibration::offerToStopWaiting()
{
    // The delay shown is the timer's interval in whole seconds, so 60000 ms gives "60 s". The
    // progress dialog is the parent, so the question opens over it.
    DialogYesNo dialog(QStringLiteral("The camera has not answered for %1 s. Stop waiting? The camera's "
                                      "state is then unknown: it may still be calibrating.")
                           .arg(stopOffer.interval() / 1000),
                       progress);
    dialog.setFixedWidth(questionWidth);
    dialog.setWindowTitle(QStringLiteral("No reply"));
    if (dialog.exec() != QDialog::Accepted) {
        // Asked again after the same time.
        stopOffer.start();
        return;
    }
    // A reply that came while the question was open has ended the calibration already.
    stoppedWaiting = true;
    calibration.stopWaiting();
}

QString WidgetCalibration::withStateNote(const QString& text) const
{
    return stoppedWaiting ? text + QStringLiteral("\nStopped waiting for the camera: its state is unknown.")
                          : text;
}

void WidgetCalibration::startBusy()
{
    // Cleared for each run, so the state note of a run given up does not reach the next run's
    // result.
    stoppedWaiting = false;
    // A range of 0 to 0: no percentage is known while the camera works.
    progress->setMinimum(0);
    progress->setMaximum(0);
    progress->setValue(0);
}

void WidgetCalibration::showResult(bool success, const QString& title, const QString& successText,
                                   const QString& failureText)
{
    // Stopped first, so no stop offer can open over the result once the reply has come.
    stopOffer.stop();
    progress->close();
    DialogOK dialog(success ? DialogOK::Success : DialogOK::Failure, success ? successText : failureText,
                    this);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    dialog.exec();
}

// DRNU calibration

void WidgetCalibration::on_tbDRNUCalibration_clicked()
{
    if (!confirm(QStringLiteral("DRNU Calibration"), QStringLiteral("Do you want calibrate DRNU?")))
        return;
    startBusy();
    // The calibration starts only once live video has paused; doCalibrateDRNU drops this
    // connection as its first step.
    connect(&controller, &Controller::videoPaused, this, &WidgetCalibration::doCalibrateDRNU);
    controller.requestPause();
}

void WidgetCalibration::doCalibrateDRNU()
{
    disconnect(&controller, &Controller::videoPaused, this, &WidgetCalibration::doCalibrateDRNU);
    // UniqueConnection keeps a single connection even when an earlier run's done signal never came
    // and left it in place.
    connect(&calibration, &ControllerCalibration::calibrateDRNUDone, this,
            &WidgetCalibration::onCalibrateDRNUDone, Qt::UniqueConnection);
    calibration.startCalibrateDRNU();
    progress->show();
    stopOffer.start();
}

void WidgetCalibration::onCalibrateDRNUDone(bool success)
{
    disconnect(&calibration, &ControllerCalibration::calibrateDRNUDone, this,
               &WidgetCalibration::onCalibrateDRNUDone);
    // Only the failure text can carry the note on the camera's unknown state.
    showResult(success, QString(), QStringLiteral("DRNU calibration successfully completed."),
               withStateNote(QStringLiteral("DRNU calibration failed.")));
}

// Bad-pixel search

void WidgetCalibration::on_tbSearchBadPixels_clicked()
{
    if (!confirm(QStringLiteral("Search Bad Pixels"), QStringLiteral("Do you want to search bad pixels?")))
        return;
    startBusy();
    connect(&calibration, &ControllerCalibration::searchBadPixelsDone, this,
            &WidgetCalibration::onSearchBadPixelsDone, Qt::UniqueConnection);
    // Unlike the DRNU run, the done connection is made before the pause, so the pause step only
    // has to start the search.
    connect(&controller, &Controller::videoPaused, this, &WidgetCalibration::doSearchBadPixels);
    controller.requestPause();
}

void WidgetCalibration::doSearchBadPixels()
{
    disconnect(&controller, &Controller::videoPaused, this, &WidgetCalibration::doSearchBadPixels);
    calibration.startSearchBadPixels();
    progress->show();
    stopOffer.start();
}

void WidgetCalibration::onSearchBadPixelsDone(bool success)
{
    disconnect(&calibration, &ControllerCalibration::searchBadPixelsDone, this,
               &WidgetCalibration::onSearchBadPixelsDone);
    // Titled Success or Error here, while the DRNU result keeps the dialog's own title.
    showResult(success, success ? QStringLiteral("Success") : QStringLiteral("Error"),
               QStringLiteral("Searching bad pixels successfully completed."),
               withStateNote(QStringLiteral("Searching bad pixels failed.")));
}

// Field of view

void WidgetCalibration::on_sbFOV_valueChanged(int arg1)
{
    // The check ends the loop with fovChanged: a value set from the hub equals the stored one, so
    // it is not written back.
    if (arg1 != settings->calibration()->fov())
        settings->calibration()->setFov(arg1);
}

void WidgetCalibration::fovChanged(int value)
{
    ui->sbFOV->setValue(value);
}
