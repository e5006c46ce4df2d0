/*
 * Exercises the service console page against a ScriptedServer or a simulator process. It covers
 * typed commands and the text shown for their replies, the DRNU curve window, the connection test,
 * register dump and chip information buttons, long calibrations, the bad-pixel search's restart,
 * and a camera that never answers. Console builds the page on a loopback context. Its type helper
 * enters a command, presses Return and waits, with the event loop running, until the send button
 * is usable again or a long command is running. MessageAnswer answers the next DialogOK for
 * actions that end in a message.
 */
#include "app/ApplicationContext.h"
#include "app/WidgetView.h"
#include "link/Commands.h"
#include "measurement/InfoDRNUCurve.h"
#include "service/ControllerCommands.h"
#include "service/DialogSystemInfo.h"
#include "service/WidgetCommands.h"
#include "support/CameraScript.h"
#include "support/ScriptedServer.h"
#include "support/SimulatorProcess.h"
#include "support/TestMain.h"
#include "views/WindowDemo.h"
#include "widgets/DialogOK.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// Each int becomes one byte through char, so 0xFF and -1 give the same byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Eight bytes holding the double in little-endian order, the shape of the getSpeedOfLight replies
// below.
QByteArray doubleReply(double value)
{
    QByteArray out(8, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

// Builds 16-bit values: 300 for the first 50, then 437, cut to byteCount bytes. 200 bytes hold 100
// values, while an odd count such as 99 leaves the last value half written.
QByteArray drnuReply(int byteCount)
{
    QByteArray out;
    for (int i = 0; out.size() < byteCount; ++i)
        out.append(CameraScript::int16(qint16(i < 50 ? 300 : 437)));
    return out.left(byteCount);
}

// Answers the next modal DialogOK: records title and text, presses OK.
struct MessageAnswer : QObject
{
    QString title;
    QString text;
    // How many dialogs were answered in total.
    int seen = 0;

    void arm()
    {
        QTimer::singleShot(20, this, [this] { answer(); });
    }
    // Polls every 20 ms until a DialogOK is the active modal widget, then records it and clicks
    // its tbOK button. It answers one dialog per arm call, so a test expecting another message
    // must arm it again.
    void answer()
    {
        auto* dialog = qobject_cast<DialogOK*>(QApplication::activeModalWidget());
        if (!dialog) {
            arm();
            return;
        }
        ++seen;
        title = dialog->windowTitle();
        text = dialog->message();
        dialog->findChild<QToolButton*>(QStringLiteral("tbOK"))->click();
    }
};

// The console page on a context whose channel talks to `port` on loopback.
struct Console
{
    // Port 0 is only a placeholder in staleBufferIsNoAnswer, which sets a real port before any
    // request.
    explicit Console(quint16 port)
    {
        settings()->socket()->setIp(QStringLiteral("127.0.0.1"));
        settings()->socket()->setPort(port);
        settings()->modulation()->addFrequency(QStringLiteral("10 MHz"), 10000000);
        settings()->modulation()->setFrequencyIndex(0);
        page = std::make_unique<WidgetCommands>(&context);
    }
    Settings* settings() { return context.settings(); }
    template <typename T>
    T* child(const char* name) const
    {
        return page->findChild<T*>(QLatin1String(name));
    }
    QString type(const QString& text)
    {
        child<QLineEdit>("leCommand")->setText(text);
        QTest::keyClick(child<QLineEdit>("leCommand"), Qt::Key_Return);
        // Commands sent to the camera are answered with the event loop running; a long camera
        // operation shows its progress until its end.
        // A command still unanswered shows in the response the test compares.
        [[maybe_unused]] const bool settled = QTest::qWaitFor(
            [this] { return send()->isEnabled() || page->controllerCommands()->longCommandRunning(); },
            20000);
        // The wait's result is ignored. After 20 s the response is returned as it stands, and the
        // caller's comparison reports any mismatch.
        return response();
    }
    QString response() const { return child<QLineEdit>("leResponse")->text(); }
    QToolButton* send() const { return child<QToolButton>("pbExecuteCommand"); }

    ApplicationContext context;
    std::unique_ptr<WidgetCommands> page;
};

} // namespace

class TestConsole : public QObject
{
    Q_OBJECT

private slots:
    void typedCommands_data();
    void typedCommands();
    void drnuWindow_data();
    void drnuWindow();
    void fixedActions_data();
    void fixedActions();
    void staleBufferIsNoAnswer();
    void hungCameraKeepsTheWindowResponsive_data();
    void hungCameraKeepsTheWindowResponsive();
    void calibrationSwitch();
    void longCommands_data();
    void longCommands();
    void badPixelSearchRestarts_data();
    void badPixelSearchRestarts();
    void longCommandDuringVideo();
};

// Columns are the typed text, the raw reply, the expected response line, and the commands the
// server must receive. That list is empty for commands handled in the client or refused before
// sending. The last column is the speed of light stored afterwards, which starts at 149000000.
void TestConsole::typedCommands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("response");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<double>("speedOfLight");

    const double initial = 149000000.0;
    // Worked example: the bytes 05 00 34 12 are read as two little-endian 16-bit values, 0x0005
    // and 0x1234. Each is printed in hex, with at least two digits and a trailing space.
    QTest::addRow("two values in hexadecimal")
        << "getFoo" << bytes({0x05, 0x00, 0x34, 0x12}) << "05 1234 " << QStringList{"getFoo"} << initial;
    QTest::addRow("one value, two digits")
        << "r 12" << bytes({0x0A, 0x00}) << "0A " << QStringList{"r 12"} << initial;
    // The bytes FE FF read as -2, which is printed with its sign as "-02".
    QTest::addRow("negative keeps its sign")
        << "x" << bytes({0xFE, 0xFF}) << "-02 " << QStringList{"x"} << initial;
    // A single -1 value anywhere in the reply turns the whole answer into the failure text.
    QTest::addRow("-1 anywhere is a failure")
        << "x" << bytes({0x01, 0x00, 0xFF, 0xFF}) << "operation failed..." << QStringList{"x"} << initial;
    QTest::addRow("empty reply, empty answer")
        << "w 11 FA" << QByteArray() << "" << QStringList{"w 11 FA"} << initial;
    QTest::addRow("trailing space is no bad-pixel search")
        << "searchBadPixels " << bytes({0x00, 0x00}) << "00 " << QStringList{"searchBadPixels "} << initial;
    QTest::addRow("fps on stays in the client")
        << "fps on" << QByteArray() << "frame rate enabled" << QStringList{} << initial;
    QTest::addRow("fps off") << "fps off" << QByteArray() << "frame rate disabled" << QStringList{}
                             << initial;
    // Typing 300000000 stores 150000000, half the typed value, and the response reads "speed of
    // light". A missing, zero or non-numeric value sends nothing.
    QTest::addRow("set speed of light stores half")
        << "setSpeedOfLight 300000000" << QByteArray() << "speed of light"
        << QStringList{"setSpeedOfLight 300000000"} << 150000000.0;
    QTest::addRow("set speed of light without value")
        << "setSpeedOfLight" << QByteArray() << "operation failed..." << QStringList{} << initial;
    QTest::addRow("set speed of light 0")
        << "setSpeedOfLight 0" << QByteArray() << "operation failed..." << QStringList{} << initial;
    QTest::addRow("set speed of light as text")
        << "setSpeedOfLight fast" << QByteArray() << "operation failed..." << QStringList{} << initial;
    // A read value is stored as it is. A reply shorter than eight bytes fails, and a zero reply
    // keeps the old value and shows that kept value.
    QTest::addRow("get speed of light") << "getSpeedOfLight" << doubleReply(149896229.0) << "149896229.0"
                                        << QStringList{"getSpeedOfLight"} << 149896229.0;
    QTest::addRow("short speed-of-light reply fails and keeps the value")
        << "getSpeedOfLight" << bytes({0x01, 0x00}) << "operation failed..." << QStringList{"getSpeedOfLight"}
        << initial;
    QTest::addRow("zero speed of light keeps the value")
        << "getSpeedOfLight" << doubleReply(0.0) << "149000000.0" << QStringList{"getSpeedOfLight"}
        << initial;
    QTest::addRow("edge threshold stays in the client")
        << "setEdgeDiffLSB 42" << QByteArray() << "setEdgeDiffLSB 42" << QStringList{} << initial;
    QTest::addRow("edge threshold without value")
        << "setEdgeDiffLSB" << QByteArray() << "operation failed..." << QStringList{} << initial;
    QTest::addRow("hideDRNU stays in the client")
        << "hideDRNU" << QByteArray() << "hide" << QStringList{} << initial;
}

void TestConsole::typedCommands()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, reply);
    QFETCH(QString, response);
    QFETCH(QStringList, sent);
    QFETCH(double, speedOfLight);

    ScriptedServer server({ScriptedServer::Step::answer(reply)});
    Console console(server.port());
    // The threshold 7 and the speed of light 149000000 are set first, so each row can show whether
    // it changed them.
    console.settings()->setEdgeDetectionThreshold(7, false);
    console.settings()->setSpeedOfLight(149000000.0);
    console.settings()->setReadOffsetOnResume(false);

    QCOMPARE(console.type(text), response);
    QCOMPARE(server.commands(), sent);
    QCOMPARE(console.settings()->speedOfLight(), speedOfLight);
    // Only "setEdgeDiffLSB 42" may change the threshold, and only "fps on" turns the frame rate
    // display on.
    QCOMPARE(console.settings()->edgeDetectionThreshold(false),
             text == QLatin1String("setEdgeDiffLSB 42") ? 42 : 7);
    QCOMPARE(console.settings()->showFrameRate(), text == QLatin1String("fps on"));
    // The send button is usable again, the field flashes yellow for 50 ms.
    QVERIFY(console.send()->isEnabled());
    QVERIFY(!console.send()->signalsBlocked());
    // The response field's style is yellow right after the answer and must return to white.
    QVERIFY(console.child<QLineEdit>("leResponse")->styleSheet().contains(QLatin1String("255,255,106")));
    QTRY_VERIFY(console.child<QLineEdit>("leResponse")->styleSheet().contains(QLatin1String("255,255,255")));
}

void TestConsole::drnuWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("replyBytes");
    QTest::addColumn<QString>("response");
    QTest::addColumn<int>("firstMm");

    // 300 LSB at 10 MHz (unambiguous range 15000 mm) are 150 mm.
    QTest::addRow("full table") << "showDRNU" << 200 << "showDRNU" << 150;
    QTest::addRow("renew, full table") << "renewDRNU" << 200 << "DRNU average" << 150;
    // A table shorter than 200 bytes is rejected, and the window keeps its earlier values. Those
    // are zeros here because nothing was loaded before, yet the window still opens.
    QTest::addRow("cut-off table keeps the previous one") << "showDRNU" << 150 << "showDRNU" << 0;
    QTest::addRow("99 bytes keep the previous one") << "showDRNU" << 99 << "showDRNU" << 0;
}

void TestConsole::drnuWindow()
{
    QFETCH(QString, text);
    QFETCH(int, replyBytes);
    QFETCH(QString, response);
    QFETCH(int, firstMm);

    ScriptedServer server({ScriptedServer::Step::answer(drnuReply(replyBytes))});
    Console console(server.port());
    QCOMPARE(console.type(text), response);
    InfoDRNUCurve* window = console.page->drnuWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(int(window->values[0]), firstMm);
    // Index 50 holds the first value built as 437, which the test expects read back as 437
    // whenever the table was taken.
    QCOMPARE(int(window->values[50]), firstMm ? 437 : 0);
    QCOMPARE(console.type(QStringLiteral("hideDRNU")), QStringLiteral("hide"));
    QVERIFY(!window->isVisible());
}

void TestConsole::fixedActions_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");

    // The version 21205 is expected as "2.12.5". 21105, a different minor version, counts as a
    // failed connection.
    QTest::addRow("compatible server") << "pbTestConnection" << CameraScript::int16(21205) << "2.12.5";
    QTest::addRow("other minor version")
        << "pbTestConnection" << CameraScript::int16(21105) << "connection failed";
    // A two-byte reply fills only the first register.
    QTest::addRow("register dump of one value") << "pbDumpAllRegisters" << bytes({0x12, 0x00}) << "";
    QTest::addRow("chip information") << "pbSystemInfo" << [] {
        QByteArray r;
        for (int v : {7, 3, 1, 4, 99, 2, 7, 12})
            r += CameraScript::int16(qint16(v));
        return r;
    }() << "";
}

void TestConsole::fixedActions()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);

    ScriptedServer server({ScriptedServer::Step::answer(reply)});
    Console console(server.port());
    console.settings()->setReadOffsetOnResume(false);
    // The stored server version is the one the system information dialog shows as "2.12.5".
    console.settings()->setServerVersion(21205);
    MessageAnswer answer;
    answer.arm();
    console.child<QToolButton>(button.toLatin1().constData())->click();

    if (button == QLatin1String("pbTestConnection")) {
        QCOMPARE(server.commands(), QStringList{"version"});
        QCOMPARE(answer.text, message);
    } else if (button == QLatin1String("pbDumpAllRegisters")) {
        QCOMPARE(server.commands(), QStringList{"dumpAllRegisters"});
        const QStringList lines = console.child<QPlainTextEdit>("peRegisterDump")->toPlainText().split('\n');
        // The dump always has 256 lines. The first shows 0x12 from the reply, and the last shows
        // 0x00, because registers past the reply read as zero.
        QCOMPARE(lines.size(), 256);
        QCOMPARE(lines.first(), QStringLiteral("0x00\t 0x12"));
        QCOMPARE(lines.at(255), QStringLiteral("0xff\t 0x00"));
    } else {
        QCOMPARE(server.commands(), QStringList{"getChipInfo"});
        DialogSystemInfo* dialog = console.page->systemInfoDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel*>("lChipNumber")->text(), QStringLiteral("zc320-007"));
        QCOMPARE(dialog->findChild<QLabel*>("lWaferIDNumber")->text(), QStringLiteral("4"));
        QCOMPARE(dialog->findChild<QLabel*>("lChipIDNumber")->text(), QStringLiteral("99"));
        QCOMPARE(dialog->findChild<QLabel*>("lSeqVersionNumber")->text(), QStringLiteral("12"));
        QCOMPARE(dialog->findChild<QLabel*>("lServerVersionNumber")->text(), QStringLiteral("2.12.5"));
        dialog->hide();
    }
}

void TestConsole::staleBufferIsNoAnswer()
{
    // The buffer holds a good "version" reply from a server that is gone: none of the three
    // actions may take it for the camera's answer.
    Console console(0);
    console.settings()->setReadOffsetOnResume(false);
    {
        ScriptedServer server({ScriptedServer::Step::answer(CameraScript::int16(21205))});
        console.settings()->socket()->setPort(server.port());
        // success is emitted before requestConnectionCheck returns, since it is counted straight
        // after the call. The server then goes away at the end of this block.
        QSignalSpy ok(console.page->controllerCommands(), &ControllerCommands::success);
        console.page->controllerCommands()->requestConnectionCheck();
        QCOMPARE(ok.count(), 1);
    }
    // An unused port makes every later request fail to connect.
    console.settings()->socket()->setPort(ScriptedServer::unusedPort());

    MessageAnswer answer;
    answer.arm();
    console.child<QToolButton>("pbTestConnection")->click();
    QCOMPARE(answer.text, QStringLiteral("connection failed"));

    answer.arm();
    console.child<QToolButton>("pbSystemInfo")->click();
    QCOMPARE(answer.text, QStringLiteral("connection failed"));
    // After the failed chip information request, its dialog must stay hidden.
    QVERIFY(!console.page->systemInfoDialog()->isVisible());

    // The register dump reports failure in its own text field rather than in a dialog, so no
    // answer is armed.
    console.child<QToolButton>("pbDumpAllRegisters")->click();
    QCOMPARE(console.child<QPlainTextEdit>("peRegisterDump")->toPlainText(),
             QStringLiteral("connection failed"));

    QCOMPARE(console.type(QStringLiteral("getFoo")), QStringLiteral("operation failed..."));
}

void TestConsole::calibrationSwitch()
{
    // A server with no script. "calibration on" and "off" are handled in the page: they emit
    // enableCalibration true and then false, and never connect.
    ScriptedServer server;
    Console console(server.port());
    console.settings()->setReadOffsetOnResume(false);
    QSignalSpy switched(console.page.get(), qOverload<bool>(&WidgetCommands::enableCalibration));
    QCOMPARE(console.type(QStringLiteral("calibration on")), QStringLiteral("on"));
    QCOMPARE(console.type(QStringLiteral("calibration off")), QStringLiteral("off"));
    QCOMPARE(switched.count(), 2);
    QCOMPARE(switched.at(0).at(0).toBool(), true);
    QCOMPARE(switched.at(1).at(0).toBool(), false);
    QCOMPARE(server.connectionCount(), 0);

    // "tof" and "flim" switch the camera's operation: sent, the command shown, start-up rerun.
    QSignalSpy reload(console.page.get(), &WidgetCommands::reloadSettings);
    QSignalSpy hide(console.page.get(), &WidgetCommands::hideInfoWindows);
    // "tof 1" is sent to the camera. reloadSettings follows later, hence QTRY, and hideInfoWindows
    // fires once.
    QCOMPARE(console.type(QStringLiteral("tof 1")), QStringLiteral("tof 1"));
    QCOMPARE(server.commands(), QStringList{"tof 1"});
    QTRY_COMPARE(reload.count(), 1);
    QCOMPARE(hide.count(), 1);
}

void TestConsole::longCommands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("videoRestarted");

    QTest::addRow("DRNU calibration")
        << "calibrateDRNU" << CameraScript::int16(0) << "calibrateDRNU in progress..."
        << "calibrateDRNUsuccessful" << false;
    QTest::addRow("DRNU results not stored")
        << "calibrateDRNU" << CameraScript::int16(-1) << "calibrateDRNU in progress..."
        << "calibrateDRNU failed: Files could not be stored." << false;
    QTest::addRow("DRNU other status")
        << "calibrateDRNU" << CameraScript::int16(3) << "calibrateDRNU in progress..."
        << "calibrateDRNU failed" << false;
    // The marathon rows accept factoryCalibration with or without an argument, report as
    // "calibrationMarathon", and are the only ones that restart video.
    QTest::addRow("marathon") << "factoryCalibration 1" << CameraScript::int16(0)
                              << "factoryCalibration in progress..."
                              << "calibrationMarathon successful" << true;
    QTest::addRow("marathon not stored")
        << "factoryCalibration" << CameraScript::int16(-1) << "factoryCalibration in progress..."
        << "calibrationMarathon failed: Files could not be stored." << true;
}

void TestConsole::longCommands()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, reply);
    QFETCH(QString, progress);
    QFETCH(QString, result);
    QFETCH(bool, videoRestarted);

    ScriptedServer server({ScriptedServer::Step::answer(reply, 300)});
    Console console(server.port());
    Settings* settings = console.settings();
    // Paused live video: running, not active.
    settings->pauseAcquisition();
    QSignalSpy locks(settings, &Settings::fieldsLocked);
    QSignalSpy started(settings, &Settings::started);

    // type returns while the command still runs, because its wait also ends on longCommandRunning.
    // The progress text shows, send is disabled and the fields are locked once.
    QCOMPARE(console.type(text), progress);
    QVERIFY(!console.send()->isEnabled());
    QVERIFY(console.page->controllerCommands()->longCommandRunning());
    QCOMPARE(locks.count(), 1);
    QCOMPARE(locks.at(0).at(0).toBool(), true);

    // The reply replaces the progress text with the result. The fields are unlocked, and started
    // fires only for the marathon rows.
    QTRY_COMPARE_WITH_TIMEOUT(console.response(), result, 5000);
    QVERIFY(console.send()->isEnabled());
    QCOMPARE(locks.count(), 2);
    QCOMPARE(locks.at(1).at(0).toBool(), false);
    QCOMPARE(started.count(), videoRestarted ? 1 : 0);
    // The command goes out exactly as typed, argument included.
    QCOMPARE(server.commands(), QStringList{text});
    // readOffsetOnResume must be false after the command, although this test never sets it.
    QVERIFY(!settings->readOffsetOnResume());
}

void TestConsole::badPixelSearchRestarts_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    QTest::addRow("success") << CameraScript::int16(0) << "Success"
                             << "searchBadPixels successful. The application will be restarted.";
    QTest::addRow("not stored")
        << CameraScript::int16(-1) << "Error"
        << "searchBadPixels failed: Files could not be stored. The application will be "
           "restarted.";
    QTest::addRow("other status") << CameraScript::int16(5) << "Error"
                                  << "searchBadPixels failed. The application will be restarted.";
}

void TestConsole::badPixelSearchRestarts()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, title);
    QFETCH(QString, message);

    // Two scripted answers: the status for the search, then an empty reply for the stopVideo sent
    // before the restart.
    ScriptedServer server(
        {ScriptedServer::Step::answer(reply, 100), ScriptedServer::Step::answer(QByteArray())});
    Console console(server.port());
    console.settings()->setReadOffsetOnResume(false);
    QStringList events;
    QString program;
    QStringList arguments;
    connect(console.page.get(), &WidgetCommands::saveConfigApp, this, [&] { events << "save"; });
    // The starter and quitter are replaced by lambdas that only record. The test process therefore
    // neither launches a copy nor quits, and the starter reports success.
    console.page->restarter()->setStarter([&](const QString& p, const QStringList& a) {
        events << "start";
        program = p;
        arguments = a;
        return true;
    });
    console.page->restarter()->setQuitter([&] { events << "quit"; });

    MessageAnswer answer;
    answer.arm();
    QCOMPARE(console.type(QStringLiteral("searchBadPixels")),
             QStringLiteral("searchBadPixels in progress..."));
    // Waits for all three events. They must occur in the order save, start, quit.
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 5000);

    QCOMPARE(answer.title, title);
    QCOMPARE(answer.text, message);
    QCOMPARE(events, (QStringList{"save", "start", "quit"}));
    // The camera is told to stop before the program goes.
    QCOMPARE(server.commands(), (QStringList{"searchBadPixels", "stopVideo"}));
    const QStringList own = QCoreApplication::arguments();
    // The restart must use this process's own program and its full argument list.
    QCOMPARE(program, own.first());
    QCOMPARE(arguments, own);

    // In this example, restartArguments drops "--load-default" and keeps the other arguments in
    // order.
    QCOMPARE(ApplicationRestart::restartArguments(
                 {"kestrane", "--ip", "127.0.0.1", "--load-default", "--start-video"}),
             (QStringList{"kestrane", "--ip", "127.0.0.1", "--start-video"}));
}

void TestConsole::longCommandDuringVideo()
{
    // The simulator's long operation takes 1500 ms, so the calibration spans several video frames.
    SimulatorProcess sim({QStringLiteral("--long-op-ms"), QStringLiteral("1500")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    Console console(sim.port());
    console.settings()->setChipType(2);
    WidgetView view(&console.context);
    QSignalSpy shown(&view, &WidgetView::pictureShown);
    auto* video = view.findChild<QToolButton*>(QStringLiteral("pbGetVideo"));
    auto* snapshot = view.findChild<QToolButton*>(QStringLiteral("pbGetPicture"));
    video->click();
    // At least two shown pictures prove that video is running before the command.
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 2, 10000);

    QCOMPARE(console.type(QStringLiteral("calibrateDRNU")), QStringLiteral("calibrateDRNU in progress..."));
    // The loop has paused; neither video nor a snapshot can be started while the camera works.
    QVERIFY(!console.settings()->videoActive());
    QVERIFY(!video->isEnabled());
    QVERIFY(!snapshot->isEnabled());
    // Clicks on the disabled buttons must do nothing. The shown and served frame counts are noted
    // afterwards.
    video->click();
    snapshot->click();
    const int framesAtStart = shown.count();
    const int served = sim.stateNumber("frame");

    QTRY_COMPARE_WITH_TIMEOUT(console.response(), QStringLiteral("calibrateDRNUsuccessful"), 10000);
    // No picture was shown and the simulator served no frame while the camera worked.
    QCOMPARE(shown.count(), framesAtStart);
    QCOMPARE(sim.stateNumber("frame"), served);
    // Video stays paused; the panels accept input again.
    QCOMPARE(video->text(), QStringLiteral("Start"));
    QVERIFY(video->isEnabled());
    QVERIFY(snapshot->isEnabled());

    // A stop that bypasses the view panel (the main window's close) leaves the loop stopped.
    video->click();
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() > framesAtStart, 10000);
    // The acquisition is stopped through the settings, not the view. It must end neither running
    // nor active, with the button back at "Start".
    console.settings()->stopAcquisition();
    QVERIFY(!console.settings()->running());
    QVERIFY(!console.settings()->videoActive());
    QCOMPARE(video->text(), QStringLiteral("Start"));

    // The view's demo window and info windows are hidden before the view is destroyed.
    view.windowDemo()->hide();
    view.hideInfoWindows();
}

void TestConsole::hungCameraKeepsTheWindowResponsive_data()
{
    QTest::addColumn<QString>("command");
    QTest::addRow("typed command") << QStringLiteral("getFoo");
    // A switch of operation that the camera never confirms runs no start-up.
    QTest::addRow("switch to TOF") << QStringLiteral("tof 1");
    QTest::addRow("switch to FLIM") << QStringLiteral("flim 1");
}

void TestConsole::hungCameraKeepsTheWindowResponsive()
{
    // A camera that takes the command and never answers: the console waits for its reply with
    // the event loop running, shows that it waits, and can be told to stop waiting.
    QFETCH(QString, command);
    // The server accepts the connection and never answers.
    ScriptedServer server({ScriptedServer::Step::holdOpen()});
    Console console(server.port());
    console.settings()->setReadOffsetOnResume(false);
    QSignalSpy reload(console.page.get(), &WidgetCommands::reloadSettings);
    console.child<QLineEdit>("leCommand")->setText(command);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(console.child<QLineEdit>("leCommand"), Qt::Key_Return);
    // Pressing Return must return within 5 s, and the response must then show the command as in
    // progress.
    QVERIFY2(clock.elapsed() < 5000, "the send blocked the window");
    QTRY_COMPARE(console.response(), command + QStringLiteral(" in progress..."));
    QTRY_COMPARE(server.connectionCount(), 1);
    QVERIFY(!console.send()->isEnabled());
    auto* stop = console.child<QToolButton>("pbStopWaiting");
    QVERIFY(!stop->isHidden());
    // The event loop keeps running while the camera is silent.
    bool ticked = false;
    // A 50 ms timer that fires proves that the event loop runs while the camera is silent.
    QTimer::singleShot(50, [&] { ticked = true; });
    QTRY_VERIFY(ticked);
    QCOMPARE(console.response(), command + QStringLiteral(" in progress..."));

    // Stopping shows the failure text at once, re-enables send and hides the stop button. After 50
    // ms, not even "tof 1" or "flim 1" has triggered reloadSettings.
    stop->click();
    QCOMPARE(console.response(), QStringLiteral("operation failed..."));
    QVERIFY(console.send()->isEnabled());
    QVERIFY(stop->isHidden());
    QTest::qWait(50);
    QCOMPARE(reload.count(), 0);
    // The channel is free again: the next command gets its own answer.
    server.setScript({ScriptedServer::Step::answer(bytes({0x05, 0x00}))});
    QCOMPARE(console.type(QStringLiteral("getBar")), QStringLiteral("05 "));
}

KESTRANE_TEST_MAIN(TestConsole)
#include "tst_console.moc"
