/*
 * Table-driven tests for CommandLineOptions. parse() must accept each valid command line and
 * report its address, port, switches and screenshot path. It must reject each malformed one with
 * an error text containing the offending part, while still skipping the start dialog. helpText()
 * must mention every listed option and the KESTRANE_NONINTERACTIVE environment setting. Each table
 * row starts with the program name, as QCoreApplication::arguments() does.
 */
#include "app/CommandLineOptions.h"
#include "support/TestMain.h"

#include <QtTest>

class TestCommandLineOptions : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void malformed_data();
    void malformed();
    void helpListsEveryOption();
};

void TestCommandLineOptions::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("loadDefault");
    QTest::addColumn<bool>("startVideo");
    QTest::addColumn<QString>("screenshot");
    QTest::addColumn<bool>("help");

    const QString program = QStringLiteral("kestrane");
    // The program name alone is the only row that keeps the start dialog; any further word, even
    // an unknown one, skips it.
    QTest::addRow("none: the start dialog")
        << QStringList{program} << false << "" << 0 << false << false << "" << false;
    // The program path given again as an argument is accepted and not refused as unknown, though
    // it still counts as an argument.
    QTest::addRow("restart passes the program path again")
        << QStringList{program, program} << true << "" << 0 << false << false << "" << false;
    QTest::addRow("any word") << QStringList{program, "x"} << true << "" << 0 << false << false << ""
                              << false;
    QTest::addRow("demo") << QStringList{program,         "--ip",         "127.0.0.1",
                                         "--port",        "50661",        "--load-default",
                                         "--start-video", "--screenshot", "/tmp/a b.png"}
                          << true << "127.0.0.1" << 50661 << true << true << "/tmp/a b.png" << false;
    // The --name=value form takes the same values as separate words, here an IPv6 address and port
    // 1.
    QTest::addRow("equals form") << QStringList{program, "--ip=::1", "--port=1"} << true << "::1" << 1
                                 << false << false << "" << false;
    QTest::addRow("host name") << QStringList{program, "--ip", "localhost"} << true << "localhost" << 0
                               << false << false << "" << false;
    // 65535 is the highest accepted port; the malformed table refuses 65536.
    QTest::addRow("port 65535") << QStringList{program, "--port", "65535"} << true << "" << 65535 << false
                                << false << "" << false;
    QTest::addRow("load default alone")
        << QStringList{program, "--load-default"} << true << "" << 0 << true << false << "" << false;
    QTest::addRow("help") << QStringList{program, "--help"} << true << "" << 0 << false << false << ""
                          << true;
    QTest::addRow("-h") << QStringList{program, "-h"} << true << "" << 0 << false << false << "" << true;
}

// In the table, port 0 and empty ip or screenshot mean "not given", so the has-flags are derived
// from them rather than listed.
void TestCommandLineOptions::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, skip);
    QFETCH(QString, ip);
    QFETCH(int, port);
    QFETCH(bool, loadDefault);
    QFETCH(bool, startVideo);
    QFETCH(QString, screenshot);
    QFETCH(bool, help);
    CommandLineOptions options;
    // QVERIFY2 prints the parser's own error text when a valid row is refused.
    QVERIFY2(options.parse(arguments), qPrintable(options.errorText()));
    QCOMPARE(options.skipStartDialog(), skip);
    QCOMPARE(options.hasIp(), !ip.isEmpty());
    QCOMPARE(options.ip(), ip);
    QCOMPARE(options.hasPort(), port != 0);
    QCOMPARE(options.port(), port);
    QCOMPARE(options.loadDefault(), loadDefault);
    QCOMPARE(options.startVideo(), startVideo);
    QCOMPARE(options.hasScreenshot(), !screenshot.isEmpty());
    QCOMPARE(options.screenshotPath(), screenshot);
    QCOMPARE(options.helpRequested(), help);
}

// The error column is a substring that errorText() must contain; values shown in quotes, such as
// '0', expect the refused value quoted in the message.
void TestCommandLineOptions::malformed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QString program = QStringLiteral("kestrane");
    QTest::addRow("unknown option") << QStringList{program, "--fast"} << "fast";
    QTest::addRow("port missing its value") << QStringList{program, "--port"} << "port";
    // Although 0 stands for "no port" in the parse table, an explicit --port 0 is refused.
    QTest::addRow("port 0") << QStringList{program, "--port", "0"} << "'0'";
    QTest::addRow("port 65536") << QStringList{program, "--port", "65536"} << "'65536'";
    QTest::addRow("port not a number") << QStringList{program, "--port", "50x"} << "'50x'";
    QTest::addRow("negative port") << QStringList{program, "--port=-5"} << "'-5'";
    QTest::addRow("address with a blank") << QStringList{program, "--ip", "127.0.0.1 x"} << "127.0.0.1 x";
    // An empty address is refused with a message naming the address rather than quoting the empty
    // value.
    QTest::addRow("empty address") << QStringList{program, "--ip", ""} << "address";
    QTest::addRow("address with a slash") << QStringList{program, "--ip", "a/b"} << "a/b";
    QTest::addRow("empty screenshot path") << QStringList{program, "--screenshot", ""} << "screenshot";
    QTest::addRow("view mode 10") << QStringList{program, "--view-mode", "10"} << "'10'";
    QTest::addRow("view mode not a number") << QStringList{program, "--view-mode", "x"} << "'x'";
    QTest::addRow("record no frames") << QStringList{program, "--record", "0"} << "'0'";
    // --record and --capture are mutually exclusive, whatever their counts.
    QTest::addRow("record with capture")
        << QStringList{program, "--record", "2", "--capture", "2"} << "combined";
    // --log-path is refused unless --record is given with it.
    QTest::addRow("log path alone") << QStringList{program, "--log-path", "/tmp"} << "--record";
    QTest::addRow("replay without its file") << QStringList{program, "--replay", ""} << "--replay";
    // --replay excludes both --ip and --port; either one alone is refused with the same text.
    QTest::addRow("replay with an address")
        << QStringList{program, "--replay", "r.idx", "--ip", "127.0.0.1"} << "--ip or --port";
    QTest::addRow("replay with a port")
        << QStringList{program, "--replay", "r.idx", "--port", "5"} << "--ip or --port";
}

void TestCommandLineOptions::malformed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    CommandLineOptions options;
    QVERIFY(!options.parse(arguments));
    QVERIFY2(options.errorText().contains(error), qPrintable(options.errorText()));
    // A refused command line still counts as arguments: never the start dialog.
    QVERIFY(options.skipStartDialog());
}

void TestCommandLineOptions::helpListsEveryOption()
{
    CommandLineOptions options;
    QVERIFY(options.parse({QStringLiteral("kestrane"), QStringLiteral("--help")}));
    const QString help = options.helpText();
    // The options with values must appear with their placeholders, such as "<N>", not just their
    // names.
    for (const char* option :
         {"--ip <ADDRESS>", "--port <N>", "--load-default", "--start-video", "--screenshot <PATH>",
          "--view-mode <N>", "--record <N>", "--help", "KESTRANE_NONINTERACTIVE=1"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

KESTRANE_TEST_MAIN(TestCommandLineOptions)
#include "tst_commandlineoptions.moc"
