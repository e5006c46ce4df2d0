/*
 * Installs the build tree with cmake into a temporary prefix once, in initTestCase, and every
 * later slot reads files or starts programs under that prefix through installed(), so the prefix
 * lives as long as the test object. External tools go through run(), which waits with a timeout,
 * kills a process that overruns and returns finish state, exit code and both output streams
 * together. The data-driven slots list the expected files, the two validators and the two programs
 * whose --help is compared with their gzip-compressed manual pages. The last two slots start the
 * installed client against the installed simulator in a scratch home and, only when
 * KESTRANE_TEST_PACKAGE is 1, build the Debian package, list it, extract it and import its Python
 * module.
 */
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The installed layout, as `cmake --install` puts it into a fresh prefix and the Debian package
// ships it: every file in place, the desktop metadata valid, the manual pages in step with
// --help, and the installed client and simulator working without the build tree.
class TestInstall final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsEveryFile_data();
    void installsEveryFile();
    void desktopMetadataValidates_data();
    void desktopMetadataValidates();
    void manualPagesListTheOptionsOfHelp_data();
    void manualPagesListTheOptionsOfHelp();
    void installedClientRunsAgainstInstalledSimulator();
    void debianPackageBuildsAndHoldsTheLayout();

private:
    // Outcome of one external program: finished is false when the timeout ran out, and exitCode
    // stays -1 unless the process exited normally, so a crash or a kill never passes an exitCode
    // == 0 check.
    struct Run
    {
        bool finished = false;
        int exitCode = -1;
        QByteArray output;
        QByteArray errors;
    };
    // Starts the program, waits up to timeoutMs (two minutes by default), and returns what it
    // printed; the environment defaults to the test's own.
    static Run run(const QString& program, const QStringList& arguments, int timeoutMs = 120000,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    QString installed(const QString& relativePath) const { return prefix.filePath(relativePath); }

    // Scratch install prefix, removed with the test object; installed() resolves every relative
    // path against it.
    QTemporaryDir prefix;
};

TestInstall::Run TestInstall::run(const QString& program, const QStringList& arguments, int timeoutMs,
                                  const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished)
        process.kill();
    // After a kill this second wait lets the process end so that exitStatus and the buffered
    // output are final; after a normal finish it returns at once.
    process.waitForFinished(5000);
    // A crashed or killed process reports -1 here even if exitCode() would read 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

void TestInstall::initTestCase()
{
    QVERIFY(prefix.isValid());
    // A failed install stops the whole test case, since every other slot reads files from the
    // prefix.
    const Run install =
        run(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(KESTRANE_BUILD_DIR),
                                      QStringLiteral("--prefix"), prefix.path()});
    QVERIFY2(install.finished && install.exitCode == 0, install.errors.constData());
}

void TestInstall::installsEveryFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    // Only the two programs are marked executable; because isExecutable is compared, a data file
    // that carries the executable bit fails as well.
    QTest::addRow("client") << "bin/kestrane" << true;
    QTest::addRow("simulator beside the client") << "bin/zmu-sim" << true;
    QTest::addRow("desktop entry") << "share/applications/org.kestrane.tofimager.desktop" << false;
    QTest::addRow("AppStream metadata") << "share/metainfo/org.kestrane.tofimager.metainfo.xml" << false;
    // One row per fixed icon size, named "icon 16" and so on; the size appears twice in the path,
    // e.g. 48 gives share/icons/hicolor/48x48/apps/kestrane.png.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("icon %d", size)
            << QStringLiteral("share/icons/hicolor/%1x%1/apps/kestrane.png").arg(size) << false;
    QTest::addRow("scalable icon") << "share/icons/hicolor/scalable/apps/kestrane.svg" << false;
    QTest::addRow("client manual page") << "share/man/man1/kestrane.1.gz" << false;
    QTest::addRow("simulator manual page") << "share/man/man1/zmu-sim.1.gz" << false;
    QTest::addRow("README") << "share/doc/kestrane/README.md" << false;
    QTest::addRow("copyright") << "share/doc/kestrane/copyright" << false;
    QTest::addRow("changelog") << "share/doc/kestrane/changelog.gz" << false;
}

void TestInstall::installsEveryFile()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(path));
    QVERIFY(file.size() > 0);
    QCOMPARE(file.isExecutable(), executable);
    if (path.endsWith(QLatin1String(".png"))) {
        // Each icon is drawn at its own size, not one picture under every name.
        const QImage icon(file.filePath());
        // Section 3 of share/icons/hicolor/48x48/apps/kestrane.png is 48x48, and its part before
        // the x is 48, so the image must be 48 by 48; an image that fails to load has a null size
        // and fails too.
        const int size = path.section(QLatin1Char('/'), 3, 3).section(QLatin1Char('x'), 0, 0).toInt();
        QCOMPARE(icon.size(), QSize(size, size));
    }
}

void TestInstall::desktopMetadataValidates_data()
{
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QStringList>("arguments");
    // The rows hold full paths under the prefix, which already exists because initTestCase runs
    // before any data function.
    QTest::addRow("desktop entry") << "desktop-file-validate"
                                   << QStringList{installed(QStringLiteral(
                                          "share/applications/org.kestrane.tofimager.desktop"))};
    QTest::addRow("AppStream metadata")
        << "appstreamcli"
        << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                       installed(QStringLiteral("share/metainfo/org.kestrane.tofimager.metainfo.xml"))};
}

void TestInstall::desktopMetadataValidates()
{
    QFETCH(QString, validator);
    QFETCH(QStringList, arguments);
    const Run check = run(validator, arguments);
    QVERIFY2(check.finished && check.exitCode == 0, QByteArray(check.output + check.errors).constData());
    // Neither warnings nor hints: appstreamcli prints one line per finding before its summary.
    QVERIFY2(!check.output.contains(": ") && check.errors.isEmpty(),
             QByteArray(check.output + check.errors).constData());
}

void TestInstall::manualPagesListTheOptionsOfHelp_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("kestrane") << "kestrane";
    QTest::newRow("zmu-sim") << "zmu-sim";
}

// The long options a text names ("--load-default"), read through the manual page's markup.
static QSet<QString> longOptions(QString text)
{
    // Roff's font changes and italic corrections around an option are not text.
    static const QRegularExpression roffEscape(QStringLiteral("\\\\f[A-Z]|\\\\[,/]"));
    // Removing \fB, \fI, \fR, \, and \/ turns \fB\-\-port\fR into \-\-port, and the next line then
    // gives --port.
    text.remove(roffEscape);
    text.replace(QLatin1String("\\-"), QLatin1String("-"));
    QSet<QString> options;
    // The lookbehind rejects a -- inside a word or a longer run of dashes, and a name needs at
    // least two characters, starting with a letter and not ending in a hyphen: "--ip" yields ip,
    // while "a--b", "---" and "--x" yield nothing. The set keeps one entry per option however
    // often it is named.
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--([a-z][a-z0-9-]*[a-z0-9])"));
    for (auto match = option.globalMatch(text); match.hasNext();)
        options.insert(match.next().captured(1));
    return options;
}

void TestInstall::manualPagesListTheOptionsOfHelp()
{
    QFETCH(QString, program);
    const Run help = run(installed(QStringLiteral("bin/") + program), {QStringLiteral("--help")});
    QVERIFY2(help.finished && help.exitCode == 0, help.errors.constData());
    const Run page =
        run(QStringLiteral("gzip"),
            {QStringLiteral("-dc"), installed(QStringLiteral("share/man/man1/%1.1.gz").arg(program))});
    QVERIFY2(page.finished && page.exitCode == 0, page.errors.constData());
    const QSet<QString> fromHelp = longOptions(QString::fromUtf8(help.output));
    const QSet<QString> fromPage = longOptions(QString::fromUtf8(page.output));
    // .TH is the roff macro that heads a manual page.
    QVERIFY2(page.output.contains(".TH"), "not a manual page");
    // Guards the parser: if it found nothing, both sets could be empty and still compare equal.
    QVERIFY(fromHelp.contains(QStringLiteral("help")));
    // The copies are needed because subtract changes its set in place; sorting gives a stable
    // message, since a QSet has no order.
    QStringList missing = QSet<QString>(fromHelp).subtract(fromPage).values();
    QStringList extra = QSet<QString>(fromPage).subtract(fromHelp).values();
    missing.sort();
    extra.sort();
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("not in the manual page: ") + missing.join(QLatin1Char(' '))));
    QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("not in --help: ") + extra.join(QLatin1Char(' '))));
}

void TestInstall::installedClientRunsAgainstInstalledSimulator()
{
    const Run version = run(installed(QStringLiteral("bin/kestrane")), {QStringLiteral("--version")});
    QVERIFY2(version.finished && version.exitCode == 0, version.errors.constData());
    QVERIFY2(version.output.startsWith("Kestrane TOF Imager "), version.output.constData());

    QProcess sim;
    // Port 0 lets the simulator take a free port; its first output line ends in a colon and the
    // port actually used.
    sim.start(installed(QStringLiteral("bin/zmu-sim")), {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(sim.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), 10000);
    const QByteArray listening = sim.readLine().trimmed();
    // For a line ending in ":45231" this gives 45231; a line without a colon makes lastIndexOf
    // return -1, mid(0) the whole line, and toUShort 0, which the next check rejects.
    const quint16 port = listening.mid(listening.lastIndexOf(':') + 1).toUShort();
    QVERIFY2(port != 0, listening.constData());

    QTemporaryDir home;
    // The client's configuration and temporary files go into this scratch home; tmp is created
    // beforehand so the client can write into it at once.
    QVERIFY(home.isValid() && QDir(home.path()).mkpath(QStringLiteral("tmp")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("KESTRANE_NONINTERACTIVE"), QStringLiteral("1"));
    // Run from elsewhere than the build tree: nothing may be looked up next to the sources.
    const QString shot = home.filePath(QStringLiteral("installed.png"));
    const Run client =
        run(installed(QStringLiteral("bin/kestrane")),
            {QStringLiteral("--ip"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
             QString::number(port), QStringLiteral("--load-default"), QStringLiteral("--screenshot"), shot},
            120000, environment);
    // The simulator is stopped before any check on the client, so a failing check does not leave
    // it running.
    sim.kill();
    sim.waitForFinished(5000);
    QVERIFY2(client.finished && client.exitCode == 0, client.errors.constData());
    // A message would mean the default configuration or the camera was not found.
    QVERIFY2(!client.errors.contains("kestrane: message"), client.errors.constData());
    QVERIFY(!QImage(shot).isNull());
    // The client's last settings are looked for under the redirected TMPDIR, so the client must
    // have used that variable.
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("tmp/zc320_settings_last.xml"))));
}

void TestInstall::debianPackageBuildsAndHoldsTheLayout()
{
    if (qEnvironmentVariable("KESTRANE_TEST_PACKAGE") != QLatin1String("1"))
        QSKIP("building the Debian package is slow: KESTRANE_TEST_PACKAGE=1 runs it");
    // The packaging script gets up to an hour.
    const Run package = run(QStringLiteral(KESTRANE_SOURCE_DIR "/scripts/package"), {}, 3600000);
    QVERIFY2(package.finished && package.exitCode == 0, package.errors.constData());
    // The last line the script prints is taken as the path of the built .deb.
    const QString deb = QString::fromUtf8(package.output.trimmed().split('\n').last());
    const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
    QVERIFY2(contents.finished && contents.exitCode == 0, contents.errors.constData());
    // dpkg-deb --contents lists paths with a leading "./", hence the form of these names.
    for (const char* path : {"./usr/bin/kestrane", "./usr/bin/zmu-sim", "./usr/share/man/man1/kestrane.1.gz",
                             "./usr/share/metainfo/org.kestrane.tofimager.metainfo.xml"})
        QVERIFY2(contents.output.contains(path), path);
    const Run fields =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Depends")});
    // The dependencies were computed from the binaries: the Qt and plotting libraries among them.
    QVERIFY2(fields.output.contains("libqt5widgets5") && fields.output.contains("libqwt"),
             fields.output.constData());

    // The Python module sits where Debian's interpreter looks, and loads from there.
    QVERIFY2(contents.output.contains("./usr/lib/python3/dist-packages/kestrane."),
             contents.output.constData());
    QTemporaryDir unpacked;
    QVERIFY(unpacked.isValid());
    // The package is unpacked into a scratch directory, not installed, so the system stays
    // untouched.
    const Run extract = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), deb, unpacked.path()});
    QVERIFY2(extract.finished && extract.exitCode == 0, extract.errors.constData());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PYTHONPATH points at the unpacked dist-packages, so the import below loads the module from
    // the package's own layout.
    environment.insert(QStringLiteral("PYTHONPATH"),
                       unpacked.filePath(QStringLiteral("usr/lib/python3/dist-packages")));
    // Prints True only if the module imports and its Camera has a docstring; the trimmed output is
    // compared, ignoring the newline.
    const Run import = run(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QStringLiteral("import kestrane; print(kestrane.Camera.__doc__ is not None)")},
        60000, environment);
    QVERIFY2(import.finished && import.exitCode == 0 && import.output.trimmed() == "True",
             import.errors.constData());
}

KESTRANE_TEST_MAIN(TestInstall)
#include "tst_install.moc"
