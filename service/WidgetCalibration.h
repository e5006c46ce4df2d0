#pragma once

#include "acquisition/Controller.h"
#include "service/ControllerCalibration.h"

#include <QTimer>
#include <QWidget>

namespace Ui {
class WidgetCalibration;
}
class ApplicationContext;
class DialogProgress;
class Settings;

// The calibration page ("calibration"): starts the camera's DRNU calibration and bad-pixel
// search (confirmation, pause of live video, busy dialog, result) and edits the lens's
// horizontal field of view. Live video stays paused after a calibration.
class WidgetCalibration final : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetCalibration(ApplicationContext* context, QWidget* parent = nullptr);
    ~WidgetCalibration() override;

    DialogProgress* progressDialog() { return progress; }
    // How long a calibration may go without a reply before stopping the wait is offered
    // (a minute; shorter in tests).
    void setStopOfferDelay(int ms) { stopOffer.setInterval(ms); }

signals:
    // The last configuration should be written now (before the camera restarts).
    void saveConfigApp();

public slots:
    void on_tbDRNUCalibration_clicked();
    void doCalibrateDRNU();
    void onCalibrateDRNUDone(bool success);
    void on_tbSearchBadPixels_clicked();
    void doSearchBadPixels();
    void onSearchBadPixelsDone(bool success);
    void on_sbFOV_valueChanged(int arg1);
    void fovChanged(int value);
    // The camera reports no stored calibrations yet: nothing to refresh.
    void updateCalibrationList();

private:
    // While no identification has filled the list (an offline start), the six usual
    // frequencies.
    void fillDefaultFrequencies();
    // Asks in the program's yes/no dialog; true when confirmed.
    bool confirm(const QString& title, const QString& question);
    void showResult(bool success, const QString& title, const QString& successText,
                    const QString& failureText);
    void startBusy();
    // A calibration without a reply for a while: asks whether to stop waiting.
    void offerToStopWaiting();
    // The result texts, with the note on the camera's state after a wait given up.
    QString withStateNote(const QString& text) const;

    Ui::WidgetCalibration* ui;
    Settings* settings;
    ControllerCalibration calibration;
    Controller controller;
    DialogProgress* progress;
    QTimer stopOffer;
    bool stoppedWaiting = false;
};
