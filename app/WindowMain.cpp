#include "app/WindowMain.h"

#include "app/ApplicationContext.h"
#include "app/ConfigurationChoice.h"
#include "app/ControllerCameraReturn.h"
#include "app/MakerWebSite.h"
#include "app/MessageAutoCloser.h"
#include "app/RecordingSettings.h"
#include "app/ReplayProcess.h"
#include "app/StartupManager.h"
#include "app/Trace.h"
#include "app/WidgetView.h"
#include "config/ControllerReplay.h"
#include "link/Commands.h"
#include "link/ZelTcp.h"
#include "recording/WidgetLog.h"
#include "recording/WidgetLogging.h"
#include "service/WidgetCalibration.h"
#include "service/WidgetCommands.h"
#include "settings/LastConfigurationFile.h"
#include "settings/WidgetSaveLoad.h"
#include "ui_WindowMain.h"
#include "views/WindowDemo.h"
#include "widgets/DialogOK.h"
#include "widgets/FrameOnScreen.h"
#include "widgets/PlaybackBar.h"
#include "widgets/WidgetConnectionState.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QShowEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

namespace {
struct StatusText
{
    const char* text;
    const char* style;
};

constexpr const char* red = "background-color: rgb(228, 10, 21);";
constexpr const char* teal = "background-color: rgb(6, 143, 133);";
constexpr const char* orange = "background-color: rgb(255, 100, 0);";

// By correction status, grayscale (0-4) then distance (5-9).
constexpr StatusText statusTexts[] = {
    {"DSNU / PRNU correction not available", red},
    {"DSNU & PRNU corrected", teal},
    {"DSNU & PRNU not corrected", orange},
    {"PRNU not corrected", orange},
    {"DSNU not corrected", orange},
    {"DRNU & Temperature correction not available", red},
    {"DRNU & Temperature corrected", teal},
    {"DRNU & Temperature not corrected", orange},
    {"Temperature not corrected", orange},
    {"DRNU not corrected", orange},
};

// The calibration type with which corrections need ABS switched off; every other
// calibrated type needs it on.
constexpr int calibrationWithoutAbs = 21;

// View modes a replay cannot serve (TOF HDR needs frames of two integration times) show
// the distance instead.
constexpr int hdrViewMode = 9;
constexpr int distanceViewMode = 1;
} // namespace

WindowMain::WindowMain(ApplicationContext* context, StartupManager* startupManager, QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::WindowMain)
    , settings(context->settings())
    , tcp(context->tcp())
    , manager(context->settings())
    , startupManager(startupManager)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Kestrane TOF Imager"));
    setContextMenuPolicy(Qt::NoContextMenu);
    new FrameOnScreen(this);
    // Offered only once the command console unlocks calibration.
    ui->actionCalibration->setVisible(false);
    ui->actionCalibration->setEnabled(false);

    view = new WidgetView(context, this);
    commands = new WidgetCommands(context, this);
    log = new WidgetLog(context, this);
    calibration = new WidgetCalibration(context, this);
    saveLoad = new WidgetSaveLoad(settings, tcp, &manager, this);
    const struct
    {
        QWidget* page;
        const char* name;
    } pages[] = {{view, "view"},
                 {commands, "commands"},
                 {log, "log"},
                 {calibration, "calibration"},
                 {saveLoad, "save/load"}};
    for (const auto& page : pages) {
        page.page->setObjectName(QLatin1String(page.name));
        ui->stackedView->addWidget(page.page);
    }
    // The View button is lit exactly while the view panel is shown, whatever was clicked.
    connect(ui->stackedView, &QStackedWidget::currentChanged, this,
            [this](int index) { ui->actionView->setChecked(index == PageView); });
    ui->actionView->setChecked(ui->stackedView->currentIndex() == PageView);

    // Always visible, whatever the page and the chip.
    m_connectionState = new WidgetConnectionState(this);
    statusBar()->addPermanentWidget(m_connectionState, 1);
    connect(tcp, &ZelTcp::exchangeEnded, m_connectionState, &WidgetConnectionState::exchangeEnded);
    connect(settings, &Settings::frameReceived, m_connectionState, &WidgetConnectionState::frameReceived);
    // A camera that restarted is sent the panels' settings again before video resumes.
    cameraReturn = new ControllerCameraReturn(settings, tcp, this);
    connect(tcp, &ZelTcp::exchangeEnded, cameraReturn, &ControllerCameraReturn::exchangeEnded);
    connect(cameraReturn, &ControllerCameraReturn::cameraReturned, m_connectionState,
            &WidgetConnectionState::cameraReturned);

    connect(settings->settings3D(), &Settings3D::calibrationTypeChanged, this, &WindowMain::updateStatus);
    connect(calibration, &WidgetCalibration::saveConfigApp, this, &WindowMain::saveConfiguration);
    connect(commands, qOverload<bool>(&WidgetCommands::enableCalibration), this,
            &WindowMain::enableCalibration);
    connect(commands, &WidgetCommands::saveConfigApp, this, &WindowMain::saveConfiguration);
    connect(commands, &WidgetCommands::reloadSettings, this, &WindowMain::reloadSettings);
    connect(commands, &WidgetCommands::hideInfoWindows, view, &WidgetView::hideInfoWindows);
    connect(view, &WidgetView::disableLogCM, log, &WidgetLog::disableCM);
    connect(this, &WindowMain::showLogDialog, view, &WidgetView::showLogDialog);
    // The capture panel's button stops a run that records in rounds.
    connect(log, &WidgetLog::runStarted, view->capturePanel(),
            [this] { view->capturePanel()->setRunActive(true); });
    connect(log, &WidgetLog::runFinished, view->capturePanel(),
            [this] { view->capturePanel()->setRunActive(false); });
    connect(view, &WidgetView::enableMainWindowLogIcon, this, &WindowMain::enableLogIcon);

    // A lost settings command: the hub holds a value the camera may not have.
    lCommandFailed = new QLabel(ui->wStatus);
    lCommandFailed->setObjectName(QStringLiteral("lCommandFailed"));
    lCommandFailed->setStyleSheet(
        QStringLiteral("color: white; background-color: rgb(228, 10, 21); padding: 2px;"));
    lCommandFailed->hide();
    ui->wStatus->layout()->addWidget(lCommandFailed);
    commandFailedExpiry = new QTimer(this);
    commandFailedExpiry->setSingleShot(true);
    commandFailedExpiry->setInterval(kCommandFailedShownMs);
    connect(commandFailedExpiry, &QTimer::timeout, lCommandFailed, [this] {
        lCommandFailed->clear();
        lCommandFailed->hide();
    });
    connect(settings, &Settings::commandFailed, this, &WindowMain::showCommandFailed);
    connect(settings, &Settings::notRead, this, [this](const QString& what) {
        m_connectionState->settingNotSent(QStringLiteral("not read from the camera: ") + what);
    });

    m_replayController = new ControllerReplay(context);
    m_replayController->setParent(this);
    auto* openRecordingAction = new QAction(QIcon(QStringLiteral(":/icons/images/icons/videoStart.png")),
                                            QStringLiteral("Open recording..."), this);
    openRecordingAction->setObjectName(QStringLiteral("actionOpenRecording"));
    openRecordingAction->setToolTip(QStringLiteral("Open a raw recording (.idx) and play it back"));
    ui->mainToolBar->addAction(openRecordingAction);
    connect(openRecordingAction, &QAction::triggered, this, &WindowMain::chooseRecording);
}

void WindowMain::showCommandFailed(const QString& command)
{
    lCommandFailed->setText(QStringLiteral("Setting not applied, the camera did not answer: ") + command);
    lCommandFailed->show();
    commandFailedExpiry->start();
}

QString WindowMain::commandFailedText() const
{
    return lCommandFailed->text();
}

WindowMain::~WindowMain()
{
    ZTRACE() << "-----WindowMain destroying";
    delete ui;
    ZTRACE() << "-----WindowMain destroyed";
}

void WindowMain::initialize(bool loadDefault)
{
    const int chipType = settings->chipType();
    setUpForChip(chipType);
    loadConfiguration(chipType, loadDefault);
    // The filter fields that follow the Kalman K in the file reach the panel only now.
    view->updateControls();

    SettingsROI* roi = settings->roi();
    roi->setChipType(chipType);
    view->refreshRoiViews();
    // The pixel scope starts on the centre row of the sensor.
    const int centreRow = roi->sensorHeight() / 2 - 1;
    settings->pixelScope()->setY1(centreRow);
    settings->pixelScope()->setY2(centreRow);

    applyWindowGeometry();
    readAutomaticOffset();

    enableCalibration(settings->enabledCalibration());
    commands->readSpeedOfLight();

    if (loadDefault && m_offerPreConfiguration) {
        on_actionSaveLoad_triggered();
        saveLoad->on_tbLoad_clicked();
        on_actionView_triggered();
    }

    applyCorrectionLock();
    // Guesses in place of what the camera did not tell: the indicator says which.
    const QStringList unread = startupManager->unreadAtStart();
    if (!unread.isEmpty())
        m_connectionState->settingNotSent(QStringLiteral("not read from the camera: ") +
                                          unread.join(QStringLiteral(", ")));
}

void WindowMain::setUpForChip(int chipType)
{
    if (settings->flim()->flimChip()) {
        // FLIM chips measure gate timing: no automatic offset on resume, no DRNU calibration
        // page and no distance-correction status.
        settings->setReadOffsetOnResume(false);
        view->setUpForChip(true);
        log->setUnitControlsHidden(true);
        ui->actionCalibration->setVisible(false);
        ui->lProduct->setText(chipType == 5 ? QStringLiteral("zc220") : QStringLiteral("zc210"));
        ui->wStatus->hide();
    } else if (chipType == 4 || chipType == 2) {
        view->setUpForChip(false);
        log->setUnitControlsHidden(false);
        ui->lProduct->setText(chipType == 4 ? QStringLiteral("zc310") : QStringLiteral("zc320"));
        ui->wStatus->show();
    }
}

void WindowMain::loadConfiguration(int chipType, bool loadDefault)
{
    m_chosenConfiguration = ConfigurationChoice::primary(chipType, loadDefault);
    if (m_chosenConfiguration.isEmpty()) {
        ZTRACE() << "no configuration for chip type" << chipType;
        return;
    }
    const bool lastIsUsable = loadDefault || LastConfigurationFile::isSafeToRead(m_chosenConfiguration);
    if (!lastIsUsable || !manager.loadConfig(m_chosenConfiguration)) {
        // First start on this machine, or a damaged or refused last configuration: the chip's
        // built-in default, as "Load default" loads it, so that the client's settings are the
        // camera's.
        ZTRACE().nospace() << "last configuration not readable, loading the default: "
                           << m_chosenConfiguration;
        loadDefault = true;
        m_chosenConfiguration = ConfigurationChoice::primary(chipType, true);
        manager.loadConfig(m_chosenConfiguration);
    }
    // The low modulation frequencies of the TOF sensors come with a second default.
    const QString second = ConfigurationChoice::secondDefault(chipType);
    const int frequencyIndex = settings->modulation()->frequencyIndex();
    if (loadDefault && !second.isEmpty() && (frequencyIndex == 0 || frequencyIndex == 1))
        manager.loadConfig(second);
}

void WindowMain::applyWindowGeometry()
{
    // A configuration without a stored geometry (or an offline start) keeps the form's, and
    // its place in the screen's top-left corner (frame included) rather than one the window
    // manager chooses: the image window opens beside it.
    if (settings->windPosX() < 0 || settings->windPosY() < 0 || settings->windWidth() <= 0 ||
        settings->windHeight() <= 0) {
        // A FLIM chip's wide form would leave the image window a sliver on a small screen.
        const QRect available = WindowPlacement::availableGeometryAt(pos());
        if (available.isValid())
            resize(WindowPlacement::mainWindowWidth(width(), minimumSizeHint().width(), available.width()),
                   height());
        move(pos());
        return;
    }
    // A file is not trusted to fit the screen: a huge window costs memory and seconds of
    // painting, one whose title bar is off the screen cannot be dragged.
    const QRect stored(settings->windPosX(), settings->windPosY(), settings->windWidth(),
                       settings->windHeight());
    // Before the window manager has framed the window its frame is only guessed; a guess taller
    // than the real title bar would push the window down on every load. An unframed window is
    // kept within the screen by itself, and FrameOnScreen fits it with its real frame once
    // framed.
    const bool framed = isVisible() && frameGeometry() != geometry();
    setGeometry(WindowPlacement::bounded(stored, framed ? WindowPlacement::frameMargins(this) : QMargins(),
                                         WindowPlacement::availableGeometryAt(stored.topLeft())));
}

void WindowMain::readAutomaticOffset()
{
    tcp->setCommand(Commands::getOffset());
    // A camera that does not answer leaves the known offset: an empty reply would read as 0.
    if (tcp->sendCommand(Commands::Timeout::settings) && tcp->answered() && tcp->response().size() >= 2)
        settings->settings3D()->setAutomaticOffset(tcp->responseInt16());
}

void WindowMain::applyCorrectionLock()
{
    const int type = settings->modulation()->calibrationTypeOf(settings->modulation()->frequencyIndex());
    const bool abs = settings->abs()->abs();
    if ((type == calibrationWithoutAbs && abs) || (type != calibrationWithoutAbs && !abs) || type <= 0)
        settings->lockCorrections(true);
}

void WindowMain::on_actionView_triggered()
{
    ui->stackedView->setCurrentIndex(PageView);
    // A click on the lit button would otherwise put its light out while the panel stays.
    ui->actionView->setChecked(true);
}

void WindowMain::on_actionCommand_triggered()
{
    ui->stackedView->setCurrentIndex(PageCommands);
}

void WindowMain::on_actionLog_triggered()
{
    // The capture panel opens beside the live image; the page stays.
    emit showLogDialog(true);
}

void WindowMain::on_actionCalibration_triggered()
{
    calibration->updateCalibrationList();
    ui->stackedView->setCurrentIndex(PageCalibration);
}

void WindowMain::on_actionSaveLoad_triggered()
{
    settings->stopAcquisition();
    ui->stackedView->setCurrentIndex(PageSaveLoad);
}

void WindowMain::on_tbLogo_clicked()
{
    MakerWebSite::open();
}

void WindowMain::updateStatus(Settings3D::CalibrationType type)
{
    // The strip shows the grayscale corrections in grayscale mode and the distance
    // corrections in every other mode.
    const bool grayscale = settings->modeIndex() == 0;
    const bool shown = grayscale ? (type >= 0 && type <= 4) : (type >= 5 && type <= 9);
    if (!shown)
        return;
    ui->lStatus->setText(QLatin1String(statusTexts[type].text));
    ui->wStatus->setStyleSheet(QLatin1String(statusTexts[type].style));
}

void WindowMain::saveConfiguration()
{
    if (m_recordingOpened) {
        // The settings now are the recording's: the last configuration stays the user's own.
        ZTRACE() << "last configuration not written: a recording was open";
        return;
    }
    const QRect frame = geometry();
    settings->setWindPosX(frame.x());
    settings->setWindPosY(frame.y());
    settings->setWindWidth(frame.width());
    settings->setWindHeight(frame.height());
    const QString path = ConfigurationChoice::lastConfiguration(settings->chipType());
    if (path.isEmpty() || !LastConfigurationFile::prepareForWrite(path))
        return;
    if (!manager.saveConfig(path))
        ZTRACE() << "could not write the last configuration" << path;
}

void WindowMain::enableCalibration(bool state)
{
    ui->actionCalibration->setVisible(state);
    ui->actionCalibration->setEnabled(state);
    settings->setEnabledCalibration(state);
}

void WindowMain::reloadSettings()
{
    // The camera restarted (after a bad-pixel search, for example): identify it again and
    // send it the default configuration.
    startupManager->connectToCamera();
    initialize(true);
    view->refreshCorrectionControls();
}

void WindowMain::enableLogIcon(bool state)
{
    ui->actionLog->setEnabled(state);
}

void WindowMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_startVideoWhenShown && !event->spontaneous()) {
        m_startVideoWhenShown = false;
        // After the first paint, as if the user pressed "Start".
        QTimer::singleShot(0, this, &WindowMain::startVideo);
    }
}

void WindowMain::startVideo()
{
    if (!settings->isChipSupported()) {
        ZTRACE() << "live video not started: no camera identified";
        return;
    }
    ZTRACE() << "live video requested";
    emit videoStartRequested();
}

void WindowMain::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    m_closed = true;
    saveConfiguration();
    // The picture loop ends (the view panel stops asking for frames and stops acquisition,
    // whose stopped() makes the console send "stopVideo" once) ...
    settings->requestStop();
    if (settings->running())
        settings->stopAcquisition();
    // ... and the exchange in flight, if any, gets 500 ms before the channel is closed.
    tcp->closeAfterWait(Commands::Timeout::closeBeforeVideoSwitch);
    closeRecording();
    event->accept();
    QApplication::closeAllWindows();
    QApplication::quit();
}

void WindowMain::chooseRecording()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open recording"), settings->logPath(),
                                     QStringLiteral("Raw recordings (*.idx)"));
    if (!file.isEmpty())
        openRecording(file);
}

bool WindowMain::openRecording(const QString& indexFile, const QString& simulator)
{
    m_recordingError.clear();
    // The frame loop and the channel are quiet before the address changes.
    settings->requestStop();
    if (settings->running())
        settings->stopAcquisition();
    tcp->closeAfterWait(Commands::Timeout::closeBeforeVideoSwitch);
    closeRecording();

    auto* process = new ReplayProcess(this);
    if (!simulator.isEmpty())
        process->setSimulator(simulator);
    QString error;
    bool opened = process->start(indexFile, &error);
    if (opened) {
        // This run only: the start dialog keeps the address it remembers.
        const int chipBefore = settings->chipType();
        settings->socket()->setIp(QStringLiteral("127.0.0.1"));
        settings->socket()->setPort(process->port());
        opened = startupManager->connectToCamera() == StartupManager::Success;
        if (!opened)
            error = QStringLiteral("The replay of %1 does not answer.").arg(indexFile);
        else if (settings->chipType() != chipBefore) {
            // Another chip (or none before, offline): its configuration first, the view mode
            // the user had kept.
            const int viewMode = settings->modeIndex();
            initialize(false);
            view->selectViewMode(viewMode);
        }
    }
    if (!opened) {
        delete process;
        m_recordingError = error;
        ZTRACE() << "recording not opened:" << error;
        if (!MessageAutoCloser::requested()) {
            DialogOK message(DialogOK::Important, error, this);
            message.setWindowTitle(QStringLiteral("Open recording"));
            message.exec();
        }
        return false;
    }
    adoptRecording(process);
    return true;
}

void WindowMain::adoptRecording(ReplayProcess* process)
{
    replay = process;
    replay->setParent(this);
    m_recordingOpened = true;
    connect(replay, &ReplayProcess::ended, this, [this](const QString& reason) {
        lCommandFailed->setText(reason);
        lCommandFailed->show();
        commandFailedExpiry->start();
        closeRecording();
    });
    takeOverRecordedSettings(replay->indexFile());
    if (settings->modeIndex() == hdrViewMode)
        view->selectViewMode(distanceViewMode);

    if (!bar) {
        bar = new PlaybackBar(view->windowDemo()->centralWidget());
        if (auto* grid = qobject_cast<QGridLayout*>(view->windowDemo()->centralWidget()->layout()))
            grid->addWidget(bar, 1, 0);
        connect(bar, &PlaybackBar::pauseRequested, m_replayController, &ControllerReplay::setPaused);
        connect(bar, &PlaybackBar::stepRequested, m_replayController, &ControllerReplay::step);
        connect(bar, &PlaybackBar::seekRequested, m_replayController, &ControllerReplay::seek);
        connect(bar, &PlaybackBar::closeRequested, this, &WindowMain::closeRecording);
        connect(m_replayController, &ControllerReplay::positionChanged, bar, &PlaybackBar::showPosition);
        connect(m_replayController, &ControllerReplay::frameWanted, view,
                &WidgetView::on_pbGetPicture_clicked);
        connect(view, &WidgetView::pictureShown, m_replayController, &ControllerReplay::frameShown);
    }
    bar->show();
    m_replayController->setActive(true);
    if (!m_replayController->setIndexFile(replay->indexFile()))
        ZTRACE() << "replay: the index" << replay->indexFile() << "is not read; frame names only when asked";
    m_replayController->refresh();
    if (settings->running())
        return;
    if (isVisible())
        view->on_pbGetVideo_clicked();
    else
        // As "--start-video" does: pressed once the window is up.
        m_startVideoWhenShown = true;
}

void WindowMain::takeOverRecordedSettings(const QString& indexFile)
{
    RecordingSettings recorded;
    QString error;
    if (!RecordingSettings::read(indexFile, &recorded, &error)) {
        ZTRACE() << "recorded settings not taken over:" << error;
        return;
    }
    // The client's own configuration with the recorded values in it, loaded as a file is:
    // every changed value reaches its panel and, through its controller, the replay.
    QTemporaryDir folder;
    const QString current = folder.filePath(QStringLiteral("current.xml"));
    const QString recording = folder.filePath(QStringLiteral("recording.xml"));
    QFile in(current);
    if (!folder.isValid() || !manager.saveConfig(current) || !in.open(QIODevice::ReadOnly)) {
        ZTRACE() << "recorded settings not taken over: no temporary configuration";
        return;
    }
    QFile out(recording);
    const QByteArray applied = recorded.applyTo(in.readAll(), settings->modulation()->frequenciesHz());
    if (!out.open(QIODevice::WriteOnly) || out.write(applied) != applied.size() || !out.flush()) {
        ZTRACE() << "recorded settings not taken over: cannot write" << recording;
        return;
    }
    out.close();
    manager.loadConfig(recording);
    view->updateControls();
    settings->roi()->setChipType(settings->chipType());
    view->refreshRoiViews();
    readAutomaticOffset();
    applyCorrectionLock();
}

void WindowMain::closeRecording()
{
    if (!replay)
        return;
    m_replayController->setActive(false);
    settings->requestStop();
    if (settings->running())
        settings->stopAcquisition();
    tcp->closeAfterWait(Commands::Timeout::closeBeforeVideoSwitch);
    replay->stop();
    replay->deleteLater();
    replay = nullptr;
    if (bar)
        bar->hide();
}
