/*
 * Drives one camera for a script through the client's own channel, start-up and settings hub. open
 * identifies the camera and resends a fixed frame layout. capture sends a frame command and slices
 * the reply into pooled pixel fields. The setters send one settings command each and write the
 * value into the hub only after the camera accepts it. Every public call holds m_mutex for its
 * whole run, so exchanges never interleave, and all of them go through exchange. The error pointer
 * is written without a null check, so callers must pass one.
 */
#include "CameraSession.h"

#include "app/StartupManager.h"
#include "frames/DataCorrelationSamples.h"
#include "frames/DataPixelfield.h"
#include "frames/FrameSize.h"
#include "link/Commands.h"
#include "link/Replies.h"
#include "render/DistanceLabeler.h"
#include "settings/ChipModel.h"
#include "settings/SettingsManager.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// Pairs a frame kind with the function that builds its command text and with the view mode the hub
// must be in while that command's reply is sized and decoded.
struct KindInfo
{
    QString (*command)();
    int modeIndex; // the view mode whose frames these are: it decides the decoders' layout
};

// DistanceAmplitude leaves the switch and shares the final return with any value outside the enum,
// so an unknown kind also asks for distance and amplitude in mode 1.
KindInfo infoOf(CapturedFrame::Kind kind)
{
    switch (kind) {
    case CapturedFrame::Kind::Grayscale:
        return {&Commands::getBWSorted, 0};
    case CapturedFrame::Kind::Amplitude:
        return {&Commands::getAmplitudeSorted, 2};
    case CapturedFrame::Kind::Dcs:
        return {&Commands::getDCSSorted, 6};
    case CapturedFrame::Kind::DcsGrayscale:
        return {&Commands::getDCSTOFAndGrayscaleSorted, 8};
    case CapturedFrame::Kind::DistanceAmplitude:
        break;
    }
    return {&Commands::getDistanceAndAmplitudeSorted, 1};
}

// Covers chip types 1 to 3 inclusive: the chips whose ROI command carries only the upper half's
// bottom row, and whose ROI setRoi requires to be symmetric.
bool mirroredHalves(int chipType)
{
    return chipType >= 1 && chipType <= 3;
}

// Tests != 0 rather than == 1 so that negative values work too: -3 % 2 is -1 in C++, which still
// counts as odd.
bool isOdd(int value)
{
    return value % 2 != 0;
}

} // namespace

// m_tcp takes its socket settings from m_settings, which works because m_settings is declared
// before m_tcp and m_pool and so is built first. The lambda captures this, and the connection is
// on the member m_tcp, so it is gone when the session is.
CameraSession::CameraSession() : m_tcp(m_settings.socket()), m_pool(&m_settings)
{
    QObject::connect(&m_tcp, &ZelTcp::exchangeEnded, [this](bool answered) { m_lastAnswered = answered; });
}

CameraSession::~CameraSession() = default;

QString CameraSession::chipName() const
{
    return chipModelName(m_settings.chipType());
}

// Clears m_lastAnswered first so that a flag left by an earlier exchange cannot count; only an
// exchangeEnded emitted before sendCommand returns sets it. answered requires reached, so an
// unreachable camera never reports an answer.
CameraSession::Exchange CameraSession::exchange(const QString& command, int timeoutMs)
{
    m_lastAnswered = false;
    m_tcp.setCommand(command);
    Exchange result;
    result.reached = m_tcp.sendCommand(timeoutMs);
    result.answered = result.reached && m_lastAnswered;
    return result;
}

bool CameraSession::open(const QString& host, int port, int timeoutMs, QString* error)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A zero or negative time-out becomes 1 ms.
    m_timeoutMs = std::max(timeoutMs, 1);
    m_settings.socket()->setIp(host);
    m_settings.socket()->setPort(port);

    // The start dialog's messages for each outcome of the identification.
    StartupManager startup(&m_settings, &m_tcp);
    // Every result other than the four named ones falls to the default and is reported as an
    // unreachable server.
    switch (startup.connectToCamera()) {
    case StartupManager::Success:
        break;
    case StartupManager::WrongServerVersion:
        *error = QStringLiteral("Wrong server version. Please update server or use the client ") +
                 startup.serverVersionHint() + QLatin1Char('.');
        return false;
    case StartupManager::ServerTooOld:
        *error = QStringLiteral("Server version not compatible. Please update the server to 1.6.0 or newer.");
        return false;
    case StartupManager::ChipTooOld:
        *error = QStringLiteral(
            "Chip version is too old and not supported. Please use the latest software release 2.12.x.");
        return false;
    default:
        *error =
            QStringLiteral("Could not reach server. \nMake sure the server is running and the drivers are "
                           "installed. \ndrivers and instructions can be found under "
                           "\\installationPath\\install\\drivers.");
        return false;
    }
    // The sensor geometry of the chip; the small sensors take the fixed ROI every configuration
    // load gives them.
    const int chip = m_settings.chipType();
    // The ROI is told the identified chip before chips 4 and 5 get their fixed region, and before
    // sendFrameLayout sends the region.
    m_settings.roi()->setChipType(chip);
    if (chip == 4 || chip == 5)
        m_settings.roi()->setRoi(4, 163, 6, 65);
    return sendFrameLayout(error);
}

bool CameraSession::sendFrameLayout(QString* error)
{
    // The camera keeps its settings between connections; a frame decodes correctly only when
    // the hub says what the camera was told, so the layout is told afresh.
    const SettingsModulation* modulation = m_settings.modulation();
    // The modulation command waits at least Commands::Timeout::slow even when the session time-out
    // is shorter. The && chain stops at the first refusal, so later settings stay unsent and error
    // names the failing command.
    const int slow = std::max(m_timeoutMs, Commands::Timeout::slow);
    return sendSetting(
               Commands::setModulationFrequency(modulation->serverIndex(modulation->frequencyIndex())), error,
               slow) &&
           sendRoiCommand(error) && sendSetting(Commands::enableHorizontalBinning(false), error) &&
           sendSetting(Commands::enableVerticalBinning(false), error) &&
           sendSetting(Commands::setRowReduction(0), error) &&
           sendSetting(Commands::enableDualMGX(false), error) &&
           sendSetting(Commands::enablePiDelay(false), error);
}

bool CameraSession::sendSetting(const QString& command, QString* error, int timeoutMs)
{
    // A timeoutMs of 0 (the default) or less selects the session time-out.
    const Exchange done = exchange(command, timeoutMs > 0 ? timeoutMs : m_timeoutMs);
    if (!done.answered) {
        *error = QStringLiteral("Setting not applied, the camera did not answer: ") + command;
        return false;
    }
    // Settings commands answer 0, or nothing; -1 means the camera kept its old value.
    const QByteArray& reply = m_tcp.response();
    // A reply shorter than two bytes, an empty one included, counts as accepted; only a readable
    // -1 fails.
    if (reply.size() >= 2 && Replies::int16(reply) == -1) {
        *error = QStringLiteral("Setting not applied, the camera rejected it: ") + command;
        return false;
    }
    return true;
}

bool CameraSession::sendRoiCommand(QString* error)
{
    const SettingsROI* roi = m_settings.roi();
    // The sensors read as two mirrored halves take the upper half's bottom row as the last
    // value, as the ROI controller sends it; the hub keeps the full region.
    const int bottom = mirroredHalves(m_settings.chipType()) ? roi->sensorHeight() / 2 - 1 : roi->y2();
    // On a mirrored chip with a sensor height of 240, the camera receives 119 as the bottom row
    // whatever y2 holds; other chips receive y2 itself.
    return sendSetting(Commands::setROI(roi->x1(), roi->x2(), roi->y1(), bottom), error);
}

int CameraSession::pictureTimeout(int modeIndex) const
{
    // The acquisition loop's picture time-out: the integration time plus the camera's margin.
    int ms = 0;
    // For mode 0 with a 2D integration time of 20000 µs, the time-out is 20000 / 1000 + 500 = 520
    // ms.
    if (modeIndex == 0)
        ms = m_settings.integrationTime()->integrationTime2D() / 1000 + 500;
    else if (m_settings.flim()->flimChip())
        ms = m_settings.flim()->acquisitionTimeout();
    else
        ms = m_settings.integrationTime()->integrationTime3D() / 250 + 1000;
    // The session time-out is the floor, so with m_timeoutMs at 1000 the 520 ms becomes 1000. In
    // other modes, a 3D time of 4000 µs gives 4000 / 250 + 1000 = 1016 ms, unless the chip is
    // FLIM, which uses its own acquisition time-out.
    return std::max(ms, m_timeoutMs);
}

CameraSession::Outcome CameraSession::capture(CapturedFrame::Kind kind, CapturedFrame& frame, QString* error)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const KindInfo info = infoOf(kind);
    // The mode is switched before sizing and decoding because FrameSize and the pooled decoders
    // are given this hub, and the mode decides the layout. It stays set after the call.
    m_settings.setModeIndex(info.modeIndex);
    const QString command = info.command();
    const int timeout = pictureTimeout(info.modeIndex);
    const Exchange done = exchange(command, timeout);
    // reached separates a camera that never took the connection from one that did not answer
    // within the picture time-out.
    if (!done.answered) {
        *error = done.reached ? QStringLiteral("No frame: the camera did not answer %1 within %2 ms")
                                    .arg(command)
                                    .arg(timeout)
                              : QStringLiteral("No frame: the camera could not be reached at %1:%2")
                                    .arg(m_settings.socket()->ip())
                                    .arg(m_settings.socket()->port());
        return Outcome::Failed;
    }
    QByteArray& reply = m_tcp.response();
    const int expected = FrameSize::expectedBytes(&m_settings, command);
    // Only an exact byte count is decoded. A short or long reply fails rather than being split
    // into misaligned images.
    if (reply.size() != expected) {
        *error = QStringLiteral("Incomplete frame: %1 of %2 bytes in the reply to %3")
                     .arg(reply.size())
                     .arg(expected)
                     .arg(command);
        return Outcome::Failed;
    }

    // The reply's images are equal parts, each decoded straight from the reply buffer.
    const int images = FrameSize::imageCount(&m_settings, command);
    // Each part is the reply size divided by the image count: 2 images in a 38400-byte reply give
    // 19200 bytes each. fromRawData does not copy, so each slice points into m_tcp's reply buffer.
    const int partBytes = reply.size() / images;
    // Fields from an earlier capture into the same frame are let go here and go back to the pool's
    // shelf once nothing else holds them.
    frame.fields.clear();
    for (int part = 0; part < images; ++part) {
        std::shared_ptr<DataPixelfield> field = m_pool.take();
        QByteArray slice =
            QByteArray::fromRawData(reply.constData() + size_t(part) * size_t(partBytes), partBytes);
        field->updateData(slice);
        frame.fields.push_back(std::move(field));
    }
    const SettingsROI* roi = m_settings.roi();
    frame.kind = kind;
    // Columns and rows are read from the first decoded field.
    frame.columns = frame.fields.front()->width();
    frame.rows = frame.fields.front()->height();
    // The ROI is recorded as the hub holds it, with the full y2 even on mirrored chips.
    frame.x1 = roi->x1();
    frame.x2 = roi->x2();
    frame.y1 = roi->y1();
    frame.y2 = roi->y2();
    // The pre-increment numbers frames from 1 and counts only captures that got this far.
    frame.number = ++m_framesTaken;
    frame.timestamp = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    frame.frequencyHz = m_settings.modulation()->currentFrequencyHz();
    frame.speedOfLight = m_settings.speedOfLight();
    frame.fovDegrees = m_settings.calibration()->fov();
    frame.horizontalFlip = m_settings.transformation()->horizontalFlip();
    frame.verticalFlip = m_settings.transformation()->verticalFlip();
    return Outcome::Done;
}

CameraSession::Outcome CameraSession::setIntegrationTime3D(int microseconds, QString* error)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The hub is updated only after the camera accepts, so it keeps matching the camera when the
    // command fails.
    if (!sendSetting(Commands::setIntegrationTime3D(microseconds), error))
        return Outcome::Failed;
    m_settings.integrationTime()->setIntegrationTime3D(microseconds);
    return Outcome::Done;
}

CameraSession::Outcome CameraSession::setIntegrationTime2D(int microseconds, QString* error)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!sendSetting(Commands::setIntegrationTime2D(microseconds), error))
        return Outcome::Failed;
    m_settings.integrationTime()->setIntegrationTime2D(microseconds);
    return Outcome::Done;
}

CameraSession::Outcome CameraSession::setModulationFrequency(int index, QString* error)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    SettingsModulation* modulation = m_settings.modulation();
    // An out-of-range index returns Invalid before anything is sent; with 3 frequencies the valid
    // indices are 0 to 2.
    if (index < 0 || index >= modulation->frequencyCount()) {
        *error = QStringLiteral("modulation frequency index %1 is not one of the camera's 0 to %2")
                     .arg(index)
                     .arg(modulation->frequencyCount() - 1);
        return Outcome::Invalid;
    }
    // The camera knows the frequency by its position in its own list.
    if (!sendSetting(Commands::setModulationFrequency(modulation->serverIndex(index)), error,
                     std::max(m_timeoutMs, Commands::Timeout::slow)))
        return Outcome::Failed;
    // The hub's index changes only once the camera has taken the command.
    modulation->setFrequencyIndex(index);
    return Outcome::Done;
}

CameraSession::Outcome CameraSession::setRoi(int x1, int x2, int y1, int y2, QString* error)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    SettingsROI* roi = m_settings.roi();
    // The ROI panel's parity: left columns and top rows even, right columns and bottom rows
    // odd, so that widths and heights are even.
    if (isOdd(x1))
        ++x1;
    // As an example of the rounding, x1 3 becomes 4 and x2 10 becomes 9, a width of 9 - 4 + 1 = 6;
    // values already of the right parity are left alone.
    if (!isOdd(x2))
        --x2;
    if (isOdd(y1))
        --y1;
    if (!isOdd(y2))
        --y2;
    const int width = roi->sensorWidth();
    const int height = roi->sensorHeight();
    const bool mirrored = mirroredHalves(m_settings.chipType());
    QString problem;
    // The checks run in order and only the first failure is reported: the sensor bounds, then the
    // minimum size, then symmetry on mirrored chips, where a height of 240 and y1 10 require y2
    // 229. The message shows the adjusted values, not the caller's.
    if (x1 < 0 || y1 < 0 || x2 > width - 1 || y2 > height - 1)
        problem = QStringLiteral("lies outside the %1 x %2 sensor").arg(width).arg(height);
    else if (x2 - x1 + 1 < roi->minRoiWidth() || y2 - y1 + 1 < roi->minRoiHeight())
        problem =
            QStringLiteral("is smaller than %1 x %2 pixels").arg(roi->minRoiWidth()).arg(roi->minRoiHeight());
    else if (mirrored && y2 != height - 1 - y1)
        problem = QStringLiteral("must be symmetric about the sensor's centre line on this chip (y2 = %1)")
                      .arg(height - 1 - y1);
    if (!problem.isEmpty()) {
        *error = QStringLiteral("ROI x1=%1 x2=%2 y1=%3 y2=%4 ").arg(x1).arg(x2).arg(y1).arg(y2) + problem;
        return Outcome::Invalid;
    }
    // Mirrored chips send half the sensor as the bottom row while the hub keeps y2, as in
    // sendRoiCommand.
    const int bottom = mirrored ? height / 2 - 1 : y2;
    if (!sendSetting(Commands::setROI(x1, x2, y1, bottom), error))
        return Outcome::Failed;
    roi->setRoi(x1, x2, y1, y2);
    return Outcome::Done;
}

CameraSession::Outcome CameraSession::setMinAmplitude(int lsb, QString* error)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!sendSetting(Commands::setMinAmplitude(lsb), error))
        return Outcome::Failed;
    m_settings.settings3D()->setMinAmplitude(lsb);
    return Outcome::Done;
}

CameraSession::Outcome CameraSession::loadConfiguration(const QString& path, QString* error)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A missing path or a directory returns Invalid without touching the hub or the camera.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("No configuration file at ") + path;
        return Outcome::Invalid;
    }
    // The client's reading of the file: its bounds, the chip's rules (the fixed ROI of the small
    // sensors, FLIM chips reading only their part), into the hub.
    SettingsManager manager(&m_settings);
    if (!manager.loadConfig(path)) {
        *error = QStringLiteral("Not a configuration file the client can read: ") + path;
        return Outcome::Invalid;
    }
    // If sending fails partway, the camera keeps every command before the refused one, and the
    // result is Failed, not Invalid.
    return sendLoadedValues(error) ? Outcome::Done : Outcome::Failed;
}

bool CameraSession::sendLoadedValues(QString* error)
{
    // The values in the order the client saves them; each once, as its controller sends it.
    const Settings& s = m_settings;
    QStringList commands;
    // Index of the modulation command in the list, so that only it gets the slow time-out. It
    // stays -1 on FLIM chips, which send none.
    int modulationCommand = -1;
    if (!s.flim()->flimChip()) {
        const SettingsModulation* modulation = s.modulation();
        modulationCommand = commands.size();
        commands << Commands::setModulationFrequency(modulation->serverIndex(modulation->frequencyIndex()));
        const SettingsDistanceCalculation* calculation = s.distanceCalculation();
        commands << Commands::selectMode(calculation->modulationIndex()) << Commands::setABS(s.abs()->abs())
                 << Commands::enablePiDelay(calculation->piDelay())
                 << Commands::enableDualMGX(calculation->dualMGX())
                 << Commands::enableHDR(calculation->hdr());
        const Settings3D* s3d = s.settings3D();
        // Disabled hysteresis is sent as 0 rather than the stored value.
        commands << Commands::setMinAmplitude(s3d->minAmplitude())
                 << Commands::setHysteresis(s3d->hysteresisEnabled() ? s3d->hysteresis() : 0)
                 << Commands::enableDefaultOffset(s3d->autoOffsetEnabled())
                 << Commands::setOffset(s3d->manualOffset());
        const SettingsIntegrationTime* times = s.integrationTime();
        commands << Commands::setIntegrationTime2D(times->integrationTime2D())
                 << Commands::setIntegrationTime3D(times->integrationTime3D())
                 << Commands::setIntegrationTime3DHDR(times->integrationTime3DHDR());
        // The camera's Kalman filter; its thresholds are kept in cm and sent in LSB.
        DistanceLabeler labeler(&s);
        commands << Commands::kalman(s.kalman()) << Commands::setKalmanK(s.kalmanK())
                 << Commands::setKalmanQ(s.kalmanQ())
                 << Commands::setKalmanThreshold(labeler.cmToLsb(s.kalmanThreshold1()))
                 << Commands::setKalmanThreshold2(labeler.cmToLsb(s.kalmanThreshold2()));
    } else {
        const SettingsFLIM* flim = s.flim();
        // FLIM chips get their timing values instead of the modulation, distance and Kalman
        // commands.
        commands << Commands::flimSetFlashDelay(flim->flashDelay())
                 << Commands::flimSetFlashWidth(flim->flashWidth()) << Commands::flimSetT(1, flim->mgaDelay())
                 << Commands::flimSetT(2, flim->mgaWidth()) << Commands::flimSetT(3, flim->mgbDelay())
                 << Commands::flimSetT(4, flim->mgbWidth()) << Commands::flimSetTrep(flim->repetitionTime())
                 << Commands::flimSetRepetitions(flim->repetitions());
    }
    // Both branches end with the data validation flags.
    commands << Commands::enableSaturation(s.dataValidation()->saturation())
             << Commands::enableAdcOverflow(s.dataValidation()->adcOverflow());
    // Commands go in list order and stop at the first failure. A timeout of 0 selects the session
    // time-out in sendSetting.
    for (int i = 0; i < commands.size(); ++i) {
        const int timeout = i == modulationCommand ? std::max(m_timeoutMs, Commands::Timeout::slow) : 0;
        if (!sendSetting(commands.at(i), error, timeout))
            return false;
    }
    const SettingsBinningAndReduction* binning = s.binningAndReduction();
    const SettingsDistanceCalculation* calculation = s.distanceCalculation();
    // The ROI, binning and polynomial are sent only after every listed value was accepted. The ROI
    // goes through sendRoiCommand, which handles the mirrored chips' bottom row.
    return sendRoiCommand(error) &&
           sendSetting(Commands::enableHorizontalBinning(binning->horizontalBinning()), error) &&
           sendSetting(Commands::enableVerticalBinning(binning->verticalBinning()), error) &&
           sendSetting(Commands::setRowReduction(binning->rowReductionIndex()), error) &&
           sendSetting(Commands::selectPolynomial(calculation->lfsrIndex(), calculation->polynomialIndex()),
                       error);
}

CameraSession::Outcome CameraSession::command(const QString& text, QByteArray* reply, QString* error)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Any text is sent with the session time-out whatever the command is, and the reply is not
    // checked for -1 or for its size.
    const Exchange done = exchange(text, m_timeoutMs);
    if (!done.answered) {
        *error = done.reached
                     ? QStringLiteral("The camera did not answer %1 within %2 ms").arg(text).arg(m_timeoutMs)
                     : QStringLiteral("The camera could not be reached at %1:%2")
                           .arg(m_settings.socket()->ip())
                           .arg(m_settings.socket()->port());
        return Outcome::Failed;
    }
    *reply = m_tcp.response();
    return Outcome::Done;
}
