#include "app/HeadlessRecording.h"

#include "app/Trace.h"
#include "app/WidgetView.h"
#include "link/ZelTcp.h"
#include "recording/RawRecorder.h"
#include "settings/Settings.h"
#include "settings/SettingsFLIM.h"
#include "views/WidgetDCSGrayscale.h"

#include <QCheckBox>
#include <QDir>

namespace {
constexpr int kDcsGrayscaleMode = 8;
// A camera that fails this many exchanges, or sends this many incomplete frames, one after the
// other has stopped delivering: the run ends instead of waiting for ever.
constexpr int kFailuresInARow = 10;
} // namespace

HeadlessRecording::HeadlessRecording(Settings* settings, ZelTcp* tcp, WidgetView* view, int frames,
                                     QObject* parent)
    : QObject(parent), settings(settings), tcp(tcp), view(view), wanted(frames)
{
}

int HeadlessRecording::recordedFrames() const
{
    return page ? page->recorder()->recordedFrames() : 0;
}

QString HeadlessRecording::indexFile() const
{
    return page ? page->recorder()->indexFileName() : QString();
}

void HeadlessRecording::start()
{
    if (settings->logPath().isEmpty())
        settings->setLogPath(QDir::currentPath());
    // A FLIM chip's frames all go to the FLIM view: the DCS + grayscale page would never show
    // one and the run would wait for ever.
    const bool selected = !settings->flim()->flimChip() && view->selectViewMode(kDcsGrayscaleMode);
    page = view->dcsGrayscaleView();
    logBox = page ? page->findChild<QCheckBox*>(QStringLiteral("cbLog")) : nullptr;
    if (!selected || !logBox) {
        end(false, QStringLiteral("Recording failed.\nThe DCS + grayscale view is not available."));
        return;
    }
    running = true;
    lastIncomplete = page->recorder()->incompleteFrames();
    connect(page, &WidgetDCSGrayscale::pictureUpdated, this, &HeadlessRecording::frameShown);
    connect(tcp, &ZelTcp::failed, this, &HeadlessRecording::exchangeFailed);
    logBox->setChecked(true);
    ZTRACE() << "headless recording of" << wanted << "frames to" << settings->logPath();
    // As if "Start" was pressed: the camera is switched to video mode first.
    view->on_pbGetVideo_clicked();
}

void HeadlessRecording::frameShown()
{
    if (!running)
        return;
    failedInARow = 0;
    const RawRecorder* recorder = page->recorder();
    // The view unticks "Log" itself when a file cannot be written.
    if (!recorder->failedFile().isEmpty() || !logBox->isChecked()) {
        end(false, QStringLiteral("Recording failed.\n") + recorder->failedFile());
        return;
    }
    if (recorder->incompleteFrames() != lastIncomplete) {
        lastIncomplete = recorder->incompleteFrames();
        if (++incompleteInARow >= kFailuresInARow) {
            end(false, QStringLiteral("Recording failed.\nThe camera sent %1 incomplete frames in a row.")
                           .arg(incompleteInARow));
            return;
        }
    } else {
        incompleteInARow = 0;
    }
    if (recorder->recordedFrames() >= wanted)
        end(true, QString());
}

void HeadlessRecording::exchangeFailed()
{
    if (running && ++failedInARow >= kFailuresInARow)
        end(false, QStringLiteral("Recording failed.\nThe camera did not answer %1 frame requests in a row.")
                       .arg(failedInARow));
}

void HeadlessRecording::end(bool ok, const QString& reason)
{
    running = false;
    // Unticked before anything else: the frame already requested is shown but not recorded.
    if (logBox)
        logBox->setChecked(false);
    if (page)
        disconnect(page, nullptr, this, nullptr);
    disconnect(tcp, nullptr, this, nullptr);
    emit finished(ok, reason);
}
