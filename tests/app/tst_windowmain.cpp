/*
 * Tests of the main window, each slot building its own Fixture: an ApplicationContext, a
 * StartupManager and a WindowMain whose channel points at loopback. The Fixture has no camera by
 * default, or uses a ScriptedServer's port when a test needs answers;
 * connectionIndicatorAfterStartUp starts a SimulatorProcess instead. Tests that load or write
 * last-configuration files create a TempDirectory before the window is initialized, so the files
 * are read from and written to that directory. The order that matters is: set the chip type and
 * settings, then call initialize(true) for the built-in default or initialize(false) for the last
 * configuration, then check widgets by object name. The configuration choice and window-width
 * rules are also checked directly, as pure functions.
 */
#include "app/ApplicationContext.h"
#include "app/ConfigurationChoice.h"
#include "app/StartupManager.h"
#include "app/WindowMain.h"
#include "settings/SettingsManager.h"
#include "support/ScriptedServer.h"
#include "support/SimulatorProcess.h"
#include "support/TempDirectory.h"
#include "support/TestMain.h"
#include "widgets/WidgetConnectionState.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {
// A context whose channel talks to loopback only: a scripted camera when given a port,
// otherwise a port on which nothing listens (an offline start).
struct Fixture
{
    // The default port is one on which nothing listens, so start-up exchanges fail and initialize
    // runs as an offline start; pass a ScriptedServer's port to get scripted answers instead.
    explicit Fixture(quint16 port = ScriptedServer::unusedPort())
    {
        // Address and port are set before the window is built from the same context.
        context.settings()->socket()->setIp(QStringLiteral("127.0.0.1"));
        context.settings()->socket()->setPort(port);
        // The window is declared last, so it is destroyed first, before the manager and context it
        // holds pointers to.
        window = std::make_unique<WindowMain>(&context, &manager);
        // Switched off before any test calls initialize, so the pre-configuration offer plays no
        // part in what the tests check.
        window->setOfferPreConfiguration(false);
    }
    Settings* settings() { return context.settings(); }
    // Finds a descendant of the given type by object name, searching recursively; the result is
    // null when none matches.
    template <typename T>
    T* child(const char* name)
    {
        return window->findChild<T*>(QLatin1String(name));
    }

    // Declared before manager on purpose: members are initialized in declaration order, and
    // manager's initializer takes &context.
    ApplicationContext context;
    StartupManager manager{&context};
    std::unique_ptr<WindowMain> window;
};

// The last-configuration files go to a temporary directory of the test's own.
} // namespace

// The main window: its frame and pages, the start-up initialisation by chip type, the last
// configuration written on close and restored on the next start, and the status strip.
class TestWindowMain : public QObject
{
    Q_OBJECT

private slots:
    void frame();
    // Each *_data slot fills the rows that its matching slot reads with QFETCH, and QtTest runs
    // that slot once per row.
    void initializeByChipType_data();
    void initializeByChipType();
    void configurationChoice_data();
    void configurationChoice();
    void offlineStartLoadsNothing();
    void offsetFromTheCamera();
    void firstStartWithoutLastConfigurationLoadsTheDefault_data();
    void firstStartWithoutLastConfigurationLoadsTheDefault();
    void lastConfigurationGeometry_data();
    void lastConfigurationGeometry();
    void closingWritesTheLastConfiguration_data();
    void closingWritesTheLastConfiguration();
    void saveLoadStopsVideo();
    void statusStrip_data();
    void statusStrip();
    void correctionLockAtStartUp_data();
    void correctionLockAtStartUp();
    void calibrationAndLogActions();
    void startVideoWish();
    void connectionIndicatorAfterStartUp_data();
    void connectionIndicatorAfterStartUp();
};

// Checks the window as constructed, before any initialize; with no chip type set the product label
// reads zc320, the same fallback the offline row of initializeByChipType expects.
void TestWindowMain::frame()
{
    Fixture f;
    WindowMain& window = *f.window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrane TOF Imager"));
    QCOMPARE(window.contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(f.child<QLabel>("lProduct")->text(), QStringLiteral("zc320"));
    QVERIFY(f.child<QWidget>("tbLogo"));
    QVERIFY(f.child<QLabel>("lStatus")->parent() == f.child<QWidget>("wStatus"));

    auto* stack = f.child<QStackedWidget>("stackedView");
    QStringList pages;
    for (int i = 0; i < stack->count(); ++i)
        pages << stack->widget(i)->objectName();
    // The page order is relied on elsewhere: other tests compare currentIndex with 0 for view, 1
    // for commands and 3 for calibration.
    QCOMPARE(pages, (QStringList{"view", "commands", "log", "calibration", "save/load"}));

    auto* toolBar = f.child<QToolBar>("mainToolBar");
    QCOMPARE(window.toolBarArea(toolBar), Qt::LeftToolBarArea);
    QVERIFY(!toolBar->isMovable());
    QVERIFY(!toolBar->isFloatable());
    QStringList onToolBar;
    for (QAction* action : toolBar->actions())
        onToolBar << action->objectName();
    // The toolbar order differs from the page order, and actionSettings is not on the toolbar,
    // although it is checked in the table below.
    QCOMPARE(onToolBar, (QStringList{"actionView", "actionCommand", "actionLog", "actionCalibration",
                                     "actionSaveLoad", "actionOpenRecording"}));

    // Object name, label text and icon base name for each action that must exist.
    const struct
    {
        const char* name;
        const char* text;
        const char* icon;
    } actions[] = {{"actionSettings", "Settings", "settings"},
                   {"actionCommand", "Commands", "command"},
                   {"actionView", "View", "view"},
                   {"actionLog", "Log", "log"},
                   {"actionCalibration", "Calibration", "calibration"},
                   {"actionSaveLoad", "Save/Load", "save_load"}};
    for (const auto& expected : actions) {
        auto* action = f.child<QAction>(expected.name);
        QVERIFY2(action, expected.name);
        QCOMPARE(action->text(), QLatin1String(expected.text));
        // Only actionView is checkable; saveLoadStopsVideo relies on its checked state following
        // the page that is shown.
        QCOMPARE(action->isCheckable(), qstrcmp(expected.name, "actionView") == 0);
        // Each icon mode has its own resource file: base.png for Normal, base_disabled.png for
        // Disabled and base_hover.png for Active. They are compared as images rendered at 64
        // pixels.
        const QString base = QStringLiteral(":/toolbar/images/toolbar/") + QLatin1String(expected.icon);
        const QIcon icon = action->icon();
        QCOMPARE(icon.pixmap(64, QIcon::Normal).toImage(), QPixmap(base + QStringLiteral(".png")).toImage());
        QCOMPARE(icon.pixmap(64, QIcon::Disabled).toImage(),
                 QPixmap(base + QStringLiteral("_disabled.png")).toImage());
        QCOMPARE(icon.pixmap(64, QIcon::Active).toImage(),
                 QPixmap(base + QStringLiteral("_hover.png")).toImage());
    }
}

// Chip types 2 to 5 map to zc320, zc210, zc310 and zc220. Type 0 falls back to the zc320 label and
// 252 sensor rows. Only the FLIM chips hide the status strip.
void TestWindowMain::initializeByChipType_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<bool>("flim");
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("statusShown");
    QTest::addColumn<int>("sensorHeight");
    QTest::addRow("zc320") << 2 << false << "zc320" << true << 252;
    QTest::addRow("zc210") << 3 << true << "zc210" << false << 252;
    QTest::addRow("zc310") << 4 << false << "zc310" << true << 72;
    QTest::addRow("zc220") << 5 << true << "zc220" << false << 72;
    QTest::addRow("offline, no chip") << 0 << false << "zc320" << true << 252;
}

void TestWindowMain::initializeByChipType()
{
    QFETCH(int, chipType);
    QFETCH(bool, flim);
    QFETCH(QString, product);
    QFETCH(bool, statusShown);
    QFETCH(int, sensorHeight);
    TempDirectory temp;
    Fixture f;
    f.settings()->setChipType(chipType);
    f.settings()->flim()->setFlimChip(flim);
    // Shown and exposed before initialize, because isVisible on wStatus is false for any child of
    // a hidden window, whatever initialize did.
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->initialize(true);
    QCOMPARE(f.child<QLabel>("lProduct")->text(), product);
    QCOMPARE(f.child<QWidget>("wStatus")->isVisible(), statusShown);
    // The start-up's speed-of-light query leaves the offset re-read off, as the console's
    // query does, with or without a camera.
    QVERIFY(!f.settings()->readOffsetOnResume());
    QCOMPARE(f.settings()->roi()->sensorHeight(), sensorHeight);
    // The pixel scope's row is the sensor's middle row: 252 / 2 - 1 = 125 for 252 rows, and 72 / 2
    // - 1 = 35 for 72 rows.
    QCOMPARE(f.settings()->pixelScope()->y1(), sensorHeight / 2 - 1);
    QCOMPARE(f.settings()->pixelScope()->y2(), sensorHeight / 2 - 1);
    // initialize(true) chooses the built-in default file of the chip.
    QCOMPARE(f.window->chosenConfiguration(), ConfigurationChoice::primary(chipType, true));
    // For chip type 0, primary gives an empty path (see configurationChoice_data), so nothing is
    // loaded.
    QCOMPARE(f.settings()->configLoaded(), chipType != 0);
    // The panel shows filter fields that the file sets after the Kalman K.
    if (chipType == 2)
        QVERIFY(f.child<QCheckBox>("cbMedianfilter")->isChecked());
    // After a load the field of view reads the same on the view panel and the calibration page
    // (the built-in configurations have none of their own).
    const auto fovFields = f.window->findChildren<QSpinBox*>(QStringLiteral("sbFOV"));
    // There are exactly two sbFOV spin boxes, one on the view panel and one on the calibration
    // page.
    QCOMPARE(fovFields.size(), 2);
    for (const QSpinBox* field : fovFields) {
        // Skipped for chip type 0, where no configuration was loaded to set the field of view.
        if (chipType != 0)
            QCOMPARE(field->value(), f.settings()->calibration()->fov());
    }
    // A FLIM chip has one view: no selector of the TOF modes.
    QCOMPARE(f.child<QWidget>("cbViewMode")->isHidden(), flim);
    f.window->hide();
}

// With loadDefault, primary is the resource default; without it, primary is the last file under
// QDir::tempPath(). A second default exists only for zc320 and zc310, and chip types 0, 1 and 6
// give empty strings for both.
void TestWindowMain::configurationChoice_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<bool>("loadDefault");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("second");
    const QString temp = QDir::tempPath();
    QTest::addRow("zc320 default") << 2 << true << ":/config/zc320_settings_default.xml"
                                   << ":/config/zc320_settings_default2.xml";
    QTest::addRow("zc320 last") << 2 << false << temp + "/zc320_settings_last.xml"
                                << ":/config/zc320_settings_default2.xml";
    QTest::addRow("zc210 default") << 3 << true << ":/config/zc210_settings_default.xml"
                                   << "";
    QTest::addRow("zc210 last") << 3 << false << temp + "/zc210_settings_last.xml"
                                << "";
    QTest::addRow("zc310 default") << 4 << true << ":/config/zc310_settings_default.xml"
                                   << ":/config/zc310_settings_default2.xml";
    QTest::addRow("zc310 last") << 4 << false << temp + "/zc310_settings_last.xml"
                                << ":/config/zc310_settings_default2.xml";
    QTest::addRow("zc220 default") << 5 << true << ":/config/zc220_settings_default.xml"
                                   << "";
    QTest::addRow("zc220 last") << 5 << false << temp + "/zc220_settings_last.xml"
                                << "";
    QTest::addRow("offline default") << 0 << true << ""
                                     << "";
    QTest::addRow("offline last") << 0 << false << ""
                                  << "";
    QTest::addRow("chip type 1") << 1 << true << ""
                                 << "";
    QTest::addRow("chip type 6") << 6 << false << ""
                                 << "";
}

// Pure functions of chip type and flag; no window is built.
void TestWindowMain::configurationChoice()
{
    QFETCH(int, chipType);
    QFETCH(bool, loadDefault);
    QFETCH(QString, primary);
    QFETCH(QString, second);
    QCOMPARE(ConfigurationChoice::primary(chipType, loadDefault), primary);
    QCOMPARE(ConfigurationChoice::secondDefault(chipType), second);
}

// With chip type 0 and nothing listening, initialize(false) must load nothing and leave the
// geometry, the strip's style and the empty status text as they were.
void TestWindowMain::offlineStartLoadsNothing()
{
    TempDirectory temp;
    Fixture f;
    // Captured before initialize, so the comparisons below show that initialize changed none of
    // these.
    const QRect formGeometry = f.window->geometry();
    const QString statusStyle = f.child<QWidget>("wStatus")->styleSheet();
    f.window->initialize(false);
    QVERIFY(!f.settings()->configLoaded());
    QCOMPARE(f.window->geometry(), formGeometry);
    QCOMPARE(f.child<QWidget>("wStatus")->styleSheet(), statusStyle);
    QCOMPARE(f.child<QLabel>("lStatus")->text(), QString());
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->hide();
}

void TestWindowMain::firstStartWithoutLastConfigurationLoadsTheDefault_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<QByteArray>("lastFile"); // empty: none written
    QTest::addRow("zc320, never closed") << 2 << QByteArray();
    QTest::addRow("zc310, never closed") << 4 << QByteArray();
    // The damaged file is an XML document cut off midway, which must not count as a usable last
    // configuration.
    QTest::addRow("zc320, damaged file") << 2 << QByteArray("<config><range_max><value>8");
}

void TestWindowMain::firstStartWithoutLastConfigurationLoadsTheDefault()
{
    QFETCH(int, chipType);
    QFETCH(QByteArray, lastFile);
    TempDirectory temp;
    // Written at the last-configuration path, which lies inside the test's temporary directory,
    // before the window starts.
    if (!lastFile.isEmpty()) {
        QFile file(ConfigurationChoice::lastConfiguration(chipType));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lastFile);
    }
    ScriptedServer camera({ScriptedServer::Step::answer(QByteArray("\x00\x00", 2))});
    // A scripted camera makes the start online; the content of its answers plays no part in the
    // checks below.
    Fixture f(camera.port());
    f.settings()->setChipType(chipType);
    f.window->initialize(false);
    // Although initialize(false) asks for the last configuration, the built-in default is chosen
    // when no readable last file exists, in every row.
    QCOMPARE(f.window->chosenConfiguration(), ConfigurationChoice::primary(chipType, true));
    QVERIFY(f.settings()->configLoaded());
    // Values of the built-in default that the hub's start values do not have.
    QVERIFY(f.settings()->medianFilter());
    QCOMPARE(f.settings()->settings3D()->distanceMin(), 40);
}

void TestWindowMain::offsetFromTheCamera()
{
    // Every exchange answered with the 16-bit value 7: the offset takes it; as a speed of
    // light the two bytes are no double, and the value of the hub stays.
    ScriptedServer camera({ScriptedServer::Step::answer(QByteArray("\x07\x00", 2))});
    Fixture f(camera.port());
    f.window->initialize(false);
    // The offset takes the scripted value, while the speed of light keeps its starting value of
    // 150000000.0.
    QCOMPARE(f.settings()->settings3D()->automaticOffset(), 7);
    QCOMPARE(f.settings()->speedOfLight(), 150000000.0);
    // Both queries must actually have reached the scripted camera.
    QVERIFY(camera.commands().contains(QStringLiteral("getOffset")));
    QVERIFY(camera.commands().contains(QStringLiteral("getSpeedOfLight")));
}

void TestWindowMain::lastConfigurationGeometry_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<bool>("restored");
    QTest::addRow("stored geometry") << QRect(40, 30, 700, 640) << true;
    // Before the window is framed its title bar is only guessed: the window stays where it was
    // (a guess pushed it down by a few pixels on every save and load).
    QTest::addRow("at the screen's top edge") << QRect(40, 0, 700, 640) << true;
    // A zero width or a negative position rejects the stored geometry, so the window keeps the
    // geometry its form gave it.
    QTest::addRow("width 0") << QRect(40, 30, 0, 640) << false;
    QTest::addRow("negative position") << QRect(-1, 30, 700, 640) << false;
}

void TestWindowMain::lastConfigurationGeometry()
{
    QFETCH(QRect, stored);
    QFETCH(bool, restored);
    TempDirectory temp;
    {
        // The last configuration of an earlier run.
        Settings settings;
        settings.setChipType(2);
        settings.setWindPosX(stored.x());
        settings.setWindPosY(stored.y());
        settings.setWindWidth(stored.width());
        settings.setWindHeight(stored.height());
        // Saved under the path that initialize(false) will choose for chip type 2.
        QVERIFY(SettingsManager(&settings).saveConfig(ConfigurationChoice::lastConfiguration(2)));
    }
    Fixture f;
    f.settings()->setChipType(2);
    // Captured before initialize, for the rows whose stored geometry is rejected.
    const QRect formGeometry = f.window->geometry();
    f.window->initialize(false);
    QVERIFY(f.settings()->configLoaded());
    QCOMPARE(f.window->geometry(), restored ? stored : formGeometry);
}

void TestWindowMain::closingWritesTheLastConfiguration_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<QString>("file");
    QTest::addRow("zc320") << 2 << "zc320_settings_last.xml";
    QTest::addRow("zc310") << 4 << "zc310_settings_last.xml";
    // Chip type 0 has no last-configuration path, so closing writes no file.
    QTest::addRow("no chip") << 0 << "";
}

void TestWindowMain::closingWritesTheLastConfiguration()
{
    QFETCH(int, chipType);
    QFETCH(QString, file);
    TempDirectory temp;
    Fixture f;
    f.settings()->setChipType(chipType);
    // An explicit geometry is set, then the window is shown; the geometry is read again after
    // showing, because the window manager may adjust it.
    f.window->setGeometry(50, 60, 720, 680);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // Acquisition is running at close, so the check below shows that closing stops it.
    f.settings()->startAcquisition();
    const QRect geometry = f.window->geometry();
    QVERIFY(f.window->close());
    QVERIFY(!f.settings()->running());
    // Lists only files in the test's directory: exactly the expected file for a chip, and none for
    // chip type 0.
    const QStringList written = QDir(temp.dir.path()).entryList(QDir::Files);
    QCOMPARE(written, file.isEmpty() ? QStringList() : QStringList{file});
    if (file.isEmpty())
        return;
    // The next start restores the window where it was.
    Settings next;
    next.setChipType(chipType);
    QVERIFY(SettingsManager(&next).loadConfig(temp.dir.filePath(file)));
    // The stored window position and size equal the client geometry read just before close.
    QCOMPARE(QRect(next.windPosX(), next.windPosY(), next.windWidth(), next.windHeight()), geometry);
}

// Opening the Save/Load page stops acquisition, and actionView's checked state follows which page
// shows.
void TestWindowMain::saveLoadStopsVideo()
{
    Fixture f;
    f.settings()->startAcquisition();
    f.child<QAction>("actionSaveLoad")->trigger();
    QVERIFY(!f.settings()->running());
    QCOMPARE(f.child<QStackedWidget>("stackedView")->currentWidget()->objectName(),
             QStringLiteral("save/load"));
    f.child<QAction>("actionCommand")->trigger();
    // Index 1 is the commands page in the order checked by frame().
    QCOMPARE(f.child<QStackedWidget>("stackedView")->currentIndex(), 1);
    QVERIFY(!f.child<QAction>("actionView")->isChecked());
    f.child<QAction>("actionView")->trigger();
    QCOMPARE(f.child<QStackedWidget>("stackedView")->currentIndex(), 0);
    // The View button is lit while its page shows, however often it is clicked.
    QVERIFY(f.child<QAction>("actionView")->isChecked());
    // Triggering a checkable action normally toggles it; the window keeps actionView checked while
    // its page shows.
    f.child<QAction>("actionView")->trigger();
    QVERIFY(f.child<QAction>("actionView")->isChecked());
    f.child<QAction>("actionSaveLoad")->trigger();
    QVERIFY(!f.child<QAction>("actionView")->isChecked());
}

void TestWindowMain::statusStrip_data()
{
    // Mode 0 is grayscale, 1 distance and 2 amplitude. Red means correction not available, teal
    // corrected and orange partly corrected.
    QTest::addColumn<int>("modeIndex");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    const QString red = QStringLiteral("background-color: rgb(228, 10, 21);");
    const QString teal = QStringLiteral("background-color: rgb(6, 143, 133);");
    const QString orange = QStringLiteral("background-color: rgb(255, 100, 0);");
    QTest::addRow("grayscale 0") << 0 << 0 << "DSNU / PRNU correction not available" << red;
    QTest::addRow("grayscale 1") << 0 << 1 << "DSNU & PRNU corrected" << teal;
    QTest::addRow("grayscale 3") << 0 << 3 << "PRNU not corrected" << orange;
    QTest::addRow("grayscale 4") << 0 << 4 << "DSNU not corrected" << orange;
    QTest::addRow("distance 5") << 1 << 5 << "DRNU & Temperature correction not available" << red;
    QTest::addRow("distance 7") << 1 << 7 << "DRNU & Temperature not corrected" << orange;
    QTest::addRow("amplitude 9") << 2 << 9 << "DRNU not corrected" << orange;
    // A status of the other family leaves the strip as it was.
    QTest::addRow("grayscale given 6") << 0 << 6 << "unchanged"
                                       << "";
    QTest::addRow("distance given 1") << 1 << 1 << "unchanged"
                                      << "";
}

void TestWindowMain::statusStrip()
{
    QFETCH(int, modeIndex);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, style);
    Fixture f;
    f.settings()->setModeIndex(modeIndex);
    const QString textBefore = f.child<QLabel>("lStatus")->text();
    const QString styleBefore = f.child<QWidget>("wStatus")->styleSheet();
    // Checked right after the announcement, with no event loop run, so the strip must change
    // within this call.
    f.settings()->settings3D()->announceCalibrationType(static_cast<Settings3D::CalibrationType>(type));
    const bool unchanged = text == QLatin1String("unchanged");
    QCOMPARE(f.child<QLabel>("lStatus")->text(), unchanged ? textBefore : text);
    QCOMPARE(f.child<QWidget>("wStatus")->styleSheet(), unchanged ? styleBefore : style);
}

void TestWindowMain::correctionLockAtStartUp_data()
{
    // The lock is expected for type 21 with ABS on, type 3 with ABS off, and uncalibrated (0) with
    // ABS on; not for the other two rows.
    QTest::addColumn<int>("calibrationType");
    QTest::addColumn<bool>("abs");
    QTest::addColumn<bool>("locked");
    QTest::addRow("type 21, ABS on") << 21 << true << true;
    QTest::addRow("type 21, ABS off") << 21 << false << false;
    QTest::addRow("type 3, ABS on") << 3 << true << false;
    QTest::addRow("type 3, ABS off") << 3 << false << true;
    QTest::addRow("uncalibrated, ABS on") << 0 << true << true;
}

void TestWindowMain::correctionLockAtStartUp()
{
    QFETCH(int, calibrationType);
    QFETCH(bool, abs);
    QFETCH(bool, locked);
    Fixture f;
    SettingsModulation* modulation = f.settings()->modulation();
    // One frequency is added and selected, so the current frequency carries the given calibration
    // type.
    modulation->addFrequency(QStringLiteral("20.00 MHz"), 20000000);
    modulation->addCalibrationType(calibrationType);
    modulation->setFrequencyIndex(0);
    f.settings()->abs()->setAbs(abs);
    // The spy is attached before initialize: the lock must be emitted once with true, or not at
    // all.
    QSignalSpy lock(f.settings(), &Settings::lockDRNUCorrection);
    f.window->initialize(false);
    QCOMPARE(lock.count(), locked ? 1 : 0);
    if (locked)
        QCOMPARE(lock.first().first().toBool(), true);
}

void TestWindowMain::calibrationAndLogActions()
{
    Fixture f;
    auto* calibration = f.child<QAction>("actionCalibration");
    QVERIFY(!calibration->isVisible());
    QVERIFY(!calibration->isEnabled());
    // enableCalibration(true) both shows and enables the action and sets the settings'
    // enabledCalibration flag.
    f.window->enableCalibration(true);
    QVERIFY(calibration->isVisible() && calibration->isEnabled());
    QVERIFY(f.settings()->enabledCalibration());
    calibration->trigger();
    QCOMPARE(f.child<QStackedWidget>("stackedView")->currentIndex(), 3);
    // The loaded configuration decides whether the page stays offered.
    TempDirectory temp;
    f.settings()->setEnabledCalibration(false);
    // With enabledCalibration false in the settings, initialize hides the calibration action
    // again.
    f.window->initialize(false);
    QVERIFY(!calibration->isVisible());

    QSignalSpy logSpy(f.window.get(), &WindowMain::showLogDialog);
    // The Log action only emits showLogDialog(true); the stack stays on the calibration page.
    f.child<QAction>("actionLog")->trigger();
    QCOMPARE(logSpy.count(), 1);
    QCOMPARE(logSpy.first().first().toBool(), true);
    QCOMPARE(f.child<QStackedWidget>("stackedView")->currentIndex(), 3);
    f.window->enableLogIcon(false);
    // enableLogIcon(false) disables the Log action.
    QVERIFY(!f.child<QAction>("actionLog")->isEnabled());
}

void TestWindowMain::startVideoWish()
{
    Fixture f;
    QSignalSpy spy(f.window.get(), &WindowMain::videoStartRequested);
    f.window->setStartVideoWhenShown(true);
    // No identified camera, no video.
    f.window->show();
    // A short wait lets any queued emission arrive before the count is checked.
    QTest::qWait(50);
    QCOMPARE(spy.count(), 0);
    f.window->hide();

    // Video starts only for an identified camera of a supported chip.
    Fixture g;
    QSignalSpy started(g.window.get(), &WindowMain::videoStartRequested);
    g.settings()->setChipType(2);
    g.settings()->setPartVersion(7);
    g.window->setStartVideoWhenShown(true);
    g.window->show();
    // The emission may arrive through the event loop, so QTRY waits for it.
    QTRY_COMPARE(started.count(), 1);
    g.window->hide();
    g.window->show();
    QTest::qWait(50);
    // Once, at the first showing only.
    QCOMPARE(started.count(), 1);
    g.window->hide();
}

void TestWindowMain::connectionIndicatorAfterStartUp_data()
{
    QTest::addColumn<bool>("windowFirst");
    // The unattended start makes the window before the start-up exchanges; the start dialog
    // runs them before the window exists.
    QTest::addRow("window made before the start-up") << true;
    // Both orders of building the window and running the start-up must reach the same indicator
    // state.
    QTest::addRow("window made after the start-up") << false;
}

void TestWindowMain::connectionIndicatorAfterStartUp()
{
    QFETCH(bool, windowFirst);
    TempDirectory temp;
    SimulatorProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    ApplicationContext context;
    context.settings()->socket()->setIp(QStringLiteral("127.0.0.1"));
    context.settings()->socket()->setPort(sim.port());
    StartupManager manager(&context);
    std::unique_ptr<WindowMain> window;
    if (windowFirst)
        window = std::make_unique<WindowMain>(&context, &manager);
    // The start-up exchanges with the simulator must fully succeed before the window is
    // initialized.
    QCOMPARE(manager.connectToCamera(), StartupManager::Success);
    if (!windowFirst)
        window = std::make_unique<WindowMain>(&context, &manager);
    window->setOfferPreConfiguration(false);
    window->initialize(true);
    // Read before the event loop runs: the indicator's periodic refresh must not be needed to
    // leave "Not connected" (a picture taken at the first frame showed it during live video).
    QCOMPARE(window->connectionState()->text(), QStringLiteral("Connected"));
    // A first frame that arrives cut short shows as trouble at once, too.
    window->connectionState()->frameReceived(false);
    const QString failing = window->connectionState()->text();
    QVERIFY2(failing.startsWith(QLatin1String("camera not answering since")), qPrintable(failing));
    QVERIFY2(failing.endsWith(QLatin1String(": 0 failed exchanges, 1 incomplete frame")),
             qPrintable(failing));
}

// The generated moc file included after this line supplies the meta-object code for the Q_OBJECT
// class declared in this .cpp.
KESTRANE_TEST_MAIN(TestWindowMain)
#include "tst_windowmain.moc"
