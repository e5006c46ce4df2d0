/*
 * Runs the point-cloud view against a simulator process and checks its behaviour. The view's
 * checkboxes must switch between the points mode and the surface modes exclusively. Auto-rotation
 * must swing back and forth. The interconnect spin box must store its value both in millimetres
 * and in LSB. A full frame from each simulated chip must produce a cloud, triangles, drawn pixels,
 * axis names that do not overlap, and a PLY export. The helpers look up widgets by object name and
 * point the settings at the simulator before the view is built.
 */
#include "acquisition/ControllerPicture.h"
#include "app/ApplicationContext.h"
#include "frames/DataPixelfield.h"
#include "support/SimulatorProcess.h"
#include "support/TestMain.h"
#include "views/PointCloudGeometry.h"
#include "views/PointCloudPlot.h"
#include "views/WidgetPointCloud.h"
#include "views/WindowControls.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <qwt3d_surfaceplot.h>

#include <memory>

namespace {

// Looks up a child checkbox by object name; callers dereference the result directly, so a renamed
// widget makes the test crash rather than fail.
QCheckBox* box(QWidget* view, const char* name)
{
    return view->findChild<QCheckBox*>(QLatin1String(name));
}

// Pixels of the plot that are not background.
int drawnPixels(Qwt3D::SurfacePlot* plot)
{
    // Only every second pixel in each direction is sampled, so the count is about a quarter of the
    // non-black pixels. For example, a 529 x 408 frame gives 265 x 204 = 54060 samples. The alpha
    // channel is masked off, so only pure black counts as background.
    const QImage image = plot->grabFrameBuffer();
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                ++count;
    return count;
}

// Must run before the view is constructed, since the view reads these settings. Chip type 4 also
// gets a narrowed ROI, which the width check in the scene test relies on.
void connectTo(ApplicationContext& context, const SimulatorProcess& sim, int chipType)
{
    Settings* settings = context.settings();
    settings->socket()->setIp(QStringLiteral("127.0.0.1"));
    settings->socket()->setPort(sim.port());
    settings->setChipType(chipType);
    settings->setModeIndex(5);
    settings->roi()->setChipType(chipType);
    if (chipType == 4)
        settings->roi()->setRoi(4, 163, 6, 65);
    settings->settings3D()->setDistanceMin(10);
    settings->settings3D()->setDistanceMax(750);
    // The spatial filters of the built-in configurations: a surface of neighbours within the
    // interconnect threshold needs them on a noisy far wall.
    settings->setMedianFilter(true);
    settings->setMedianFilterIterations(1);
    settings->setMedianFilterSize(5);
    settings->setGaussFilter1(true);
    settings->setGaussFilterIterations1(5);
    settings->setEdgeDetection(false);
}

} // namespace

// Each `_data` slot supplies the rows for the slot of the same name without the suffix, and QtTest
// runs that slot once per row.
class TestPointCloud : public QObject
{
    Q_OBJECT

private slots:
    void pointsAndSurfaceAreExclusive();
    void autoRotationTurnsAt95();
    void interconnectThresholdInLsb();
    void cloudOfTheSimulatorScene_data();
    void cloudOfTheSimulatorScene();
};

// The gray checkbox is cleared first because the points checkbox stays disabled while the gray
// surface is on. Ticking points then clears the surface and `pcFilter`, and disables gray in turn.
void TestPointCloud::pointsAndSurfaceAreExclusive()
{
    ApplicationContext context;
    context.settings()->setPcFilter(true);
    WidgetPointCloud view(&context);
    QCheckBox* points = box(&view, "cbPoints");
    QCheckBox* surface = box(&view, "cbSurfaceInterconnect");
    QCheckBox* gray = box(&view, "cbGrayPointCloud");
    // A hub with the surface filter on starts on the gray surface.
    QVERIFY(surface->isChecked() && gray->isChecked() && !points->isChecked());
    QVERIFY(view.isGrayMode() && !view.isPointsMode());
    QVERIFY(!points->isEnabled());

    gray->setChecked(false);
    QVERIFY(points->isEnabled());
    points->setChecked(true);
    QVERIFY(!surface->isChecked());
    QVERIFY(view.isPointsMode());
    QVERIFY(!context.settings()->pcFilter());
    QVERIFY(!gray->isEnabled());

    surface->setChecked(true);
    QVERIFY(!points->isChecked());
    QVERIFY(!view.isPointsMode());
    QVERIFY(context.settings()->pcFilter());

    // Unticking the surface with points off switches points on (and the gray surface off).
    gray->setChecked(true);
    // The surface is unticked while points is off, so the view turns points on to keep one mode
    // active, and the gray surface goes off with it.
    surface->setChecked(false);
    QVERIFY(points->isChecked());
    QVERIFY(!gray->isChecked());
    QVERIFY(view.isPointsMode());

    // A hub without the filter starts on points.
    context.settings()->setPcFilter(false);
    WidgetPointCloud pointsView(&context);
    QVERIFY(pointsView.isPointsMode());
    QVERIFY(box(&pointsView, "cbPoints")->isChecked());
}

// Each call moves the rotation by one degree: 17 after the first call, 96 after 80 calls. At 96
// the direction reverses, so the next calls give 95 and 94. From 94, another 190 calls reach -96,
// and the turn there brings it back to -95.
void TestPointCloud::autoRotationTurnsAt95()
{
    ApplicationContext context;
    WidgetPointCloud view(&context);
    view.updateRotation();
    QCOMPARE(view.rotation(), 17.0);
    for (int i = 0; i < 79; ++i)
        view.updateRotation();
    QCOMPARE(view.rotation(), 96.0);
    view.updateRotation();
    QCOMPARE(view.rotation(), 95.0);
    view.updateRotation();
    QCOMPARE(view.rotation(), 94.0);
    // The plot widget's y rotation follows the view's value, so the check covers what is actually
    // drawn, not only the stored number.
    QCOMPARE(view.plotWidget()->yRotation(), 94.0);
    for (int i = 0; i < 190; ++i)
        view.updateRotation();
    QCOMPARE(view.rotation(), -96.0);
    view.updateRotation();
    QCOMPARE(view.rotation(), -95.0);

    // Ticking the checkbox starts a 30 ms timer, and unticking it stops the timer.
    box(&view, "cbAutoRotating")->setChecked(true);
    QVERIFY(view.rotationTimerObject()->isActive());
    QCOMPARE(view.rotationTimerObject()->interval(), 30);
    box(&view, "cbAutoRotating")->setChecked(false);
    QVERIFY(!view.rotationTimerObject()->isActive());
}

void TestPointCloud::interconnectThresholdInLsb()
{
    ApplicationContext context;
    WidgetPointCloud view(&context);
    // 20 MHz: 750 cm to 30000 LSB, 40 LSB per cm: 70 mm is 280 LSB.
    view.findChild<QSpinBox*>(QStringLiteral("sbSurfaceInterconnect"))->setValue(70);
    view.findChild<QSpinBox*>(QStringLiteral("sbSurfaceInterconnect"))->setValue(55);
    QCOMPARE(context.settings()->pcFilterIterations(false), 55);
    // At 4 LSB per mm, 55 mm becomes 220 LSB.
    QCOMPARE(context.settings()->pcFilterIterations(true), 220);
}

void TestPointCloud::cloudOfTheSimulatorScene_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("cartesian");
    // Each mode, each coordinate kind and each sensor size at least once (surfaces are slow
    // to draw under the sanitizer's software rendering).
    QTest::addRow("zc320 points grid") << "zc320"
                                       << "points" << false;
    QTest::addRow("zc320 surface cartesian") << "zc320"
                                             << "surface" << true;
    QTest::addRow("zc320 gray surface grid") << "zc320"
                                             << "gray surface" << false;
    QTest::addRow("zc310 points cartesian") << "zc310"
                                            << "points" << true;
    QTest::addRow("zc310 surface grid") << "zc310"
                                        << "surface" << false;
}

void TestPointCloud::cloudOfTheSimulatorScene()
{
    QFETCH(QString, chip);
    QFETCH(QString, mode);
    QFETCH(bool, cartesian);
    SimulatorProcess sim({QStringLiteral("--chip"), chip});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorString()));
    ApplicationContext context;
    // Any chip name other than zc310 is treated as type 2.
    const int chipType = chip == QLatin1String("zc310") ? 4 : 2;
    connectTo(context, sim, chipType);
    context.settings()->setPointCloudTransformation(cartesian);

    WidgetPointCloud view(&context);
    if (mode == QLatin1String("points")) {
        box(&view, "cbPoints")->setChecked(true);
    } else {
        box(&view, "cbSurfaceInterconnect")->setChecked(true);
        box(&view, "cbGrayPointCloud")->setChecked(mode == QLatin1String("gray surface"));
    }
    view.resize(529, 408);
    view.QWidget::show();
    // The plot can only be grabbed after the window is exposed; without this wait the framebuffer
    // may still be empty.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QSignalSpy updated(&view, &ImageViewBase::pictureUpdated);
    // The TCP connection must report ready exactly once per frame; a second signal would mean the
    // view asked for more data.
    QSignalSpy released(context.tcp(), &ZelTcp::ready);
    view.startView();
    // Up to 120 s are allowed, because surfaces are slow to draw under software rendering.
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 120000);
    QCOMPARE(released.count(), 1);
    QCOMPARE(view.controllerPicture()->currentCommand(), QStringLiteral("getDistanceAndAmplitudeSorted"));

    // The event loop gets 100 ms so that the plot can repaint before the framebuffer is read.
    QTest::qWait(100);
    // Screenshots are saved only when the environment variable names a folder, one PNG per data
    // tag.
    const QString folder = qEnvironmentVariable("KESTRANE_VIEW_SHOTS");
    if (!folder.isEmpty())
        view.plotWidget()->grabFrameBuffer().save(folder + QLatin1Char('/') +
                                                  QString::fromLatin1(QTest::currentDataTag()) + ".png");
    const PointCloudGeometry& cloud = view.cloud();
    // The cloud spans exactly the ROI's columns, inclusive of both ends.
    QCOMPARE(cloud.width(), context.settings()->roi()->x2() - context.settings()->roi()->x1() + 1);
    // In surface modes, fewer triangles than a quarter of the pixel count would mean the filters
    // left the far wall too broken up to join.
    if (mode != QLatin1String("points"))
        QVERIFY2(cloud.triangles().size() > size_t(cloud.width() * cloud.height() / 4),
                 qPrintable(QString::number(cloud.triangles().size())));
    QTest::qWait(100);
    // Because only a quarter of the pixels are sampled, 500 samples stand for roughly 2000 drawn
    // pixels.
    QVERIFY2(drawnPixels(view.plotWidget()) > 500,
             qPrintable(QString::number(drawnPixels(view.plotWidget()))));
    // The names drawn lie within the canvas, clear of each other and of every number; the
    // distance axis, on the canvas in every such view, has its name.
    const std::array<QRectF, 3> nameBoxes = view.plotWidget()->axisNames().nameBoxes();
    const std::array<QVector<QRectF>, 3> numberBoxes = view.plotWidget()->axisNames().numberBoxes();
    // Index 2 is the distance axis, whose name must always be placed.
    QVERIFY(!nameBoxes[2].isEmpty());
    for (size_t k = 0; k < 3; ++k) {
        const QRectF name = nameBoxes[k];
        if (name.isEmpty())
            continue;
        QVERIFY2(QRectF(view.plotWidget()->rect()).contains(name), qPrintable(QString::number(k)));
        for (size_t other = 0; other < 3; ++other) {
            QVERIFY(other == k || !name.intersects(nameBoxes[other]));
            for (const QRectF& number : numberBoxes[other])
                QVERIFY2(!name.intersects(number),
                         qPrintable(QStringLiteral("name %1 on a number of axis %2").arg(k).arg(other)));
        }
    }

    // The PLY file holds the frame: every vertex, and in surface modes the triangles.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.ply"));
    QString error;
    QVERIFY2(view.exportPly(path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(400);
    QVERIFY(head.startsWith("ply\nformat binary_little_endian 1.0\n"));
    // Only the points mode pins the face count to zero; in surface modes the face line merely has
    // to be present.
    QVERIFY(head.contains(mode == QLatin1String("points") ? "element face 0\n" : "element face "));
    // The header must not declare an empty vertex list, so the export contains at least one
    // vertex.
    QVERIFY(!head.contains("element vertex 0\n"));

    // Disarmed after the frame.
    QByteArray late(4, '\0');
    // A picture arriving after the frame must not update the view again, so the count stays at
    // one.
    emit view.controllerPicture()->pictureReady(late);
    QCOMPARE(updated.count(), 1);
}

KESTRANE_TEST_MAIN(TestPointCloud)
#include "tst_pointcloud.moc"
