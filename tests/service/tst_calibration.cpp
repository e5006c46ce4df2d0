/*
 * Tests the calibration page's form, its default modulation frequencies, and the DRNU calibration
 * and bad-pixel search buttons against a ScriptedServer on loopback. Page points an
 * ApplicationContext at a port before building the page. Answers acts as the user: it polls every
 * 20 ms for the active modal dialog, answers the yes/no question, notes a progress dialog and
 * reads the final message. The button tests pause acquisition first and spy on fieldsLocked and
 * started. This lets them check that the panels are locked and then unlocked once each, and that
 * paused video is not restarted.
 */
#include "app/ApplicationContext.h"
#include "app/StartupManager.h"
#include "service/WidgetCalibration.h"
#include "support/CameraScript.h"
#include "support/ScriptedServer.h"
#include "support/TestMain.h"
#include "widgets/DialogOK.h"
#include "widgets/DialogProgress.h"
#include "widgets/DialogYesNo.h"

#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Answers the question (OK or Cancel) and then the result message, recording what they said.
struct Answers : QObject
{
    // Whether the yes/no question is accepted. False makes the page stop before contacting the
    // camera, as the "DRNU refused" row expects.
    bool confirm = true;
    QString questionTitle;
    int questionWidth = 0;
    QString title;
    QString text;
    bool busyShown = false;

    // Schedules one answer() 20 ms later. The timer's context is this object, so no answer runs
    // once Answers is destroyed.
    void arm()
    {
        QTimer::singleShot(20, this, [this] { answer(); });
    }
    // Handles whichever modal dialog is active. A question is answered and a progress dialog is
    // noted, and then polling continues. A DialogOK is recorded and accepted, and polling ends
    // there because it is the operation's last dialog. With no modal widget yet, it simply
    // re-arms.
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* question = qobject_cast<DialogYesNo*>(modal)) {
            questionTitle = question->windowTitle();
            // Recorded so the test can require the question to be 450 pixels wide.
            questionWidth = question->width();
            confirm ? question->accept() : question->reject();
        } else if (auto* message = qobject_cast<DialogOK*>(modal)) {
            title = message->windowTitle();
            text = message->message();
            message->accept();
            return;
        } else if (qobject_cast<DialogProgress*>(modal)) {
            busyShown = true;
        }
        arm();
    }
};

struct Page
{
    // The loopback address, the port and the resume setting are set on the context before the page
    // is constructed from it.
    explicit Page(quint16 port)
    {
        context.settings()->socket()->setIp(QStringLiteral("127.0.0.1"));
        context.settings()->socket()->setPort(port);
        context.settings()->setReadOffsetOnResume(false);
        page = std::make_unique<WidgetCalibration>(&context);
    }
    Settings* settings() { return context.settings(); }
    QSpinBox* fov() const { return page->findChild<QSpinBox*>(QStringLiteral("sbFOV")); }

    ApplicationContext context;
    std::unique_ptr<WidgetCalibration> page;
};

} // namespace

class TestCalibration : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void defaultFrequencies();
    void calibrations_data();
    void calibrations();
    void waitForASilentCameraCanBeStopped();
};

void TestCalibration::form()
{
    Page p(ScriptedServer::unusedPort());
    p.page->show();
    // Each named widget must exist and, on a shown page, be both hidden and disabled.
    for (const char* name : {"lDistanceCalibration", "lDistance", "sbDistance", "tbFPN", "line_2",
                             "lStoredCalibrations", "tableView", "tbRestoreCalibration"}) {
        auto* widget = p.page->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(widget && !widget->isVisible() && !widget->isEnabled(), name);
    }
    QVERIFY(p.page->findChild<QToolButton*>(QStringLiteral("tbDRNUCalibration"))->isVisible());
    // With no configuration loaded, the field of view starts at 94.
    QCOMPARE(p.fov()->value(), 94);

    // A loaded configuration shows its field of view; the value already stored is not
    // written again.
    p.settings()->calibration()->setFov(108);
    QCOMPARE(p.fov()->value(), 108);
    QSignalSpy written(p.settings()->calibration(), &SettingsCalibration::updateFOV);
    // Calling the slot with the value already stored must emit no updateFOV. A real change to 120
    // stores the value and emits exactly once.
    p.page->on_sbFOV_valueChanged(108);
    QCOMPARE(written.count(), 0);
    p.fov()->setValue(120);
    QCOMPARE(p.settings()->calibration()->fov(), 120);
    QCOMPARE(written.count(), 1);
}

void TestCalibration::defaultFrequencies()
{
    {
        // Filled at construction, before the page is ever shown.
        Page offline(ScriptedServer::unusedPort());
        // Building the page fills six frequencies, from 20 MHz at index 0 to 625 kHz at index 5.
        // Showing the page afterwards adds none.
        SettingsModulation* modulation = offline.settings()->modulation();
        QCOMPARE(modulation->frequencyCount(), 6);
        QCOMPARE(modulation->frequencyHz(0), 20000000);
        QCOMPARE(modulation->frequencyHz(5), 625000);
        offline.page->show();
        QCOMPARE(modulation->frequencyCount(), 6);
    }
    {
        // The command-line start makes the page before it identifies the camera: the camera's
        // list replaces the standard one instead of following it.
        Page first(ScriptedServer::unusedPort());
        CameraScript camera;
        // The camera reports five frequencies in kHz. After connectToCamera the list holds exactly
        // those five, and index 0 is 30000 kHz, which is 30000000 Hz.
        camera.frequenciesKHz = {30000, 15000, 7500, 3750, 1875};
        camera.calibrationTypes = {1, 1, 1, 0, 0};
        ScriptedServer server(camera.steps());
        first.settings()->socket()->setPort(server.port());
        QCOMPARE(StartupManager(first.settings(), first.context.tcp()).connectToCamera(), StartupManager::Success);
        QCOMPARE(first.settings()->modulation()->frequencyCount(), 5);
        QCOMPARE(first.settings()->modulation()->frequencyHz(0), 30000000);
    }
    // A context that already has a frequency keeps its single entry when the page is built and
    // shown.
    ApplicationContext context;
    context.settings()->modulation()->addFrequency(QStringLiteral("10 MHz"), 10000000);
    WidgetCalibration page(&context);
    page.show();
    QCOMPARE(context.settings()->modulation()->frequencyCount(), 1);
}

void TestCalibration::calibrations_data()
{
    // Columns are the button's object name, whether the question is confirmed, the camera's raw
    // status bytes, the expected question title, and the result message's title and text. An empty
    // title and text mean no message appears.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("questionTitle");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::addRow("DRNU calibration")
        << "tbDRNUCalibration" << true << CameraScript::int16(0) << "DRNU Calibration"
        << "Dialog"
        << "DRNU calibration successfully completed.";
    // The status arrives as raw bytes; here two 0xff bytes, which the row names status -1. DRNU
    // messages keep the title "Dialog" for success and failure alike, while the bad-pixel search
    // uses "Success" or "Error".
    QTest::addRow("DRNU status -1") << "tbDRNUCalibration" << true << QByteArray("\xff\xff", 2)
                                    << "DRNU Calibration"
                                    << "Dialog"
                                    << "DRNU calibration failed.";
    QTest::addRow("DRNU refused") << "tbDRNUCalibration" << false << CameraScript::int16(0)
                                  << "DRNU Calibration"
                                  << ""
                                  << "";
    QTest::addRow("bad pixels") << "tbSearchBadPixels" << true << CameraScript::int16(0)
                                << "Search Bad Pixels"
                                << "Success"
                                << "Searching bad pixels successfully completed.";
    QTest::addRow("bad pixels status -1")
        << "tbSearchBadPixels" << true << CameraScript::int16(-1) << "Search Bad Pixels"
        << "Error"
        << "Searching bad pixels failed.";
    // A camera that closes without a status (killed, restarted) did not calibrate anything.
    QTest::addRow("DRNU closed without reply")
        << "tbDRNUCalibration" << true << QByteArray() << "DRNU Calibration"
        << "Dialog"
        << "DRNU calibration failed.";
    QTest::addRow("bad pixels closed without reply")
        << "tbSearchBadPixels" << true << QByteArray() << "Search Bad Pixels"
        << "Error"
        << "Searching bad pixels failed.";
    // A single byte cannot form a full status, so it must count as a failure, like an empty reply.
    QTest::addRow("bad pixels one byte of a status")
        << "tbSearchBadPixels" << true << QByteArray(1, '\0') << "Search Bad Pixels"
        << "Error"
        << "Searching bad pixels failed.";
}

void TestCalibration::calibrations()
{
    QFETCH(QString, button);
    QFETCH(bool, confirm);
    QFETCH(QByteArray, reply);
    QFETCH(QString, questionTitle);
    QFETCH(QString, title);
    QFETCH(QString, text);

    ScriptedServer server({ScriptedServer::Step::answer(reply, 300)});
    Page p(server.port());
    Settings* settings = p.settings();
    // Acquisition is paused first, so the started spy shows whether video is resumed after the
    // operation.
    settings->pauseAcquisition();
    QSignalSpy locks(settings, &Settings::fieldsLocked);
    QSignalSpy started(settings, &Settings::started);
    Answers answers;
    answers.confirm = confirm;
    // Armed before the click because the click shows the question and returns only after it is
    // answered. The test reads questionTitle straight after the click.
    answers.arm();
    p.page->findChild<QToolButton*>(button)->click();
    QCOMPARE(answers.questionTitle, questionTitle);
    QCOMPARE(answers.questionWidth, 450);

    if (!confirm) {
        // After a refusal the test waits 400 ms for any connection to appear. None may appear, and
        // the fields must never be locked.
        QTest::qWait(400);
        QCOMPARE(server.connectionCount(), 0);
        QCOMPARE(locks.count(), 0);
        return;
    }
    // After confirming, the click returns with the progress dialog showing. The result message
    // must arrive within 5 s, with the progress dialog hidden by then.
    QVERIFY(p.page->progressDialog()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(answers.text, text, 5000);
    QCOMPARE(answers.title, title);
    QVERIFY(answers.busyShown);
    QVERIFY(!p.page->progressDialog()->isVisible());
    // Exactly one command must reach the camera, named after the button pressed.
    QCOMPARE(server.commands(),
             QStringList{button == QLatin1String("tbDRNUCalibration") ? "calibrateDRNU" : "searchBadPixels"});
    // Locked for the whole operation; video stays paused afterwards.
    QCOMPARE(locks.count(), 2);
    // The second fieldsLocked emission carries false, which unlocks the panels.
    QCOMPARE(locks.at(1).at(0).toBool(), false);
    QCOMPARE(started.count(), 0);
}

void TestCalibration::waitForASilentCameraCanBeStopped()
{
    // The camera takes the command and never answers: after the offer's delay the page asks,
    // and stopping ends the calibration as failed, saying that the camera's state is unknown.
    ScriptedServer server({ScriptedServer::Step::holdOpen()});
    Page p(server.port());
    p.settings()->pauseAcquisition();
    // The stop offer comes 300 ms after sending. Answers confirms by default, so the "No reply"
    // question is accepted and the wait is stopped.
    p.page->setStopOfferDelay(300);
    QSignalSpy locks(p.settings(), &Settings::fieldsLocked);
    Answers answers;
    answers.arm();
    p.page->findChild<QToolButton*>(QStringLiteral("tbDRNUCalibration"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!answers.text.isEmpty(), 10000);
    QCOMPARE(answers.questionTitle, QStringLiteral("No reply"));
    QVERIFY2(answers.text.startsWith(QStringLiteral("DRNU calibration failed.")), qPrintable(answers.text));
    QVERIFY(answers.text.contains(QStringLiteral("state is unknown")));
    QVERIFY(!p.page->progressDialog()->isVisible());
    // The panels are unlocked again.
    QVERIFY(!locks.isEmpty());
    QCOMPARE(locks.last().at(0).toBool(), false);
}

KESTRANE_TEST_MAIN(TestCalibration)
#include "tst_calibration.moc"
