#include "app/ControllerCameraReturn.h"

#include "acquisition/ControllerPicture.h"
#include "app/StartupManager.h"
#include "app/Trace.h"
#include "link/ZelTcp.h"
#include "settings/Settings.h"
#include "settings/SettingsManager.h"

ControllerCameraReturn::ControllerCameraReturn(Settings* settings, ZelTcp* tcp, StartupManager* startup,
                                               SettingsManager* manager, QObject* parent)
    : QObject(parent), settings(settings), tcp(tcp), startup(startup), manager(manager), pause(settings, tcp)
{
}

ControllerCameraReturn::~ControllerCameraReturn()
{
    ZTRACE() << "***ControllerCameraReturn destroyed";
}

void ControllerCameraReturn::exchangeEnded(bool answered)
{
    if (checking)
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
    // Without an identified camera there is no configuration to send (an offline start).
    if (!settings->isChipSupported() || !startup || !manager)
        return;
    ZTRACE() << "camera answering again: identifying it";
    // The loop stops at once, so that the reply taken with the camera's own values is not
    // shown; the check runs from the event loop, outside the exchange that is ending.
    connect(&pause, &Controller::videoPaused, this, &ControllerCameraReturn::checkCamera,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    pause.requestPause();
}

void ControllerCameraReturn::checkCamera()
{
    disconnect(&pause, &Controller::videoPaused, this, &ControllerCameraReturn::checkCamera);
    checking = true;
    const bool wasRunning = settings->running();
    // Video stops as "Stop" stops it (the camera is told "stopVideo"), so that no settings
    // command of the configuration restarts it half-way.
    if (wasRunning)
        settings->requestStop();

    StartupManager::Identity identity;
    if (!startup->identify(&identity)) {
        // Gone again: the next answer tries once more.
        ZTRACE() << "camera not identified, waiting for it";
        m_lost = true;
        checking = false;
        if (wasRunning)
            emit videoResumeWanted();
        return;
    }
    const QString changed = difference(identity.frequenciesKHz, identity.version, identity.chipType);
    if (!changed.isEmpty()) {
        ZTRACE() << "another camera answers:" << changed;
        checking = false;
        emit cameraReturned(QStringLiteral("another camera answers (") + changed +
                            QStringLiteral("): video stopped, settings not sent"));
        return;
    }
    ZTRACE() << "camera restarted: sending the configuration again";
    QElapsedTimer sending;
    sending.start();
    const bool sent = manager->sendAgain();
    ZTRACE() << "configuration sent again in" << sending.elapsed() << "ms";
    checking = false;
    emit cameraReturned(sent ? QStringLiteral("camera restarted: settings sent again")
                             : QStringLiteral("camera restarted: settings could not be sent again"));
    if (wasRunning)
        emit videoResumeWanted();
}

QString ControllerCameraReturn::difference(const QVector<qint32>& frequenciesKHz, qint16 version,
                                           qint16 chipType) const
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
