/*
 * Saves the whole settings model to an XML file and loads one back into it, announcing each loaded
 * value through the model's own setters. The table SettingsXml::All drives both directions.
 * saveConfig walks it and writeElement renders each entry as a State, Value or Index child.
 * loadConfig matches each element by name and sends it through applyElement to applyState,
 * applyNumber or applyText, with LoadState carrying what one load has seen. finishRoi,
 * applyPostLoadRules and applyCorrectionLock then apply the rules that depend on several values at
 * once, which is why they run only after the last element.
 */
#include "settings/SettingsManager.h"

#include "app/Trace.h"
#include "settings/ConfigBounds.h"
#include "settings/Settings.h"
#include "settings/SettingsXml.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Matches by name with qstrcmp, not by address, so any two table entries that carry the same name
// text count as the same element.
bool is(const SettingsXml::Element& element, const SettingsXml::Element& other)
{
    return qstrcmp(element.name, other.name) == 0;
}

// Looks up an element by linear scan, in table order, and returns the first entry whose name
// matches exactly. An unknown name gives nullptr, and loadConfig then skips that whole element.
const SettingsXml::Element* findElement(QStringRef name)
{
    for (const SettingsXml::Element& element : SettingsXml::All) {
        if (name == QLatin1String(element.name))
            return &element;
    }
    return nullptr;
}

// Writes the table's on/off words. applyElement accepts exactly these two words after trimming, so
// a saved switch always reads back.
QString switchText(bool state)
{
    return QLatin1String(state ? SettingsXml::On : SettingsXml::Off);
}

QString boolText(bool state)
{
    return QLatin1String(state ? "true" : "false");
}

// A value brought into its range is traced, so that a damaged file can be found in the log.
int bounded(const SettingsXml::Element& element, int value, ConfigBounds::Range range)
{
    // For example, the range {1, 100} and the value 250 give 100, and a trace line names the
    // element.
    const int result = qBound(range.min, value, range.max);
    if (result != value) {
        ZTRACE().nospace() << "configuration value out of range: " << element.name << " " << value
                           << ", using " << result;
    }
    return result;
}

// Loading announces each value twice so that a control already showing it still changes.
// The first announcement is value + 1; at the top of a bounded list it is value - 1 instead,
// so that no listener ever sees an index the list does not have.
template <typename Setter>
void applyTwice(int value, Setter setter)
{
    setter(value + 1);
    setter(value);
}

template <typename Setter>
void applyTwiceInRange(int value, ConfigBounds::Range range, Setter setter)
{
    // The first announcement goes one step up, except at the top of the range, where it goes one
    // step down. For the range {0, 3}, a value of 1 gives 2 and then 1, and a value of 3 gives 2
    // and then 3.
    setter(value < range.max || value <= range.min ? value + 1 : value - 1);
    setter(value);
}

template <typename Setter>
void applyTwice(double value, Setter setter)
{
    // For a fractional setter the step is a whole 1.0, so 0.1 is announced as 1.1 and then as 0.1.
    setter(value + 1.0);
    setter(value);
}

template <typename Setter>
void applySwitchTwice(bool state, Setter setter)
{
    // A switch is announced as its opposite first, so every listener sees a change whatever it
    // showed before.
    setter(!state);
    setter(state);
}

} // namespace

// Holds what one loadConfig run has seen, across its applyElement calls. It lives only for that
// run, so nothing carries over to the next file.
struct SettingsManager::LoadState
{
    // Set by any X1, X2, Y1 or Y2 element. finishRoi does nothing while it is false, so a file
    // without a ROI leaves the current ROI untouched.
    bool roiSeen = false;
};

// Keeps the model pointer and does not delete it; the destructor only traces.
SettingsManager::SettingsManager(Settings* settings, QObject* parent) : QObject(parent), settings(settings)
{
}

SettingsManager::~SettingsManager()
{
    ZTRACE() << "***SettingsManager destroyed";
}

bool SettingsManager::isFlimChip() const
{
    return settings->flim()->flimChip();
}

// Chip types 2 and 3 are the only ones that take the ROI, the emulation switch, and the saturation
// rule in applyState.
bool SettingsManager::hasLargeSensorRoi() const
{
    // The ROI and the emulation of a file are taken only by the two large-array chips.
    return settings->chipType() == 2 || settings->chipType() == 3;
}

bool SettingsManager::saveConfig(const QString& filename)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any earlier file as it was.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly)) {
        ZTRACE().nospace() << "saveConfig: could not open " << filename << ": " << file.errorString();
        return false;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QLatin1String(SettingsXml::Root));
    // A FLIM chip saves only the entries marked flimChip. loadConfig filters with the same flag,
    // so such a file holds nothing a FLIM load would drop.
    const bool flim = isFlimChip();
    for (const SettingsXml::Element& element : SettingsXml::All) {
        if (flim && !element.flimChip)
            continue;
        // The emulation switch is written only for the large-sensor chips, because applyState
        // ignores it on every other chip.
        if (is(element, SettingsXml::Emulation310) && !hasLargeSensorRoi())
            continue;
        writeElement(writer, element);
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    // The stream error is checked before commit, so a document that failed halfway is never put in
    // place of the target.
    if (writer.hasError() || !file.commit()) {
        ZTRACE().nospace() << "saveConfig: could not write " << filename << ": " << file.errorString();
        return false;
    }
    ZTRACE().nospace() << "saveConfig: " << filename;
    return true;
}

// Fills the texts for one entry from the model, then writes the element with the child or children
// its inner kind requires. A name that is not listed in its branch keeps an empty text and still
// writes an empty child.
void SettingsManager::writeElement(QXmlStreamWriter& writer, const SettingsXml::Element& element) const
{
    using namespace SettingsXml;
    const Settings* s = settings;
    const Settings3D* s3d = s->settings3D();
    const SettingsDistanceCalculation* dc = s->distanceCalculation();
    const SettingsIntegrationTime* it = s->integrationTime();
    const SettingsFLIM* flim = s->flim();
    const SettingsROI* roi = s->roi();
    const SettingsCalibration* cal = s->calibration();

    QString state;
    QString value;
    // State entries get an on/off word, Value and Index entries get a number or text, and
    // StateAndValue entries get both.
    switch (element.inner) {
    case Inner::State:
        if (is(element, Abs))
            state = switchText(s->abs()->abs());
        else if (is(element, PiDelay))
            state = switchText(dc->piDelay());
        else if (is(element, DualMgx))
            state = switchText(dc->dualMGX());
        else if (is(element, Hdr))
            state = switchText(dc->hdr());
        else if (is(element, Fpn))
            state = switchText(s3d->fpn());
        else if (is(element, EnableAutoOffset))
            state = switchText(s3d->autoOffsetEnabled());
        else if (is(element, PixelInterpolation))
            state = switchText(cal->pixelInterpolation());
        else if (is(element, GaussFilter))
            state = switchText(s->gaussFilter());
        else if (is(element, EdgeDetection))
            state = switchText(s->edgeDetection());
        else if (is(element, MedianFilter))
            state = switchText(s->medianFilter());
        else if (is(element, GaussFilter1))
            state = switchText(s->gaussFilter1());
        else if (is(element, PcFilter))
            state = switchText(s->pcFilter());
        else if (is(element, LogLsb))
            state = switchText(s->logLsb());
        else if (is(element, LogDistance))
            state = switchText(s->logDistance());
        else if (is(element, LogAmplitude))
            state = switchText(s->logAmplitude());
        else if (is(element, LogFilteredDistance))
            state = switchText(s->logFilteredDistance());
        else if (is(element, LogCsv))
            state = switchText(s->logCsv());
        else if (is(element, LogPng))
            state = switchText(s->logPng());
        else if (is(element, Saturation))
            state = switchText(s->dataValidation()->saturation());
        else if (is(element, AdcValidation))
            state = switchText(s->dataValidation()->adcOverflow());
        else if (is(element, Emulation310))
            state = switchText(roi->emulation());
        else if (is(element, VerticalBinning))
            state = switchText(s->binningAndReduction()->verticalBinning());
        else if (is(element, HorizontalBinning))
            state = switchText(s->binningAndReduction()->horizontalBinning());
        else if (is(element, HorizontalFlip))
            state = switchText(s->transformation()->horizontalFlip());
        else if (is(element, VerticalFlip))
            state = switchText(s->transformation()->verticalFlip());
        else if (is(element, DrnuCorrection))
            state = switchText(cal->drnuCorrection());
        else if (is(element, TemperatureCorrection))
            state = switchText(cal->temperatureCorrection());
        else if (is(element, GrayscaleOffset))
            state = switchText(cal->grayscaleOffset());
        else if (is(element, GrayscaleGain))
            state = switchText(cal->grayscaleGain());
        else if (is(element, EnabledCalibration))
            state = switchText(s->enabledCalibration());
        break;
    case Inner::StateAndValue: // hysteresis
        // Hysteresis is the only StateAndValue entry written here, so this case does not test the
        // name.
        state = switchText(s3d->hysteresisEnabled());
        value = QString::number(s3d->hysteresis());
        break;
    case Inner::Index:
        if (is(element, ModulationFrequencyIndex))
            value = QString::number(s->modulation()->frequencyIndex());
        else if (is(element, Modulation))
            value = QString::number(dc->modulationIndex());
        else if (is(element, ViewMode))
            value = QString::number(s->modeIndex());
        else if (is(element, RowReduction))
            value = QString::number(s->binningAndReduction()->rowReductionIndex());
        break;
    // Numbers use QString::number. The two Kalman factors keep six significant digits, for example
    // 0.1 is written as "0.1".
    case Inner::Value:
        if (is(element, RangeMax))
            value = QString::number(s3d->distanceMax());
        else if (is(element, RangeMin))
            value = QString::number(s3d->distanceMin());
        else if (is(element, AmplitudeMin))
            value = QString::number(s3d->minAmplitude());
        else if (is(element, ManualOffset))
            value = QString::number(s3d->manualOffset());
        else if (is(element, IntegrationGrayscale))
            value = QString::number(it->integrationTime2D());
        else if (is(element, IntegrationTof))
            value = QString::number(it->integrationTime3D());
        else if (is(element, IntegrationTofHdr))
            value = QString::number(it->integrationTime3DHDR());
        else if (is(element, Kalman))
            value = QString::number(s->kalman());
        else if (is(element, KalmanK))
            value = QString::number(s->kalmanK(), 'g', 6);
        else if (is(element, KalmanQ))
            value = QString::number(s->kalmanQ(), 'g', 6);
        else if (is(element, KalmanThreshold1))
            value = QString::number(s->kalmanThreshold1());
        else if (is(element, KalmanThreshold2))
            value = QString::number(s->kalmanThreshold2());
        else if (is(element, GaussFilterIterations))
            value = QString::number(s->gaussFilterIterations());
        else if (is(element, EdgeDetectionThresholds))
            value = QString::number(s->edgeDetectionThreshold(false));
        else if (is(element, MedianFilterIterations))
            value = QString::number(s->medianFilterIterations());
        else if (is(element, MedianFilterSize))
            value = QString::number(s->medianFilterSize());
        else if (is(element, GaussFilterIterations1))
            value = QString::number(s->gaussFilterIterations1());
        else if (is(element, PcFilterIterations))
            value = QString::number(s->pcFilterIterations(false));
        else if (is(element, LogPath))
            value = s->logPath();
        else if (is(element, LogFilename))
            value = s->logFilename();
        else if (is(element, LogNumberOfPictures))
            value = QString::number(s->logNumberOfPictures());
        else if (is(element, FlashDelay))
            value = QString::number(flim->flashDelay());
        else if (is(element, FlashWidth))
            value = QString::number(flim->flashWidth());
        else if (is(element, MgaDelay))
            value = QString::number(flim->mgaDelay());
        else if (is(element, MgaWidth))
            value = QString::number(flim->mgaWidth());
        else if (is(element, MgbDelay))
            value = QString::number(flim->mgbDelay());
        else if (is(element, MgbWidth))
            value = QString::number(flim->mgbWidth());
        else if (is(element, RepetitionTime))
            value = QString::number(flim->repetitionTime());
        else if (is(element, Repetitions))
            value = QString::number(flim->repetitions());
        else if (is(element, X1))
            value = QString::number(roi->x1());
        else if (is(element, X2))
            value = QString::number(roi->x2());
        else if (is(element, Y1))
            value = QString::number(roi->y1());
        else if (is(element, Y2))
            value = QString::number(roi->y2());
        else if (is(element, Lfsr))
            value = QString::number(dc->lfsrIndex());
        else if (is(element, Polynomial))
            value = QString::number(dc->polynomialIndex());
        else if (is(element, FovLens))
            value = QString::number(cal->fov());
        else if (is(element, MovingAverageImageNumber))
            value = QString::number(s->movingAverageImageNumber());
        else if (is(element, WindPosX))
            value = QString::number(s->windPosX());
        else if (is(element, WindPosY))
            value = QString::number(s->windPosY());
        else if (is(element, WindWidth))
            value = QString::number(s->windWidth());
        else if (is(element, WindHeight))
            value = QString::number(s->windHeight());
        else if (is(element, WindDemoPosX))
            value = QString::number(s->windDemoPosX());
        else if (is(element, WindDemoPosY))
            value = QString::number(s->windDemoPosY());
        else if (is(element, WindDemoWidth))
            value = QString::number(s->windDemoWidth());
        else if (is(element, WindDemoHeight))
            value = QString::number(s->windDemoHeight());
        break;
    }

    writer.writeStartElement(QLatin1String(element.name));
    if (element.inner == Inner::State || element.inner == Inner::StateAndValue)
        writer.writeTextElement(QLatin1String(State), state);
    if (element.inner == Inner::Value || element.inner == Inner::StateAndValue)
        writer.writeTextElement(QLatin1String(Value), value);
    // An Index entry stores its number under the Index tag. applyElement reads Index and Value the
    // same way.
    if (element.inner == Inner::Index)
        writer.writeTextElement(QLatin1String(Index), value);
    writer.writeEndElement();
}

// Returns true only when the root was recognised and the XML read to its end without error. A file
// that fails partway keeps the values applied before the error.
bool SettingsManager::loadConfig(const QString& filename)
{
    ZTRACE().nospace() << "loadConfig(QString filename): " << filename;
    // A default configuration is recognised only by this substring of its name. The flag changes
    // what applyPostLoadRules and the 2D-time step below do.
    const bool defaultFile = filename.contains(QLatin1String("_default.xml"));

    QFile file(filename);
    bool applied = false;
    bool complete = false;
    if (!file.open(QIODevice::ReadOnly)) {
        ZTRACE().nospace() << "loadConfig: could not open " << filename << ": " << file.errorString();
    } else if (file.size() > maxFileSize) {
        ZTRACE().nospace() << "loadConfig: " << filename << " is too large for a configuration ("
                           << file.size() << " bytes), nothing applied";
    } else {
        QXmlStreamReader reader(&file);
        // The first start element must be the root. Otherwise nothing is applied, and applied
        // stays false.
        if (!reader.readNextStartElement() || reader.name() != QLatin1String(SettingsXml::Root)) {
            ZTRACE().nospace() << "loadConfig: " << filename << " is not a configuration, nothing applied";
        } else {
            // From here on the file counts as applied, even if a later element is damaged.
            applied = true;
            LoadState state;
            const bool flim = isFlimChip();
            while (reader.readNextStartElement()) {
                const SettingsXml::Element* element = findElement(reader.name());
                // Unknown elements, and elements a FLIM chip does not take, are skipped whole,
                // including their children.
                if (!element || (flim && !element->flimChip)) {
                    reader.skipCurrentElement();
                    continue;
                }
                applyElement(reader, *element, state);
            }
            // Whatever the file held, the ROI ends inside the sensor and is announced once,
            // so that the ROI panel and the camera take it.
            finishRoi(state);
            // A reader error ends the loop early, but finishRoi above has already run, so the ROI
            // is kept on the sensor either way.
            if (reader.hasError())
                ZTRACE() << reader.errorString();
            else
                complete = true;
        }
    }

    // The rules that span several values run only after a successful start. They read values that
    // may have come from anywhere in the file.
    if (applied) {
        settings->setConfigLoaded(true);
        settings->announceUpdateDemoWinSize();
        // The DRNU and default-file rules apply only to chips that are not FLIM chips.
        if (!isFlimChip())
            applyPostLoadRules(defaultFile);
        const SettingsCalibration* cal = settings->calibration();
        // In view mode 0, a file other than the default announces the loaded 2D integration time
        // once more after the post-load rules.
        if (!defaultFile && settings->modeIndex() == 0)
            applyTwice(settings->integrationTime()->integrationTime2D(),
                       [this](int v) { settings->integrationTime()->setIntegrationTime2D(v); });
        // Without grayscale correction data both switches are announced off, whatever the file
        // held. applyState has already ignored the file's values in that case.
        if (cal->grayscaleCorrectionAvailable()) {
            settings->announceEnableGrayscaleOffset(cal->grayscaleOffset());
            settings->announceEnableGrayscaleGain(cal->grayscaleGain());
        } else {
            settings->announceEnableGrayscaleOffset(false);
            settings->announceEnableGrayscaleGain(false);
        }
    }
    // Runs even when nothing was applied, so the correction lock always matches the current
    // frequency and ABS state after a load attempt.
    applyCorrectionLock();
    return applied && complete;
}

// Collects the element's child texts first and applies them only after the element has been fully
// read.
void SettingsManager::applyElement(QXmlStreamReader& reader, const SettingsXml::Element& element,
                                   LoadState& state)
{
    using namespace SettingsXml;
    QString stateText;
    QString valueText;
    bool hasState = false;
    bool hasValue = false;
    // A later State, Value or Index child overrides an earlier one with the same role. Value and
    // Index share one slot.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String(State)) {
            stateText = reader.readElementText();
            hasState = true;
        } else if (reader.name() == QLatin1String(Value) || reader.name() == QLatin1String(Index)) {
            valueText = reader.readElementText();
            hasValue = true;
        } else {
            reader.skipCurrentElement();
        }
    }
    // A malformed element applies nothing. The caller's loop then stops on the same error.
    if (reader.hasError())
        return;

    // For the hysteresis element the switch is applied before its number.
    if (hasState && (element.inner == Inner::State || element.inner == Inner::StateAndValue)) {
        const QString text = stateText.trimmed();
        // Any text other than the exact on or off word after trimming is traced and ignored, and
        // the stored switch stays.
        if (text == QLatin1String(On) || text == QLatin1String(Off))
            applyState(element, text == QLatin1String(On));
        else
            ZTRACE().nospace() << "configuration switch not understood: " << element.name << " " << text;
    }
    if (hasValue && element.inner != Inner::State) {
        // Path and file name are stored as untrimmed text, so surrounding spaces in the file are
        // kept.
        if (is(element, LogPath) || is(element, LogFilename)) {
            applyText(element, valueText);
            return;
        }
        bool ok = false;
        const double number = valueText.trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            applyNumber(element, number, state);
        else
            ZTRACE().nospace() << "configuration number not understood: " << element.name << " "
                               << valueText.left(32);
    }
}

// Sends one loaded switch to its model setter, twice, through applySwitchTwice. A switch that the
// chip or its calibration data cannot take is dropped, and the model keeps its current value.
void SettingsManager::applyState(const SettingsXml::Element& element, bool value)
{
    using namespace SettingsXml;
    Settings* s = settings;
    Settings3D* s3d = s->settings3D();
    SettingsDistanceCalculation* dc = s->distanceCalculation();
    SettingsCalibration* cal = s->calibration();

    if (is(element, Abs))
        applySwitchTwice(value, [s](bool b) { s->abs()->setAbs(b); });
    else if (is(element, PiDelay))
        applySwitchTwice(value, [dc](bool b) { dc->setPiDelay(b); });
    else if (is(element, DualMgx))
        applySwitchTwice(value, [dc](bool b) { dc->setDualMGX(b); });
    else if (is(element, Hdr))
        applySwitchTwice(value, [dc](bool b) { dc->setHdr(b); });
    else if (is(element, Fpn))
        applySwitchTwice(value, [s3d](bool b) { s3d->setFpn(b); });
    else if (is(element, Hysteresis))
        applySwitchTwice(value, [s3d](bool b) { s3d->setHysteresisEnabled(b); });
    else if (is(element, EnableAutoOffset))
        applySwitchTwice(value, [s3d](bool b) { s3d->setAutoOffsetEnabled(b); });
    else if (is(element, PixelInterpolation))
        loadPixelInterpolation(value);
    else if (is(element, GaussFilter))
        applySwitchTwice(value, [s](bool b) { s->setGaussFilter(b); });
    else if (is(element, EdgeDetection))
        applySwitchTwice(value, [s](bool b) { s->setEdgeDetection(b); });
    else if (is(element, MedianFilter))
        applySwitchTwice(value, [s](bool b) { s->setMedianFilter(b); });
    else if (is(element, GaussFilter1))
        applySwitchTwice(value, [s](bool b) { s->setGaussFilter1(b); });
    else if (is(element, PcFilter))
        applySwitchTwice(value, [s](bool b) { s->setPcFilter(b); });
    else if (is(element, LogLsb))
        applySwitchTwice(value, [s](bool b) { s->setLogLsb(b); });
    else if (is(element, LogDistance))
        applySwitchTwice(value, [s](bool b) { s->setLogDistance(b); });
    else if (is(element, LogAmplitude))
        applySwitchTwice(value, [s](bool b) { s->setLogAmplitude(b); });
    else if (is(element, LogFilteredDistance))
        applySwitchTwice(value, [s](bool b) { s->setLogFilteredDistance(b); });
    else if (is(element, LogCsv))
        applySwitchTwice(value, [s](bool b) { s->setLogCsv(b); });
    else if (is(element, LogPng))
        applySwitchTwice(value, [s](bool b) { s->setLogPng(b); });
    else if (is(element, Saturation)) {
        // Chips of IC version 2 and older cannot switch the saturation flag.
        if (!(hasLargeSensorRoi() && s->icVersion() <= 2))
            applySwitchTwice(value, [s](bool b) { s->dataValidation()->setSaturation(b); });
    } else if (is(element, AdcValidation))
        applySwitchTwice(value, [s](bool b) { s->dataValidation()->setAdcOverflow(b); });
    else if (is(element, Emulation310)) {
        // Goes through announceEmulationLoaded rather than a plain setter, and only on the
        // large-sensor chips.
        if (hasLargeSensorRoi())
            applySwitchTwice(value, [s](bool b) { s->roi()->announceEmulationLoaded(b); });
    } else if (is(element, VerticalBinning))
        applySwitchTwice(value, [s](bool b) { s->binningAndReduction()->setVerticalBinning(b); });
    else if (is(element, HorizontalBinning))
        applySwitchTwice(value, [s](bool b) { s->binningAndReduction()->setHorizontalBinning(b); });
    else if (is(element, HorizontalFlip))
        applySwitchTwice(value, [s](bool b) { s->transformation()->setHorizontalFlip(b); });
    else if (is(element, VerticalFlip))
        applySwitchTwice(value, [s](bool b) { s->transformation()->setVerticalFlip(b); });
    else if (is(element, DrnuCorrection)) {
        // Without DRNU data, the file's DRNU and temperature switches are ignored.
        if (s->drnuAvailable())
            applySwitchTwice(value, [cal](bool b) { cal->setDrnuCorrection(b); });
    } else if (is(element, TemperatureCorrection)) {
        if (s->drnuAvailable())
            applySwitchTwice(value, [cal](bool b) { cal->setTemperatureCorrection(b); });
    } else if (is(element, GrayscaleOffset)) {
        // The grayscale switches are taken only when grayscale correction data is present, which
        // matches the announcements at the end of loadConfig.
        if (cal->grayscaleCorrectionAvailable())
            applySwitchTwice(value, [cal](bool b) { cal->setGrayscaleOffset(b); });
    } else if (is(element, GrayscaleGain)) {
        if (cal->grayscaleCorrectionAvailable())
            applySwitchTwice(value, [cal](bool b) { cal->setGrayscaleGain(b); });
    } else if (is(element, EnabledCalibration))
        applySwitchTwice(value, [s](bool b) { s->setEnabledCalibration(b); });
}

// Traces the loaded value and then announces it twice, like the other switches.
void SettingsManager::loadPixelInterpolation(bool state)
{
    ZTRACE() << "SettingsManager::loadPixelInterpolation" << boolText(state);
    SettingsCalibration* cal = settings->calibration();
    applySwitchTwice(state, [cal](bool b) { cal->setPixelInterpolation(b); });
}

// Stores the text only; nothing is announced for the path or file name.
void SettingsManager::applyText(const SettingsXml::Element& element, const QString& text)
{
    if (is(element, SettingsXml::LogPath)) {
        settings->setLogPath(text);
    } else if (is(element, SettingsXml::LogFilename)) {
        settings->setLogFilename(text);
    }
}

// Turns one parsed number into the value its element needs and announces it. Most values are
// rounded, bounded to the element's own range, with a trace when the range changes them, and
// announced twice.
void SettingsManager::applyNumber(const SettingsXml::Element& element, double number, LoadState& state)
{
    using namespace SettingsXml;
    namespace B = ConfigBounds;
    Settings* s = settings;
    Settings3D* s3d = s->settings3D();
    SettingsDistanceCalculation* dc = s->distanceCalculation();
    SettingsIntegrationTime* it = s->integrationTime();
    SettingsFLIM* flim = s->flim();
    SettingsROI* roi = s->roi();

    // The two Kalman factors stay fractional. They are only bounded to plus or minus the general
    // limit, and never rounded.
    if (is(element, KalmanK) || is(element, KalmanQ)) {
        const double limit = B::number.max;
        const double value = qBound(-limit, number, limit);
        if (value != number)
            ZTRACE().nospace() << "configuration value out of range: " << element.name << " " << number
                               << ", using " << value;
        if (is(element, KalmanK)) {
            applyTwice(value, [s](double v) { s->setKalmanK(v); });
            // Only the K factor asks the view controls to refresh after it is set.
            s->announceUpdateViewControls();
        } else {
            applyTwice(value, [s](double v) { s->setKalmanQ(v); });
        }
        return;
    }

    // Rounding and clipping in double before the cast keep the conversion to int defined for any
    // finite number. For example, 2.6 becomes 3.
    const double clipped = qBound(double(B::number.min), std::round(number), double(B::number.max));
    const int n = bounded(element, int(clipped), B::number);
    // Narrows n to an element's own range and traces when the value changes.
    auto inRange = [&element, n](B::Range range) { return bounded(element, n, range); };

    if (is(element, ModulationFrequencyIndex)) {
        SettingsModulation* modulation = s->modulation();
        int index = n;
        // An index outside the selector's list is replaced by 0, not clamped. For example, with 4
        // frequencies, 7 becomes 0.
        if (n < 0 || n >= modulation->frequencyCount()) {
            ZTRACE() << "couldn't set default modulation idx";
            index = 0;
        }
        // The selector sends a frequency only when its index changes: the first announcement
        // must differ from the file's index, whatever the selector showed before (the hub
        // starts at index 1), or the camera keeps the frequency it runs.
        modulation->setFrequencyIndex(index == 1 ? 0 : 1);
        modulation->setFrequencyIndex(index);
    } else if (is(element, Modulation)) {
        // No mode first: announcing the other mode would make the camera switch to it and
        // the panel offer it. The selector shows no item for -1 and sends nothing.
        dc->setModulationIndex(-1);
        dc->setModulationIndex(inRange({0, B::number.max}));
    } else if (is(element, ViewMode)) {
        // The HDR switch as loaded so far decides which range of view modes applies.
        const B::Range range = dc->hdr() ? B::viewModeWithHdr : B::viewMode;
        int mode = inRange(range);
        // An out-of-range mode falls back to mode 1, not to the nearer end. For a range of 0 to 5,
        // the value 9 bounds to 5, which differs from 9, so mode 1 is used.
        if (mode != n)
            mode = 1; // the distance view, the hub's own default
        applyTwiceInRange(mode, range, [s](int v) { s->setModeIndex(v); });
    } else if (is(element, RangeMax)) {
        // The distance, amplitude, offset, Kalman and some filter values are bounded only by the
        // general limit, not by a range of their own.
        applyTwice(n, [s3d](int v) { s3d->setDistanceMax(v); });
    } else if (is(element, RangeMin)) {
        applyTwice(n, [s3d](int v) { s3d->setDistanceMin(v); });
    } else if (is(element, AmplitudeMin)) {
        applyTwice(n, [s3d](int v) { s3d->setMinAmplitude(v); });
    } else if (is(element, Hysteresis)) {
        applyTwice(n, [s3d](int v) { s3d->setHysteresis(v); });
    } else if (is(element, ManualOffset)) {
        applyTwice(n, [s3d](int v) { s3d->setManualOffset(v); });
    } else if (is(element, IntegrationGrayscale)) {
        applyTwiceInRange(inRange(B::integrationTime2D), B::integrationTime2D,
                          [it](int v) { it->setIntegrationTime2D(v); });
    } else if (is(element, IntegrationTof)) {
        // The HDR exposure starts from the TOF exposure.
        const int t = inRange(B::integrationTime3D);
        // The HDR time is announced before the TOF time and starts from the same value. A later
        // IntegrationTofHdr element can then replace it.
        applyTwiceInRange(t, B::integrationTime3D, [it](int v) { it->setIntegrationTime3DHDR(v); });
        applyTwiceInRange(t, B::integrationTime3D, [it](int v) { it->setIntegrationTime3D(v); });
    } else if (is(element, IntegrationTofHdr)) {
        applyTwiceInRange(inRange(B::integrationTime3D), B::integrationTime3D,
                          [it](int v) { it->setIntegrationTime3DHDR(v); });
        // The TOF time is announced again after the HDR time, so both reach the camera in this order.
        applyTwiceInRange(it->integrationTime3D(), B::integrationTime3D,
                          [it](int v) { it->setIntegrationTime3D(v); });
    } else if (is(element, Kalman)) {
        applyTwice(n, [s](int v) { s->setKalman(v); });
    } else if (is(element, KalmanThreshold1)) {
        applyTwice(n, [s](int v) { s->setKalmanThreshold1(v); });
    } else if (is(element, KalmanThreshold2)) {
        applyTwice(n, [s](int v) { s->setKalmanThreshold2(v); });
    } else if (is(element, GaussFilterIterations)) {
        applyTwiceInRange(inRange(B::filterIterations), B::filterIterations,
                          [s](int v) { s->setGaussFilterIterations(v); });
    } else if (is(element, EdgeDetectionThresholds)) {
        applyTwice(n, [s](int v) { s->setEdgeDetectionThreshold(v, false); });
    } else if (is(element, MedianFilterIterations)) {
        applyTwiceInRange(inRange(B::filterIterations), B::filterIterations,
                          [s](int v) { s->setMedianFilterIterations(v); });
    } else if (is(element, MedianFilterSize)) {
        // The median window is odd and at least 3 wide, as the view panel keeps it.
        int size = inRange(B::medianSize);
        // An even size moves up by one, or down by one when that would pass the maximum. For
        // example, 4 becomes 5. The size is set once, not announced twice.
        if (size % 2 == 0) {
            size = size + 1 > B::medianSize.max ? size - 1 : size + 1;
            ZTRACE().nospace() << "configuration median size made odd: " << size;
        }
        s->setMedianFilterSize(size);
    } else if (is(element, GaussFilterIterations1)) {
        applyTwiceInRange(inRange(B::filterIterations), B::filterIterations,
                          [s](int v) { s->setGaussFilterIterations1(v); });
    } else if (is(element, PcFilterIterations)) {
        applyTwice(n, [s](int v) { s->setPcFilterIterations(v, false); });
    } else if (is(element, LogNumberOfPictures)) {
        applyTwice(n, [s](int v) { s->setLogNumberOfPictures(v); });
    } else if (is(element, FlashDelay)) {
        applyTwiceInRange(inRange(B::flimSteps), B::flimSteps, [flim](int v) { flim->setFlashDelay(v); });
    } else if (is(element, FlashWidth)) {
        applyTwiceInRange(inRange(B::flimSteps), B::flimSteps, [flim](int v) { flim->setFlashWidth(v); });
    } else if (is(element, MgaDelay)) {
        applyTwiceInRange(inRange(B::flimSteps), B::flimSteps, [flim](int v) { flim->setMgaDelay(v); });
    } else if (is(element, MgaWidth)) {
        applyTwiceInRange(inRange(B::flimSteps), B::flimSteps, [flim](int v) { flim->setMgaWidth(v); });
    } else if (is(element, MgbDelay)) {
        applyTwiceInRange(inRange(B::flimSteps), B::flimSteps, [flim](int v) { flim->setMgbDelay(v); });
    } else if (is(element, MgbWidth)) {
        applyTwiceInRange(inRange(B::flimSteps), B::flimSteps, [flim](int v) { flim->setMgbWidth(v); });
    } else if (is(element, RepetitionTime)) {
        applyTwiceInRange(inRange(B::flimSteps), B::flimSteps, [flim](int v) { flim->setRepetitionTime(v); });
    } else if (is(element, Repetitions)) {
        applyTwiceInRange(inRange(B::flimRepetitions), B::flimRepetitions,
                          [flim](int v) { flim->setRepetitions(v); });
    } else if (is(element, X1) || is(element, X2) || is(element, Y1) || is(element, Y2)) {
        // Recording that an ROI element was seen makes finishRoi check and announce the final ROI.
        state.roiSeen = true;
        // Any X1 element first puts X1 at 0, before the check for a large sensor.
        if (is(element, X1))
            roi->setX1(0);
        // Only the large arrays take a file's ROI; the small sensors always read the same
        // fixed window of the array.
        const bool large = hasLargeSensorRoi();
        SettingsPixelScope* scope = s->pixelScope();
        if (is(element, X1)) {
            // The horizontal corners also go to the pixel scope. finishRoi overwrites them again
            // with the bounded values.
            const int x = large ? n : 4;
            applyTwice(x, [roi](int v) { roi->setX1(v); });
            scope->setX1(x);
        } else if (is(element, X2)) {
            const int x = large ? n : 163;
            applyTwice(x, [roi](int v) { roi->setX2(v); });
            scope->setX2(x);
        } else if (is(element, Y1)) {
            applyTwice(large ? n : 6, [roi](int v) { roi->setY1(v); });
        } else {
            applyTwice(large ? n : 65, [roi](int v) { roi->setY2(v); });
        }
    } else if (is(element, RowReduction)) {
        applyTwiceInRange(inRange(B::rowReduction), B::rowReduction,
                          [s](int v) { s->binningAndReduction()->setRowReductionIndex(v); });
    } else if (is(element, Lfsr)) {
        applyTwiceInRange(inRange(B::lfsr), B::lfsr, [dc](int v) { dc->setLfsrIndex(v); });
    } else if (is(element, Polynomial)) {
        applyTwiceInRange(inRange(B::polynomial), B::polynomial, [dc](int v) { dc->setPolynomialIndex(v); });
    } else if (is(element, FovLens)) {
        applyTwiceInRange(inRange(B::fov), B::fov, [s](int v) { s->calibration()->setFov(v); });
    } else if (is(element, MovingAverageImageNumber)) {
        applyTwiceInRange(inRange(B::movingAverage), B::movingAverage,
                          [s](int v) { s->setMovingAverageImageNumber(v); });
    } else if (is(element, WindPosX)) {
        // Window geometry is bounded and stored without announcement. loadConfig announces the
        // demonstration window size once, after the whole file.
        s->setWindPosX(inRange(B::windowPosition));
    } else if (is(element, WindPosY)) {
        s->setWindPosY(inRange(B::windowPosition));
    } else if (is(element, WindWidth)) {
        s->setWindWidth(inRange(B::windowSize));
    } else if (is(element, WindHeight)) {
        s->setWindHeight(inRange(B::windowSize));
    } else if (is(element, WindDemoPosX)) {
        s->setWindDemoPosX(inRange(B::windowPosition));
    } else if (is(element, WindDemoPosY)) {
        s->setWindDemoPosY(inRange(B::windowPosition));
    } else if (is(element, WindDemoWidth)) {
        s->setWindDemoWidth(inRange(B::windowSize));
    } else if (is(element, WindDemoHeight)) {
        s->setWindDemoHeight(inRange(B::windowSize));
    }
}

// Runs once after the element loop. It clamps each corner onto the sensor, puts the corners in
// order, traces any change, and then announces the whole ROI in a single call.
void SettingsManager::finishRoi(LoadState& state)
{
    if (!state.roiSeen)
        return;
    SettingsROI* roi = settings->roi();
    // The decoders index the pixel field with the ROI: keep it on the sensor, corners in order.
    int x1 = qBound(0, roi->x1(), roi->sensorWidth() - 1);
    int x2 = qBound(0, roi->x2(), roi->sensorWidth() - 1);
    int y1 = qBound(0, roi->y1(), roi->sensorHeight() - 1);
    int y2 = qBound(0, roi->y2(), roi->sensorHeight() - 1);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x1 != roi->x1() || x2 != roi->x2() || y1 != roi->y1() || y2 != roi->y2()) {
        ZTRACE().nospace() << "configuration ROI outside the sensor: " << roi->x1() << " " << roi->x2() << " "
                           << roi->y1() << " " << roi->y2() << ", using " << x1 << " " << x2 << " " << y1
                           << " " << y2;
    }
    // The pixel scope gets the same horizontal corners as the ROI.
    settings->pixelScope()->setX1(x1);
    settings->pixelScope()->setX2(x2);
    roi->setRoiAndFields(x1, x2, y1, y2);
}

// Applies the DRNU and default-file rules for chips that are not FLIM chips. A file that is not
// the default, on a chip without DRNU data, changes nothing here.
void SettingsManager::applyPostLoadRules(bool defaultFile)
{
    Settings* s = settings;
    SettingsDistanceCalculation* dc = s->distanceCalculation();
    SettingsDataValidation* validation = s->dataValidation();
    if (s->drnuAvailable()) {
        if (defaultFile) {
            // The mode is read before the announcements and set back after them, so the view mode
            // the file chose is the one that remains.
            const int mode = s->modeIndex();
            s->integrationTime()->announceLock2DTime(true);
            s->announceCheckDRNU(true);
            s->announceCheckTemperature(true);
            // HDR is announced on and then off, so it ends off. ADC overflow is announced off and
            // then on, so it ends on. In both cases listeners see a change.
            dc->setHdr(true);
            dc->setHdr(false);
            validation->setAdcOverflow(false);
            validation->setAdcOverflow(true);
            s->setModeIndex(mode);
        } else {
            // A file other than the default unlocks both corrections and ticks their boxes as the
            // loaded switches say.
            s->integrationTime()->announceLock2DTime(false);
            s->announceLockDRNUCorrection(false);
            s->announceCheckDRNU(s->calibration()->drnuCorrection());
            s->announceLockTemperatureCorrection(false);
            s->announceCheckTemperature(s->calibration()->temperatureCorrection());
        }
    } else if (defaultFile) {
        const int mode = s->modeIndex();
        dc->setHdr(true);
        dc->setHdr(false);
        validation->setAdcOverflow(false);
        validation->setAdcOverflow(true);
        // Without DRNU data, a default file locks the corrections: lockCorrections unticks the
        // boxes and keeps their earlier state for a later unlock.
        s->lockCorrections(true);
        s->setModeIndex(mode);
    }
}

// Decides from the current frequency's calibration type and the ABS switch whether the corrections
// must be locked. It only ever locks; it never unlocks.
void SettingsManager::applyCorrectionLock()
{
    // A type of 0 or below counts as uncalibrated and locks in every case.
    const int type = settings->modulation()->calibrationTypeOf(settings->modulation()->frequencyIndex());
    const bool abs = settings->abs()->abs();
    ZTRACE().nospace() << "calibration mode: " << type;
    ZTRACE().nospace() << "get ABS status: " << boolText(abs);
    // A frequency calibrated with background suppression (type 21) is corrected only with
    // ABS off; every other calibrated frequency only with ABS on.
    if ((type == 21 && abs) || (type != 21 && !abs) || type <= 0)
        settings->lockCorrections(true);
}
