/*
 * Declares the client's command-line options and parses them into plain fields, checking each
 * value and refusing combinations that exclude each other. The constructor registers every option
 * with one parser, including the measurement options held in m_measure. parse() then reads them in
 * a fixed order, so a later check can rely on a field set earlier: --record tests m_capture, and
 * the log options test both counts. On the first bad value parse() stores a message in m_error and
 * returns false, leaving the fields after it at their defaults. helpText() adds the environment
 * variables to the parser's generated help.
 */
#include "app/CommandLineOptions.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {
// An IPv4 or IPv6 address, or a host name (letters, digits, hyphens, dots).
bool isServerAddress(const QString& text)
{
    // A literal address of either protocol is accepted at once; QHostAddress reports
    // UnknownNetworkLayerProtocol for anything it cannot parse, such as a host name.
    if (QHostAddress(text).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol)
        return true;
    // Each dot-separated label starts with a letter or digit and has at most 63 characters (one
    // plus up to 62). The expression is built once and reused on later calls.
    static const QRegularExpression hostName(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*$"));
    // 253 characters bounds the whole name; for example "cam-1.lab" passes, while "-cam" and
    // "a..b" fail the pattern.
    return text.size() <= 253 && hostName.match(text).hasMatch();
}
} // namespace

// Options given a third argument take a value named by it (ADDRESS, N, PATH, FILE, DIR, NAME); the
// others are plain flags.
CommandLineOptions::CommandLineOptions()
    : helpOption({QStringLiteral("h"), QStringLiteral("help")},
                 QStringLiteral("Shows these options and exits."))
    , versionOption(QStringLiteral("version"), QStringLiteral("Shows the client version and exits."))
    , ipOption(QStringLiteral("ip"),
               QStringLiteral("Connects to the command server at ADDRESS (this run only; the address "
                              "remembered from the start dialog is left as it is)."),
               QStringLiteral("ADDRESS"))
    , portOption(QStringLiteral("port"), QStringLiteral("TCP port of the command server (default 50660)."),
                 QStringLiteral("N"))
    , loadDefaultOption(
          QStringLiteral("load-default"),
          QStringLiteral("Loads the default configuration of the chip instead of the last one."))
    , startVideoOption(QStringLiteral("start-video"),
                       QStringLiteral("Starts live video once the main window is shown."))
    , screenshotOption(QStringLiteral("screenshot"),
                       QStringLiteral("Once the main window has painted, saves all its windows side by side "
                                      "to the PNG file PATH, then closes the main window and exits."),
                       QStringLiteral("PATH"))
    , viewModeOption(
          QStringLiteral("view-mode"),
          QStringLiteral("Selects view mode N (0 grayscale, 1 distance, 2 amplitude, ... as in the "
                         "view panel's Mode list) once the configuration is loaded."),
          QStringLiteral("N"))
    , captureOption(QStringLiteral("capture"),
                    QStringLiteral("Headless capture: records N pictures of the view mode exactly as the "
                                   "Logging page does (no confirmation), with the configuration's output "
                                   "options, then closes and exits: 0 when every file was written, 1 with "
                                   "the reason on standard error when the camera cannot be reached or the "
                                   "run fails."),
                    QStringLiteral("N"))
    , recordOption(QStringLiteral("record"),
                   QStringLiteral("Headless raw recording: switches to the DCS + grayscale view (mode 8) "
                                  "and records N complete frames exactly as ticking \"Log\" there does "
                                  "(per frame a .bin and a .txt file, one .idx file for the run), then "
                                  "closes and exits: 0 when every frame was written, 1 with the reason on "
                                  "standard error when the camera cannot be reached or a file cannot be "
                                  "written."),
                   QStringLiteral("N"))
    , replayOption(QStringLiteral("replay"),
                   QStringLiteral("Opens the raw recording FILE (its .idx) instead of connecting to a "
                                  "camera: the simulator next to the client serves it on 127.0.0.1, the "
                                  "client takes over the recorded settings, starts live video and shows "
                                  "the playback bar under the image."),
                   QStringLiteral("FILE"))
    , logPathOption(
          QStringLiteral("log-path"),
          QStringLiteral("Directory of the --capture or --record files (default: the configuration's log "
                         "path, else the current directory)."),
          QStringLiteral("DIR"))
    , logNameOption(
          QStringLiteral("log-name"),
          QStringLiteral("File name of the --capture or --record files (default: the configuration's; "
                         "\"unnamed\" when that is empty)."),
          QStringLiteral("NAME"))
{
    parser.setApplicationDescription(
        QStringLiteral("Kestrane TOF Imager: client for the ZMU time-of-flight camera module.\n"
                       "Without arguments the start dialog asks for the camera's address. Any "
                       "argument skips it and connects at once."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(ipOption);
    parser.addOption(portOption);
    parser.addOption(loadDefaultOption);
    parser.addOption(startVideoOption);
    parser.addOption(screenshotOption);
    parser.addOption(viewModeOption);
    parser.addOption(captureOption);
    parser.addOption(recordOption);
    parser.addOption(replayOption);
    parser.addOption(logPathOption);
    parser.addOption(logNameOption);
    // The measurement options go on the same parser, so they appear in the one help text and are
    // parsed together with the rest.
    m_measure.addTo(&parser);
    // Declared so that extra arguments are not an error; their values are never read.
    parser.addPositionalArgument(QStringLiteral("arguments"),
                                 QStringLiteral("Ignored; any argument skips the start dialog."),
                                 QStringLiteral("[arguments...]"));
}

bool CommandLineOptions::parse(const QStringList& arguments)
{
    // Counted on the raw list before any check: ["app", "restart"] has size 2 and skips the
    // dialog, although "restart" is only a positional argument.
    m_skipStartDialog = arguments.size() > 1;
    // Unknown options and options missing their value fail here, with the parser's own message.
    if (!parser.parse(arguments)) {
        m_error = parser.errorText();
        return false;
    }
    // The flags only record presence; they are reported through helpRequested(),
    // versionRequested(), loadDefault() and startVideo().
    m_help = parser.isSet(helpOption);
    m_version = parser.isSet(versionOption);
    m_loadDefault = parser.isSet(loadDefaultOption);
    m_startVideo = parser.isSet(startVideoOption);

    if (parser.isSet(ipOption)) {
        // Surrounding spaces are dropped before the check and in the stored address, but the error
        // message quotes the value as typed.
        const QString ip = parser.value(ipOption).trimmed();
        if (!isServerAddress(ip)) {
            m_error = QStringLiteral("Not a server address: '") + parser.value(ipOption) + QLatin1Char('\'');
            return false;
        }
        m_ip = ip;
    }
    if (parser.isSet(portOption)) {
        bool ok = false;
        // toInt() fails on anything but digits, so "80x" is refused; 0 must stay impossible
        // because hasPort() reads 0 as not given.
        const int port = parser.value(portOption).toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            m_error = QStringLiteral("Not a TCP port (1 to 65535): '") + parser.value(portOption) +
                      QLatin1Char('\'');
            return false;
        }
        m_port = port;
    }
    if (parser.isSet(screenshotOption)) {
        m_screenshotPath = parser.value(screenshotOption);
        // An empty PATH (for example "--screenshot=") is refused, because hasScreenshot() would
        // then report the option as absent.
        if (m_screenshotPath.isEmpty()) {
            m_error = QStringLiteral("Missing file name for --screenshot");
            return false;
        }
    }
    if (parser.isSet(viewModeOption)) {
        bool ok = false;
        const int mode = parser.value(viewModeOption).toInt(&ok);
        // The selector's items; 9 exists only while HDR is on.
        if (!ok || mode < 0 || mode > 9) {
            m_error = QStringLiteral("Not a view mode (0 to 9): '") + parser.value(viewModeOption) +
                      QLatin1Char('\'');
            return false;
        }
        m_viewMode = mode;
    }
    // m_capture is set before --record is read, which lets the conflict test there see it whatever
    // the order on the command line.
    if (parser.isSet(captureOption)) {
        bool ok = false;
        const int pictures = parser.value(captureOption).toInt(&ok);
        if (!ok || pictures < 1) {
            m_error = QStringLiteral("Not a number of pictures (1 or more): '") +
                      parser.value(captureOption) + QLatin1Char('\'');
            return false;
        }
        m_capture = pictures;
    }
    if (parser.isSet(recordOption)) {
        bool ok = false;
        const int frames = parser.value(recordOption).toInt(&ok);
        if (!ok || frames < 1) {
            m_error = QStringLiteral("Not a number of frames (1 or more): '") + parser.value(recordOption) +
                      QLatin1Char('\'');
            return false;
        }
        // Reached only with a valid frame count; --capture together with a malformed --record
        // reports the malformed value first.
        if (m_capture > 0) {
            m_error = QStringLiteral("--capture and --record cannot be combined");
            return false;
        }
        m_record = frames;
    }
    if (parser.isSet(replayOption)) {
        m_replay = parser.value(replayOption);
        if (m_replay.isEmpty()) {
            m_error = QStringLiteral("--replay needs the recording's .idx file");
            return false;
        }
        // isSet() is tested, not the values, so any --ip or --port next to --replay is refused,
        // even a valid one.
        if (parser.isSet(ipOption) || parser.isSet(portOption)) {
            m_error = QStringLiteral("--replay serves the recording itself: no --ip or --port with it");
            return false;
        }
    }
    // value() gives an empty string when the option is absent, and empty stands for the
    // configuration's directory or name.
    m_logPath = parser.value(logPathOption);
    m_logName = parser.value(logNameOption);
    // Checked after both counts are known: with "--log-name run --capture 5" the name is accepted,
    // with "--log-name run" alone it is refused.
    if ((parser.isSet(logPathOption) || parser.isSet(logNameOption)) && m_capture == 0 && m_record == 0) {
        m_error = QStringLiteral("--log-path and --log-name go with --capture or --record");
        return false;
    }
    // m_error is passed so that a failure there reaches errorText() like the checks above.
    if (!m_measure.read(parser, &m_error))
        return false;
    // Only the capture conflicts here: --measure together with --record passes this check.
    if (m_measure.frames() > 0 && m_capture > 0) {
        m_error = QStringLiteral("--measure and --capture exclude each other");
        return false;
    }
    return true;
}

QString CommandLineOptions::helpText() const
{
    // The environment variables are not options, so their description is added by hand after the
    // generated text.
    return parser.helpText() +
           QStringLiteral(
               "\nEnvironment:\n"
               "  KESTRANE_NONINTERACTIVE=1  Unattended run: each message dialog is written to the\n"
               "                             standard error stream (\"kestrane: message [TITLE] "
               "TEXT\")\n"
               "                             and closed after a second, as if OK was pressed.\n"
               "  KESTRANE_TRACE=1           Debug traces of the client.\n");
}
