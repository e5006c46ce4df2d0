/*
 * Drives the command console page. A typed line is either handled here (calibration page on or
 * off, TOF and FLIM switches) or sent through ControllerCommands, whose answer or long-operation
 * signals come back to slots that show the result. on_pbExecuteCommand_clicked locks the send
 * button and connects the result slots; disconnectResponse and releaseSendButton undo both when an
 * answer or a long result arrives. The connection test, register dump and chip-info request each
 * connect a slot for one reply and drop it when the reply comes. The bad-pixel search ends by
 * saving the configuration, stopping acquisition and restarting the program.
 */
#include "service/WidgetCommands.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "link/Commands.h"
#include "link/ZelTcp.h"
#include "measurement/InfoDRNUCurve.h"
#include "service/DialogSystemInfo.h"
#include "settings/Settings.h"
#include "ui_WidgetCommands.h"
#include "widgets/DialogOK.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// How long the reply field keeps the yellow highlight before changeColor turns it white again.
constexpr int highlightMs = 50;
const char* const highlighted = "background-color:rgb(255,255,106);";
const char* const plain = "background-color:rgb(255,255,255);";
} // namespace

WidgetCommands::WidgetCommands(ApplicationContext* context, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetCommands)
    , settings(context->settings())
    , tcp(context->tcp())
    , commands(context)
    , labeler(settings)
    , controller(settings, tcp)
    , systemInfo(new DialogSystemInfo(settings))
    , drnuCurve(new InfoDRNUCurve())
{
    ui->setupUi(this);
    // Enter in the command line goes through the button's click, so the signal block on the button
    // also stops Enter.
    connect(ui->leCommand, &QLineEdit::returnPressed, ui->pbExecuteCommand, &QToolButton::click);
    connect(&commands, &ControllerCommands::commandInProgress, this, [this](const QString& text) {
        ui->leResponse->setText(text + QStringLiteral(" in progress..."));
        // The stop button is shown only while a command is pending; releaseSendButton hides it
        // again.
        ui->pbStopWaiting->show();
    });
    connect(ui->pbStopWaiting, &QToolButton::clicked, &commands, &ControllerCommands::stopWaiting);
    ui->pbStopWaiting->hide();
    connect(&commands, &ControllerCommands::calibrationMarathonInProgress, this,
            &WidgetCommands::onCalibrationMarathonInProgress);
    connect(&commands, &ControllerCommands::searchBadPixelsInProgress, this,
            &WidgetCommands::onSearchBadPixelsInProgress);
    connect(&commands, &ControllerCommands::calibrateDRNUInProgress, this,
            &WidgetCommands::onCalibrateDRNUInProgress);
    // Every stop of acquisition (the main window's close included) tells the camera to stop.
    connect(settings, &Settings::startedVideo, &commands, &ControllerCommands::startVideo);
    connect(settings, &Settings::stopped, &commands, &ControllerCommands::stopVideo);
}

WidgetCommands::~WidgetCommands()
{
    ZTRACE() << "-----WidgetCommands destroying";
    delete drnuCurve;
    delete systemInfo;
    delete ui;
    ZTRACE() << "-----WidgetCommands destroyed";
}

void WidgetCommands::readSpeedOfLight()
{
    // The console's query as typed, without its transaction's resume: that resume would
    // unlock (and re-announce) the panels before they are set up. The offset re-read on
    // resume ends off, as after the typed query.
    settings->setReadOffsetOnResume(false);
    tcp->setCommand(Commands::getSpeedOfLight());
    // At least eight bytes are needed for the double read below; a failed send, no answer or a
    // shorter reply leaves the hub's value.
    if (!tcp->sendCommand(Commands::Timeout::slow) || !tcp->answered() || tcp->response().size() < 8)
        return;
    const double value = tcp->responseDouble();
    // A NaN, infinite, zero or negative value is only traced and never stored.
    if (std::isfinite(value) && value > 0.0)
        settings->setSpeedOfLight(value);
    else
        ZTRACE() << "getSpeedOfLight: unusable reply" << value;
}

// Typed commands

void WidgetCommands::on_pbExecuteCommand_clicked()
{
    // Blocked and disabled until releaseSendButton, so a second command cannot be sent while one
    // is pending.
    ui->pbExecuteCommand->blockSignals(true);
    ui->pbExecuteCommand->setEnabled(false);
    // UniqueConnection: a repeated command does not connect the same slot twice, which would run
    // it twice per answer.
    connect(&commands, &ControllerCommands::answerReceived, this, &WidgetCommands::updateResponse,
            Qt::UniqueConnection);
    connect(&commands, &ControllerCommands::calibrationMarathonDone, this,
            &WidgetCommands::onCalibrationMarathonDone, Qt::UniqueConnection);
    connect(&commands, &ControllerCommands::searchBadPixelsDone, this, &WidgetCommands::onSearchBadPixelsDone,
            Qt::UniqueConnection);
    connect(&commands, &ControllerCommands::calibrateDRNUDone, this, &WidgetCommands::onCalibrateDRNUDone,
            Qt::UniqueConnection);
    connect(&commands, &ControllerCommands::showDRNU, this, &WidgetCommands::onShowDRNU,
            Qt::UniqueConnection);
    connect(&commands, &ControllerCommands::hideDRNU, this, &WidgetCommands::onHideDRNU,
            Qt::UniqueConnection);

    const QString text = ui->leCommand->text();
    // The substrings are tested in this order, and the first match wins.
    if (text.contains(QLatin1String(Commands::Console::calibrationOn))) {
        requestCalibrationSwitch(true);
    } else if (text.contains(QLatin1String(Commands::Console::calibrationOff))) {
        requestCalibrationSwitch(false);
    } else if (text.contains(QLatin1String(Commands::Console::tof))) {
        emit hideInfoWindows();
        sendModeCommand(text);
    } else if (text.contains(QLatin1String(Commands::Console::flim))) {
        emit hideInfoWindows();
        // FLIM also closes the DRNU curve window, which the TOF branch leaves open.
        drnuCurve->hide();
        sendModeCommand(text);
    } else {
        commands.executeCommand(text);
    }
}

void WidgetCommands::requestCalibrationSwitch(bool on)
{
    connect(&controller, &Controller::videoPaused, this,
            on ? qOverload<>(&WidgetCommands::enableCalibration) : &WidgetCommands::disableCalibration);
    controller.requestPause();
}

void WidgetCommands::enableCalibration()
{
    // One-shot: dropped before acting, so a later videoPaused does not switch the page again.
    disconnect(&controller, &Controller::videoPaused, this, qOverload<>(&WidgetCommands::enableCalibration));
    emit enableCalibration(true);
    // updateResponse also drops the console's result connections and frees the send button before
    // video resumes.
    updateResponse(QStringLiteral("on"));
    controller.resume();
}

void WidgetCommands::disableCalibration()
{
    disconnect(&controller, &Controller::videoPaused, this, &WidgetCommands::disableCalibration);
    emit enableCalibration(false);
    updateResponse(QStringLiteral("off"));
    controller.resume();
}

void WidgetCommands::sendModeCommand(const QString& text)
{
    // The camera switches between TOF and FLIM operation: video stops, and the start-up runs
    // again for the other sensor mode once the camera has answered. The answer is awaited with
    // the event loop running (the console's time-out is long); without one the camera's
    // operation is unknown, so nothing is reloaded and the console says the operation failed.
    const bool wasRunning = settings->running();
    settings->requestStop();
    // Kept for onModeSwitchAnswered, which shows it as the reply once the camera has answered.
    modeSwitchText = text;
    connect(&commands, &ControllerCommands::answerReceived, this, &WidgetCommands::onModeSwitchAnswered,
            Qt::UniqueConnection);
    commands.executeCommand(ui->leCommand->text());
    if (wasRunning)
        commands.executeCommand(ui->leCommand->text());
}

void WidgetCommands::onModeSwitchAnswered(const QString& answer)
{
    disconnect(&commands, &ControllerCommands::answerReceived, this, &WidgetCommands::onModeSwitchAnswered);
    // A failed answer leaves the mode text unshown and the settings not reloaded.
    if (answer == QLatin1String(Commands::Console::operationFailed))
        return;
    updateResponse(modeSwitchText);
    // After the console's own exchange has ended: the start-up sequence uses the channel.
    QTimer::singleShot(0, this, &WidgetCommands::reloadSettings);
}

void WidgetCommands::disconnectResponse()
{
    // The DRNU show and hide connections are not dropped here, so the curve window still follows
    // later DRNU signals.
    disconnect(&commands, &ControllerCommands::answerReceived, this, &WidgetCommands::updateResponse);
    disconnect(&commands, &ControllerCommands::calibrationMarathonDone, this,
               &WidgetCommands::onCalibrationMarathonDone);
    disconnect(&commands, &ControllerCommands::searchBadPixelsDone, this,
               &WidgetCommands::onSearchBadPixelsDone);
    disconnect(&commands, &ControllerCommands::calibrateDRNUDone, this, &WidgetCommands::onCalibrateDRNUDone);
}

void WidgetCommands::releaseSendButton()
{
    ui->pbStopWaiting->hide();
    ui->pbExecuteCommand->setEnabled(true);
    ui->pbExecuteCommand->blockSignals(false);
    // Deferred, so the new reply stays yellow for highlightMs before turning white.
    QTimer::singleShot(highlightMs, this, &WidgetCommands::changeColor);
}

void WidgetCommands::updateResponse(QString response)
{
    disconnectResponse();
    ui->leResponse->setStyleSheet(QLatin1String(highlighted));
    ui->leResponse->setText(response);
    releaseSendButton();
}

void WidgetCommands::changeColor()
{
    ui->leResponse->setStyleSheet(QLatin1String(plain));
}

// Long camera operations typed into the console

void WidgetCommands::onCalibrationMarathonInProgress()
{
    ui->leResponse->setText(QStringLiteral("factoryCalibration in progress..."));
}

void WidgetCommands::onSearchBadPixelsInProgress()
{
    ui->leResponse->setText(QStringLiteral("searchBadPixels in progress..."));
}

void WidgetCommands::onCalibrateDRNUInProgress()
{
    ui->leResponse->setText(QStringLiteral("calibrateDRNU in progress..."));
}

int WidgetCommands::longStatus(bool exchanged) const
{
    // No status (a close without a reply) is a failure, not status 0.
    return exchanged && tcp->response().size() >= 2 ? tcp->responseInt16() : 1;
}

void WidgetCommands::showLongResult(const QString& text)
{
    disconnectResponse();
    ui->leResponse->setText(text);
    releaseSendButton();
}

void WidgetCommands::onCalibrationMarathonDone(bool successful)
{
    // Example: a failed exchange gives status 1 and the plain failure text; the stored-files text
    // needs the camera's own -1.
    const int status = longStatus(successful);
    showLongResult(status == 0    ? QStringLiteral("calibrationMarathon successful")
                   : status == -1 ? QStringLiteral("calibrationMarathon failed: Files could not be stored.")
                                  : QStringLiteral("calibrationMarathon failed"));
}

void WidgetCommands::onCalibrateDRNUDone(bool successful)
{
    const int status = longStatus(successful);
    showLongResult(status == 0    ? QStringLiteral("calibrateDRNUsuccessful")
                   : status == -1 ? QStringLiteral("calibrateDRNU failed: Files could not be stored.")
                                  : QStringLiteral("calibrateDRNU failed"));
}

void WidgetCommands::onSearchBadPixelsDone(bool successful)
{
    // Only the result connections are dropped: the send button stays locked because the program is
    // about to restart, and only a failed restart frees it.
    disconnectResponse();
    const int status = longStatus(successful);
    DialogOK dialog(
        DialogOK::Important,
        status == 0    ? QStringLiteral("searchBadPixels successful. The application will be restarted.")
        : status == -1 ? QStringLiteral("searchBadPixels failed: Files could not be stored. The "
                                        "application will be restarted.")
                       : QStringLiteral("searchBadPixels failed. The application will be restarted."),
        this);
    // Status 0 titles the dialog Success; -1 and any other status give Error.
    dialog.setWindowTitle(status == 0 ? QStringLiteral("Success") : QStringLiteral("Error"));
    dialog.exec();

    // The program quits without the main window's close: the user's configuration is saved
    // here, and the camera told to stop, before the new process starts.
    emit saveConfigApp();
    // Also emits stopped, which the constructor routes to ControllerCommands::stopVideo.
    settings->stopAcquisition();
    // On a failed restart the page stays open and reports the failure in the reply field.
    if (!restart.restart(QCoreApplication::arguments()))
        showLongResult(QStringLiteral("restart failed"));
}

// DRNU window

void WidgetCommands::onShowDRNU(int16_t* val)
{
    // The table is drawn against the labeler's current range in millimetres.
    drnuCurve->setTable(val, labeler.updateRangeMm());
    drnuCurve->show();
}

void WidgetCommands::onHideDRNU()
{
    drnuCurve->hide();
}

// Connection test, register dump, system information

void WidgetCommands::on_pbTestConnection_clicked()
{
    // Both outcomes are connected, and endConnectionTest drops both whichever arrives, so a stray
    // success or failure later shows no dialog.
    connect(&commands, &ControllerCommands::success, this, &WidgetCommands::successful, Qt::UniqueConnection);
    connect(&commands, &ControllerCommands::failed, this, &WidgetCommands::failed, Qt::UniqueConnection);
    commands.requestConnectionCheck();
}

void WidgetCommands::successful(QString version)
{
    endConnectionTest(DialogOK::Success, version);
}

void WidgetCommands::failed()
{
    endConnectionTest(DialogOK::Failure, QStringLiteral("connection failed"));
}

void WidgetCommands::endConnectionTest(int kind, const QString& text)
{
    disconnect(&commands, &ControllerCommands::success, this, &WidgetCommands::successful);
    disconnect(&commands, &ControllerCommands::failed, this, &WidgetCommands::failed);
    // Modal: returns only after the user closes the result dialog.
    DialogOK(kind, text, this).exec();
}

void WidgetCommands::on_pbDumpAllRegisters_clicked()
{
    connect(&commands, &ControllerCommands::dumpReceived, this, &WidgetCommands::updateDump,
            Qt::UniqueConnection);
    commands.requestRegisterDump();
}

void WidgetCommands::updateDump(QVector<QString> registerValues)
{
    disconnect(&commands, &ControllerCommands::dumpReceived, this, &WidgetCommands::updateDump);
    // Cleared first, so a new dump replaces the old one rather than adding to it.
    ui->peRegisterDump->clear();
    for (const QString& line : registerValues)
        ui->peRegisterDump->appendPlainText(line);
    // Register 0x00 first in view.
    ui->peRegisterDump->moveCursor(QTextCursor::Start);
}

void WidgetCommands::on_pbSystemInfo_clicked()
{
    // Connected for each request and dropped in showSystemInfo when the reply comes.
    connect(&commands, &ControllerCommands::chipInfoReceived, this, &WidgetCommands::showSystemInfo,
            Qt::UniqueConnection);
    commands.requestChipInfo();
}

void WidgetCommands::showSystemInfo(QVector<uint16_t> information)
{
    disconnect(&commands, &ControllerCommands::chipInfoReceived, this, &WidgetCommands::showSystemInfo);
    // No reply: the buffer holds an earlier exchange, which is no chip identification.
    if (information.isEmpty()) {
        DialogOK(DialogOK::Failure, QStringLiteral("connection failed"), this).exec();
        return;
    }
    // The dialog has no parent widget and is deleted in the destructor; show() leaves it open
    // beside the page.
    systemInfo->setInformation(information);
    systemInfo->show();
}
