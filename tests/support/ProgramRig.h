#pragma once

#include "app/ApplicationContext.h"
#include "app/DialogStart.h"
#include "app/StartupManager.h"
#include "app/WidgetView.h"
#include "app/WindowMain.h"
#include "settings/Settings.h"
#include "settings/SettingsSocket.h"
#include "support/SimulatorProcess.h"
#include "support/TempDirectory.h"

#include <QTest>

#include <memory>

// The program as main() starts it against a camera on loopback: the main window with its views
// first, then the start-up conversation with the camera, then the configuration.
//
//     ProgramRig program({"--chip", "zc310"});   // a simulator and a TMPDIR of its own
//     QVERIFY2(program.start(), qPrintable(program.sim->errorString()));
//     program.view->on_pbGetVideo_clicked();
//     QVERIFY(program.seePictures(2));
//
// ProgramRig(port) talks to a camera that outlives it instead: a simulator restarted on its
// port, a scripted server, or one that two programs use in turn.
struct ProgramRig
{
    explicit ProgramRig(quint16 port) { aimAt(port); }
    explicit ProgramRig(const QStringList& simulatorArguments = QStringList())
        : temp(std::make_unique<TempDirectory>()), sim(std::make_unique<SimulatorProcess>(simulatorArguments))
    {
        aimAt(sim->port());
    }

    // Connects and loads the chip's default (or the last) configuration; false when the
    // simulator did not start or the camera did not answer.
    bool start(bool loadDefault = true)
    {
        if ((sim && !sim->isRunning()) || startup.connectToCamera() != StartupManager::Success)
            return false;
        window->initialize(loadDefault);
        return true;
    }
    // The same through the start dialog's "Load default", as a user starts it.
    bool startFromDialog()
    {
        if (sim && !sim->isRunning())
            return false;
        DialogStart dialog(&startup);
        dialog.overrideAddress(QStringLiteral("127.0.0.1"));
        dialog.on_tbDefault_clicked();
        window->initialize(true);
        return dialog.result() == QDialog::Accepted;
    }

    // Shows the main window; false when the display did not expose it.
    bool show()
    {
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Waits (up to timeoutMs) for `count` more pictures shown in the view panel.
    bool seePictures(int count, int timeoutMs = 30000)
    {
        const int target = pictures + count;
        return QTest::qWaitFor([&] { return pictures >= target; }, timeoutMs);
    }

    Settings* settings() { return context.settings(); }
    template <typename T>
    T* child(const char* name)
    {
        return window->findChild<T*>(QLatin1String(name));
    }

    std::unique_ptr<TempDirectory> temp;
    std::unique_ptr<SimulatorProcess> sim;
    ApplicationContext context;
    StartupManager startup{&context};
    std::unique_ptr<WindowMain> window;
    WidgetView* view = nullptr;
    int pictures = 0;

private:
    void aimAt(quint16 port)
    {
        settings()->socket()->setIp(QStringLiteral("127.0.0.1"));
        settings()->socket()->setPort(port);
        window = std::make_unique<WindowMain>(&context, &startup);
        window->setOfferPreConfiguration(false);
        view = child<WidgetView>("view");
        QObject::connect(view, &WidgetView::pictureShown, [this] { ++pictures; });
    }
};
