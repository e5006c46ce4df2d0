/*
 * Builds the text of each command-server request as a QString, without the line ending. Three
 * private helpers put one space between keyword and argument and format integers in decimal,
 * switches as an on value or 0, and fractions through printf, while hexByte renders register
 * bytes. The public functions keep no state and only build text, so they may be called in any
 * order.
 */
#include "link/Commands.h"

namespace Commands {

namespace {

// QString::number gives plain decimal with a leading minus for negatives, e.g. ("setOffset", -12)
// becomes "setOffset -12".
QString withInt(const char* keyword, int value)
{
    return QLatin1String(keyword) + QLatin1Char(' ') + QString::number(value);
}

// Off always sends 0; on sends onValue, which is 1 unless a caller passes another, e.g.
// correctDRNU passes 2 and filterMode passes 3.
QString withSwitch(const char* keyword, bool on, int onValue = 1)
{
    return withInt(keyword, on ? onValue : 0);
}

// QString::asprintf formats in the C locale, so the decimal separator is always a full stop.
QString withFraction(const char* keyword, const char* format, double value)
{
    return QLatin1String(keyword) + QLatin1Char(' ') + QString::asprintf(format, value);
}

// Registers are 8 bits wide: two upper-case hex digits, no prefix.
QString hexByte(int value)
{
    // Masking keeps only the low byte, so 0x1FA and 0xFA both give "FA" and -1 gives "FF". The
    // field width of 2 with '0' fill turns 0x0A into "0A".
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Requests without arguments return fixed literals, which QStringLiteral builds at compile time.
QString version()
{
    return QStringLiteral("version");
}
QString getIcVersion()
{
    return QStringLiteral("getIcVersion");
}
QString getModulationFrequencies()
{
    return QStringLiteral("getModulationFrequencies");
}
QString getCalibrationTypeForFreqIdx(int index)
{
    return withInt("getCalibrationTypeForFreqIdx", index);
}

// Unlike the keyword helpers, both arguments here are hex bytes: (0x11, 0xFA) becomes "w 11 FA".
QString writeRegister(int address, int value)
{
    return QLatin1String("w ") + hexByte(address) + QLatin1Char(' ') + hexByte(value);
}

QString readRegister(int address)
{
    return QLatin1String("r ") + hexByte(address);
}
QString selectChipTypeRegister()
{
    return writeRegister(0x11, 0xFA);
}
QString readChipType()
{
    return readRegister(0x12);
}
QString getPartVersion()
{
    return QStringLiteral("getPartVersion");
}
QString flimGetStep()
{
    return QStringLiteral("FLIMGetStep");
}
QString getOffset()
{
    return QStringLiteral("getOffset");
}
QString getChipInfo()
{
    return QStringLiteral("getChipInfo");
}
QString dumpAllRegisters()
{
    return QStringLiteral("dumpAllRegisters");
}
QString getTemperature()
{
    return QStringLiteral("getTemperature");
}
QString getSpeedOfLight()
{
    return QStringLiteral("getSpeedOfLight");
}
QString setSpeedOfLight(const QString& asTyped)
{
    // The typed text is appended unchanged, with no parsing or reformatting, so its digits and
    // decimal separator reach the server exactly as entered.
    return QLatin1String("setSpeedOfLight ") + asTyped;
}
QString startVideo()
{
    return QStringLiteral("startVideo");
}
QString stopVideo()
{
    return QStringLiteral("stopVideo");
}

QString getBWSorted()
{
    return QStringLiteral("getBWSorted");
}
QString getDistanceAndAmplitudeSorted()
{
    return QStringLiteral("getDistanceAndAmplitudeSorted");
}
QString getAmplitudeSorted()
{
    return QStringLiteral("getAmplitudeSorted");
}
QString getDCSSorted()
{
    return QStringLiteral("getDCSSorted");
}
QString getDCSTOFAndGrayscaleSorted()
{
    return QStringLiteral("getDCSTOFAndGrayscaleSorted");
}

QString setIntegrationTime2D(int microseconds)
{
    return withInt("setIntegrationTime2D", microseconds);
}
QString setIntegrationTime3D(int microseconds)
{
    return withInt("setIntegrationTime3D", microseconds);
}
QString setIntegrationTime3DHDR(int microseconds)
{
    return withInt("setIntegrationTime3DHDR", microseconds);
}
QString setModulationFrequency(int frequencyIndex)
{
    return withInt("setModulationFrequency", frequencyIndex);
}
QString setMinAmplitude(int lsb)
{
    return withInt("setMinAmplitude", lsb);
}
QString setHysteresis(int lsb)
{
    return withInt("setHysteresis", lsb);
}
QString enableDefaultOffset(bool on)
{
    return withSwitch("enableDefaultOffset", on);
}
QString setOffset(int offset)
{
    return withInt("setOffset", offset);
}
QString enableTempCorrection(bool on)
{
    return withSwitch("enableTempCorrection", on);
}

QString setROI(int left, int right, int top, int bottom)
{
    // Arguments go out in left, right, top, bottom order, each in decimal, e.g. (0, 319, 6, 125)
    // gives "setROI 0 319 6 125".
    return QLatin1String("setROI ") + QString::number(left) + QLatin1Char(' ') + QString::number(right) +
           QLatin1Char(' ') + QString::number(top) + QLatin1Char(' ') + QString::number(bottom);
}

QString enableHorizontalBinning(bool on)
{
    return withSwitch("enableHorizontalBinning", on);
}
QString enableVerticalBinning(bool on)
{
    return withSwitch("enableVerticalBinning", on);
}
QString setRowReduction(int index)
{
    return withInt("setRowReduction", index);
}
QString enablePiDelay(bool on)
{
    return withSwitch("enablePiDelay", on);
}
QString enableDualMGX(bool on)
{
    return withSwitch("enableDualMGX", on);
}
QString enableHDR(bool on)
{
    return withSwitch("enableHDR", on);
}
QString selectMode(int modulationModeIndex)
{
    return withInt("selectMode", modulationModeIndex);
}

QString selectPolynomial(int lfsrIndex, int polynomialIndex)
{
    // The first argument is shifted to 1-based before formatting: (0, 5) becomes "selectPolynomial
    // 1 5".
    return withInt("selectPolynomial", lfsrIndex + 1) + QLatin1Char(' ') + QString::number(polynomialIndex);
}

QString setABS(bool on)
{
    return withSwitch("setABS", on);
}
QString enableSaturation(bool on)
{
    return withSwitch("enableSaturation", on);
}
QString enableAdcOverflow(bool on)
{
    return withSwitch("enableAdcOverflow", on);
}
QString setImageAveraging(int factor)
{
    return withInt("setImageAveraging", factor);
}
QString flimSetFlashDelay(int steps)
{
    return withInt("FLIMSetFlashDelay", steps);
}
QString flimSetFlashWidth(int steps)
{
    return withInt("FLIMSetFlashWidth", steps);
}

QString flimSetT(int gate, int steps)
{
    // The gate number is joined to the keyword with no space, and the steps follow one space
    // later: (2, 40) gives "FLIMSetT2 40".
    return QLatin1String("FLIMSetT") + QString::number(gate) + QLatin1Char(' ') + QString::number(steps);
}

QString flimSetTrep(int steps)
{
    return withInt("FLIMSetTREP", steps);
}
QString flimSetRepetitions(int cycles)
{
    return withInt("FLIMSetRepetitions", cycles);
}

QString loadConfig(int viewModeIndex)
{
    // Any index other than 0 collapses to 1, so the server only ever sees "loadConfig 0" or
    // "loadConfig 1"; e.g. index 3 sends "loadConfig 1".
    return withInt("loadConfig", viewModeIndex == 0 ? 0 : 1);
}
QString getBadPixels()
{
    return QStringLiteral("getBadPixels");
}
QString correctGrayscaleOffset(bool on)
{
    return withSwitch("correctGrayscaleOffset", on);
}
QString correctGrayscaleGain(bool on)
{
    return withSwitch("correctGrayscaleGain", on);
}
QString correctDRNU(bool on)
{
    // On is sent as 2, not 1: true gives "correctDRNU 2" and false gives "correctDRNU 0".
    return withSwitch("correctDRNU", on, 2);
}
QString correctTemperature(bool on)
{
    return withSwitch("correctTemperature", on, 2);
}
QString showDRNU()
{
    return QStringLiteral("showDRNU");
}
QString hideDRNU()
{
    return QStringLiteral("hideDRNU");
}
QString isGrayscaleCorrectionAvailable()
{
    return QStringLiteral("isGrayscaleCorrectionAvailable");
}
QString isDRNUAvailable()
{
    return QStringLiteral("isDRNUAvailable");
}
QString isFlimCorrectionAvailable()
{
    return QStringLiteral("isFlimCorrectionAvailable");
}
QString kalman(int variant)
{
    return withInt("Kalman", variant);
}
QString setKalmanK(double gain)
{
    // "%2.4f" sets a minimum width of 2 and four decimals, so 0.5 gives "setKalmanK 0.5000" and
    // 12.25 gives "setKalmanK 12.2500".
    return withFraction("setKalmanK", "%2.4f", gain);
}
QString setKalmanQ(double factor)
{
    return withFraction("setKalmanQ", "%2.4f", factor);
}
QString setKalmanThreshold(int lsb)
{
    return withInt("setKalmanThreshold", lsb);
}
QString setKalmanThreshold2(int lsb)
{
    return withInt("setKalmanThreshold2", lsb);
}
QString setKalmanKdiff(double factor)
{
    // Only two decimals are kept, so 1.257 is rounded to "setKalmanKdiff 1.26" before sending.
    return withFraction("setKalmanKdiff", "%2.2f", factor);
}
QString setKalmanNumCheck(int checks)
{
    return withInt("setKalmanNumCheck", checks);
}
QString enableArgCheck(bool on)
{
    return withSwitch("enableArgCheck", on);
}
QString correctFlimOffset(bool on)
{
    return withSwitch("correctFlimOffset", on);
}
QString correctFlimGain(bool on)
{
    return withSwitch("correctFlimGain", on);
}
QString filterMode(bool gaussOn)
{
    return withSwitch("filterMode", gaussOn, 3);
}
QString nloopFilter(int iterations)
{
    return withInt("nloopFilter", iterations);
}

QString searchBadPixels()
{
    return QStringLiteral("searchBadPixels");
}
QString calibrateDRNU()
{
    return QStringLiteral("calibrateDRNU");
}
QString renewDRNU()
{
    return QStringLiteral("renewDRNU");
}
QString factoryCalibration()
{
    return QStringLiteral("factoryCalibration");
}

// This is the bare status request; the seek, pause and step variants below share its "sim.replay"
// prefix.
QString replayStatus()
{
    return QStringLiteral("sim.replay");
}
QString replaySeek(int frame)
{
    // The frame is formatted in decimal, e.g. 12 gives "sim.replay seek 12".
    return QStringLiteral("sim.replay seek %1").arg(frame);
}
QString replayPause(bool paused)
{
    return paused ? QStringLiteral("sim.replay pause 1") : QStringLiteral("sim.replay pause 0");
}
QString replayStep(int direction)
{
    // Only the sign matters: any negative direction sends step -1, and 0 or any positive value
    // sends step 1, e.g. 5 gives "sim.replay step 1".
    return direction < 0 ? QStringLiteral("sim.replay step -1") : QStringLiteral("sim.replay step 1");
}

} // namespace Commands
