/*
 * Rebuilds the settings a raw recording was made with and writes them into a client configuration.
 * read() takes the index's first line as a frame name, opens that name plus ".txt" in the index's
 * folder and hands the bytes to parse(). parse() fills a RecordingSettings through the kRecorded
 * table, which links each key, XML element and member pointer. applyTo() uses the same table while
 * streaming a configuration through QXmlStreamReader and QXmlStreamWriter. It replaces recorded
 * values, and at the root's end it adds any recorded element the file lacked.
 */
#include "app/RecordingSettings.h"

#include "settings/SettingsXml.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <iterator>
#include <map>

namespace {
// A key file is a few hundred bytes; an index line names one frame.
constexpr qint64 kMaxKeyFileSize = 64 * 1024;
// The first index line is read only up to this length, so an overlong line cannot fill memory.
constexpr qint64 kMaxIndexLine = 4096;

bool isPlainName(const QString& name)
{
    // Refuses an empty name, "." and "..", and any name with a slash or backslash, so the key file
    // is looked up inside the index's own folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

namespace X = SettingsXml;
using Self = RecordingSettings;

// Each recorded setting: its key in the key file, its element in a configuration, and the number
// or switch ("1" is on) that holds it. An optional number stays -1 when the key file lacks it and
// then leaves the configuration's own value.
struct Recorded
{
    const char* key;
    const X::Element& element;
    // Each row sets exactly one of number and flag; parse() and applyTo() choose their branch by
    // which one is non-null.
    int Self::*number;
    bool Self::*flag;
    // Applies only to numbers: applyTo() skips an optional number that is still -1.
    bool optional;
};
const Recorded kRecorded[] = {
    {"top_left_X", X::X1, &Self::x1, nullptr, false},
    {"bottom_right_X", X::X2, &Self::x2, nullptr, false},
    {"top_left_Y", X::Y1, &Self::y1, nullptr, false},
    {"bottom_right_Y", X::Y2, &Self::y2, nullptr, false},
    {"row_reduction", X::RowReduction, &Self::rowReduction, nullptr, false},
    {"Integration_time_grayscale_us", X::IntegrationGrayscale, &Self::integrationTime2D, nullptr, true},
    {"Integration_time_tof_us", X::IntegrationTof, &Self::integrationTime3D, nullptr, true},
    {"integration_time_tof_hdr_us", X::IntegrationTofHdr, &Self::integrationTime3DHDR, nullptr, true},
    {"binning_horizontal", X::HorizontalBinning, nullptr, &Self::horizontalBinning, false},
    {"binning_vertical", X::VerticalBinning, nullptr, &Self::verticalBinning, false},
    {"pi_delay", X::PiDelay, nullptr, &Self::piDelay, false},
    {"dual_MGX", X::DualMgx, nullptr, &Self::dualMgx, false},
    {"horizontal_flip", X::HorizontalFlip, nullptr, &Self::horizontalFlip, false},
    {"vertical_flip", X::VerticalFlip, nullptr, &Self::verticalFlip, false},
    {"saturation", X::Saturation, nullptr, &Self::saturation, false},
    {"ADC_overflow", X::AdcValidation, nullptr, &Self::adcOverflow, false},
};
} // namespace

bool RecordingSettings::read(const QString& indexFile, RecordingSettings* settings, QString* error)
{
    QFile index(indexFile);
    if (!index.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the recording %1: %2").arg(indexFile, index.errorString());
        return false;
    }
    // The trimmed first line names the first frame, e.g. "frame_0001" leads to frame_0001.txt
    // beside the index.
    const QString first = QString::fromLocal8Bit(index.readLine(kMaxIndexLine)).trimmed();
    if (!isPlainName(first)) {
        *error = QStringLiteral("The recording %1 does not name its first frame.").arg(indexFile);
        return false;
    }
    QFile keys(QFileInfo(indexFile).dir().filePath(first + QStringLiteral(".txt")));
    // A key file above 64 KiB is refused before readAll, so no larger file is loaded.
    if (!keys.open(QIODevice::ReadOnly) || keys.size() > kMaxKeyFileSize) {
        *error = QStringLiteral("Cannot read the key file %1.").arg(keys.fileName());
        return false;
    }
    return parse(keys.readAll(), settings, error);
}

bool RecordingSettings::parse(const QByteArray& keys, RecordingSettings* settings, QString* error)
{
    // Filled into a local copy so that *settings stays untouched when parsing fails.
    RecordingSettings read;
    int region = 0;
    for (const QByteArray& raw : keys.split('\n')) {
        const QByteArray line = raw.trimmed();
        const int equals = line.indexOf('=');
        // Comment lines, lines without '=' and lines that start with '=' are skipped. Unknown keys
        // are ignored, and a repeated key keeps its last value.
        if (line.startsWith('#') || equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1).trimmed();
        bool ok = true;
        const auto setting = std::find_if(std::begin(kRecorded), std::end(kRecorded),
                                          [&](const Recorded& r) { return key == r.key; });
        if (setting != std::end(kRecorded) && setting->number) {
            read.*setting->number = value.toInt(&ok);
            // Counts region keys; the check below needs at least four.
            region += key.startsWith("top_left") || key.startsWith("bottom_right");
        } else if (setting != std::end(kRecorded)) {
            // Only a value of exactly "1" turns a switch on; "true" or "01" turn it off.
            read.*setting->flag = value == "1";
        } else if (key == "Frequency_Hz") {
            // Kept outside the table because the configuration holds an index into the frequency
            // list, which applyTo() derives.
            read.frequencyHz = value.toLongLong(&ok);
        }
        if (!ok) {
            *error = QStringLiteral("The key file's %1 is not a number.").arg(QString::fromLatin1(key));
            return false;
        }
    }
    // Also bounds rowReduction to 0 to 3. For example, x1 0, x2 319, y1 0, y2 239 passes, while x2
    // below x1 fails.
    if (region < 4 || read.x1 < 0 || read.y1 < 0 || read.x2 < read.x1 || read.y2 < read.y1 ||
        read.rowReduction < 0 || read.rowReduction > 3) {
        *error = QStringLiteral("The key file holds no valid region of interest.");
        return false;
    }
    *settings = read;
    return true;
}

QByteArray RecordingSettings::applyTo(const QByteArray& configuration,
                                      const QVector<int>& frequenciesHz) const
{
    // Element name -> its inner element and the text the recording asks for.
    std::map<QString, std::pair<X::Inner, QString>> values;
    auto put = [&](const X::Element& e, const QString& text) {
        // Keyed by element name; a later put for the same element replaces the earlier one.
        values[QLatin1String(e.name)] = {e.inner, text};
    };
    for (const Recorded& r : kRecorded) {
        // Switches are always written, as On or Off; required numbers are always written, optional
        // ones only when recorded.
        if (r.flag)
            put(r.element, QLatin1String(this->*r.flag ? X::On : X::Off));
        else if (!r.optional || this->*r.number >= 0)
            put(r.element, QString::number(this->*r.number));
    }
    // With frequenciesHz {20000000, 10000000} and a recorded 10000000, index 1 is written; no
    // match, or an unrecorded 0, leaves the configuration's own index.
    const int frequencyIndex = frequenciesHz.indexOf(int(frequencyHz));
    if (frequencyHz > 0 && frequencyIndex >= 0)
        put(X::ModulationFrequencyIndex, QString::number(frequencyIndex));

    // Copies the file element by element, replacing the inner text of the recorded ones.
    QByteArray out;
    QXmlStreamReader reader(configuration);
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    // Only elements and text are copied, so the file's comments and other tokens are dropped, and
    // the writer emits its own XML declaration.
    writer.writeStartDocument();
    // element holds the name of the root's current child (depth 2); text at depth 3 lies in that
    // child's inner element.
    QString element;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 2)
                element = reader.name().toString();
            writer.writeStartElement(reader.name().toString());
            writer.writeAttributes(reader.attributes());
        } else if (reader.isEndElement()) {
            if (depth == 1) {
                // Recorded values the configuration did not hold.
                for (const auto& [name, value] : values) {
                    // At the root's end tag, each value not yet erased is appended as a new
                    // element with its State, Index or Value inner element, in name order because
                    // std::map is sorted.
                    const char* inner = value.first == X::Inner::State   ? X::State
                                        : value.first == X::Inner::Index ? X::Index
                                                                         : X::Value;
                    writer.writeStartElement(name);
                    writer.writeTextElement(QLatin1String(inner), value.second);
                    writer.writeEndElement();
                }
                values.clear();
            }
            if (depth == 2)
                values.erase(element);
            writer.writeEndElement();
            --depth;
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // Whitespace-only text is dropped, and auto-formatting re-indents instead; other text
            // at depth 3 is replaced when its element is recorded.
            const auto value = depth == 3 ? values.find(element) : values.end();
            writer.writeCharacters(value != values.end() ? value->second.second : reader.text().toString());
        }
    }
    writer.writeEndDocument();
    return out;
}
