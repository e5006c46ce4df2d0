#include "support/ProgramRig.h"
#include "support/TestMain.h"
#include "support/WheelTurn.h"
#include "views/ImageViewBase.h"
#include "views/ImageWindowTools.h"
#include "views/WidgetAmplitude.h"
#include "views/WindowDemo.h"
#include "views/ZelLabel.h"
#include "widgets/PictureActions.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// The program as a user starts it: a zc320 simulator, the default configuration (its distance
// range 40 ... 80 cm and edge detection blank most of the simulated room), the main window.
struct Program : ProgramRig
{
    Program() : ProgramRig(QStringList{QStringLiteral("--chip"), QStringLiteral("zc320")}) {}
    bool start() { return startFromDialog() && show(); }

    // One snapshot in the current mode.
    bool snapshot()
    {
        QSignalSpy shown(view, &WidgetView::pictureShown);
        view->on_pbGetPicture_clicked();
        return shown.wait(20000) || shown.count() > 0;
    }

    ~Program()
    {
        view->windowDemo()->hide();
        window->hide();
    }
};

// Answers the next "save image as" dialog with `path` once it shows, after noting whether it
// is drawn light (the picture labels' transparent style once painted it black).
void answerSaveDialog(const QString& path, double* brightness)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, path, brightness, tries] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || (!(dialog->windowHandle() && dialog->windowHandle()->isExposed()) && ++*tries < 100))
            return;
        poll->stop();
        poll->deleteLater();
        const QImage seen =
            dialog->grab().toImage().scaled(32, 32).convertToFormat(QImage::Format_Grayscale8);
        double sum = 0;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                sum += qGray(seen.pixel(x, y));
        *brightness = sum / (seen.width() * seen.height());
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    poll->start(10);
}
// Makes `window` the active window, where keys and shortcuts go. Without a window manager the
// display may keep the input focus with another of the suite's windows: Qt's own active window
// is then set, which is what shortcuts and focus follow.
bool activate(QWidget* window)
{
    window->activateWindow();
    if (QTest::qWaitForWindowActive(window, 3000))
        return true;
    QApplication::setActiveWindow(window);
    return QApplication::activeWindow() == window;
}
} // namespace

// The image window's tool bar as a first-time user meets it: the built-in configuration's
// range blanks most of the picture and the note says why; "Auto range" (key A) fits the range
// to the frame through the settings the view panel's fields show; the picture can be saved
// from the tool bar and saved or copied from its own menu; and no spin box of the program
// changes under the wheel unless it has the focus.
class TestImageWindowTools : public QObject
{
    Q_OBJECT

private slots:
    void autoRange_data();
    void autoRange();
    void savingAndCopying();
    void spinBoxesTakeTheWheelOnlyWithFocus();
};

void TestImageWindowTools::autoRange_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("distanceRange"); // the range is the settings' distance range

    QTest::addRow("distance") << 1 << true;
    QTest::addRow("amplitude") << 2 << false;
    QTest::addRow("point cloud") << 5 << true;
}

void TestImageWindowTools::autoRange()
{
    QFETCH(int, mode);
    QFETCH(bool, distanceRange);

    Program program;
    QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
    Settings* settings = program.context.settings();
    QVERIFY(program.view->selectViewMode(mode));
    QVERIFY(program.snapshot());
    WindowDemo* demo = program.view->windowDemo();
    QVERIFY(QTest::qWaitForWindowExposed(demo));
    auto* tools = demo->findChild<ImageWindowTools*>();
    QVERIFY(tools);
    QVERIFY(tools->autoRangeAction()->isEnabled());
    ImageViewBase* view = program.view->viewOfMode(mode);

    const Settings3D* s3d = settings->settings3D();
    if (distanceRange) {
        QCOMPARE(s3d->distanceMin(), 40);
        QCOMPARE(s3d->distanceMax(), 80);
        QVERIFY2(view->hiddenPixelsNote().contains(QLatin1String("outside 40 ... 80 cm")),
                 qPrintable(view->hiddenPixelsNote()));
        QCOMPARE(tools->noteLabel()->text(), view->hiddenPixelsNote());
    }

    // The key works on the image window as the tool button does.
    QVERIFY(activate(demo));
    QSignalSpy shown(program.view, &WidgetView::pictureShown);
    QTest::keyClick(demo, Qt::Key_A);

    if (distanceRange) {
        QTRY_VERIFY(s3d->distanceMin() != 40 || s3d->distanceMax() != 80);
        QVERIFY(s3d->distanceMin() < s3d->distanceMax());
        // The view panel's fields show the new range, as if it had been typed.
        auto* rangeMin = program.window->findChild<QSpinBox*>(QStringLiteral("sbRangeMin"));
        auto* rangeMax = program.window->findChild<QSpinBox*>(QStringLiteral("sbRangeMax"));
        QVERIFY(rangeMin && rangeMax);
        QCOMPARE(rangeMin->value(), s3d->distanceMin());
        QCOMPARE(rangeMax->value(), s3d->distanceMax());
        // While acquisition is stopped the distance view fetches a frame with the new range; the
        // point cloud redraws its last frame.
        if (mode == 1)
            QTRY_VERIFY_WITH_TIMEOUT(shown.count() > 0, 20000);
        // The range takes in the room; what stays black is what edge detection blanks (the
        // configuration's 6 mm threshold marks every sloping surface), and the note says so.
        QVERIFY(program.snapshot());
        QVERIFY2(!view->hiddenPixelsNote().contains(QLatin1String("outside")),
                 qPrintable(view->hiddenPixelsNote()));
        auto* edges = program.window->findChild<QCheckBox*>(QStringLiteral("cbEdgeDetection"));
        QVERIFY(edges && edges->isChecked());
        edges->click();
        QVERIFY(!settings->edgeDetection());
        QVERIFY(program.snapshot());
        QVERIFY2(view->hiddenPixelsNote().isEmpty(), qPrintable(view->hiddenPixelsNote()));
        QCOMPARE(tools->noteLabel()->text(), QString());
    } else {
        auto* amplitude = program.view->amplitudeView();
        const int full = settings->distanceCalculation()->maxAmplitude();
        QTRY_VERIFY(shown.count() > 0);
        QVERIFY2(amplitude->rangeMaximum() < full, qPrintable(QString::number(amplitude->rangeMaximum())));
        QVERIFY(amplitude->rangeMinimum() < amplitude->rangeMaximum());
        auto* end = amplitude->findChild<QLabel*>(QStringLiteral("lLegendAmplitudeEnd"));
        QVERIFY(end);
        QCOMPARE(end->text(), QString::number(amplitude->rangeMaximum()));
        // Another amplitude mode has another scale: the full range again.
        QVERIFY(program.view->selectViewMode(3));
        QVERIFY(program.snapshot());
        QCOMPARE(amplitude->rangeMaximum(), full);
        QCOMPARE(end->text(), QString::number(full));
    }
}

void TestImageWindowTools::savingAndCopying()
{
    Program program;
    QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
    QVERIFY(program.view->selectViewMode(1));
    QVERIFY(program.snapshot());
    WindowDemo* demo = program.view->windowDemo();
    QVERIFY(QTest::qWaitForWindowExposed(demo));
    auto* tools = demo->findChild<ImageWindowTools*>();
    QVERIFY(tools);
    ImageViewBase* view = program.view->viewOfMode(1);
    const QImage picture = view->pictureToSave();
    QVERIFY(!picture.isNull());

    // The tool bar's "Save image as..." with a name without suffix: a PNG of the picture.
    QTemporaryDir directory;
    double brightness = -1;
    answerSaveDialog(directory.filePath(QStringLiteral("room")), &brightness);
    tools->saveAction()->trigger();
    QVERIFY2(brightness > 128, qPrintable(QStringLiteral("the dialog is dark: %1").arg(brightness)));
    const QImage saved(directory.filePath(QStringLiteral("room.png")));
    QCOMPARE(saved.size(), picture.size());

    // A right click on the picture opens its menu; "Copy image" puts the picture on the
    // clipboard, "Save image as..." saves it.
    ZelLabel* label = view->imageLabel();
    QTest::mouseRelease(label, Qt::RightButton, Qt::NoModifier, label->rect().center());
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{QStringLiteral("Save image as..."), QStringLiteral("Copy image")}));
    menu->actions().at(1)->trigger();
    menu->close();
    QCOMPARE(QApplication::clipboard()->image().size(), picture.size());

    brightness = -1;
    answerSaveDialog(directory.filePath(QStringLiteral("label.png")), &brightness);
    label->pictureActions()->saveAction()->trigger();
    QVERIFY2(brightness > 128, qPrintable(QStringLiteral("the dialog is dark: %1").arg(brightness)));
    QCOMPARE(QImage(directory.filePath(QStringLiteral("label.png"))).size(), picture.size());
}

void TestImageWindowTools::spinBoxesTakeTheWheelOnlyWithFocus()
{
    Program program;
    QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
    // The point cloud's own fields and the windows with fields of their own are open too.
    QVERIFY(program.view->selectViewMode(5));
    QVERIFY(program.snapshot());
    QVERIFY(QTest::qWaitForWindowExposed(program.view->windowDemo()));

    int checked = 0;
    QAbstractSpinBox* plainBox = nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        auto* box = qobject_cast<QAbstractSpinBox*>(widget);
        if (!box || !box->isVisible() || !box->isEnabled() || box->isReadOnly())
            continue;
        const QString name = box->objectName() + QLatin1Char(' ') + box->window()->objectName();
        QVERIFY2(!(box->focusPolicy() & Qt::WheelFocus & ~Qt::StrongFocus), qPrintable(name));
        const QString before = box->text();
        turnWheel(box, 2);
        QVERIFY2(box->text() == before, qPrintable(name + QStringLiteral(": ") + box->text()));
        QVERIFY2(!box->hasFocus(), qPrintable(name));
        ++checked;
        if (!plainBox && qobject_cast<QDoubleSpinBox*>(box))
            plainBox = box;
    }
    QVERIFY2(checked >= 20, qPrintable(QString::number(checked)));

    // With the focus (a click or the tab key) the wheel changes the value.
    QVERIFY(plainBox);
    QVERIFY(activate(plainBox->window()));
    plainBox->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(plainBox->hasFocus());
    const QString before = plainBox->text();
    turnWheel(plainBox, 1);
    QVERIFY(plainBox->text() != before);
}

KESTRANE_TEST_MAIN(TestImageWindowTools)
#include "tst_imagewindowtools.moc"
