/*
 * Runs the whole program against the simulator and works its distance-calculation and FLIM panels
 * as a user would, then reads back what the camera received through the simulator's state values.
 * The zc320 test switches HDR on and off, checks that the view selector grows from 9 to 10 modes
 * and back, inspects the four HDR images, their captions and their row structure, and then checks
 * that three more switches reach the camera while video keeps running. The zc210 test checks which
 * panels and boxes are offered for a chip without distances and how a FLIM time is sent and
 * plotted.
 */
#include "config/WidgetSettingsDataValidation.h"
#include "config/WidgetSettingsDistanceCalculation.h"
#include "config/WidgetSettingsFLIM.h"
#include "config/WidgetSettingsIntegrationTime.h"
#include "frames/DataHDR.h"
#include "frames/DataPixelfield.h"
#include "measurement/GraphFLIM.h"
#include "support/PanelRig.h"
#include "support/ProgramRig.h"
#include "support/TestMain.h"
#include "views/WidgetHDR.h"
#include "views/WindowDemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QtTest>

#include <qwt_plot_curve.h>

namespace {
// Rows y and y + 1 of the ROI hold the same distances at every column.
bool rowPairsEqual(const DataPixelfield& field, const SettingsROI* roi)
{
    // Only every seventh column of the ROI is sampled, starting at x1. An empty ROI (x1 > x2) or a
    // field under two rows high passes trivially.
    for (int x = roi->x1(); x <= roi->x2(); x += 7) {
        // With an odd height the last row has no partner, and the `y + 1 < height` bound skips it.
        for (int y = 0; y + 1 < field.height(); y += 2) {
            if (field.value(x, y) != field.value(x, y + 1))
                return false;
        }
    }
    return true;
}
} // namespace

// The distance-calculation switches as a user meets them, against the simulator: HDR into the
// HDR view and out again, the other switches reaching the camera, and the FLIM timing panel.
class TestHdrView : public QObject
{
    Q_OBJECT

private slots:
    void hdrViewAndSwitches();
    void flimTimingPanel();
};

void TestHdrView::hdrViewAndSwitches()
{
    ProgramRig program({QStringLiteral("--chip"), QStringLiteral("zc320")});
    QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
    WidgetView* view = program.view;
    QComboBox* modes = child<QComboBox>(view, "cbViewMode");
    // Nine modes while HDR is off, so the HDR view's index 9 is not yet offered.
    QCOMPARE(modes->count(), 9);
    view->selectViewMode(1);
    view->on_pbGetVideo_clicked();
    QVERIFY(program.seePictures(2));

    WidgetSettingsDistanceCalculation* calculation = view->distanceCalculationPanel();
    QVERIFY(calculation->isVisibleTo(program.window.get()));
    child<QCheckBox>(calculation, "cbHDR")->setChecked(true);
    // The simulator's state is read only after two more pictures, so the switch has been through
    // at least one exchange.
    QVERIFY(program.seePictures(2));
    QCOMPARE(program.sim->stateValue("hdr"), QByteArray("1"));
    QCOMPARE(program.sim->stateValue("dualMGX"), QByteArray("0"));
    // Switching HDR on adds one entry at the end of the selector; the other switches here leave
    // dualMGX at 0.
    QCOMPARE(modes->count(), 10);
    QCOMPARE(modes->itemText(9), QStringLiteral("TOF HDR (1st & 2nd)"));

    view->selectViewMode(9);
    QVERIFY(program.seePictures(3));
    QCOMPARE(view->windowDemo()->windowTitle(), QStringLiteral("HDR Distance Images"));
    WidgetHDR* hdr = view->hdrView();
    // All four images, the two halves, the combined image and part 3, must hold a picture.
    for (int i = 0; i < 4; ++i)
        QVERIFY(!hdr->displayed(i).isNull());
    // The captions follow the times as they are now.
    view->integrationTimePanel()
        ->findChild<QSpinBox*>(QStringLiteral("sbIntegrationTime3DHDR"))
        ->setValue(300);
    QVERIFY(program.seePictures(2));
    QCOMPARE(program.sim->stateValue("integrationTime3DHDR"), QByteArray("300"));
    // The first caption keeps the ordinary 3D time from the settings, and the second shows the HDR
    // time just set.
    const QPair<int, int> times{program.settings()->integrationTime()->integrationTime3D(), 300};
    QCOMPARE(child<QLabel>(hdr, "lHDR0")->text(),
             QStringLiteral("Integration time = %1 µs").arg(times.first));
    QCOMPARE(child<QLabel>(hdr, "lHDR1")->text(),
             QStringLiteral("Integration time = %1 µs").arg(times.second));
    // Half-images of doubled rows, and a combined image of merged row pairs.
    const SettingsROI* roi = program.settings()->roi();
    QVERIFY(rowPairsEqual(*hdr->data()->partField(0), roi));
    QVERIFY(rowPairsEqual(*hdr->data()->partField(1), roi));
    QVERIFY(rowPairsEqual(*hdr->data()->partField(3), roi));
    // Part 2 is the only one expected to break the pattern. If merging ever left equal row pairs,
    // this line would fail.
    QVERIFY(!rowPairsEqual(*hdr->data()->partField(2), roi));

    // Off again: the camera leaves HDR and the selector the HDR view.
    child<QCheckBox>(calculation, "cbHDR")->setChecked(false);
    QVERIFY(program.seePictures(2));
    QCOMPARE(program.sim->stateValue("hdr"), QByteArray("0"));
    // Once the HDR mode goes away, the selector falls back to the distance view chosen at the
    // start.
    QCOMPARE(modes->currentIndex(), 1);
    QCOMPARE(modes->count(), 9);

    child<QCheckBox>(calculation, "cbPiDelay")->setChecked(false);
    child<QCheckBox>(calculation, "cbDualMGX")->setChecked(true);
    WidgetSettingsDataValidation* validation = view->dataValidationPanel();
    child<QCheckBox>(validation, "cbSaturation")->setChecked(true);
    QVERIFY(program.seePictures(2));
    QCOMPARE(program.sim->stateValue("piDelay"), QByteArray("0"));
    QCOMPARE(program.sim->stateValue("dualMGX"), QByteArray("1"));
    QCOMPARE(program.sim->stateValue("saturation"), QByteArray("1"));
    // Changing these switches must not stop live video.
    QVERIFY(program.settings()->videoActive());

    // The same button toggles video off, and QTRY waits until running clears.
    view->on_pbGetVideo_clicked();
    QTRY_VERIFY(!program.settings()->running());
}

void TestHdrView::flimTimingPanel()
{
    ProgramRig program({QStringLiteral("--chip"), QStringLiteral("zc210")});
    QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
    WidgetView* view = program.view;
    WidgetSettingsFLIM* flim = view->flimPanel();
    QVERIFY(flim->isVisibleTo(program.window.get()));
    // The zc210 chip shows the FLIM panel in place of the distance-calculation panel.
    QVERIFY(!view->distanceCalculationPanel()->isVisibleTo(program.window.get()));
    // No distances: neither their time scope nor their depth quality is offered.
    for (const char* name : {"cbTimeScope", "cbDepthQuality"})
        QVERIFY(!child<QCheckBox>(view, name)->isVisibleTo(program.window.get()));
    QVERIFY(child<QCheckBox>(view, "cbPixelInfo")->isVisibleTo(program.window.get()));
    const double step = program.settings()->flim()->step();
    QVERIFY(step > 0);
    // T1's spin box moves by exactly the FLIM step from the settings, so each click is one camera
    // step.
    QCOMPARE(child<QDoubleSpinBox>(flim, "sbT1")->singleStep(), step);

    view->on_pbGetVideo_clicked();
    QVERIFY(program.seePictures(2));
    child<QDoubleSpinBox>(flim, "sbT1")->setValue(50.0);
    QVERIFY(program.seePictures(2));
    // The camera gets T1 in steps as computed by toSteps from 50.0, not the value typed in.
    QCOMPARE(program.sim->stateValue("flimT1").toInt(), WidgetSettingsFLIM::toSteps(50.0, 0.2, step));
    QwtPlotCurve* mga = flim->graph()->curve(GraphFLIM::Mga);
    // Sample 1 of the Mga curve moves to x = 50 once T1 is set.
    QCOMPARE(mga->sample(1), QPointF(50, 3));
    view->on_pbGetVideo_clicked();
    QTRY_VERIFY(!program.settings()->running());
}

KESTRANE_TEST_MAIN(TestHdrView)
#include "tst_hdrview.moc"
