#include "app/ControllerCameraReturn.h"

#include "acquisition/ControllerPicture.h"
#include "app/Trace.h"
#include "link/Commands.h"
#include "link/Replies.h"
#include "link/ZelTcp.h"
#include "settings/Settings.h"

#include <QTimer>

ControllerCameraReturn::ControllerCameraReturn(Settings* settings, ZelTcp* tcp, QObject* parent)
    : QObject(parent), settings(settings), tcp(tcp), pause(settings, tcp)
{
}

ControllerCameraReturn::~ControllerCameraReturn()
{
    ZTRACE() << "***ControllerCameraReturn destroyed";
}

void ControllerCameraReturn::exchangeEnded(bool answered)
{
    // The check's own exchanges are not watched.
    if (checking())
        return;
    if (!answered) {
        if (!failingSince.isValid())
            failingSince.start();
        // One late frame is no loss; exchanges failing for longer than a frame may take, or a
        // refused connection, are.
        if (!m_lost && (tcp->connectionRefused() ||
                        failingSince.elapsed() >= ControllerPicture::pictureTimeout(settings))) {
            m_lost = true;
            ZTRACE() << "connection to the camera lost";
        }
        return;
    }
    failingSince.invalidate();
    if (!m_lost)
        return;
    m_lost = false;
    // Without an identified camera there are no settings to send (an offline start).
    if (!settings->isChipSupported())
        return;
    ZTRACE() << "camera answering again: identifying it";
    step = Step::Version;
    // The loop stops at once, so that no frame taken with the camera's own values is shown,
    // and the panels stay read-only until the settings are out.
    pause.lockFields();
    connect(&pause, &Controller::videoPaused, this, &ControllerCameraReturn::begin,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    pause.requestPause();
}

void ControllerCameraReturn::begin()
{
    disconnect(&pause, &Controller::videoPaused, this, &ControllerCameraReturn::begin);
    wasRunning = settings->running();
    startExchange();
}

void ControllerCameraReturn::startExchange()
{
    namespace T = Commands::Timeout;
    QString text;
    int timeout = T::settings;
    switch (step) {
    case Step::Version:
        text = Commands::version();
        break;
    case Step::SelectChipTypeRegister:
        text = Commands::selectChipTypeRegister();
        break;
    case Step::ChipType:
        text = Commands::readChipType();
        break;
    case Step::Frequencies:
        text = Commands::getModulationFrequencies();
        break;
    case Step::Setting:
        text = commands.at(next).text;
        timeout = commands.at(next).timeout;
        break;
    case Step::StartVideo:
        text = Commands::startVideo();
        timeout = T::startVideo;
        break;
    case Step::Idle:
        return;
    }
    tcp->setCommand(text);
    connect(tcp, &ZelTcp::finishedData, this, &ControllerCameraReturn::replied, Qt::UniqueConnection);
    connect(tcp, &ZelTcp::failed, this, &ControllerCameraReturn::exchangeFailed, Qt::UniqueConnection);
    tcp->startCommand(timeout, true);
}

void ControllerCameraReturn::endExchange()
{
    disconnect(tcp, &ZelTcp::finishedData, this, &ControllerCameraReturn::replied);
    disconnect(tcp, &ZelTcp::failed, this, &ControllerCameraReturn::exchangeFailed);
}

void ControllerCameraReturn::replied(QByteArray& reply)
{
    endExchange();
    switch (step) {
    case Step::Version:
        version = tcp->responseInt16();
        break;
    case Step::ChipType:
        chipType = tcp->responseInt16();
        break;
    case Step::Frequencies:
        frequenciesKHz = Replies::modulationFrequencies(reply);
        break;
    default:
        break;
    }
    // Identification values need their two bytes; a shorter reply is a camera not ready yet.
    if ((step == Step::Version || step == Step::ChipType) && reply.size() < 2) {
        exchangeFailed();
        return;
    }
    QTimer::singleShot(0, this, &ControllerCameraReturn::advance);
}

void ControllerCameraReturn::exchangeFailed()
{
    endExchange();
    // Gone again: video goes on as before, and the next answer starts the check afresh.
    ZTRACE() << "camera stopped answering while being checked";
    m_lost = true;
    resumeVideo();
}

void ControllerCameraReturn::advance()
{
    switch (step) {
    case Step::Version:
        step = Step::SelectChipTypeRegister;
        break;
    case Step::SelectChipTypeRegister:
        step = Step::ChipType;
        break;
    case Step::ChipType:
        step = Step::Frequencies;
        break;
    case Step::Frequencies: {
        const QString changed = difference();
        if (!changed.isEmpty()) {
            ZTRACE() << "another camera answers:" << changed;
            stopVideo(QStringLiteral("another camera answers (") + changed +
                      QStringLiteral("): video stopped, settings not sent"));
            return;
        }
        ZTRACE() << "camera restarted: sending the settings again";
        commands = CameraSettingsCommands::forCamera(*settings);
        next = 0;
        step = commands.isEmpty() ? Step::StartVideo : Step::Setting;
        break;
    }
    case Step::Setting:
        if (++next < commands.size())
            break;
        ZTRACE() << "settings sent again:" << commands.size() << "commands";
        emit cameraReturned(QStringLiteral("camera restarted: settings sent again"));
        // A camera that restarted is out of video mode; with temperature polling it is never
        // switched to it.
        if (!wasRunning || settings->temperaturePolling()) {
            resumeVideo();
            return;
        }
        step = Step::StartVideo;
        break;
    case Step::StartVideo:
        resumeVideo();
        return;
    case Step::Idle:
        return;
    }
    startExchange();
}

QString ControllerCameraReturn::difference() const
{
    if (static_cast<quint16>(version) != settings->serverVersion())
        return QStringLiteral("server version %1 instead of %2")
            .arg(static_cast<quint16>(version))
            .arg(settings->serverVersion());
    if (chipType != settings->chipType())
        return QStringLiteral("chip type %1 instead of %2").arg(chipType).arg(settings->chipType());
    // A camera that lists no frequencies was run with the standard ones at start-up too.
    if (frequenciesKHz.isEmpty())
        return QString();
    const SettingsModulation* modulation = settings->modulation();
    for (int i = 0; i < modulation->frequencyCount(); ++i) {
        const int server = modulation->serverIndex(i);
        if (server < 0 || server >= frequenciesKHz.size() ||
            qint64(frequenciesKHz.at(server)) * 1000 != modulation->frequencyHz(i))
            return QStringLiteral("another frequency list");
    }
    return QString();
}

void ControllerCameraReturn::resumeVideo()
{
    step = Step::Idle;
    // Restarts the loop when it ran, unlocks the panels.
    pause.resume();
}

void ControllerCameraReturn::stopVideo(const QString& note)
{
    step = Step::Idle;
    if (settings->running())
        settings->stopAcquisition();
    pause.endPaused();
    emit cameraReturned(note);
}
