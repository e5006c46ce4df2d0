#include "app/ApplicationContext.h"
#include "app/ConfigurationChoice.h"
#include "app/DialogStart.h"
#include "app/StartupManager.h"
#include "app/WidgetView.h"
#include "app/WindowMain.h"
#include "settings/SettingsManager.h"
#include "support/SimulatorProcess.h"
#include "support/TestMain.h"
#include "views/ImageViewBase.h"
#include "views/WidgetPointCloud.h"
#include "views/WindowDemo.h"
#include "views/ZelLabel.h"
#include "widgets/FrameOnScreen.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {
// Every picture of `view` shows the sensor with square pixels, at least at its pixel size.
QString pictureFault(const ImageViewBase* view, const QSize& sensor)
{
    const double aspect = double(sensor.width()) / sensor.height();
    for (int i = 0; i < view->pictureCount(); ++i) {
        const QSize shown = view->imageLabel(i)->size();
        if (qAbs(shown.width() - shown.height() * aspect) > aspect + 1.0 || shown.width() < sensor.width())
            return QStringLiteral("picture %1 is %2x%3").arg(i).arg(shown.width()).arg(shown.height());
    }
    return QString();
}
} // namespace

// The windows as a user meets them on the first start of each chip: the image window beside
// the main window, pictures with the sensor's square pixels at any window size, the DCS +
// grayscale page giving the window back when it is left, the point cloud filling its page, and
// a save and load that leave the image window where it was.
class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void framedWindowGoesWhereItWasPlaced_data();
    void framedWindowGoesWhereItWasPlaced();
    void measurementWindowsFindRoom_data();
    void measurementWindowsFindRoom();
    void windowsFitTheScreen_data();
    void windowsFitTheScreen();
    void mainWindowLeavesRoom_data();
    void mainWindowLeavesRoom();
};

// A window manager may map a window at a place of its own choosing (seen: at the screen's corner,
// over the main window, in some starts); once framed, the window goes back to the program's place.
void TestWindowFit::framedWindowGoesWhereItWasPlaced_data()
{
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<QRect>("settled");

    const QRect size(0, 0, 1106, 843);
    QTest::addRow("mapped at the corner") << size << QRect(675, 30, 1106, 843) << QRect(675, 30, 1106, 843);
    QTest::addRow("mapped where placed")
        << QRect(675, 30, 1106, 843) << QRect(675, 30, 1106, 843) << QRect(675, 30, 1106, 843);
    QTest::addRow("resized by the manager, place kept")
        << QRect(0, 0, 900, 600) << QRect(675, 30, 1106, 843) << QRect(675, 30, 900, 600);
    QTest::addRow("no place of its own: title bar onto the screen")
        << QRect(0, 0, 800, 600) << QRect() << QRect(1, 20, 800, 600);
    QTest::addRow("place beyond the right edge")
        << size << QRect(1500, 30, 1106, 843) << QRect(813, 30, 1106, 843);
    QTest::addRow("taller than the screen")
        << QRect(0, 0, 700, 1300) << QRect(675, 30, 700, 1300) << QRect(675, 20, 700, 1055);
}

void TestWindowFit::framedWindowGoesWhereItWasPlaced()
{
    QFETCH(QRect, client);
    QFETCH(QRect, placed);
    QFETCH(QRect, settled);
    // An openbox frame (title bar 20, borders 1, bottom handle 5) on a 1920 x 1080 screen.
    QCOMPARE(FrameOnScreen::settled(client, placed, QMargins(1, 20, 1, 5), QRect(0, 0, 1920, 1080)), settled);
}

// Measurement windows opened one after another beside the image window, as openbox frames them
// (title bar 20): the first `clear` windows cover neither a picture nor each other; none covers
// the main window's view controls (where the boxes that open them are); every
// window stays on the screen and leaves the middle of every earlier window's title bar free (a
// cascade); on a roomy screen none covers more of the picture than its width beyond the widest
// column beside the image window forces.
void TestWindowFit::measurementWindowsFindRoom_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("main");
    // The main window's settings panels (below its view controls).
    QTest::addColumn<QRect>("panels");
    // Its view controls above the panels: mode, start, picture and the five boxes.
    QTest::addColumn<QVector<QRect>>("controls");
    QTest::addColumn<QRect>("image");
    QTest::addColumn<QRect>("picture");
    // Frame sizes as the windows open, and the smallest each may take.
    QTest::addColumn<QVector<QSize>>("windows");
    QTest::addColumn<QVector<QSize>>("smallest");
    QTest::addColumn<int>("clear");
    // Whether the screen leaves room enough that no window covers more of the picture than its
    // width beyond the widest column beside the image window forces.
    QTest::addColumn<bool>("roomy");
    // Whether every window can keep clear of the view controls (not when one is taller than
    // the room below them and wider than the room beside them).
    QTest::addColumn<bool>("controlsClear");
    // Whether the first window stays on top (the pixel information windows do).
    QTest::addColumn<bool>("firstOnTop");

    const QRect wide(0, 0, 1920, 1080);
    const QRect main(4, 30, 672, 925);
    const QRect image(675, 30, 1108, 868);
    const QRect picture(684, 75, 1090, 770);
    const QSize info(422, 285);
    const QSize timeScope(402, 325);
    const QSize pixelScope(1004, 524);
    const QSize depthQuality(562, 925);
    auto viewControls = [](int top) {
        QVector<QRect> controls{QRect(402, top, 138, 20), QRect(172, top + 25, 92, 30),
                                QRect(402, top + 25, 92, 30)};
        for (int box = 0; box < 5; ++box)
            controls << QRect(172, top + 78 + 20 * box, 110, 18);
        return controls;
    };
    const QVector<QRect> controls = viewControls(135);
    QTest::addRow(
        "1920 x 1080: pixel info and time scope apart, the pixel scope over the least of the picture")
        << wide << main << QRect(40, 310, 632, 535) << controls << image << picture
        << QVector<QSize>{info, timeScope, pixelScope} << QVector<QSize>{info, timeScope, QSize(1004, 464)}
        << 2 << true << true << false;
    QTest::addRow("1920 x 1080: depth quality clear, the noise map smaller")
        << wide << main << QRect(40, 310, 632, 535) << controls << image << picture
        << QVector<QSize>{depthQuality, QSize(702, 585)} << QVector<QSize>{depthQuality, QSize(420, 330)} << 1
        << true << false << false;
    QTest::addRow("1920 x 1080: all four, a cascade clear of the view controls")
        << wide << main << QRect(40, 310, 632, 535) << controls << image << picture
        << QVector<QSize>{info, pixelScope, timeScope, depthQuality}
        << QVector<QSize>{info, QSize(1004, 464), timeScope, QSize(562, 700)} << 1 << false << true << false;
    const QRect small(0, 0, 1366, 768);
    QTest::addRow("1366 x 768: a cascade over the panels")
        << small << QRect(3, 0, 672, 768) << QRect(37, 298, 635, 382) << viewControls(124)
        << QRect(675, 25, 692, 502) << QRect(684, 70, 674, 400) << QVector<QSize>{info, pixelScope, timeScope}
        << QVector<QSize>{info, QSize(1004, 464), timeScope} << 1 << false << true << false;
    QTest::addRow("1366 x 768, zc310: the pixel scope under the pixel information that stays on top")
        << small << QRect(3, 0, 672, 768) << QRect(37, 298, 635, 382) << viewControls(124)
        << QRect(675, 5, 626, 405) << QRect(697, 100, 504, 216) << QVector<QSize>{info, pixelScope, timeScope}
        << QVector<QSize>{info, QSize(1004, 464), timeScope} << 1 << false << true << true;
}

void TestWindowFit::measurementWindowsFindRoom()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, main);
    QFETCH(QRect, panels);
    QFETCH(QVector<QRect>, controls);
    QFETCH(QRect, image);
    QFETCH(QRect, picture);
    QFETCH(QVector<QSize>, windows);
    QFETCH(QVector<QSize>, smallest);
    QFETCH(int, clear);
    QFETCH(bool, roomy);
    QFETCH(bool, controlsClear);
    QFETCH(bool, firstOnTop);
    constexpr int titleBar = 20;
    using Obstacle = WindowPlacement::Obstacle;
    QVector<Obstacle> obstacles{{main, Obstacle::Panels, 0, panels, controls},
                                {image, Obstacle::ImageWindow, 0, QRect()},
                                {picture, Obstacle::Picture, 0, QRect()}};
    const int room = std::max(image.left() - screen.left(), screen.right() - image.right());
    QVector<QRect> placed;
    for (int i = 0; i < windows.size(); ++i) {
        const QRect frame =
            WindowPlacement::spot(windows.at(i), smallest.at(i), screen, obstacles, screen.bottomLeft());
        const QString where = QStringLiteral("window %1 at %2,%3 %4x%5")
                                  .arg(i)
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height());
        QVERIFY2(screen.contains(frame), qPrintable(where));
        QVERIFY2(frame.width() >= smallest.at(i).width() && frame.height() >= smallest.at(i).height(),
                 qPrintable(where));
        for (const QRect& control : controls)
            QVERIFY2(!controlsClear || !frame.intersects(control), qPrintable(where));
        const QRect covered = frame.intersected(picture);
        QVERIFY2(!roomy || covered.isEmpty() || covered.width() <= std::max(0, windows.at(i).width() - room),
                 qPrintable(where));
        for (const QRect& earlier : placed) {
            // The middle of an earlier window's title bar stays visible, or of this one's under
            // a window that stays on top.
            const bool onTop = firstOnTop && &earlier == &placed.first();
            const QRect title = onTop ? QRect(frame.center().x() - 75, frame.top(), 150, titleBar)
                                      : QRect(earlier.center().x() - 75, earlier.top(), 150, titleBar);
            QVERIFY2(!(onTop ? earlier : frame).intersects(title), qPrintable(where));
            if (i < clear)
                QVERIFY2(!frame.intersects(earlier), qPrintable(where));
        }
        if (i < clear)
            QVERIFY2(covered.isEmpty(), qPrintable(where));
        placed << frame;
        obstacles.append({frame, Obstacle::Measurement, titleBar, QRect(), {}, firstOnTop && i == 0});
    }
}

void TestWindowFit::windowsFitTheScreen_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("sensor");
    // Whether the two pictures stand one above the other when the window opens.
    QTest::addColumn<bool>("stacked");

    QTest::addRow("zc320 distance") << "zc320" << 1 << QSize(328, 252) << false;
    QTest::addRow("zc310 DCS") << "zc310" << 6 << QSize(168, 72) << false;
    // The FLIM main window is wide: the column left beside it is narrow and tall.
    QTest::addRow("zc220 gate images, one above the other") << "zc220" << 10 << QSize(168, 72) << true;
}

void TestWindowFit::windowsFitTheScreen()
{
    QFETCH(QString, chip);
    QFETCH(int, mode);
    QFETCH(QSize, sensor);
    QFETCH(bool, stacked);

    QTemporaryDir temporary;
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    SimulatorProcess sim({QStringLiteral("--chip"), chip});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));

    ApplicationContext context;
    Settings* settings = context.settings();
    StartupManager startup(&context);
    DialogStart dialog(&startup);
    settings->socket()->setPort(sim.port());
    dialog.overrideAddress(QStringLiteral("127.0.0.1"));
    WindowMain window(&context, &startup);
    window.setOfferPreConfiguration(false);
    dialog.on_tbDefault_clicked();
    window.initialize(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* panel = window.findChild<WidgetView*>(QStringLiteral("view"));
    QVERIFY(panel);
    if (mode != WidgetView::flimModeIndex)
        panel->selectViewMode(mode);
    ImageViewBase* view = panel->viewOfMode(mode);
    QVERIFY(view);
    WindowDemo* demo = panel->windowDemo();
    QSignalSpy shown(panel, &WidgetView::pictureShown);
    panel->on_pbGetVideo_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 2, 20000);
    QVERIFY(QTest::qWaitForWindowExposed(demo));

    // Beside the main window, not over it, and larger than the pictures' pixel size.
    QVERIFY2(demo->frameGeometry().left() > window.frameGeometry().right(),
             qPrintable(QStringLiteral("main window ends at %1, image window starts at %2")
                            .arg(window.frameGeometry().right())
                            .arg(demo->frameGeometry().left())));
    QTRY_VERIFY2(pictureFault(view, sensor).isEmpty(), qPrintable(pictureFault(view, sensor)));
    const QSize first = view->imageLabel()->size();
    QVERIFY(first.width() >= sensor.width() * 3 / 2);
    QCOMPARE(view->picturesStacked(), stacked);

    // The measurement windows open beside the image window, not over its pictures (a window
    // wider than the roomier side covers no more than its excess width): within the screen,
    // frame included, none over the title bar of one opened before.
    const QWidgetList before = QApplication::topLevelWidgets();
    QStringList boxes{QStringLiteral("cbPixelInfo")};
    if (mode <= 4)
        boxes << QStringLiteral("cbPixelScope");
    if (mode == 1)
        boxes << QStringLiteral("cbTimeScope");
    for (const QString& name : boxes) {
        auto* box = panel->findChild<QCheckBox*>(name);
        QVERIFY2(box && box->isEnabled(), qPrintable(name));
        box->click();
    }
    QWidgetList opened;
    const QWidgetList after = QApplication::topLevelWidgets();
    for (QWidget* other : after) {
        if (other->isVisible() && other != &window && other != demo &&
            (!before.contains(other) || !other->property("kestranePlacedBeside").isNull()))
            opened << other;
    }
    QCOMPARE(opened.size(), boxes.size());
    const QRect pictures(demo->stack()->mapToGlobal(QPoint(0, 0)), demo->stack()->size());
    const QRect screen = demo->screen()->availableGeometry();
    for (const QWidget* opener : opened) {
        const QRect frame = opener->frameGeometry();
        const QString where = opener->windowTitle() + QStringLiteral(" at %1,%2 %3x%4")
                                                          .arg(frame.x())
                                                          .arg(frame.y())
                                                          .arg(frame.width())
                                                          .arg(frame.height());
        const QRect image = demo->frameGeometry();
        const int room = std::max(image.left() - screen.left(), screen.right() - image.right());
        const QRect covered = frame.intersected(pictures);
        QVERIFY2(covered.isEmpty() || covered.width() <= std::max(0, frame.width() - room),
                 qPrintable(where));
        QVERIFY2(screen.contains(frame), qPrintable(where));
        // Where two windows must overlap, a cascade: one of them leaves the middle of the
        // other's title bar (the top 20 pixels of the frame, or the 20 above the window where the
        // display has no window manager to frame it) free.
        auto titleOf = [](const QWidget* w) {
            const QRect frame = w->frameGeometry();
            const int top = frame == w->geometry() ? frame.top() - 20 : frame.top();
            return QRect(frame.center().x() - 75, top, 150, 20);
        };
        auto withTitle = [&titleOf](const QWidget* w) { return w->frameGeometry().united(titleOf(w)); };
        for (const QWidget* other : opened)
            QVERIFY2(other == opener || !withTitle(opener).intersects(titleOf(other)) ||
                         !withTitle(other).intersects(titleOf(opener)),
                     qPrintable(where));
    }
    if (mode == WidgetView::flimModeIndex)
        QCOMPARE(opened.first()->windowTitle(), QStringLiteral("FLIM Information"));
    // "Auto range" is offered where the view has a range: not on the DCS and gate pictures.
    auto* autoRange = demo->findChild<QAction*>(QStringLiteral("actionAutoRange"));
    QVERIFY(autoRange);
    QCOMPARE(autoRange->isVisible(), mode == 1);
    for (const QString& name : boxes)
        panel->findChild<QCheckBox*>(name)->click();

    // Any shape of the window keeps the square pixels.
    for (const QSize& size : {QSize(1100, 750), QSize(700, 900), QSize(1500, 400)}) {
        demo->resize(size);
        QTRY_COMPARE(demo->size(), size);
        QTRY_VERIFY2(pictureFault(view, sensor).isEmpty(), qPrintable(pictureFault(view, sensor)));
    }

    if (mode != WidgetView::flimModeIndex) {
        // The DCS + grayscale page enlarges the window; leaving it gives the size back.
        const QSize before = demo->size();
        panel->selectViewMode(8);
        QTRY_VERIFY(demo->height() > before.height());
        panel->selectViewMode(mode);
        QTRY_COMPARE(demo->size(), before);
        QTRY_VERIFY2(pictureFault(view, sensor).isEmpty(), qPrintable(pictureFault(view, sensor)));

        // The point cloud, which has no pixels to keep square, fills its page.
        panel->selectViewMode(5);
        auto* cloud = panel->pointCloudView()->findChild<QWidget*>(QStringLiteral("widget3D"));
        QVERIFY(cloud);
        QTRY_VERIFY(cloud->width() >= demo->stack()->width() * 9 / 10);
        QTRY_VERIFY(cloud->height() >= demo->stack()->height() * 7 / 10);
        panel->selectViewMode(mode);
    }

    settings->requestStop();
    QTRY_VERIFY_WITH_TIMEOUT(!settings->running(), 10000);

    // Saved and loaded again, the image window is where it was.
    demo->setGeometry(QRect(QPoint(720, 80), QSize(900, 640)));
    QTRY_COMPARE(demo->geometry(), QRect(QPoint(720, 80), QSize(900, 640)));
    const QRect placed = demo->geometry();
    window.saveConfiguration();
    Settings stored;
    stored.setChipType(settings->chipType());
    QVERIFY(
        SettingsManager(&stored).loadConfig(ConfigurationChoice::lastConfiguration(settings->chipType())));
    QCOMPARE(
        QRect(stored.windDemoPosX(), stored.windDemoPosY(), stored.windDemoWidth(), stored.windDemoHeight()),
        placed);
    demo->move(100, 100);
    settings->setWindDemoPosX(stored.windDemoPosX());
    settings->setWindDemoPosY(stored.windDemoPosY());
    settings->setWindDemoWidth(stored.windDemoWidth());
    settings->setWindDemoHeight(stored.windDemoHeight());
    demo->setWindowSize();
    QTRY_COMPARE(demo->geometry(), placed);

    demo->hide();
    window.hide();
}

// A main window without a stored geometry (a FLIM chip's built-in configuration) and the room it
// leaves the image window.
void TestWindowFit::mainWindowLeavesRoom_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("width");
    QTest::addRow("1920: the form, a third and more beside it") << 1100 << 560 << 1920 << 1100;
    QTest::addRow("1366: half the screen") << 1100 << 560 << 1366 << 683;
    QTest::addRow("1024: the panels' minimum") << 1100 << 560 << 1024 << 560;
    QTest::addRow("a form narrower than half") << 600 << 560 << 1366 << 600;
}

void TestWindowFit::mainWindowLeavesRoom()
{
    QFETCH(int, form);
    QFETCH(int, minimum);
    QFETCH(int, screen);
    QFETCH(int, width);
    QCOMPARE(WindowPlacement::mainWindowWidth(form, minimum, screen), width);
}

KESTRANE_TEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
