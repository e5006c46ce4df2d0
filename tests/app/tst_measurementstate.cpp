#include "app/WidgetView.h"
#include "measurement/InfoAmplitude.h"
#include "measurement/InfoDistance.h"
#include "measurement/InfoGrayscale.h"
#include "measurement/InfoPixelScope.h"
#include "measurement/InfoPixelTimeScope.h"
#include "settings/SettingsManager.h"
#include "support/ProgramRig.h"
#include "support/TestMain.h"
#include "views/ImageViewBase.h"
#include "views/WidgetAmplitude.h"
#include "views/WidgetDistance.h"
#include "views/WidgetGrayscale.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QtTest>
#include <qwt_plot.h>

#include <cmath>

namespace {
QString boxText(const InfoPixelScope* scope, const char* name)
{
    const auto* box = scope->findChild<QSpinBox*>(QLatin1String(name));
    return box ? box->text() : QStringLiteral("(none)");
}

// The minimum and maximum boxes read either "no data" or a minimum not above the maximum:
// never the reset values that stand before the first value with data.
QString scopeFault(const InfoPixelScope* scope)
{
    const auto* low = scope->findChild<QSpinBox*>(QStringLiteral("sbMin"));
    const auto* high = scope->findChild<QSpinBox*>(QStringLiteral("sbMax"));
    const bool noData = low->text() == QLatin1String("no data") && high->text() == QLatin1String("no data");
    if (noData || low->value() <= high->value())
        return QString();
    return QStringLiteral("minimum %1, maximum %2").arg(low->text(), high->text());
}
} // namespace

// The measurement windows as a user keeps them through a session: each window follows its box
// in the view panel across a configuration load and a change of the region of interest, and a
// value the frame does not hold is shown as missing (a gap in a curve, "no data" in a box), never
// as zero or as the start values of the statistics.
class TestMeasurementState : public QObject
{
    Q_OBJECT

private slots:
    void windowsKeepTheirState_data();
    void windowsKeepTheirState();
};

void TestMeasurementState::windowsKeepTheirState_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("infoTitle");
    QTest::addColumn<bool>("timeScope");

    QTest::addRow("distance") << 1 << "Distance Information" << true;
    QTest::addRow("grayscale") << 0 << "Grayscale Information" << false;
    QTest::addRow("amplitude") << 2 << "Amplitude Information" << false;
}

void TestMeasurementState::windowsKeepTheirState()
{
    QFETCH(int, mode);
    QFETCH(QString, infoTitle);
    QFETCH(bool, timeScope);

    ProgramRig program({QStringLiteral("--chip"), QStringLiteral("zc320")});
    QVERIFY2(program.startFromDialog(), qPrintable(program.sim->errorString()));
    Settings* settings = program.settings();
    QVERIFY(program.show());

    WidgetView* panel = program.view;
    panel->selectViewMode(mode);
    ImageViewBase* view = panel->viewOfMode(mode);
    auto* infoBox = panel->findChild<QCheckBox*>(QStringLiteral("cbPixelInfo"));
    auto* scopeBox = panel->findChild<QCheckBox*>(QStringLiteral("cbPixelScope"));
    auto* timeBox = panel->findChild<QCheckBox*>(QStringLiteral("cbTimeScope"));
    infoBox->click();
    scopeBox->click();
    if (timeScope)
        timeBox->click();
    QWidget* info = nullptr;
    if (mode == 0)
        info = panel->grayscaleView()->pixelInfo();
    else if (mode == 1)
        info = panel->distanceView()->pixelInfo();
    else
        info = panel->amplitudeView()->pixelInfo();
    QVERIFY(info);
    QCOMPARE(info->windowTitle(), infoTitle);
    InfoPixelScope* scope = view->pixelScopeWindow();
    QVERIFY(scope);
    InfoPixelTimeScope* times = panel->distanceView()->timeScopeWindow();
    // A pixel near the corner, which the region chosen below leaves out.
    view->mouseHover(2, 2);

    QSignalSpy shown(panel, &WidgetView::pictureShown);
    auto runFrames = [&](int count) {
        shown.clear();
        if (!settings->running())
            panel->on_pbGetVideo_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= count, 20000);
    };
    auto windowsFollowTheBoxes = [&](const char* when) -> QString {
        if (info->isVisible() != infoBox->isChecked())
            return QStringLiteral("%1: pixel info %2 with its box %3")
                .arg(QLatin1String(when))
                .arg(info->isVisible())
                .arg(infoBox->isChecked());
        if (scope->isVisible() != scopeBox->isChecked())
            return QStringLiteral("%1: pixel scope %2 with its box %3")
                .arg(QLatin1String(when))
                .arg(scope->isVisible())
                .arg(scopeBox->isChecked());
        if (times->isVisible() != (timeScope && timeBox->isChecked()))
            return QStringLiteral("%1: time scope %2").arg(QLatin1String(when)).arg(times->isVisible());
        return QString();
    };

    runFrames(3);
    QVERIFY(infoBox->isChecked() && scopeBox->isChecked());
    QCOMPARE(windowsFollowTheBoxes("first start"), QString());
    QVERIFY2(scopeFault(scope).isEmpty(), qPrintable(scopeFault(scope)));

    // A configuration saved and loaded again, as the save/load page does it.
    settings->requestStop();
    QTRY_VERIFY_WITH_TIMEOUT(!settings->running(), 10000);
    const QString file = program.temp->dir.filePath(QStringLiteral("kept.xml"));
    SettingsManager manager(settings);
    QVERIFY(manager.saveConfig(file));
    QVERIFY(manager.loadConfig(file));
    QCOMPARE(windowsFollowTheBoxes("after the load"), QString());
    runFrames(3);
    QCOMPARE(windowsFollowTheBoxes("frames after the load"), QString());
    QVERIFY2(scopeFault(scope).isEmpty(), qPrintable(scopeFault(scope)));
    const QString average = boxText(scope, "sbAverage");
    QVERIFY2(!average.startsWith(QLatin1Char('-')), qPrintable(average));

    // A region that leaves the hovered pixel out: the time scope plots its frames as a gap.
    settings->roi()->setRoiAndFields(40, 201, 20, 231);
    runFrames(3);
    QCOMPARE(windowsFollowTheBoxes("after the region change"), QString());
    QVERIFY2(scopeFault(scope).isEmpty(), qPrintable(scopeFault(scope)));
    if (timeScope) {
        QVERIFY(times->pointCount() >= 3);
        const QPointF last = times->point(times->pointCount() - 1);
        QVERIFY2(std::isnan(last.y()), qPrintable(QString::number(last.y())));
        // The axis range covers the distances with data only.
        QVERIFY(std::isfinite(times->plotWidget()->axisInterval(QwtPlot::yLeft).minValue()));
    }

    // Boxes unticked: the windows go, and stay away after another load.
    infoBox->click();
    scopeBox->click();
    if (timeScope)
        timeBox->click();
    settings->requestStop();
    QTRY_VERIFY_WITH_TIMEOUT(!settings->running(), 10000);
    QVERIFY(manager.loadConfig(file));
    runFrames(2);
    QCOMPARE(windowsFollowTheBoxes("unticked"), QString());
    QVERIFY(!info->isVisible());

    settings->requestStop();
    QTRY_VERIFY_WITH_TIMEOUT(!settings->running(), 10000);
}

KESTRANE_TEST_MAIN(TestMeasurementState)
#include "tst_measurementstate.moc"
