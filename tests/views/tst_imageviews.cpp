/*
 * Exercises the image views end to end against a scripted camera. Each test builds a Fixture whose
 * application context points its socket at a loopback ScriptedServer that returns a fixed block of
 * words. The test arms a view with startView, waits for pictureUpdated, and then checks labels,
 * painted pixels, hover mapping and layout. Data-driven cases pair each slot with a _data slot
 * whose rows QtTest feeds in through QFETCH. Settings such as flips, distance range, mode index
 * and chip type are applied before the view is armed, and the assertions read back what the view
 * drew from them. The WindowDemo tests need no server and check paging, sizing and stored
 * geometry.
 */
#include "acquisition/ControllerPicture.h"
#include "app/ApplicationContext.h"
#include "frames/DataCorrelationSamples.h"
#include "measurement/InfoDistance.h"
#include "measurement/InfoGrayscale.h"
#include "render/ZelImageCreator.h"
#include "support/ScriptedServer.h"
#include "support/TestMain.h"
#include "views/LegendKey.h"
#include "views/WidgetAmplitude.h"
#include "views/WidgetDCS.h"
#include "views/WidgetDifDCS.h"
#include "views/WidgetDistance.h"
#include "views/WidgetGrayscale.h"
#include "views/WindowDemo.h"
#include "views/ZelLabel.h"

#include "ViewTestSupport.h"

#include <QRegularExpression>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

// Pixels of the 320 by 240 region of interest. A frame of n samples is built as n * kRoiPixels
// words, so the distance view is fed 2 * 76800 = 153600 words.
constexpr int kRoiPixels = 320 * 240;

// A context whose channel talks to a scripted camera on loopback that answers every
// exchange with `reply`.
struct Fixture
{
    // Every exchange with the server gets the same reply, so each startView in a test receives an
    // identical frame unless the test swaps the script with setScript. Tests that never wait for a
    // picture pass an empty reply.
    explicit Fixture(const QByteArray& reply) : server({ScriptedServer::Step::answer(reply)})
    {
        // Points the context's channel at the loopback address and whatever port the server
        // listens on, so no real camera is involved.
        settings()->socket()->setIp(QStringLiteral("127.0.0.1"));
        settings()->socket()->setPort(server.port());
        // 10 MHz: one unambiguous range is 15 m.
        settings()->modulation()->addFrequency(QStringLiteral("10 MHz"), 10000000);
        // Selects the first entry of the modulation list; the distance cases below expect a 15 m
        // top for the legend, which the comment above ties to 10 MHz.
        settings()->modulation()->setFrequencyIndex(0);
    }
    Settings* settings() { return context.settings(); }

    // Declared before server, so the context is constructed first and destroyed last; the server's
    // script is fixed at construction from the reply.
    ApplicationContext context;
    ScriptedServer server;
};

// Reads a child label's text by object name. When the label does not exist, it returns a readable
// placeholder naming it, so a comparison fails with that name instead of dereferencing null.
QString text(const QWidget* parent, const char* name)
{
    const auto* label = parent->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

} // namespace

// QtTest case object. Each private slot runs as a test function, and a slot whose name ends in
// _data supplies the rows for the slot of the same name without the suffix.
class TestImageViews : public QObject
{
    Q_OBJECT

private slots:
    void distanceLegendAndRange_data();
    void distanceLegendAndRange();
    void hoverMapping_data();
    void hoverMapping();
    void regionSelection_data();
    void regionSelection();
    void markerWhileStopped();
    void markerWhilePausedWaits();
    void viewIsArmedForOneFrame();
    void dcsSamplesPainted_data();
    void dcsSamplesPainted();
    void differencesCentredOnMidGray();
    void differencesLegendIsItsOwn();
    void grayscaleOffsetAndPixelInfo();
    void amplitudeColourTypes();
    void corners_data();
    void corners();
    void windowDemoPages_data();
    void windowDemoPages();
    void windowDemoFitAndResize_data();
    void windowDemoFitAndResize();
    void legendsReadBesideTheirBars_data();
    void legendsReadBesideTheirBars();
    void differencesUseTheWindow_data();
    void differencesUseTheWindow();
};

// Distance words against the configured range. With 15 m at 30000 LSB, one LSB is 0.05 cm. So
// 20000 is 10 m, inside 2.5 to 15 m; 10000 is 5 m, beyond 4 m and drawn black; 29000 is 14.5 m;
// and 30001 falls one LSB past the far end.
void TestImageViews::distanceLegendAndRange_data()
{
    QTest::addColumn<int>("minimumCm");
    QTest::addColumn<int>("maximumCm");
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<bool>("black");

    QTest::addRow("0 to 15 m, far end inside") << 0 << 1500 << 30000 << "15 m"
                                               << "0 m" << false;
    QTest::addRow("0 to 15 m, one LSB beyond") << 0 << 1500 << 30001 << "15 m"
                                               << "0 m" << true;
    QTest::addRow("2.5 to 15 m") << 250 << 1500 << 20000 << "15 m"
                                 << "2.5 m" << false;
    QTest::addRow("0 to 4 m, 5 m is beyond") << 0 << 400 << 10000 << "4 m"
                                             << "0 m" << true;
    // A range that was never configured shows the whole unambiguous range.
    QTest::addRow("unconfigured range") << 0 << 0 << 29000 << "15 m"
                                        << "0 m" << false;
}

void TestImageViews::distanceLegendAndRange()
{
    QFETCH(int, minimumCm);
    QFETCH(int, maximumCm);
    QFETCH(int, word);
    QFETCH(QString, top);
    QFETCH(QString, bottom);
    QFETCH(bool, black);

    // The reply holds 2 * kRoiPixels words, all equal to word, so the centre pixel sampled below
    // reflects exactly that value.
    Fixture f(ViewTest::words(2 * kRoiPixels, word));
    // The range is written before the view is armed. A maximum of 0 is the unconfigured row, whose
    // legend still reads 0 m to 15 m.
    f.settings()->settings3D()->setDistanceMin(minimumCm);
    f.settings()->settings3D()->setDistanceMax(maximumCm);
    WidgetDistance view(&f.context);
    QSignalSpy updated(&view, &WidgetDistance::pictureUpdated);
    // startView arms the view for one frame. QTRY polls the spy for up to 5 s while running the
    // event loop, which carries the socket exchange.
    view.startView();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 5000);

    QCOMPARE(text(&view, "lLegendDistanceEnd"), top);
    QCOMPARE(text(&view, "lLegendDistanceBegin"), bottom);
    QVERIFY(
        !view.findChild<QLabel*>(QStringLiteral("lImageLegendDistance"))->pixmap(Qt::ReturnByValue).isNull());
    // Inside the ROI: values beyond the range are drawn like low amplitude, black.
    const QImage picture = ViewTest::shown(view.imageLabel());
    // The shown picture has the sensor size, 328 by 252, not the 320 by 240 ROI; (164, 126) is its
    // centre.
    QCOMPARE(picture.size(), QSize(328, 252));
    QCOMPARE(picture.pixel(164, 126) == qRgb(0, 0, 0), black);
}

// Label positions are halved with truncation to sensor pixels, so (201, 99) gives (100, 49). The
// hover column keeps those unmirrored coordinates, while the header names the pixel after the
// flips: x becomes 327 - x and y becomes 251 - y. With both flips, hover (327, 251) reads as (0,
// 0).
void TestImageViews::hoverMapping_data()
{
    QTest::addColumn<bool>("horizontalFlip");
    QTest::addColumn<bool>("verticalFlip");
    QTest::addColumn<QPoint>("labelPosition");
    QTest::addColumn<QPoint>("hover");
    QTest::addColumn<QString>("header");

    // Bottom-right pixel of a label twice the sensor size: (655, 503), which halves to (327, 251).
    const QPoint last(2 * 328 - 1, 2 * 252 - 1);
    QTest::addRow("top left") << false << false << QPoint(0, 0) << QPoint(0, 0) << "Pixel data (0, 0)";
    QTest::addRow("bottom right") << false << false << last << QPoint(327, 251) << "Pixel data (327, 251)";
    QTest::addRow("odd label pixel truncates")
        << false << false << QPoint(201, 99) << QPoint(100, 49) << "Pixel data (100, 49)";
    QTest::addRow("left edge, flipped horizontally")
        << true << false << QPoint(0, 10) << QPoint(0, 5) << "Pixel data (327, 5)";
    QTest::addRow("top edge, flipped vertically")
        << false << true << QPoint(20, 0) << QPoint(10, 0) << "Pixel data (10, 251)";
    QTest::addRow("both flips") << true << true << last << QPoint(327, 251) << "Pixel data (0, 0)";
}

void TestImageViews::hoverMapping()
{
    QFETCH(bool, horizontalFlip);
    QFETCH(bool, verticalFlip);
    QFETCH(QPoint, labelPosition);
    QFETCH(QPoint, hover);
    QFETCH(QString, header);

    // An empty reply is enough, because nothing here waits for a frame.
    Fixture f{QByteArray()};
    f.settings()->transformation()->setHorizontalFlip(horizontalFlip);
    f.settings()->transformation()->setVerticalFlip(verticalFlip);
    WidgetDistance view(&f.context);
    // A label twice the sensor size.
    view.imageLabel()->resize(2 * 328, 2 * 252);
    // The distance view follows the hover from its construction on.
    emit view.imageLabel()->mouseHover(labelPosition.x(), labelPosition.y());
    // Hover is compared unmirrored, while the pixel-info header shows the sensor pixel after the
    // flips.
    QCOMPARE(QPoint(view.hoverPositionX(), view.hoverPositionY()), hover);
    QCOMPARE(text(view.pixelInfo(), "lHeader"), header);
}

// Each accepted drag moves left and top out by two and bottom out by one, and moves the right edge
// in by one: (10, 40)-(110, 212) becomes (8, 38)-(109, 213). Width counts inclusive columns after
// that shift. So 20 to 28 gives 18 to 27, which is 10 columns and is refused, while 20 to 30 gives
// 18 to 29, which is 12 columns. With a horizontal flip the columns land at 218 to 319 and the
// rows stay put.
void TestImageViews::regionSelection_data()
{
    QTest::addColumn<QRect>("drag"); // x1, y1, x2, y2 as left, top, right, bottom
    QTest::addColumn<bool>("horizontalFlip");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QRect>("roi");

    QTest::addRow("the worked example") << QRect(QPoint(10, 40), QPoint(110, 212)) << false << false
                                        << QRect(QPoint(8, 38), QPoint(109, 213));
    QTest::addRow("10 columns are too few")
        << QRect(QPoint(20, 40), QPoint(28, 212)) << false << true << QRect();
    QTest::addRow("12 columns are enough")
        << QRect(QPoint(20, 40), QPoint(30, 212)) << false << false << QRect(QPoint(18, 38), QPoint(29, 213));
    QTest::addRow("top on row 120 is too low")
        << QRect(QPoint(10, 121), QPoint(110, 131)) << false << true << QRect();
    QTest::addRow("mirrored columns") << QRect(QPoint(10, 40), QPoint(110, 212)) << true << false
                                      << QRect(QPoint(218, 38), QPoint(319, 213));
}

void TestImageViews::regionSelection()
{
    QFETCH(QRect, drag);
    QFETCH(bool, horizontalFlip);
    QFETCH(bool, refused);
    QFETCH(QRect, roi);

    // No frame is requested, so the server's reply is left empty.
    Fixture f{QByteArray()};
    f.settings()->transformation()->setHorizontalFlip(horizontalFlip);
    WidgetDistance view(&f.context);
    // Label at exactly the sensor size, so drag coordinates reach the view as sensor pixels
    // without scaling.
    view.imageLabel()->resize(328, 252);
    SettingsROI* settingsRoi = f.settings()->roi();
    // ROI before the drag, kept to check that a refused selection leaves the settings unchanged.
    const QRect before(QPoint(settingsRoi->x1(), settingsRoi->y1()),
                       QPoint(settingsRoi->x2(), settingsRoi->y2()));

    // ModalAnswer is armed only for refused rows, where a message box is expected; it records
    // whether one appeared and its text. The signal below takes both columns before both rows,
    // hence the order left, right, top, bottom.
    ViewTest::ModalAnswer answer;
    if (refused)
        answer.arm();
    // As the label reports a finished drag.
    emit view.imageLabel()->regionSelected(drag.left(), drag.right(), drag.top(), drag.bottom());

    const QRect after(QPoint(settingsRoi->x1(), settingsRoi->y1()),
                      QPoint(settingsRoi->x2(), settingsRoi->y2()));
    if (refused) {
        QVERIFY(answer.seen);
        QCOMPARE(answer.text, QStringLiteral("Selected ROI is too small."));
        QCOMPARE(after, before);
    } else {
        QCOMPARE(after, roi);
    }
}

// With acquisition stopped, a marker click fetches a picture on its own. Exactly one connection
// reaches the server, and the frame comes back with the cross drawn at the last hover position.
void TestImageViews::markerWhileStopped()
{
    Fixture f(ViewTest::words(2 * kRoiPixels, 20000));
    f.settings()->settings3D()->setDistanceMax(1500);
    WidgetDistance view(&f.context);
    view.imageLabel()->resize(328, 252);
    QSignalSpy updated(&view, &WidgetDistance::pictureUpdated);
    QSignalSpy marked(&view, &WidgetDistance::markerSelected);
    // Hover first so the marker has a position; the label is sensor-sized, so (100, 100) is used
    // unscaled.
    emit view.imageLabel()->mouseHover(100, 100);
    QVERIFY(!f.settings()->running());

    // Ctrl + click, as the label reports it.
    emit view.imageLabel()->selectMarker(true);
    QCOMPARE(marked.count(), 1);
    // Setting a marker also switches pixel info on in the settings and shows the pixel-info
    // window.
    QVERIFY(f.settings()->pixelInfoEnabled());
    QVERIFY(view.pixelInfo()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 5000);
    QCOMPARE(f.server.connectionCount(), 1);

    const QImage picture = ViewTest::shown(view.imageLabel());
    const QRgb cross = ImageViewBase::distanceMarkerColor().rgb();
    // Four arms from 2 to 8 pixels off the centre, the centre itself left free.
    QCOMPARE(picture.pixel(100, 96), cross);
    // Positive samples of the cross: (100, 96) and (100, 92) are 4 and 8 above the centre, (96,
    // 100) is 4 left, (100, 104) is 4 below, and (108, 100) is 8 right.
    QCOMPARE(picture.pixel(100, 92), cross);
    QCOMPARE(picture.pixel(96, 100), cross);
    QCOMPARE(picture.pixel(100, 104), cross);
    QCOMPARE(picture.pixel(108, 100), cross);
    // Negative samples: the centre itself, (100, 109) which is 9 below and past the arm, and (101,
    // 96) which is one column off the vertical arm.
    QVERIFY(picture.pixel(100, 100) != cross);
    QVERIFY(picture.pixel(100, 109) != cross);
    QVERIFY(picture.pixel(101, 96) != cross);
    // Closes the pixel-info window that the marker opened.
    view.pixelInfo()->close();
}

// While paused, the marker is set but no request is sent. The 200 ms wait gives any stray
// connection time to reach the server before the count is checked.
void TestImageViews::markerWhilePausedWaits()
{
    Fixture f(ViewTest::words(2 * kRoiPixels, 20000));
    WidgetDistance view(&f.context);
    // Starting and then pausing leaves the settings in the paused state without any frame having
    // been fetched.
    f.settings()->startAcquisition();
    f.settings()->pauseAcquisition();
    emit view.imageLabel()->selectMarker(true);
    QVERIFY(view.isMarkerSet());
    // Paused: the resumed video brings the next frame, no extra request now.
    QTest::qWait(200);
    QCOMPARE(f.server.connectionCount(), 0);
    // A click without Ctrl clears the marker.
    emit view.imageLabel()->selectMarker(false);
    QVERIFY(!view.isMarkerSet());
    view.pixelInfo()->close();
}

// startView arms the view for exactly one frame. A second call before the reply adds no
// connection, the frame hands the channel back through ZelTcp::ready once, and later pictureReady
// signals are ignored until the view is armed again.
void TestImageViews::viewIsArmedForOneFrame()
{
    Fixture f(ViewTest::words(2 * kRoiPixels, 20000));
    WidgetDistance view(&f.context);
    QSignalSpy updated(&view, &WidgetDistance::pictureUpdated);
    // Counts how often the channel is released after a frame.
    QSignalSpy released(f.context.tcp(), &ZelTcp::ready);
    view.startView();
    view.startView(); // a repeated arming adds no second connection
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 5000);
    QCOMPARE(released.count(), 1);

    // Disarmed after the frame: a reply handed over now reaches nobody.
    QByteArray late = ViewTest::words(2 * kRoiPixels, 100);
    // Emitting pictureReady on the view's picture controller bypasses the socket, so the test can
    // deliver a frame at a chosen moment.
    emit view.controllerPicture()->pictureReady(late);
    QCOMPARE(updated.count(), 1);

    // The temperature poll releases the loop instead of the view.
    f.settings()->setTemperaturePolling(true);
    // With temperature polling on, the re-armed view still takes the frame, but ready is not
    // emitted again, so its count stays at 1.
    view.startView();
    emit view.controllerPicture()->pictureReady(late);
    QCOMPARE(updated.count(), 2);
    QCOMPARE(released.count(), 1);

    // A pause disarms the view too.
    view.startView();
    // The view is armed first and then paused before a frame arrives, so the pending frame is
    // dropped and the count stays at 2.
    f.settings()->startAcquisition();
    f.settings()->pauseAcquisition();
    emit view.controllerPicture()->pictureReady(late);
    QCOMPARE(updated.count(), 2);
}

// Rows tie the dual MGX and pi delay flags to how many samples the frame holds and which of the
// four DCS pictures get painted. Only pi delay without dual MGX yields four.
void TestImageViews::dcsSamplesPainted_data()
{
    QTest::addColumn<bool>("dualMGX");
    QTest::addColumn<bool>("piDelay");
    QTest::addColumn<int>("samples");
    QTest::addColumn<QVector<bool>>("painted");

    QTest::addRow("dual MGX without pi delay")
        << true << false << 1 << QVector<bool>{true, false, false, false};
    QTest::addRow("dual MGX with pi delay") << true << true << 2 << QVector<bool>{true, true, false, false};
    QTest::addRow("neither") << false << false << 2 << QVector<bool>{true, true, false, false};
    QTest::addRow("pi delay only: four samples")
        << false << true << 4 << QVector<bool>{true, true, true, true};
}

void TestImageViews::dcsSamplesPainted()
{
    QFETCH(bool, dualMGX);
    QFETCH(bool, piDelay);
    QFETCH(int, samples);
    QFETCH(QVector<bool>, painted);

    // The reply holds samples * kRoiPixels words of 2048, matching the sample count the flags
    // imply for each row.
    Fixture f(ViewTest::words(samples * kRoiPixels, 2048));
    f.settings()->setModeIndex(6);
    f.settings()->distanceCalculation()->setDualMGX(dualMGX);
    f.settings()->distanceCalculation()->setPiDelay(piDelay);
    WidgetDCS view(&f.context);
    QSignalSpy updated(&view, &WidgetDCS::pictureUpdated);
    view.startView();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 5000);
    // Unpainted pictures keep the full sensor size but stay all white.
    for (int i = 0; i < WidgetDCS::kPictureCount; ++i) {
        QCOMPARE(view.isPainted(i), painted[i]);
        const QImage picture = ViewTest::shown(view.imageLabel(i));
        QCOMPARE(picture.size(), QSize(328, 252));
        QCOMPARE(ViewTest::allWhite(picture), !painted[i]);
    }
    QCOMPARE(text(&view, "lDCS0"), QStringLiteral("DCS 0"));
    QCOMPARE(text(&view, "lDCS3"), QStringLiteral("DCS 3"));
    // The DCS legend spans -2048 to 2047 regardless of what the samples hold.
    QCOMPARE(text(&view, "lLegendDCSEnd"), QStringLiteral("2047"));
    QCOMPARE(text(&view, "lLegendDCSBegin"), QStringLiteral("-2048"));
}

void TestImageViews::differencesCentredOnMidGray()
{
    // Four equal samples: no difference, which the view shows as mid-gray.
    Fixture f(ViewTest::words(4 * kRoiPixels, 2000));
    f.settings()->setModeIndex(7);
    f.settings()->distanceCalculation()->setPiDelay(true);
    WidgetDifDCS view(&f.context);
    view.resize(700, 300);
    QSignalSpy updated(&view, &WidgetDifDCS::pictureUpdated);
    view.startView();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 5000);
    // For equal samples, the difference at the centre pixel must be the zero point that
    // DataCorrelationSamples defines.
    QCOMPARE(view.correlationSamples()->differenceValue(false, 164, 126),
             DataCorrelationSamples::kDifferenceZero);
    for (int i = 0; i < WidgetDifDCS::kPictureCount; ++i) {
        const QImage& picture = view.displayed(i);
        const QRgb centre = picture.pixel(164, 126);
        QCOMPARE(qRed(centre), qGreen(centre));
        QCOMPARE(qRed(centre), qBlue(centre));
        // Equal channels within 2 of 127, which allows for rounding of the mid-gray point.
        QVERIFY2(qAbs(qRed(centre) - 127) <= 2, qPrintable(QString::number(qRed(centre))));
        // Fitted to the label width, aspect kept.
        const QPixmap pixmap = view.imageLabel(i)->pixmap(Qt::ReturnByValue);
        QCOMPARE(pixmap.width(), view.imageLabel(i)->width());
        // The pixmap height follows the width scaled by 252 / 328; for example, a 300-pixel-wide
        // pixmap is 230 high, give or take one.
        QVERIFY(qAbs(pixmap.height() - pixmap.width() * 252 / 328) <= 1);
    }
    QCOMPARE(text(&view, "lDifDCS0"), QStringLiteral("DCS2 - DCS0"));
    QCOMPARE(text(&view, "lLegendDifDCSEnd"), QStringLiteral("4095"));

    // Without the four-sample case both pictures are white.
    f.settings()->distanceCalculation()->setPiDelay(false);
    // Swaps the server's answer to a two-sample frame for the second round, which is too few for
    // the differences.
    f.server.setScript({ScriptedServer::Step::answer(ViewTest::words(2 * kRoiPixels, 2000))});
    view.startView();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 2, 5000);
    QVERIFY(ViewTest::allWhite(view.displayed(0)));
    QVERIFY(ViewTest::allWhite(view.displayed(1)));
}

// Two views share one context and so one image creator. The expected bar is that creator's
// grayscale legend, converted to RGB32 before it is compared with what the differences label
// shows.
void TestImageViews::differencesLegendIsItsOwn()
{
    // The distance view leaves its reversed ramp in the shared creator; a differences frame
    // without four samples paints nothing, and still shows the gray bar of its own mapping.
    Fixture f(ViewTest::words(2 * kRoiPixels, 2000));
    f.settings()->distanceCalculation()->setPiDelay(false);
    WidgetDistance distance(&f.context);
    WidgetDifDCS differences(&f.context);
    QSignalSpy distanceShown(&distance, &WidgetDistance::pictureUpdated);
    QSignalSpy differencesShown(&differences, &WidgetDifDCS::pictureUpdated);
    const QImage gray =
        f.context.imageCreator()->legend(ZelImageCreator::Grayscale).convertToFormat(QImage::Format_RGB32);
    auto legend = [&differences] {
        return ViewTest::shown(differences.findChild<QLabel*>(QStringLiteral("lImageLegendDifDCS")));
    };
    // The second round checks that the distance view's frame, drawn again just before, still does
    // not leak its ramp into the differences legend.
    for (int round = 1; round <= 2; ++round) {
        distance.startView();
        QTRY_COMPARE_WITH_TIMEOUT(distanceShown.count(), round, 5000);
        differences.startView();
        QTRY_COMPARE_WITH_TIMEOUT(differencesShown.count(), round, 5000);
        QVERIFY(ViewTest::allWhite(differences.displayed(0)));
        QCOMPARE(legend(), gray);
    }
}

void TestImageViews::grayscaleOffsetAndPixelInfo()
{
    // Each word is 2048 + 1000; the value read back below is 1000, so the view removes the 2048
    // offset, and its legend tops out at 2047.
    Fixture f(ViewTest::words(kRoiPixels, 2048 + 1000));
    f.settings()->setModeIndex(0);
    WidgetGrayscale view(&f.context);
    view.imageLabel()->resize(328, 252);
    // Hover is followed only while the statistics window is open.
    emit view.imageLabel()->mouseHover(50, 60);
    // Before pixel info is shown, hover is ignored, so the position stays at its initial 0.
    QCOMPARE(view.hoverPositionX(), 0);
    view.setPixelInfoVisible(true);
    emit view.imageLabel()->mouseHover(50, 60);
    QCOMPARE(view.hoverPositionX(), 50);

    QSignalSpy updated(&view, &WidgetGrayscale::pictureUpdated);
    view.startView();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 5000);
    QCOMPARE(view.pixelField()->value(50, 60), 1000);
    QCOMPARE(text(view.pixelInfo(), "lValue"), QStringLiteral("1000 LSB"));
    QCOMPARE(text(view.pixelInfo(), "lHeader"), QStringLiteral("Pixel data (50, 60)"));
    QCOMPARE(text(&view, "lLegendGrayscaleEnd"), QStringLiteral("2047"));
    const QRgb centre = ViewTest::shown(view.imageLabel()).pixel(50, 60);
    // Red equals blue at the hovered pixel, as expected of a grayscale mapping.
    QCOMPARE(qRed(centre), qBlue(centre));

    view.setPixelInfoVisible(false);
    QVERIFY(!view.pixelInfo()->isVisible());
    emit view.imageLabel()->mouseHover(10, 10);
    // Once pixel info is hidden again, hover stops moving the position, which stays at 50.
    QCOMPARE(view.hoverPositionX(), 50);
}

// The same frame is drawn once per colour type. The ramp gives a coloured centre and gray gives
// equal channels, and the ramp legend's top reads the configured maximum amplitude.
void TestImageViews::amplitudeColourTypes()
{
    Fixture f(ViewTest::words(kRoiPixels, 1000));
    f.settings()->setModeIndex(2);
    WidgetAmplitude view(&f.context);
    QSignalSpy updated(&view, &WidgetAmplitude::pictureUpdated);

    view.setColorType(WidgetAmplitude::Ramp);
    view.startView();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 5000);
    const QRgb ramp = ViewTest::shown(view.imageLabel()).pixel(164, 126);
    QVERIFY(!(qRed(ramp) == qGreen(ramp) && qGreen(ramp) == qBlue(ramp)));
    QCOMPARE(text(&view, "lLegendAmplitudeEnd"),
             QString::number(f.settings()->distanceCalculation()->maxAmplitude()));

    view.setColorType(WidgetAmplitude::Gray);
    view.startView();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 2, 5000);
    const QRgb gray = ViewTest::shown(view.imageLabel()).pixel(164, 126);
    QCOMPARE(qRed(gray), qGreen(gray));
    QCOMPARE(qGreen(gray), qBlue(gray));
}

// The corner labels show the sensor's first and last rows and columns, swapped by the flips: 0 and
// 251 vertically, 0 and 327 horizontally.
void TestImageViews::corners_data()
{
    QTest::addColumn<bool>("horizontalFlip");
    QTest::addColumn<bool>("verticalFlip");
    QTest::addColumn<QStringList>("texts"); // top, bottom, left, right

    QTest::addRow("no flips") << false << false << QStringList{"0", "251", "0", "327"};
    QTest::addRow("both flips") << true << true << QStringList{"251", "0", "327", "0"};
}

void TestImageViews::corners()
{
    QFETCH(bool, horizontalFlip);
    QFETCH(bool, verticalFlip);
    QFETCH(QStringList, texts);

    Fixture f(ViewTest::words(2 * kRoiPixels, 5000));
    f.settings()->transformation()->setHorizontalFlip(horizontalFlip);
    f.settings()->transformation()->setVerticalFlip(verticalFlip);
    WidgetDistance view(&f.context);
    QSignalSpy updated(&view, &WidgetDistance::pictureUpdated);
    view.startView();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 5000);
    QCOMPARE(QStringList({text(&view, "lYDistanceTop"), text(&view, "lYDistanceBottom"),
                          text(&view, "lXDistanceLeft"), text(&view, "lXDistanceRight")}),
             texts);
}

void TestImageViews::windowDemoPages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("title");

    QTest::addRow("grayscale") << 0 << "Grayscale Image";
    QTest::addRow("distance") << 1 << "Distance Image";
    QTest::addRow("amplitude") << 2 << "Amplitude Image";
    QTest::addRow("point cloud") << 3 << "Point Cloud";
    QTest::addRow("DCS") << 4 << "Differential Correlation Samples";
    QTest::addRow("DCS differences") << 5 << "DCS Difference";
    QTest::addRow("DCS + grayscale") << 6 << "DCS + Grayscale";
    QTest::addRow("FLIM keeps the title") << 7 << "DCS Difference";
    QTest::addRow("HDR") << 8 << "HDR Distance Images";
}

void TestImageViews::windowDemoPages()
{
    QFETCH(int, page);
    QFETCH(QString, title);

    // WindowDemo needs only Settings, with no context or server.
    Settings settings;
    WindowDemo demo(&settings);
    QCOMPARE(demo.objectName(), QStringLiteral("WindowDemo"));
    QCOMPARE(demo.windowTitle(), QStringLiteral("Image"));
    QVERIFY(demo.findChild<QStackedWidget*>(QStringLiteral("stackedWidget")));
    // Nine blank pages, one per index from 0 to 8, so setPage has a widget for every row.
    for (int i = 0; i < 9; ++i)
        demo.addPage(new QWidget);
    // Going through page 5 first sets the DCS Difference title, which page 7 then keeps because it
    // sets none of its own.
    demo.setPage(5);
    demo.setPage(page);
    QCOMPARE(demo.currentPage(), page);
    QCOMPARE(demo.windowTitle(), title);
}

// Chip types 2 and 4 are the zc320 and zc310 rows. The DCS + grayscale page needs a taller
// starting size for each chip than the distance page.
void TestImageViews::windowDemoFitAndResize_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<int>("page");
    QTest::addColumn<QSize>("starting");

    // The starting sizes are those of a screen without room for more.
    QTest::addRow("zc320") << 2 << 1 << QSize(532, 383);
    QTest::addRow("zc320, DCS + grayscale") << 2 << WindowDemo::dcsGrayscalePage << QSize(532, 547);
    QTest::addRow("zc310") << 4 << 1 << QSize(308, 141);
    QTest::addRow("zc310, DCS + grayscale") << 4 << WindowDemo::dcsGrayscalePage << QSize(308, 233);
}

void TestImageViews::windowDemoFitAndResize()
{
    QFETCH(int, chipType);
    QFETCH(int, page);
    QFETCH(QSize, starting);

    ApplicationContext context;
    Settings* settings = context.settings();
    settings->setChipType(chipType);
    settings->roi()->setChipType(chipType);
    const QSize sensor(settings->roi()->sensorWidth(), settings->roi()->sensorHeight());
    WindowDemo demo(settings);
    auto* distance = new WidgetDistance(&context);
    // Pages 0 to dcsGrayscalePage are filled, with the distance view at index 1 so that its label
    // can be measured.
    for (int index = 0; index <= WindowDemo::dcsGrayscalePage; ++index)
        demo.addPage(index == 1 ? distance : new QWidget);
    demo.setPage(page);
    QCOMPARE(demo.startingSize(), starting);
    // A room one pixel short of the starting size still yields the starting size, so sizeForRoom
    // does not go below it.
    QCOMPARE(demo.sizeForRoom(starting - QSize(1, 1)), starting);

    // A large room: pictures a whole multiple of the sensor size, within the room.
    demo.setPage(1);
    const QSize room(1800, 1000);
    const QSize fitted = demo.sizeForRoom(room);
    QVERIFY(fitted.width() <= room.width() && fitted.height() <= room.height());
    // In an 1800 by 1000 room, the fitted size exceeds twice the sensor in at least one direction.
    QVERIFY2(fitted.width() > 2 * sensor.width() || fitted.height() > 2 * sensor.height(),
             qPrintable(QStringLiteral("%1x%2").arg(fitted.width()).arg(fitted.height())));

    // Any window shape: the picture keeps the sensor's square pixels and fills the room in one
    // direction (no bands on both sides).
    demo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&demo));
    const ZelLabel* label = distance->imageLabel();
    // Four shapes: the fitted size, twice as wide, twice as tall, and a 900 by 300 strip.
    for (const QSize& size : {fitted, QSize(fitted.width() * 2, fitted.height()),
                              QSize(fitted.width(), fitted.height() * 2), QSize(900, 300)}) {
        demo.resize(size);
        QTRY_COMPARE(demo.size(), size);
        QApplication::processEvents();
        const QSize shown = label->size();
        const double aspect = double(sensor.width()) / sensor.height();
        // The tolerance is the aspect plus one pixel, because label sizes are whole pixels; for a
        // 328 by 252 sensor that is about 2.3 pixels.
        QVERIFY2(qAbs(shown.width() - shown.height() * aspect) <= aspect + 1.0,
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(size.width())
                                .arg(size.height())));
        // The label's parent groups the picture and sits in a cell; filling the cell in width or
        // height means there are no bands on both sides.
        const QWidget* cell = label->parentWidget()->parentWidget();
        const QRect group = label->parentWidget()->geometry();
        QVERIFY(group.width() == cell->width() || group.height() == cell->height());
    }

    // The client geometry is stored and applied back unchanged: a save and a load leave the
    // window where it was.
    demo.setGeometry(QRect(200, 150, 800, 500));
    // Moving or resizing the window writes its geometry into the settings, and QTRY waits for
    // those events to arrive.
    QTRY_COMPARE(settings->windDemoPosX(), demo.geometry().x());
    QTRY_COMPARE(settings->windDemoHeight(), demo.height());
    const QRect stored = demo.geometry();
    demo.move(300, 300);
    QTRY_VERIFY(demo.geometry() != stored);
    // The stored geometry is written back by hand, after the move changed the window, so that
    // setWindowSize has something to restore.
    settings->setWindDemoPosX(stored.x());
    settings->setWindDemoPosY(stored.y());
    settings->setWindDemoWidth(stored.width());
    settings->setWindDemoHeight(stored.height());
    demo.setWindowSize();
    QTRY_COMPARE(demo.geometry(), stored);
    QVERIFY(demo.isPlaced());

    // No stored size: a shown window stays and keeps its place for the next save.
    settings->setWindDemoWidth(0);
    demo.setWindowSize();
    QCOMPARE(demo.geometry(), stored);
    // With a width of 0 stored, setWindowSize leaves the window in place and writes its current
    // width back into the settings.
    QCOMPARE(settings->windDemoWidth(), stored.width());
    demo.hide();
}

// Modes 0, 1 and 7 select the grayscale, distance and differences views, while 2 and 3 select the
// amplitude view with a ramp or gray. The distance row expects an empty unit because its numbers
// carry metres themselves.
void TestImageViews::legendsReadBesideTheirBars_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("unit");
    // The key's colours of low amplitude, saturated, ADC overflow; none without a key.
    QTest::addColumn<QVector<QColor>>("key");

    // Saturated and ADC overflow colours, which are the same in every key that has one.
    const QColor pink(255, 0, 128), purple(169, 14, 255);
    QTest::addRow("grayscale, in LSB") << 0 << "lImageLegendGrayscale"
                                       << "LSB" << QVector<QColor>{};
    QTest::addRow("distance, metres on the numbers, ramp key")
        << 1 << "lImageLegendDistance"
        << "" << QVector<QColor>{Qt::black, pink, purple};
    QTest::addRow("amplitude colour-coded, ramp key") << 2 << "lImageLegendAmplitude"
                                                      << "LSB" << QVector<QColor>{Qt::black, pink, purple};
    // Low amplitude lies above the grayscale range: white.
    QTest::addRow("amplitude grayscale, gray key") << 3 << "lImageLegendAmplitude"
                                                   << "LSB" << QVector<QColor>{Qt::white, pink, purple};
    QTest::addRow("DCS differences, in LSB") << 7 << "lImageLegendDifDCS"
                                             << "LSB" << QVector<QColor>{};
}

void TestImageViews::legendsReadBesideTheirBars()
{
    QFETCH(int, mode);
    QFETCH(QString, bar);
    QFETCH(QString, unit);
    QFETCH(QVector<QColor>, key);

    // Frame size per mode: 4 * kRoiPixels words for the differences view, 2 * kRoiPixels for
    // distance, and kRoiPixels for the others.
    const int words = mode == 7 ? 4 * kRoiPixels : (mode == 1 ? 2 * kRoiPixels : kRoiPixels);
    Fixture f(ViewTest::words(words, 2500));
    f.settings()->setModeIndex(mode);
    // Pi delay is on so that the differences case receives its four samples.
    f.settings()->distanceCalculation()->setPiDelay(true);
    std::unique_ptr<ImageViewBase> view;
    if (mode == 0)
        view = std::make_unique<WidgetGrayscale>(&f.context);
    else if (mode == 1)
        view = std::make_unique<WidgetDistance>(&f.context);
    else if (mode == 7)
        view = std::make_unique<WidgetDifDCS>(&f.context);
    else
        view = std::make_unique<WidgetAmplitude>(&f.context);
    if (auto* amplitude = qobject_cast<WidgetAmplitude*>(view.get()))
        amplitude->setColorType(mode == 2 ? WidgetAmplitude::Ramp : WidgetAmplitude::Gray);
    view->resize(900, 700);
    // Shown and exposed so that the layouts run and the label geometry is real when it is
    // measured.
    static_cast<QWidget*>(view.get())->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QSignalSpy updated(view.get(), &ImageViewBase::pictureUpdated);
    view->startView();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 5000);
    QCoreApplication::processEvents();

    // The end numbers sit at the ends of the bar, which spans the height between them.
    const auto* legend = view->findChild<QLabel*>(bar);
    QVERIFY(legend);
    // The stem is the bar name after the 12 characters of lImageLegend, so lImageLegendDistance
    // gives Distance, and the number labels are lLegendDistanceEnd and lLegendDistanceBegin.
    const QString stem = bar.mid(QStringLiteral("lImageLegend").size());
    const auto* end = view->findChild<QLabel*>(QStringLiteral("lLegend%1End").arg(stem));
    const auto* begin = view->findChild<QLabel*>(QStringLiteral("lLegend%1Begin").arg(stem));
    QVERIFY(end && begin);
    const QRect barRect(legend->mapTo(view.get(), QPoint()), legend->size());
    const QRect endRect(end->mapTo(view.get(), QPoint()), end->size());
    const QRect beginRect(begin->mapTo(view.get(), QPoint()), begin->size());
    // The end number's bottom must lie within 6 pixels of the bar's top, and the begin number's
    // top within 6 pixels of its bottom.
    QVERIFY2(qAbs(endRect.bottom() - barRect.top()) <= 6 && qAbs(beginRect.top() - barRect.bottom()) <= 6,
             qPrintable(QStringLiteral("numbers end at %1 and start at %2, bar %3 .. %4")
                            .arg(endRect.bottom())
                            .arg(beginRect.top())
                            .arg(barRect.top())
                            .arg(barRect.bottom())));
    QVERIFY2(barRect.height() > view->height() / 2, qPrintable(QString::number(barRect.height())));

    // The unit where the numbers carry none, and the key of the status colours.
    const auto* unitLabel = view->findChild<QLabel*>(QStringLiteral("lLegendUnit"));
    // A missing unit label counts as empty text, which is what the distance row expects.
    QCOMPARE(unitLabel ? unitLabel->text() : QString(), unit);
    if (unitLabel)
        QVERIFY(unitLabel->geometry().top() >= 0 && unitLabel->isVisible());
    const LegendKey* legendKey = view->legendKeyOf();
    QVERIFY(legendKey);
    // One lStatusColour label per expected colour; the grayscale and differences views have a key
    // with none.
    QCOMPARE(legendKey->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^lStatusColour"))).size(),
             key.size());
    for (int i = 0; i < key.size(); ++i)
        QCOMPARE(legendKey->statusColour(i), key.at(i));
}

// Stacking depends on the page shape and the chip. For zc320, a wide 1400 by 500 page puts the
// pictures side by side and a tall 600 by 900 page puts them one above the other.
void TestImageViews::differencesUseTheWindow_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<bool>("stacked");

    QTest::addRow("zc320, wide page: side by side") << 2 << QSize(1400, 500) << false;
    QTest::addRow("zc320, tall page: one above the other") << 2 << QSize(600, 900) << true;
    QTest::addRow("zc310, the window beside the main window: one above the other")
        << 4 << QSize(1040, 760) << true;
    QTest::addRow("zc310, a very wide page: side by side") << 4 << QSize(1800, 300) << false;
}

void TestImageViews::differencesUseTheWindow()
{
    QFETCH(int, chipType);
    QFETCH(QSize, page);
    QFETCH(bool, stacked);

    Fixture f{QByteArray()};
    f.settings()->setChipType(chipType);
    f.settings()->roi()->setChipType(chipType);
    const QSize sensor(f.settings()->roi()->sensorWidth(), f.settings()->roi()->sensorHeight());
    WidgetDifDCS view(&f.context);
    view.resize(page);
    static_cast<QWidget&>(view).show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Waits until the window has taken the requested size before the arrangement is read.
    QTRY_COMPARE(view.size(), page);
    QCOMPARE(view.picturesStacked(), stacked);

    // The second picture beside or under the first, both with the sensor's aspect; together
    // they cover a good part of the page instead of leaving half of it empty.
    QTRY_VERIFY(view.imageLabel(0)->width() > sensor.width() / 2);
    const QPoint first = view.imageLabel(0)->mapTo(&view, QPoint());
    const QPoint second = view.imageLabel(1)->mapTo(&view, QPoint());
    if (stacked)
        QVERIFY2(second.y() > first.y() + view.imageLabel(0)->height() - 2,
                 qPrintable(QStringLiteral("%1").arg(second.y())));
    else
        QVERIFY2(second.x() > first.x() + view.imageLabel(0)->width() - 2,
                 qPrintable(QStringLiteral("%1").arg(second.x())));
    // The two share the room equally.
    QVERIFY2(
        qAbs(view.imageLabel(1)->width() - view.imageLabel(0)->width()) <= 2,
        qPrintable(
            QStringLiteral("%1 and %2").arg(view.imageLabel(0)->width()).arg(view.imageLabel(1)->width())));
    // The pictures together must cover at least 40 percent of the page, summed in qint64; for 1400
    // by 500, that is 280000 of 700000 pixels.
    qint64 covered = 0;
    for (int i = 0; i < 2; ++i) {
        const QSize shown = view.imageLabel(i)->size();
        QVERIFY2(qAbs(shown.width() - shown.height() * double(sensor.width()) / sensor.height()) <= 3.0,
                 qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
        covered += qint64(shown.width()) * shown.height();
    }
    QVERIFY2(
        covered * 100 >= qint64(page.width()) * page.height() * 40,
        qPrintable(
            QStringLiteral("pictures cover %1 of %2 pixels").arg(covered).arg(page.width() * page.height())));

    // Reshaped the other way, the arrangement follows.
    view.resize(page.height() * 2 > page.width() ? QSize(1800, 300) : QSize(600, 1000));
    // A page at least half as tall as it is wide is reshaped to 1800 by 300, and any other to 600
    // by 1000, so the arrangement must flip. For example, 1400 by 500 becomes 600 by 1000 and must
    // stack.
    QTRY_COMPARE(view.picturesStacked(), !(page.height() * 2 > page.width()));
}

// Entry point that runs the TestImageViews slots.
KESTRANE_TEST_MAIN(TestImageViews)
#include "tst_imageviews.moc"
