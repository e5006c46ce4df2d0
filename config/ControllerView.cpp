/*
 * Carries out the view panel's camera switches as two-step transactions. A public entry usually
 * writes the new value into the Settings hub first, then calls begin with a slot that sends one
 * command. Slots that read a reply or need the outcome use exchange and call controller.resume
 * themselves; most others pass themselves to send. A slot reads the hub when it runs, not when its
 * entry was called, so it sends the value the hub holds then. The member labeler converts Kalman
 * thresholds from centimetres, and drnuTable keeps the last DRNU table read.
 */
#include "config/ControllerView.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "link/Commands.h"
#include "link/ZelTcp.h"
#include "settings/Settings.h"

// The labeler is given the same settings the controller uses, so each cmToLsb call works from the
// settings as they stand at send time.
ControllerView::ControllerView(ApplicationContext* context)
    : ControllerTransaction(context), labeler(settings)
{
}

ControllerView::~ControllerView()
{
    ZTRACE() << "***ControllerView destroyed";
}

// Only the pause is requested and no slot is begun, so nothing resumes until resumeForView is
// called.
void ControllerView::pauseForView()
{
    controller.requestPause();
}

void ControllerView::resumeForView()
{
    controller.resume();
}

// Configuration switch: grayscale has a camera configuration of its own, every other view
// mode shares the TOF one.

void ControllerView::loadViewConfig(int modeIndex)
{
    // The slot takes the mode from this member when it runs, so the value stored here is the one
    // loaded.
    pendingViewMode = modeIndex;
    begin(&ControllerView::loadConfig);
}

void ControllerView::loadConfig()
{
    exchange(&ControllerView::loadConfig, Commands::loadConfig(pendingViewMode),
             Commands::Timeout::loadConfig);
    // The hub takes the new mode whatever exchange returned.
    settings->setModeIndex(pendingViewMode);
    controller.resume();
}

// Bad pixels

void ControllerView::changeInterpolation(bool on)
{
    begin(on ? &ControllerView::enableInterpolation : &ControllerView::disableInterpolation);
}

void ControllerView::enableInterpolation()
{
    // The camera's list replaces the one held: switching on again must not list every pixel
    // twice. Without a connection the reply buffer holds an earlier exchange (often a frame),
    // which is no pixel list, so the list stays as it is.
    if (exchange(&ControllerView::enableInterpolation, Commands::getBadPixels(), Commands::Timeout::slow)) {
        // The list is cleared and then refilled only after exchange succeeded. A failed exchange
        // leaves the old list in place.
        settings->calibration()->clearBadPixels();
        settings->calibration()->setBadPixels(tcp->response());
    }
    controller.resume();
}

void ControllerView::disableInterpolation()
{
    // Switching off sends no command: the hub's list is cleared and video resumes. The slot
    // disconnects itself from videoPaused first, so a later pause does not run it again.
    disconnect(&controller, &Controller::videoPaused, this, &ControllerView::disableInterpolation);
    settings->calibration()->clearBadPixels();
    controller.resume();
}

// Grayscale, DRNU and temperature corrections: the camera recomputes its tables, hence the
// long time-outs.

void ControllerView::changeGrayscaleOffset(bool on)
{
    begin(on ? &ControllerView::enableGrayscaleOffset : &ControllerView::disableGrayscaleOffset);
}

void ControllerView::enableGrayscaleOffset()
{
    // Nothing is written to the hub here; only the command and the slow time-out go to send.
    send(&ControllerView::enableGrayscaleOffset, Commands::correctGrayscaleOffset(true),
         Commands::Timeout::slow);
}

void ControllerView::disableGrayscaleOffset()
{
    send(&ControllerView::disableGrayscaleOffset, Commands::correctGrayscaleOffset(false),
         Commands::Timeout::slow);
}

void ControllerView::changeGrayscaleGain(bool on)
{
    begin(on ? &ControllerView::enableGrayscaleGain : &ControllerView::disableGrayscaleGain);
}

void ControllerView::enableGrayscaleGain()
{
    send(&ControllerView::enableGrayscaleGain, Commands::correctGrayscaleGain(true), Commands::Timeout::slow);
}

void ControllerView::disableGrayscaleGain()
{
    send(&ControllerView::disableGrayscaleGain, Commands::correctGrayscaleGain(false),
         Commands::Timeout::slow);
}

void ControllerView::changeDrnu(bool on)
{
    begin(on ? &ControllerView::enableDRNU : &ControllerView::disableDRNU);
}

void ControllerView::enableDRNU()
{
    send(&ControllerView::enableDRNU, Commands::correctDRNU(true), Commands::Timeout::correctDRNU);
}

void ControllerView::disableDRNU()
{
    send(&ControllerView::disableDRNU, Commands::correctDRNU(false), Commands::Timeout::correctDRNU);
}

void ControllerView::changeShowDrnu(bool on)
{
    begin(on ? &ControllerView::showDRNU : &ControllerView::hideDRNU);
}

void ControllerView::showDRNU()
{
    // A short reply, or none because the camera was not reached, leaves the previous table.
    if (exchange(&ControllerView::showDRNU, Commands::showDRNU(), Commands::Timeout::slow))
        Replies::drnuTable(tcp->response(), drnuTable);
    // The signal is emitted whether or not the read succeeded. It carries this object's own
    // drnuTable, so a failed read passes on the previous table, which is all zeros before any
    // read.
    emit showDRNUDone(drnuTable);
    controller.resume();
}

void ControllerView::hideDRNU()
{
    // The reply is not read, and hideDRNUDone is emitted whatever exchange returned.
    exchange(&ControllerView::hideDRNU, Commands::hideDRNU(), Commands::Timeout::slow);
    emit hideDRNUDone();
    controller.resume();
}

void ControllerView::changeTemperatureCorrection(bool on)
{
    begin(on ? &ControllerView::checkInTemperature : &ControllerView::checkOutTemperature);
}

void ControllerView::checkInTemperature()
{
    send(&ControllerView::checkInTemperature, Commands::correctTemperature(true), Commands::Timeout::slow);
    // The hub is written after send returns. The value is the one this slot stands for, not one
    // read back from the hub.
    settings->calibration()->setTemperatureCorrection(true);
}

void ControllerView::checkOutTemperature()
{
    send(&ControllerView::checkOutTemperature, Commands::correctTemperature(false), Commands::Timeout::slow);
    settings->calibration()->setTemperatureCorrection(false);
}

// Availability queries. A camera that was not reached reports nothing available: the reply
// buffer then holds an earlier exchange, whose first byte says nothing about calibration data.

void ControllerView::queryGrayscaleCorrection()
{
    begin(&ControllerView::availableGrayscaleCorrection);
}

bool ControllerView::readAvailability(const QString& command, const QString& what)
{
    // A lost exchange would offer no correction for the whole run: it is asked again, as the
    // start-up asks its exchanges again. An empty reply that the camera repeats is its answer
    // (nothing available); a camera that never answered is announced as a value not read.
    bool answered = false;
    // Example: attempt 1 fails to send, attempts 2 and 3 are answered empty, so answered is true,
    // nothing is announced and false is returned. If all three attempts fail, announceNotRead
    // receives what.
    for (int attempt = 0; attempt < kAvailabilityAttempts; ++attempt) {
        tcp->setCommand(command);
        if (!tcp->sendCommand(Commands::Timeout::slow) || !tcp->answered())
            continue;
        answered = true;
        // The first non-empty reply decides, and Replies::flag reads it; later attempts are not
        // made.
        if (!tcp->response().isEmpty())
            return Replies::flag(tcp->response());
    }
    if (!answered)
        settings->announceNotRead(what);
    return false;
}

void ControllerView::availableGrayscaleCorrection()
{
    // This slot calls neither exchange nor send, so it disconnects itself from videoPaused before
    // asking.
    disconnect(&controller, &Controller::videoPaused, this, &ControllerView::availableGrayscaleCorrection);
    settings->calibration()->setGrayscaleCorrectionAvailable(readAvailability(
        Commands::isGrayscaleCorrectionAvailable(), QStringLiteral("grayscale correction availability")));
    controller.resume();
}

void ControllerView::queryDrnuCorrection()
{
    begin(&ControllerView::availableDRNUCorrection);
}

void ControllerView::availableDRNUCorrection()
{
    disconnect(&controller, &Controller::videoPaused, this, &ControllerView::availableDRNUCorrection);
    settings->setDrnuAvailable(
        readAvailability(Commands::isDRNUAvailable(), QStringLiteral("DRNU correction availability")));
    controller.resume();
}

void ControllerView::queryFlimCorrection()
{
    begin(&ControllerView::availableFlimCorrection);
}

void ControllerView::availableFlimCorrection()
{
    disconnect(&controller, &Controller::videoPaused, this, &ControllerView::availableFlimCorrection);
    settings->setFlimCorrectionAvailable(readAvailability(Commands::isFlimCorrectionAvailable(),
                                                          QStringLiteral("FLIM correction availability")));
    controller.resume();
}

// Background suppression

void ControllerView::changeAbs(bool on)
{
    begin(on ? &ControllerView::enableABS : &ControllerView::disableABS);
}

void ControllerView::enableABS()
{
    // The hub records the new ABS state whatever exchange returned, and resume follows in both
    // cases.
    exchange(&ControllerView::enableABS, Commands::setABS(true), Commands::Timeout::settings);
    settings->abs()->setAbs(true);
    controller.resume();
}

void ControllerView::disableABS()
{
    exchange(&ControllerView::disableABS, Commands::setABS(false), Commands::Timeout::settings);
    settings->abs()->setAbs(false);
    controller.resume();
}

// Kalman filter family. The entries write the hub first; the slots read it back, so a
// threshold in centimetres is converted with the range that holds when it is sent.

void ControllerView::changeKalman(int variant)
{
    // The hub is written before the slot is chosen. Example: 2 begins enableKalman2, while 0 or 7
    // both begin disableKalman, which sends kalman(0).
    settings->setKalman(variant);
    switch (variant) {
    case 1:
        begin(&ControllerView::enableKalman1);
        break;
    case 2:
        begin(&ControllerView::enableKalman2);
        break;
    case 3:
        begin(&ControllerView::enableKalman3);
        break;
    default:
        begin(&ControllerView::disableKalman);
        break;
    }
}

void ControllerView::enableKalman1()
{
    send(&ControllerView::enableKalman1, Commands::kalman(1), Commands::Timeout::settings);
}

void ControllerView::enableKalman2()
{
    send(&ControllerView::enableKalman2, Commands::kalman(2), Commands::Timeout::settings);
}

void ControllerView::enableKalman3()
{
    send(&ControllerView::enableKalman3, Commands::kalman(3), Commands::Timeout::settings);
}

void ControllerView::disableKalman()
{
    send(&ControllerView::disableKalman, Commands::kalman(0), Commands::Timeout::settings);
}

void ControllerView::changeDistortionDetection(bool on)
{
    // One slot serves both states: it reads the flag from the hub when it runs.
    settings->setDistortionDetection(on);
    begin(&ControllerView::enableDistortionDetection);
}

void ControllerView::enableDistortionDetection()
{
    send(&ControllerView::enableDistortionDetection,
         Commands::enableArgCheck(settings->distortionDetection()), Commands::Timeout::settings);
}

void ControllerView::changeKalmanK(double k)
{
    settings->setKalmanK(k);
    begin(&ControllerView::updateKalmanK);
}

void ControllerView::updateKalmanK()
{
    send(&ControllerView::updateKalmanK, Commands::setKalmanK(settings->kalmanK()),
         Commands::Timeout::settings);
}

void ControllerView::changeKalmanQ(double q)
{
    settings->setKalmanQ(q);
    begin(&ControllerView::updateKalmanQ);
}

void ControllerView::updateKalmanQ()
{
    send(&ControllerView::updateKalmanQ, Commands::setKalmanQ(settings->kalmanQ()),
         Commands::Timeout::settings);
}

void ControllerView::updateKalmanThreshold1(int value)
{
    settings->setKalmanThreshold1(value);
    // qOverload<> picks the argument-less slot, which shares this entry's name. The slot converts
    // the stored centimetres when it runs.
    begin(qOverload<>(&ControllerView::updateKalmanThreshold1));
}

void ControllerView::updateKalmanThreshold1()
{
    send(qOverload<>(&ControllerView::updateKalmanThreshold1),
         Commands::setKalmanThreshold(labeler.cmToLsb(settings->kalmanThreshold1())),
         Commands::Timeout::settings);
}

void ControllerView::updateKalmanThreshold2(int value)
{
    settings->setKalmanThreshold2(value);
    begin(qOverload<>(&ControllerView::updateKalmanThreshold2));
}

void ControllerView::updateKalmanThreshold2()
{
    send(qOverload<>(&ControllerView::updateKalmanThreshold2),
         Commands::setKalmanThreshold2(labeler.cmToLsb(settings->kalmanThreshold2())),
         Commands::Timeout::settings);
}

void ControllerView::changeKalmanDiff(double d)
{
    // The difference value is sent unconverted, unlike the thresholds.
    settings->setKalmanDiff(d);
    begin(&ControllerView::updateKalmanDiff);
}

void ControllerView::updateKalmanDiff()
{
    send(&ControllerView::updateKalmanDiff, Commands::setKalmanKdiff(settings->kalmanDiff()),
         Commands::Timeout::settings);
}

void ControllerView::changeKalmanThreshold3(int cm)
{
    settings->setKalmanThreshold3(cm);
    begin(&ControllerView::updateKalmanThreshold3);
}

void ControllerView::updateKalmanThreshold3()
{
    // The interference filter's threshold shares the camera's first threshold register.
    send(&ControllerView::updateKalmanThreshold3,
         Commands::setKalmanThreshold(labeler.cmToLsb(settings->kalmanThreshold3())),
         Commands::Timeout::settings);
}

void ControllerView::changeKalmanNumChecks(int n)
{
    settings->setKalmanNumChecks(n);
    begin(&ControllerView::updateKalmanNumChecks);
}

void ControllerView::updateKalmanNumChecks()
{
    send(&ControllerView::updateKalmanNumChecks, Commands::setKalmanNumCheck(settings->kalmanNumChecks()),
         Commands::Timeout::settings);
}

void ControllerView::resetKalmanNumChecks()
{
    // Zero is sent without writing zero to the hub, so the hub keeps the user's check count.
    begin(&ControllerView::updateKalmanNumChecksDone0);
}

void ControllerView::updateKalmanNumChecksDone0()
{
    send(&ControllerView::updateKalmanNumChecksDone0, Commands::setKalmanNumCheck(0),
         Commands::Timeout::settings);
}

// FLIM corrections and the Gauss filter

void ControllerView::changeFlimDsnu(bool on)
{
    // As with distortion detection, one slot sends both on and off from the hub's flag.
    settings->setFlimDsnu(on);
    begin(&ControllerView::enableFlimDSNU);
}

void ControllerView::enableFlimDSNU()
{
    send(&ControllerView::enableFlimDSNU, Commands::correctFlimOffset(settings->flimDsnu()),
         Commands::Timeout::settings);
}

void ControllerView::changeFlimPrnu(bool on)
{
    settings->setFlimPrnu(on);
    begin(&ControllerView::enableFlimPRNU);
}

void ControllerView::enableFlimPRNU()
{
    send(&ControllerView::enableFlimPRNU, Commands::correctFlimGain(settings->flimPrnu()),
         Commands::Timeout::settings);
}

void ControllerView::changeGaussFilter(bool on)
{
    // The hub's flag is written first; enableGaussFilter then sends filterMode with it, whether on
    // or off.
    settings->setGaussFilter(on);
    begin(&ControllerView::enableGaussFilter);
}

void ControllerView::enableGaussFilter()
{
    send(&ControllerView::enableGaussFilter, Commands::filterMode(settings->gaussFilter()),
         Commands::Timeout::settings);
}

void ControllerView::changeGaussFilterIterations(int n)
{
    // The count is stored before the slot runs; setGaussFilterIterations sends whatever the hub
    // holds then.
    settings->setGaussFilterIterations(n);
    begin(&ControllerView::setGaussFilterIterations);
}

void ControllerView::setGaussFilterIterations()
{
    send(&ControllerView::setGaussFilterIterations, Commands::nloopFilter(settings->gaussFilterIterations()),
         Commands::Timeout::settings);
}
