/*
 * Opens a recording made of an index file, which names one record per line, and reads each
 * record's key file (.txt) and big-endian 16-bit sample file (.bin) from the index's folder. open
 * scans the index once and keeps only the byte offset of each line. It derives per-frame intervals
 * from the second encoded in each name and reads frame 0 to fix the geometry. recordName later
 * seeks the still-open index to fetch a name. load fills the shared raw and blocks buffers and
 * remembers which index they hold, so open must succeed before either call.
 */
#include "sim/ReplayRecording.h"

#include <QDate>
#include <QFileInfo>

#include <utility>

namespace {
// open rejects longer index lines, and recordName's read limit is derived from this.
constexpr int kMaxNameLength = 1024;

// A record name stays a file name inside the recording's folder.
bool isPlainName(const QByteArray& name)
{
    // Rejects empty names, the two dot names, either slash and NUL bytes, since readFrame joins
    // the name directly onto the folder path.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
           !name.contains('\0');
}

// The second a record name "..._yyyyMMdd-hhmmss-kkk" was recorded in, or -1.
qint64 recordedSecond(const QByteArray& name)
{
    // The last 19 characters must be eight date digits at n-19, a dash at n-11, six time digits at
    // n-10 and a dash at n-4 before three trailing digits, which are not parsed.
    const int n = name.size();
    if (n < 19 || name.at(n - 4) != '-' || name.at(n - 11) != '-')
        return -1;
    const QByteArray date = name.mid(n - 19, 8);
    const QByteArray time = name.mid(n - 10, 6);
    bool dateOk = false;
    bool timeOk = false;
    const int ymd = date.toInt(&dateOk);
    const int hms = time.toInt(&timeOk);
    if (!dateOk || !timeOk)
        return -1;
    const QDate day(ymd / 10000, ymd / 100 % 100, ymd % 100);
    if (!day.isValid())
        return -1;
    // The result is a count of seconds since Julian day zero, and open only compares it for
    // equality. For example, hms 102030 adds 10 * 3600 + 20 * 60 + 30 = 37230.
    return day.toJulianDay() * 86400 + hms / 10000 * 3600 + hms / 100 % 100 * 60 + hms % 100;
}

bool flag(const QByteArray& value)
{
    // Only "1" after trimming turns a switch on; any other text, including "true", leaves it off.
    return value.trimmed() == "1";
}
} // namespace

bool RecordedSettings::sameGeometry(const RecordedSettings& o) const
{
    // Integration times, frequency, flips and the saturation and ADC flags may differ from frame
    // to frame; only these fields must match.
    return columns == o.columns && rows == o.rows && x1 == o.x1 && x2 == o.x2 && y1 == o.y1 && y2 == o.y2 &&
           horizontalBinning == o.horizontalBinning && verticalBinning == o.verticalBinning &&
           rowReductionIndex == o.rowReductionIndex && piDelay == o.piDelay && dualMGX == o.dualMGX;
}

bool RecordedSettings::parse(const QByteArray& text, RecordedSettings* s, QString* error)
{
    *s = RecordedSettings();
    // The size and the region must be there; everything else keeps its default when missing.
    const std::pair<const char*, int*> geometry[] = {{"columns", &s->columns}, {"rows", &s->rows},
                                                     {"top_left_X", &s->x1},   {"bottom_right_X", &s->x2},
                                                     {"top_left_Y", &s->y1},   {"bottom_right_Y", &s->y2}};
    const std::pair<const char*, int*> numbers[] = {{"Integration_time_grayscale_us", &s->integrationTime2D},
                                                    {"Integration_time_tof_us", &s->integrationTime3D},
                                                    {"integration_time_tof_hdr_us", &s->integrationTime3DHDR},
                                                    {"row_reduction", &s->rowReductionIndex}};
    const std::pair<const char*, bool*> switches[] = {{"pi_delay", &s->piDelay},
                                                      {"dual_MGX", &s->dualMGX},
                                                      {"horizontal_flip", &s->horizontalFlip},
                                                      {"vertical_flip", &s->verticalFlip},
                                                      {"binning_vertical", &s->verticalBinning},
                                                      {"binning_horizontal", &s->horizontalBinning},
                                                      {"saturation", &s->saturation},
                                                      {"ADC_overflow", &s->adcOverflow}};
    // Counts the geometry keys met; fewer than six fails the parse.
    int found = 0;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const int equals = line.indexOf('=');
        // An index of -1 (no '=') and of 0 (empty key) both skip the line.
        if (line.startsWith('#') || equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        // ok starts true, so unknown keys and switches never fail. Only a recognised numeric key
        // whose value does not convert stops the parse.
        bool ok = true;
        for (const auto& entry : geometry) {
            if (key == entry.first) {
                *entry.second = value.toInt(&ok);
                ++found;
            }
        }
        for (const auto& entry : numbers) {
            if (key == entry.first)
                *entry.second = value.toInt(&ok);
        }
        for (const auto& entry : switches) {
            if (key == entry.first)
                *entry.second = flag(value);
        }
        if (key == "Frequency_Hz")
            s->frequencyHz = value.toLongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("the value of %1 is not a number").arg(QString::fromLatin1(key));
            return false;
        }
    }
    if (found < 6) {
        *error = QStringLiteral("the key file lacks the size or the region of interest");
        return false;
    }
    // The region must match the size exactly, for example columns 320 with x1 0 and x2 319, and
    // the row-reduction index must lie between 0 and 3.
    if (s->columns < 1 || s->rows < 1 || s->x1 < 0 || s->y1 < 0 || s->x2 - s->x1 + 1 != s->columns ||
        s->y2 - s->y1 + 1 != s->rows || s->rowReductionIndex < 0 || s->rowReductionIndex > 3) {
        *error = QStringLiteral("the key file's size %1 x %2 contradicts its region %3,%4 to %5,%6")
                     .arg(s->columns)
                     .arg(s->rows)
                     .arg(s->x1)
                     .arg(s->y1)
                     .arg(s->x2)
                     .arg(s->y2);
        return false;
    }
    return true;
}

bool ReplayRecording::open(const QString& indexPath, QString* error)
{
    // The index stays open after open returns, because recordName seeks in it for every name.
    index.setFileName(indexPath);
    if (!index.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the index file %1: %2").arg(indexPath, index.errorString());
        return false;
    }
    directory = QFileInfo(indexPath).absolutePath();
    // One pass over the index in blocks: only where each line starts is kept.
    lineStart.clear();
    QVector<qint64> seconds;
    QByteArray name;
    qint64 position = 0;
    qint64 start = 0;
    int line = 0;
    // Validates the name collected so far, then records where its line started and the second it
    // encodes. line counts the lines completed, for the messages.
    auto endLine = [&]() {
        ++line;
        if (!isPlainName(name)) {
            *error =
                name.isEmpty()
                    ? QStringLiteral("line %1 of the index is empty").arg(line)
                    : QStringLiteral("line %1 of the index names a file outside the recording's folder: %2")
                          .arg(line)
                          .arg(QString::fromLocal8Bit(name.left(80)));
            return false;
        }
        lineStart.append(start);
        seconds.append(recordedSecond(name));
        name.clear();
        return true;
    };
    QByteArray chunk;
    // Reads in 64 KiB blocks. position counts bytes across blocks, so start always points just
    // past the last newline.
    while (!(chunk = index.read(1 << 16)).isEmpty()) {
        for (int i = 0; i < chunk.size(); ++i, ++position) {
            const char c = chunk.at(i);
            if (c == '\n') {
                if (!endLine())
                    return false;
                start = position + 1;
            } else if (c != '\r') {
                // The limit is checked before appending, so the name buffer never grows past
                // kMaxNameLength bytes.
                if (name.size() >= kMaxNameLength) {
                    *error = QStringLiteral("line %1 of the index is too long").arg(line + 1);
                    return false;
                }
                name.append(c);
            }
        }
    }
    // A last line without a trailing newline still counts. Text ending on a newline adds no empty
    // entry, but an empty line in the middle fails in endLine.
    if (!name.isEmpty() && !endLine())
        return false;
    if (lineStart.isEmpty()) {
        *error = QStringLiteral("the index %1 names no frame").arg(indexPath);
        return false;
    }
    // Frames named after one second were recorded evenly spread over it.
    interval.fill(-1, seconds.size());
    // Groups runs of consecutive frames with the same second and gives each frame 1000 /
    // run-length milliseconds: three frames in one second get 333 each. Frames whose second did
    // not parse keep -1.
    for (int first = 0; first < seconds.size();) {
        int end = first + 1;
        while (end < seconds.size() && seconds.at(end) == seconds.at(first))
            ++end;
        if (seconds.at(first) >= 0) {
            for (int i = first; i < end; ++i)
                interval[i] = static_cast<qint16>(1000 / (end - first));
        }
        first = end;
    }
    // The first frame fixes the geometry every other frame must have.
    const QString firstName = recordName(0);
    // The error is prefixed with the frame's 1-based number and its name.
    if (!readFrame(firstName, &first, error)) {
        *error = QStringLiteral("frame 1 (%1): ").arg(firstName) + *error;
        return false;
    }
    // The buffers now hold frame 0, so load(0, ...) returns without reading.
    current = first;
    loaded = 0;
    return true;
}

QString ReplayRecording::recordName(int i)
{
    // An index out of range or a failed seek yields an empty name.
    if (i < 0 || i >= lineStart.size() || !index.seek(lineStart.at(i)))
        return QString();
    // The read limit leaves room past the longest accepted name for its line ending, which the
    // loop then strips.
    QByteArray line = index.readLine(kMaxNameLength + 2);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

bool ReplayRecording::load(int i, const QString& name, QString* error)
{
    // The cache is keyed on the index alone, so the name passed is not compared.
    if (i == loaded)
        return true;
    RecordedSettings settings;
    // The buffers may hold part of this frame now.
    loaded = -1;
    if (!readFrame(name, &settings, error))
        return false;
    // The buffers are already overwritten at this point, so a mismatch leaves loaded at -1.
    if (!settings.sameGeometry(first)) {
        *error = QStringLiteral("%1: its key file contradicts the first frame's geometry").arg(name);
        return false;
    }
    current = settings;
    loaded = i;
    return true;
}

bool ReplayRecording::readFrame(const QString& name, RecordedSettings* settings, QString* error)
{
    const QString stem = directory + QLatin1Char('/') + name;
    QFile keys(stem + QStringLiteral(".txt"));
    if (!keys.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the key file %1.txt").arg(name);
        return false;
    }
    // At most 64 KiB of the key file is parsed; anything beyond is ignored.
    if (!RecordedSettings::parse(keys.read(1 << 16), settings, error)) {
        *error = name + QStringLiteral(".txt: ") + *error;
        return false;
    }
    // Counts 16-bit samples in 64 bits, so the product cannot wrap before the size check against
    // the file.
    const qint64 values = qint64(kBlocks) * settings->columns * settings->rows;
    QFile samplesFile(stem + QStringLiteral(".bin"));
    if (!samplesFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the sample file %1.bin").arg(name);
        return false;
    }
    // The file must hold exactly two bytes per sample, no more and no less.
    if (samplesFile.size() != 2 * values) {
        *error = QStringLiteral("%1.bin holds %2 bytes, the key file's %3 x %4 needs %5")
                     .arg(name)
                     .arg(samplesFile.size())
                     .arg(settings->columns)
                     .arg(settings->rows)
                     .arg(2 * values);
        return false;
    }
    raw.resize(static_cast<int>(2 * values));
    if (samplesFile.read(raw.data(), raw.size()) != raw.size()) {
        *error = QStringLiteral("cannot read the sample file %1.bin").arg(name);
        return false;
    }
    blocks.resize(static_cast<int>(values));
    // Through plain pointers: the container's index operator checks for sharing on every
    // write, which keeps this loop (a third of a frame's work) from being vectorised.
    const auto* bytes = reinterpret_cast<const uchar*>(raw.constData());
    qint16* out = blocks.data();
    const int count = blocks.size();
    for (int k = 0; k < count; ++k)
        out[k] = static_cast<qint16>((bytes[2 * k] << 8) | bytes[2 * k + 1]);
    return true;
}
