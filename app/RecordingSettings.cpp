#include "app/RecordingSettings.h"

#include "settings/SettingsXml.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>

namespace {
// A key file is a few hundred bytes; an index line names one frame.
constexpr qint64 kMaxKeyFileSize = 64 * 1024;
constexpr qint64 kMaxIndexLine = 4096;

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}
} // namespace

bool RecordingSettings::read(const QString& indexFile, RecordingSettings* settings, QString* error)
{
    QFile index(indexFile);
    if (!index.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the recording %1: %2").arg(indexFile, index.errorString());
        return false;
    }
    const QString first = QString::fromLocal8Bit(index.readLine(kMaxIndexLine)).trimmed();
    if (!isPlainName(first)) {
        *error = QStringLiteral("The recording %1 does not name its first frame.").arg(indexFile);
        return false;
    }
    QFile keys(QFileInfo(indexFile).dir().filePath(first + QStringLiteral(".txt")));
    if (!keys.open(QIODevice::ReadOnly) || keys.size() > kMaxKeyFileSize) {
        *error = QStringLiteral("Cannot read the key file %1.").arg(keys.fileName());
        return false;
    }
    return parse(keys.readAll(), settings, error);
}

bool RecordingSettings::parse(const QByteArray& keys, RecordingSettings* settings, QString* error)
{
    RecordingSettings read;
    const std::map<QByteArray, int*> numbers = {{"top_left_X", &read.x1},
                                                {"bottom_right_X", &read.x2},
                                                {"top_left_Y", &read.y1},
                                                {"bottom_right_Y", &read.y2},
                                                {"row_reduction", &read.rowReduction},
                                                {"Integration_time_grayscale_us", &read.integrationTime2D},
                                                {"Integration_time_tof_us", &read.integrationTime3D},
                                                {"integration_time_tof_hdr_us", &read.integrationTime3DHDR}};
    const std::map<QByteArray, bool*> switches = {{"binning_horizontal", &read.horizontalBinning},
                                                  {"binning_vertical", &read.verticalBinning},
                                                  {"pi_delay", &read.piDelay},
                                                  {"dual_MGX", &read.dualMgx},
                                                  {"horizontal_flip", &read.horizontalFlip},
                                                  {"vertical_flip", &read.verticalFlip},
                                                  {"saturation", &read.saturation},
                                                  {"ADC_overflow", &read.adcOverflow}};
    int region = 0;
    for (const QByteArray& raw : keys.split('\n')) {
        const QByteArray line = raw.trimmed();
        const int equals = line.indexOf('=');
        if (line.startsWith('#') || equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1).trimmed();
        bool ok = true;
        if (const auto number = numbers.find(key); number != numbers.end()) {
            *number->second = value.toInt(&ok);
            region += key.startsWith("top_left") || key.startsWith("bottom_right");
        } else if (const auto flag = switches.find(key); flag != switches.end()) {
            *flag->second = value == "1";
        } else if (key == "Frequency_Hz") {
            read.frequencyHz = value.toLongLong(&ok);
        }
        if (!ok) {
            *error = QStringLiteral("The key file's %1 is not a number.").arg(QString::fromLatin1(key));
            return false;
        }
    }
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
    namespace X = SettingsXml;
    // Element name -> its inner element and the text the recording asks for.
    std::map<QString, std::pair<X::Inner, QString>> values;
    auto number = [&](const X::Element& e, qint64 v) {
        values[QLatin1String(e.name)] = {e.inner, QString::number(v)};
    };
    auto state = [&](const X::Element& e, bool on) {
        values[QLatin1String(e.name)] = {e.inner, QLatin1String(on ? X::On : X::Off)};
    };
    number(X::X1, x1);
    number(X::X2, x2);
    number(X::Y1, y1);
    number(X::Y2, y2);
    state(X::HorizontalBinning, horizontalBinning);
    state(X::VerticalBinning, verticalBinning);
    number(X::RowReduction, rowReduction);
    const int frequencyIndex = frequenciesHz.indexOf(int(frequencyHz));
    if (frequencyHz > 0 && frequencyIndex >= 0)
        number(X::ModulationFrequencyIndex, frequencyIndex);
    if (integrationTime2D >= 0)
        number(X::IntegrationGrayscale, integrationTime2D);
    if (integrationTime3D >= 0)
        number(X::IntegrationTof, integrationTime3D);
    if (integrationTime3DHDR >= 0)
        number(X::IntegrationTofHdr, integrationTime3DHDR);
    state(X::PiDelay, piDelay);
    state(X::DualMgx, dualMgx);
    state(X::HorizontalFlip, horizontalFlip);
    state(X::VerticalFlip, verticalFlip);
    state(X::Saturation, saturation);
    state(X::AdcValidation, adcOverflow);

    // Copies the file element by element, replacing the inner text of the recorded ones.
    QByteArray out;
    QXmlStreamReader reader(configuration);
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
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
            const auto value = depth == 3 ? values.find(element) : values.end();
            writer.writeCharacters(value != values.end() ? value->second.second : reader.text().toString());
        }
    }
    writer.writeEndDocument();
    return out;
}
