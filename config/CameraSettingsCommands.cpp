/*
 * Builds the ordered list of commands, each with a time-out in milliseconds, that gives the camera
 * the values the Settings hub holds now. forCamera reads only the hub and sends nothing; the
 * caller gets the commands in the order they are appended. A distance chip gets modulation, mode,
 * amplitude, offset, exposure, Kalman and Gauss commands. A FLIM chip gets its flash and gate
 * timings instead. Both then get validation flags, region of interest, binning, polynomial,
 * averaging and correction switches.
 */
#include "config/CameraSettingsCommands.h"

#include "config/ControllerROI.h"
#include "link/Commands.h"
#include "render/DistanceLabeler.h"
#include "settings/Settings.h"

#include <algorithm>

namespace CameraSettingsCommands {

namespace {

// Every command here is appended unconditionally except the modulation frequency and the mode
// selection.
void addDistanceChipSettings(const Settings& s, QVector<Command>& out)
{
    namespace T = Commands::Timeout;
    const SettingsModulation* modulation = s.modulation();
    // With no frequencies listed there is no index to map, so no frequency command goes out;
    // otherwise the selected index is passed through serverIndex before it is sent.
    if (modulation->frequencyCount() > 0)
        out.append({Commands::setModulationFrequency(modulation->serverIndex(modulation->frequencyIndex())),
                    T::slow});
    const SettingsDistanceCalculation* calculation = s.distanceCalculation();
    // -1 is "no mode chosen": the selector sent nothing for it either.
    if (calculation->modulationIndex() >= 0)
        out.append({Commands::selectMode(calculation->modulationIndex()), T::settings});
    out.append({Commands::setABS(s.abs()->abs()), T::settings});
    out.append({Commands::enablePiDelay(calculation->piDelay()), T::settings});
    out.append({Commands::enableDualMGX(calculation->dualMGX()), T::settings});
    out.append({Commands::enableHDR(calculation->hdr()), T::settings});
    // The configuration load follows the mode and the ABS, Pi-delay, dual-MGX and HDR switches,
    // and has its own loadConfig time-out.
    out.append({Commands::loadConfig(s.modeIndex()), T::loadConfig});

    const Settings3D* s3d = s.settings3D();
    // Hysteresis example for the command below: ticked with hysteresis 50 and minimum amplitude 30
    // sends 30; ticked with 20 sends 20; unticked sends 0 whatever the values.
    out.append({Commands::setMinAmplitude(s3d->minAmplitude()), T::settings});
    // Off while unticked; ticked, never above the amplitude minimum.
    out.append({Commands::setHysteresis(
                    s3d->hysteresisEnabled() ? std::min(s3d->hysteresis(), s3d->minAmplitude()) : 0),
                T::settings});
    out.append({Commands::enableDefaultOffset(s3d->autoOffsetEnabled()), T::settings});
    out.append({Commands::setOffset(s3d->manualOffset()), T::settings});

    const SettingsIntegrationTime* times = s.integrationTime();
    out.append({Commands::setIntegrationTime2D(times->integrationTime2D()), T::settings});
    // The HDR exposure before the TOF exposure, as a load sends them.
    out.append({Commands::setIntegrationTime3DHDR(times->integrationTime3DHDR()), T::settings});
    out.append({Commands::setIntegrationTime3D(times->integrationTime3D()), T::settings});

    // The camera's Kalman filter; its thresholds are held in cm and sent in LSB.
    DistanceLabeler labeler(&s);
    // The labeler is built from this same s, so both thresholds are converted with the range s
    // gives; K and Q go out unconverted.
    out.append({Commands::kalman(s.kalman()), T::settings});
    out.append({Commands::setKalmanK(s.kalmanK()), T::settings});
    out.append({Commands::setKalmanQ(s.kalmanQ()), T::settings});
    out.append({Commands::setKalmanThreshold(labeler.cmToLsb(s.kalmanThreshold1())), T::settings});
    out.append({Commands::setKalmanThreshold2(labeler.cmToLsb(s.kalmanThreshold2())), T::settings});
    out.append({Commands::filterMode(s.gaussFilter()), T::settings});
    out.append({Commands::nloopFilter(s.gaussFilterIterations()), T::settings});
}

// Flash delay and width come first, then the numbered T registers: 1 and 2 take the MGA delay and
// width, 3 and 4 the MGB ones. Repetition time and count come last.
void addFlimTimings(const SettingsFLIM& flim, QVector<Command>& out)
{
    namespace T = Commands::Timeout;
    out.append({Commands::flimSetFlashDelay(flim.flashDelay()), T::settings});
    out.append({Commands::flimSetFlashWidth(flim.flashWidth()), T::settings});
    out.append({Commands::flimSetT(1, flim.mgaDelay()), T::settings});
    out.append({Commands::flimSetT(2, flim.mgaWidth()), T::settings});
    out.append({Commands::flimSetT(3, flim.mgbDelay()), T::settings});
    out.append({Commands::flimSetT(4, flim.mgbWidth()), T::settings});
    out.append({Commands::flimSetTrep(flim.repetitionTime()), T::settings});
    out.append({Commands::flimSetRepetitions(flim.repetitions()), T::settings});
}

} // namespace

QVector<Command> forCamera(const Settings& s)
{
    namespace T = Commands::Timeout;
    QVector<Command> out;
    const bool flimChip = s.flim()->flimChip();
    if (!flimChip)
        addDistanceChipSettings(s, out);
    else
        addFlimTimings(*s.flim(), out);

    const SettingsDataValidation* validation = s.dataValidation();
    // Example: chip type 3 with IC version 2 skips the saturation command; type 3 with version 4,
    // or type 1 with any version, sends it. ADC overflow is sent in every case.
    const bool largeSensor = s.chipType() == 2 || s.chipType() == 3;
    // Chips of IC version 2 and older cannot switch the saturation flag.
    if (!(largeSensor && s.icVersion() <= 2))
        out.append({Commands::enableSaturation(validation->saturation()), T::settings});
    out.append({Commands::enableAdcOverflow(validation->adcOverflow()), T::settings});

    const SettingsROI* roi = s.roi();
    const int chipType = s.chipType();
    // Chip type 0 gets no ROI command. Example: type 2 with region 0..319 by 0..239 sends 0, 319,
    // 0, 125; a type above 3 sends the hub's y2.
    if (chipType > 0) {
        // The mirrored-half sensors read the fixed bottom row, as the ROI controller sends it.
        const int bottom = chipType <= 3 ? ControllerROI::mirroredHalfBottomRow : roi->y2();
        out.append({Commands::setROI(roi->x1(), roi->x2(), roi->y1(), bottom), T::settings});
    }
    const SettingsBinningAndReduction* binning = s.binningAndReduction();
    out.append({Commands::enableVerticalBinning(binning->verticalBinning()), T::settings});
    out.append({Commands::setRowReduction(binning->rowReductionIndex()), T::settings});
    out.append({Commands::enableHorizontalBinning(binning->horizontalBinning()), T::settings});
    const SettingsDistanceCalculation* calculation = s.distanceCalculation();
    out.append(
        {Commands::selectPolynomial(calculation->lfsrIndex(), calculation->polynomialIndex()), T::settings});
    out.append({Commands::setImageAveraging(s.movingAverageImageNumber()), T::settings});

    // The correction switches as the view panel's boxes hold them.
    const SettingsCalibration* cal = s.calibration();
    out.append({Commands::correctDRNU(cal->drnuCorrection()), T::correctDRNU});
    out.append({Commands::correctTemperature(cal->temperatureCorrection()), T::slow});
    // When the camera reports no grayscale calibration data, offset and gain are both sent as off,
    // even if the hub has them ticked.
    const bool grayscale = cal->grayscaleCorrectionAvailable();
    out.append({Commands::correctGrayscaleOffset(grayscale && cal->grayscaleOffset()), T::slow});
    out.append({Commands::correctGrayscaleGain(grayscale && cal->grayscaleGain()), T::slow});
    return out;
}

} // namespace CameraSettingsCommands
