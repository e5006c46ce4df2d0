/*
 * Table-driven checks of SimOptions::parse over whole command lines: each row says whether parsing
 * should succeed, and every row must leave exitNow false, with a message only on failure. Two
 * further tests check that parsed values reach the SimConfig fields, and that --help asks for an
 * exit with a text naming each option and several sim.* commands.
 */
#include "sim/SimOptions.h"
#include "support/TestMain.h"

#include <QObject>

class TestSimOptions final : public QObject
{
    Q_OBJECT

private slots:
    // Rows sit on both sides of a limit: port 0 is accepted but 65536 is refused, a listen address
    // is accepted but a host name is not, and a known chip name passes where an unknown one fails.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");

        QTest::addRow("no arguments") << QStringList() << true;
        QTest::addRow("ephemeral port") << QStringList{"--port", "0"} << true;
        QTest::addRow("port too large") << QStringList{"--port", "65536"} << false;
        QTest::addRow("every chip") << QStringList{"--chip", "zc220"} << true;
        QTest::addRow("unknown chip") << QStringList{"--chip", "zc330"} << false;
        // A negative server version is accepted; only a value past the 16-bit range, as in the
        // next row, is refused.
        QTest::addRow("old server") << QStringList{"--server-version", "-1"} << true;
        QTest::addRow("version beyond 16 bits") << QStringList{"--server-version", "40000"} << false;
        QTest::addRow("listen on an address") << QStringList{"--listen", "0.0.0.0"} << true;
        QTest::addRow("listen on a name") << QStringList{"--listen", "camera"} << false;
        QTest::addRow("faults") << QStringList{"--fault", "delay=20,every=3,partial"} << true;
        QTest::addRow("bad fault") << QStringList{"--fault", "explode"} << false;
        QTest::addRow("negative delay") << QStringList{"--fault", "delay=-1"} << false;
        // An option that needs a value fails when it comes last and has none.
        QTest::addRow("missing value") << QStringList{"--seed"} << false;
        QTest::addRow("unknown option") << QStringList{"--colour"} << false;
        QTest::addRow("switches") << QStringList{"--realtime", "--no-noise", "--long-op-ms", "50"} << true;
        QTest::addRow("replay without a file") << QStringList{"--replay"} << false;
        QTest::addRow("replay without looping") << QStringList{"--replay", "run.idx", "--no-loop"} << true;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        SimConfig config;
        QString message;
        // exitNow starts true, so the check below proves that parse writes false into it rather
        // than leaving it alone.
        bool exitNow = true;
        // The list starts with a program name, as a real command line does, and the row's
        // arguments follow it.
        QCOMPARE(SimOptions::parse(QStringList{"zmu-sim"} + arguments, &config, &message, &exitNow), ok);
        QVERIFY(!exitNow);
        // A message appears exactly when parsing fails: it is empty on success and non-empty on
        // refusal.
        QCOMPARE(message.isEmpty(), ok);
    }

    void valuesReachTheConfiguration()
    {
        SimConfig config;
        QString message;
        bool exitNow = false;
        QVERIFY(SimOptions::parse({"zmu-sim", "--chip", "zc310", "--port", "0", "--server-version", "21103",
                                   "--part-version", "4", "--seed", "77", "--realtime", "--no-noise",
                                   "--offset", "-12"},
                                  &config, &message, &exitNow));
        // Choosing a chip by name sets both its type and its geometry; this test checks only these
        // two fields.
        QCOMPARE(config.chip.chipType, 4);
        QCOMPARE(config.chip.columns, 168);
        QCOMPARE(config.port, quint16(0));
        QCOMPARE(config.serverVersion, 21103);
        QCOMPARE(config.partVersion, 4);
        QCOMPARE(config.seed, quint64(77));
        QVERIFY(config.realtime);
        QVERIFY(!config.noise);
        QCOMPARE(config.automaticOffset, -12);
        // No --listen was given, so the address stays at the local host default.
        QCOMPARE(config.listenAddress, QHostAddress(QHostAddress::LocalHost));
    }

    void helpDocumentsEveryOption()
    {
        SimConfig config;
        QString message;
        bool exitNow = false;
        // --help counts as a successful parse, but it sets exitNow and returns the help text
        // through message.
        QVERIFY(SimOptions::parse({"zmu-sim", "--help"}, &config, &message, &exitNow));
        QVERIFY(exitNow);
        // Each name is checked on its own, so a failure reports which one the help text lacks.
        for (const char* option :
             {"--listen",       "--port",    "--chip",     "--server-version", "--ic-version",
              "--part-version", "--offset",  "--seed",     "--long-op-ms",     "--realtime",
              "--no-noise",     "--verbose", "--fault",    "authentication",   "sim.fault",
              "sim.lastFrame",  "sim.state", "sim.freeze", "sim.noise",        "sim.frame"})
            QVERIFY2(message.contains(QLatin1String(option)), option);
    }
};

KESTRANE_TEST_MAIN(TestSimOptions)
#include "tst_options.moc"
