/*
 * Drives a shown 300 by 200 ZelLabel with synthetic mouse, enter and leave events, then checks
 * what it reports through its four signals, its rubber band, its cursor and its mode flags. init()
 * builds a fresh label before every test slot and cleanup() destroys it, so no marker, drag or
 * chip type carries over from one test to the next. SignalRecord turns each emission into a
 * string, so one QCOMPARE checks a whole ordered sequence; QSignalSpy is used where only one
 * signal's arguments matter. The picture-saving tests arm a polling timer with answerSaveDialog()
 * before they open the menu, because the save action blocks in a modal file dialog.
 */
#include "support/TestMain.h"
#include "views/ZelLabel.h"
#include "widgets/PictureActions.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QRubberBand>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// The label's four signals in emission order, as "name(arg, ...)".
class SignalRecord final
{
public:
    // Connects one lambda per signal. Each lambda appends text in the same "name(arg, ...)" form
    // that the tests write as literals, with bools spelled true or false, so a failed comparison
    // shows which emission differs and where it falls in the sequence.
    explicit SignalRecord(ZelLabel* label)
    {
        QObject::connect(label, &ZelLabel::mouseHover, [this](int x, int y) {
            entries.append(QStringLiteral("mouseHover(%1, %2)").arg(x).arg(y));
        });
        QObject::connect(label, &ZelLabel::regionSelected, [this](int x1, int x2, int y1, int y2) {
            entries.append(QStringLiteral("regionSelected(%1, %2, %3, %4)").arg(x1).arg(x2).arg(y1).arg(y2));
        });
        QObject::connect(label, &ZelLabel::selectMarker, [this](bool state) {
            entries.append(QStringLiteral("selectMarker(%1)")
                               .arg(state ? QLatin1String("true") : QLatin1String("false")));
        });
        QObject::connect(label, &ZelLabel::checkTimeScope, [this](bool state) {
            entries.append(QStringLiteral("checkTimeScope(%1)")
                               .arg(state ? QLatin1String("true") : QLatin1String("false")));
        });
    }

    // Grows in emission order. Tests clear it between phases so that they compare only what the
    // next steps emit.
    QStringList entries;
};

// A move at a label position that may lie between pixels, as a high-resolution pointer gives.
void moveTo(ZelLabel* label, QPointF position, Qt::MouseButtons buttons = Qt::NoButton)
{
    // QTest's mouse helpers take whole-pixel QPoints, so the event is built by hand to keep a
    // fractional local position; only the global position is rounded. The held buttons go in
    // `buttons`, and the changing button is NoButton, as for any move.
    QMouseEvent event(QEvent::MouseMove, position, label->mapToGlobal(position.toPoint()), Qt::NoButton,
                      buttons, Qt::NoModifier);
    // sendEvent is synchronous, so the label's signals have already fired when moveTo returns.
    QApplication::sendEvent(label, &event);
}

// Built by hand for the same reason as moveTo: a release at 30.5 reaches the label unrounded.
// After the release no buttons are held.
void releaseAt(ZelLabel* label, QPointF position, Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseButtonRelease, position, label->mapToGlobal(position.toPoint()), button,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &event);
}

QRubberBand* rubberBandOf(ZelLabel* label)
{
    // findChild returns the first QRubberBand child it finds, or null; construction() checks that
    // one exists.
    return label->findChild<QRubberBand*>();
}

// Accepts the next save dialog with `path`, or cancels it when `path` is empty. It answers
// once the dialog is on the screen: closing it before the X server has mapped it upsets the
// server's focus handling.
void answerSaveDialog(const QString& path, bool* seen)
{
    // The timer has no parent and deletes itself once it has answered. It keeps firing inside the
    // modal dialog's nested event loop, which is why a timer is used instead of a direct call.
    auto* poll = new QTimer;
    // The lambda is not mutable, so its count of waiting ticks lives in a shared int.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, path, seen, tries] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Returns while no file dialog is modal. Once one is, it waits for the dialog to be
        // exposed, but only for 100 ticks of 10 ms, about a second, and then answers anyway. The
        // count rises only while a dialog exists but is not yet exposed.
        if (!dialog || (!(dialog->windowHandle() && dialog->windowHandle()->isExposed()) && ++*tries < 100))
            return;
        // Stopped before answering, so this timer answers exactly one dialog.
        poll->stop();
        poll->deleteLater();
        *seen = dialog->windowTitle() == QLatin1String("save image as") &&
                dialog->acceptMode() == QFileDialog::AcceptSave;
        // An empty path means Cancel. `seen` is already set at this point, so a cancelled dialog
        // still proves that the menu opened a save dialog with the expected title.
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed, as a user does: once the dialog shows, selectFile() with a new name in another
        // folder selects only the folder.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // If no such line edit is found, the dialog is accepted with whatever name it already
        // holds.
        if (edit)
            edit->setText(path);
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own checks run
    });
    // Started before the caller opens the dialog, since the save action does not return until the
    // dialog closes.
    poll->start(10);
}

// A right click opens the picture menu; its "Save image as..." asks for the file.
void saveByMenu(ZelLabel* label, Qt::KeyboardModifiers modifiers, const QPoint& at)
{
    // The menu opens on the release alone. Any press, such as the Ctrl press that sets a marker,
    // is left for the caller to send.
    QTest::mouseRelease(label, Qt::RightButton, modifiers, at);
    QMenu* menu = label->pictureActions()->menu();
    // QTRY_VERIFY runs the event loop until the menu shows, up to QtTest's default timeout.
    QTRY_VERIFY(menu->isVisible());
    // The menu is closed instead of clicked, and the action is triggered directly, so the test
    // does not depend on where the menu places its entries.
    menu->close();
    label->pictureActions()->saveAction()->trigger();
}

} // namespace

// QtTest runs the slots in declaration order, each between init() and cleanup(). A _data slot
// feeds rows to the slot of the same name without the suffix.
class TestZelLabel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction();
    void signalOrder();
    void rounding_data();
    void rounding();
    void hoverWithoutButtons();
    void enterShowsCrosshair();

    void shiftDragIsSymmetric_data();
    void shiftDragIsSymmetric();
    void dragClamps_data();
    void dragClamps();
    void shiftClickWithoutMove();
    void smallSensorTakesNoRegion_data();
    void smallSensorTakesNoRegion();
    void smallSensorStopsAMoveOfAnEarlierDrag();
    void enableSelectCancelsTheDrag();
    void dragEndsMarkerMode();

    void ctrlClickSetsMarker();
    void altClickAsksForTimeScope();
    void twoModifiersClearTheMarker();

    void rightClickSavesThePicture_data();
    void rightClickSavesThePicture();
    void cancelledSaveWritesNothing();

private:
    // Held here so that cleanup() destroys the label at a known point after every slot.
    std::unique_ptr<ZelLabel> m_label;
};

void TestZelLabel::init()
{
    // The 300 by 200 size fixes the numbers the tests rely on: a horizontal centre line at y = 100
    // that Shift drags mirror around, and x = 300 as the right clamp.
    m_label = std::make_unique<ZelLabel>();
    m_label->resize(300, 200);
    m_label->show();
    // Waiting for exposure makes mapToGlobal and the later events act on a mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(m_label.get()));
}

void TestZelLabel::cleanup()
{
    m_label.reset();
}

void TestZelLabel::construction()
{
    // 2 is the default chip type. The small-sensor tests switch to 4 and 5, where a drag is
    // refused.
    QCOMPARE(m_label->chipType(), 2);
    QVERIFY(m_label->hasMouseTracking());
    QCOMPARE(m_label->minimumSize(), QSize(1, 1));
    QVERIFY(m_label->isSelectionEnabled());
    QVERIFY(!m_label->isSelecting());
    QVERIFY(!m_label->isMarkerMode());
    QVERIFY(!m_label->isTimeScopeMode());
    QVERIFY(!m_label->isPressed());
    // The band exists from construction and stays hidden until a drag moves.
    QVERIFY(rubberBandOf(m_label.get()));
    QCOMPARE(rubberBandOf(m_label.get())->shape(), QRubberBand::Rectangle);
    QVERIFY(!rubberBandOf(m_label.get())->isVisible());
}

void TestZelLabel::signalOrder()
{
    QStringList declared;
    const QMetaObject& meta = ZelLabel::staticMetaObject;
    // Starting at methodOffset() skips inherited methods, so only the label's own signals are
    // listed, in declaration order.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            declared.append(QString::fromLatin1(meta.method(i).methodSignature()));
    }
    QCOMPARE(
        declared,
        (QStringList{QStringLiteral("mouseHover(int,int)"), QStringLiteral("regionSelected(int,int,int,int)"),
                     QStringLiteral("selectMarker(bool)"), QStringLiteral("checkTimeScope(bool)")}));
}

void TestZelLabel::rounding_data()
{
    QTest::addColumn<qreal>("position");
    QTest::addColumn<int>("rounded");
    // The rows require halves to round upward, as floor(x + 0.5) would: 2.5 gives 3 and -2.5 gives
    // -2, while -2.51 gives -3 and 12.49 gives 12.
    QTest::addRow("12.5") << 12.5 << 13;
    QTest::addRow("-0.5") << -0.5 << 0;
    QTest::addRow("2.5") << 2.5 << 3;
    QTest::addRow("-2.5") << -2.5 << -2;
    QTest::addRow("12.49") << 12.49 << 12;
    QTest::addRow("-2.51") << -2.51 << -3;
    QTest::addRow("whole") << 40.0 << 40;
}

void TestZelLabel::rounding()
{
    QFETCH(qreal, position);
    QFETCH(int, rounded);
    QCOMPARE(ZelLabel::roundedPosition(position), rounded);

    QSignalSpy hover(m_label.get(), &ZelLabel::mouseHover);
    // y is one more than x, so one move checks both axes: 12.5 gives (13, 14) and -2.5 gives (-2,
    // -1), even outside the label.
    moveTo(m_label.get(), QPointF(position, position + 1.0));
    QCOMPARE(hover.count(), 1);
    QCOMPARE(hover.at(0).at(0).toInt(), rounded);
    QCOMPARE(hover.at(0).at(1).toInt(), ZelLabel::roundedPosition(position + 1.0));
}

void TestZelLabel::hoverWithoutButtons()
{
    SignalRecord record(m_label.get());
    moveTo(m_label.get(), QPointF(5, 6));
    // (299, 199) is the last pixel of the 300 by 200 label and is reported unchanged.
    moveTo(m_label.get(), QPointF(299, 199));
    QCOMPARE(record.entries,
             (QStringList{QStringLiteral("mouseHover(5, 6)"), QStringLiteral("mouseHover(299, 199)")}));
}

void TestZelLabel::enterShowsCrosshair()
{
    // The cursor is cleared first, so the crosshair seen afterwards must have been set by the
    // Enter event.
    m_label->unsetCursor();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_label.get(), &enter);
    // The hot spot sits at the pixmap's centre, so the middle of the crosshair marks the pointer
    // position.
    QCOMPARE(m_label->cursor().shape(), Qt::BitmapCursor);
    const QPixmap picture = m_label->cursor().pixmap();
    QVERIFY(!picture.isNull());
    QCOMPARE(m_label->cursor().hotSpot(), QPoint(picture.width() / 2, picture.height() / 2));
    // Compared as images, since QPixmap has no value equality.
    QCOMPARE(m_label->crosshair().pixmap().toImage(),
             QPixmap(QStringLiteral(":/cursors/cursor_crosshair.png")).toImage());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_label.get(), &leave);
    // Leaving keeps a bitmap cursor instead of going back to the default arrow.
    QCOMPARE(m_label->cursor().shape(), Qt::BitmapCursor);
}

void TestZelLabel::shiftDragIsSymmetric_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QRect>("band");
    QTest::addColumn<QString>("region");
    // The label is 200 high, so the band spans from the pressed y to its mirror 200 - y. A press
    // at 30 gives top 30 and height 140, and the region's y pair is (30, 170). The width is end.x
    // - press.x, here 70.
    QTest::addRow("press above the centre line")
        << QPoint(50, 30) << QPoint(120, 190) << QRect(50, 30, 70, 140)
        << QStringLiteral("regionSelected(50, 120, 30, 170)");
    // A press at 150 lies below the centre line. Its mirror, 50, becomes the top, so the band
    // covers 50 to 149 and the region's y pair is (50, 150).
    QTest::addRow("press below the centre line")
        << QPoint(50, 150) << QPoint(120, 2) << QRect(50, 50, 70, 100)
        << QStringLiteral("regionSelected(50, 120, 50, 150)");
    // With the end left of the press, the band starts at the end: left 60 and width 200 - 60 =
    // 140, and the region still lists the smaller x first.
    QTest::addRow("drag to the left") << QPoint(200, 30) << QPoint(60, 100) << QRect(60, 30, 140, 140)
                                      << QStringLiteral("regionSelected(60, 200, 30, 170)");
    // A press on y = 100 is its own mirror, so the band has height 0 and the region's y1 equals
    // y2.
    QTest::addRow("press on the centre line") << QPoint(10, 100) << QPoint(20, 100) << QRect(10, 100, 10, 0)
                                              << QStringLiteral("regionSelected(10, 20, 100, 100)");
}

void TestZelLabel::shiftDragIsSymmetric()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, end);
    QFETCH(QRect, band);
    QFETCH(QString, region);
    SignalRecord record(m_label.get());
    // Shift with the left button starts a drag. The press itself reports selectMarker(false)
    // before any move.
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, press);
    QCOMPARE(record.entries, QStringList{QStringLiteral("selectMarker(false)")});
    QVERIFY(m_label->isPressed());
    QVERIFY(m_label->isSelecting());

    // The vertical extent does not follow the mouse; the last move sets the width.
    QRubberBand* rubberBand = rubberBandOf(m_label.get());
    // Each move keeps x three pixels past the press. QRect::bottom() is top + height - 1, hence
    // the - 1 in the check.
    for (int y : {0, 199, 57, end.y()}) {
        moveTo(m_label.get(), QPointF(press.x() + 3, y), Qt::LeftButton);
        QVERIFY(rubberBand->isVisible());
        QCOMPARE(rubberBand->geometry().top(), band.top());
        QCOMPARE(rubberBand->geometry().bottom(), band.top() + band.height() - 1);
    }
    // The final move sets the width, and the band then matches the row exactly.
    moveTo(m_label.get(), end, Qt::LeftButton);
    QCOMPARE(rubberBand->geometry(), band);
    QCOMPARE(record.entries.size(), 6); // five hover signals follow the press
    QCOMPARE(record.entries.last(), QStringLiteral("mouseHover(%1, %2)").arg(end.x()).arg(end.y()));

    record.entries.clear();
    // The region comes from the press and the last move, in the order x1, x2, y1, y2, and follows
    // selectMarker(false).
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, end);
    QCOMPARE(record.entries, (QStringList{QStringLiteral("selectMarker(false)"), region}));
    QVERIFY(!rubberBand->isVisible());
    QVERIFY(!m_label->isPressed());
    QVERIFY(!m_label->isSelecting());

    // The drag is over: moves only hover.
    record.entries.clear();
    moveTo(m_label.get(), QPointF(1, 1));
    QCOMPARE(record.entries, QStringList{QStringLiteral("mouseHover(1, 1)")});
    QVERIFY(!rubberBand->isVisible());
}

void TestZelLabel::dragClamps_data()
{
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("bandLeft");
    QTest::addColumn<int>("bandRight");
    // The press is at (100, 30), so the region's y pair is (30, 170). An x beyond either edge is
    // clamped to 0 or 300. Because right() is left + width - 1, the band ends at 299 on the right
    // side and at 99 on the left side.
    QTest::addRow("right of the label")
        << QPoint(350, 60) << QStringLiteral("regionSelected(100, 300, 30, 170)") << 100 << 299;
    QTest::addRow("at the right edge")
        << QPoint(300, 60) << QStringLiteral("regionSelected(100, 300, 30, 170)") << 100 << 299;
    QTest::addRow("left of the label")
        << QPoint(-40, 60) << QStringLiteral("regionSelected(0, 100, 30, 170)") << 0 << 99;
}

void TestZelLabel::dragClamps()
{
    QFETCH(QPoint, end);
    QFETCH(QString, region);
    QFETCH(int, bandLeft);
    QFETCH(int, bandRight);
    QSignalSpy regions(m_label.get(), &ZelLabel::regionSelected);
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 30));
    moveTo(m_label.get(), end, Qt::LeftButton);
    QCOMPARE(rubberBandOf(m_label.get())->geometry().left(), bandLeft);
    QCOMPARE(rubberBandOf(m_label.get())->geometry().right(), bandRight);
    // The release is at (10, 10) without Shift, yet the region still comes from the press and the
    // clamped last move: the release position plays no part.
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(regions.count(), 1);
    const QList<QVariant> args = regions.at(0);
    QCOMPARE(QStringLiteral("regionSelected(%1, %2, %3, %4)")
                 .arg(args.at(0).toInt())
                 .arg(args.at(1).toInt())
                 .arg(args.at(2).toInt())
                 .arg(args.at(3).toInt()),
             region);
}

void TestZelLabel::shiftClickWithoutMove()
{
    // A first drag, then a Shift click: the click reports its own empty region, not the
    // earlier one (the views refuse it as too small).
    QSignalSpy regions(m_label.get(), &ZelLabel::regionSelected);
    // The first drag reports (10, 200, 20, 180), since y 20 mirrors to 180.
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
    moveTo(m_label.get(), QPointF(200, 20), Qt::LeftButton);
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 20));
    // With no move between press and release, x1 = x2 = 80, and y 40 mirrors to 160.
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(80, 40));
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(80, 40));
    QCOMPARE(regions.count(), 2);
    QCOMPARE(regions.at(0), (QList<QVariant>{10, 200, 20, 180}));
    QCOMPARE(regions.at(1), (QList<QVariant>{80, 80, 40, 160}));
}

void TestZelLabel::smallSensorTakesNoRegion_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addRow("chip type 4") << 4;
    QTest::addRow("chip type 5") << 5;
}

void TestZelLabel::smallSensorTakesNoRegion()
{
    QFETCH(int, chipType);
    // Set before the press, so the Shift press neither starts a drag nor reports selectMarker, and
    // a move with the button held only hovers.
    m_label->setChipType(chipType);
    SignalRecord record(m_label.get());
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 30));
    QVERIFY(!m_label->isPressed());
    moveTo(m_label.get(), QPointF(120, 60), Qt::LeftButton);
    QVERIFY(!rubberBandOf(m_label.get())->isVisible());
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(120, 60));
    // After the release a buttonless move hovers as before, because the refused drag left nothing
    // behind.
    moveTo(m_label.get(), QPointF(121, 61));
    QCOMPARE(record.entries,
             (QStringList{QStringLiteral("mouseHover(120, 60)"), QStringLiteral("mouseHover(121, 61)")}));
}

void TestZelLabel::smallSensorStopsAMoveOfAnEarlierDrag()
{
    // A drag begun before the small sensor was identified: its moves only track the width,
    // and the release neither ends it nor reports a region.
    SignalRecord record(m_label.get());
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 30));
    // The chip type changes while the drag is active. The entries from the press are dropped, so
    // only what the move and release emit counts.
    m_label->setChipType(4);
    record.entries.clear();
    moveTo(m_label.get(), QPointF(120, 60), Qt::LeftButton);
    QVERIFY(!rubberBandOf(m_label.get())->isVisible());
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));
    QCOMPARE(record.entries, QStringList());
    QVERIFY(m_label->isPressed());
}

void TestZelLabel::enableSelectCancelsTheDrag()
{
    SignalRecord record(m_label.get());
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 30));
    moveTo(m_label.get(), QPointF(120, 60), Qt::LeftButton);
    QVERIFY(rubberBandOf(m_label.get())->isVisible());

    // Turning selection off mid-drag hides the band and ends the selecting state at once, without
    // reporting a region.
    m_label->enableSelect(false);
    QVERIFY(!m_label->isSelecting());
    QVERIFY(!m_label->isSelectionEnabled());
    QVERIFY(!rubberBandOf(m_label.get())->isVisible());
    record.entries.clear();
    // With selection off, a move with the button held reports only a hover, and the release
    // reports nothing.
    moveTo(m_label.get(), QPointF(150, 60), Qt::LeftButton);
    QVERIFY(!rubberBandOf(m_label.get())->isVisible());
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 60));
    QCOMPARE(record.entries, QStringList{QStringLiteral("mouseHover(150, 60)")});

    // Switched on again, a new drag works.
    m_label->enableSelect(true);
    // y 40 mirrors to 160, which gives the region (20, 40, 40, 160), even though the release
    // carries no Shift.
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 40));
    moveTo(m_label.get(), QPointF(40, 60), Qt::LeftButton);
    record.entries.clear();
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 60));
    QCOMPARE(record.entries, (QStringList{QStringLiteral("selectMarker(false)"),
                                          QStringLiteral("regionSelected(20, 40, 40, 160)")}));
}

void TestZelLabel::dragEndsMarkerMode()
{
    SignalRecord record(m_label.get());
    // The Ctrl click sets the marker. hover(10, 20) and selectMarker(true) are both reported on
    // the release.
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 20));
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 20));
    // The Shift press reports selectMarker(false) but keeps marker mode until the release, so the
    // move in between stays silent.
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 30));
    QVERIFY(m_label->isMarkerMode());
    moveTo(m_label.get(), QPointF(70, 90), Qt::LeftButton); // silent: the marker still holds
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(70, 90));
    QVERIFY(!m_label->isMarkerMode());
    moveTo(m_label.get(), QPointF(71, 91));
    QCOMPARE(record.entries,
             (QStringList{QStringLiteral("mouseHover(10, 20)"), QStringLiteral("selectMarker(true)"),
                          QStringLiteral("selectMarker(false)"), QStringLiteral("selectMarker(false)"),
                          QStringLiteral("regionSelected(50, 70, 30, 170)"),
                          QStringLiteral("mouseHover(71, 91)")}));
}

void TestZelLabel::ctrlClickSetsMarker()
{
    SignalRecord record(m_label.get());
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 20));
    QVERIFY(record.entries.isEmpty());
    // The hover at the release position comes before selectMarker(true).
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 20));
    QCOMPARE(record.entries,
             (QStringList{QStringLiteral("mouseHover(10, 20)"), QStringLiteral("selectMarker(true)")}));
    QVERIFY(m_label->isMarkerMode());

    // The marker freezes the readouts: moves say nothing.
    record.entries.clear();
    moveTo(m_label.get(), QPointF(100, 100));
    moveTo(m_label.get(), QPointF(101, 100));
    QVERIFY(record.entries.isEmpty());

    // A second Ctrl click moves the marker.
    QTest::mousePress(m_label.get(), Qt::RightButton, Qt::ControlModifier, QPoint(30, 40));
    releaseAt(m_label.get(), QPointF(30.5, 40.5), Qt::LeftButton); // rounded like every position
    QCOMPARE(record.entries,
             (QStringList{QStringLiteral("mouseHover(31, 41)"), QStringLiteral("selectMarker(true)")}));

    // A plain press removes it; hovering resumes, the release adds nothing.
    record.entries.clear();
    // A press without modifiers clears the marker at once. The release then reports nothing, and
    // hovering resumes.
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QCOMPARE(record.entries, QStringList{QStringLiteral("selectMarker(false)")});
    QVERIFY(!m_label->isMarkerMode());
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    moveTo(m_label.get(), QPointF(60, 61));
    QCOMPARE(record.entries,
             (QStringList{QStringLiteral("selectMarker(false)"), QStringLiteral("mouseHover(60, 61)")}));
}

void TestZelLabel::altClickAsksForTimeScope()
{
    SignalRecord record(m_label.get());
    // Alt sets time-scope mode but not marker mode at the press. The release reports hover,
    // selectMarker(true) and checkTimeScope(true), and the later move is silent because the marker
    // holds.
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::AltModifier, QPoint(7, 8));
    QVERIFY(m_label->isTimeScopeMode());
    QVERIFY(!m_label->isMarkerMode());
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::AltModifier, QPoint(7, 8));
    moveTo(m_label.get(), QPointF(9, 9));
    QCOMPARE(record.entries,
             (QStringList{QStringLiteral("mouseHover(7, 8)"), QStringLiteral("selectMarker(true)"),
                          QStringLiteral("checkTimeScope(true)")}));

    // Ctrl after Alt: a plain marker, no time scope.
    record.entries.clear();
    // A Ctrl press then replaces the time-scope marker with a plain one, and no checkTimeScope
    // follows.
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(3, 4));
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
    QCOMPARE(record.entries,
             (QStringList{QStringLiteral("mouseHover(3, 4)"), QStringLiteral("selectMarker(true)")}));
}

void TestZelLabel::twoModifiersClearTheMarker()
{
    // The marker is set before the record exists, so the test sees only what Ctrl with Shift does.
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 20));
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 20));
    SignalRecord record(m_label.get());
    // Two modifiers together clear the marker and start no drag, although Shift alone would start
    // one.
    QTest::mousePress(m_label.get(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(40, 50));
    QCOMPARE(record.entries, QStringList{QStringLiteral("selectMarker(false)")});
    QVERIFY(!m_label->isMarkerMode());
    QVERIFY(!m_label->isPressed());
    QTest::mouseRelease(m_label.get(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier,
                        QPoint(40, 50));
    // The release adds nothing to the single selectMarker(false).
    QCOMPARE(record.entries.size(), 1);
}

void TestZelLabel::rightClickSavesThePicture_data()
{
    QTest::addColumn<QString>("chosenName");
    QTest::addColumn<QString>("savedName");
    // Without a suffix, PNG is used and .png is appended. A .bmp suffix picks that format instead.
    QTest::addRow("with suffix") << QStringLiteral("picture.png") << QStringLiteral("picture.png");
    QTest::addRow("without suffix") << QStringLiteral("picture") << QStringLiteral("picture.png");
    QTest::addRow("other format by suffix") << QStringLiteral("picture.bmp") << QStringLiteral("picture.bmp");
}

void TestZelLabel::rightClickSavesThePicture()
{
    QFETCH(QString, chosenName);
    QFETCH(QString, savedName);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    // A 30 by 20 red image with one blue pixel at (3, 4), so a flipped, shifted or rescaled save
    // would not compare equal.
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 10));
    image.setPixel(3, 4, qRgb(0, 0, 255));
    m_label->setPixmap(QPixmap::fromImage(image));

    SignalRecord record(m_label.get());
    bool seen = false;
    // Armed before the menu opens, since the save action blocks in the modal dialog until the
    // timer answers it.
    answerSaveDialog(directory.filePath(chosenName), &seen);
    saveByMenu(m_label.get(), Qt::NoModifier, QPoint(5, 5));
    QVERIFY(seen);
    const QImage saved(directory.filePath(savedName));
    QVERIFY(!saved.isNull());
    // The file may load in another pixel format, so it is converted before the comparison.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), image);
    // A right click without modifiers reports no signal at all.
    QVERIFY(record.entries.isEmpty());
}

void TestZelLabel::cancelledSaveWritesNothing()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    // The pixmap's content is uninitialised, which does not matter here because nothing is
    // written.
    m_label->setPixmap(QPixmap(10, 10));
    bool seen = false;
    answerSaveDialog(QString(), &seen);
    saveByMenu(m_label.get(), Qt::NoModifier, QPoint(5, 5));
    QVERIFY(seen);
    // After a cancel the directory holds no files.
    QCOMPARE(QDir(directory.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());

    // With a marker set the menu still saves, and the release re-reports the marker.
    QTest::mousePress(m_label.get(), Qt::RightButton, Qt::ControlModifier, QPoint(4, 6));
    SignalRecord record(m_label.get());
    answerSaveDialog(QString(), &seen);
    saveByMenu(m_label.get(), Qt::ControlModifier, QPoint(4, 6));
    // The release that opens the menu also sets the marker at (4, 6).
    QCOMPARE(record.entries,
             (QStringList{QStringLiteral("mouseHover(4, 6)"), QStringLiteral("selectMarker(true)")}));
}

KESTRANE_TEST_MAIN(TestZelLabel)
#include "tst_zellabel.moc"
