#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

// The settings a raw recording keeps beside each frame (its key file), as far as they decide
// what the frame holds and how it was read.
struct RecordedSettings
{
    int columns = 0;
    int rows = 0;
    int x1 = 0;
    int x2 = 0;
    int y1 = 0;
    int y2 = 0;
    qint64 frequencyHz = 0;
    bool piDelay = false;
    bool dualMGX = false;
    int integrationTime2D = -1;
    int integrationTime3D = -1;
    int integrationTime3DHDR = -1;
    bool horizontalFlip = false;
    bool verticalFlip = false;
    bool horizontalBinning = false;
    bool verticalBinning = false;
    int rowReductionIndex = 0;
    bool saturation = false;
    bool adcOverflow = false;

    // Same region, binning, row reduction and sampling: the frames cut the same way.
    bool sameGeometry(const RecordedSettings& other) const;
    // Reads "key=value" lines; false with `error` set when the geometry keys are missing or
    // do not agree with each other.
    static bool parse(const QByteArray& text, RecordedSettings* settings, QString* error);
};

// A raw recording of the DCS + grayscale view opened for replay: its index file (one record
// name per line) and, per frame, NAME.bin (five big-endian 16-bit sample blocks over the ROI)
// and NAME.txt (the key file). Only the offsets of the index lines are kept; a frame's files
// are read when the frame is served, into buffers that are reused.
class ReplayRecording final
{
public:
    // Opens the recording and checks its index and first frame. False with `error` set when
    // the recording cannot be served.
    bool open(const QString& indexPath, QString* error);

    int frameCount() const { return lineStart.size(); }
    const RecordedSettings& settings() const { return first; }
    QString folder() const { return directory; }
    // The record name of frame `index` (0-based), read from the index file.
    QString recordName(int index);
    // Reads frame `index` into samples() (five blocks of columns x rows values, row by row) and
    // frameSettings(). False with `error` set when its files are missing, short or of another
    // geometry than the first frame.
    bool load(int index, QString* error) { return load(index, recordName(index), error); }
    // The same with the name already read: reads no index, so the index can be read meanwhile
    // on another thread.
    bool load(int index, const QString& name, QString* error);
    const QVector<qint16>& samples() const { return blocks; }
    const RecordedSettings& frameSettings() const { return current; }
    // The time between frame `index` and the next at the recording's pace, in ms: a second of
    // the recording over the frames named after it; -1 when the names carry no time.
    int intervalMs(int index) const
    {
        return index >= 0 && index < interval.size() ? interval.at(index) : -1;
    }
    int loadedIndex() const { return loaded; }

    static constexpr int kBlocks = 5;

private:
    bool readFrame(const QString& name, RecordedSettings* settings, QString* error);

    QFile index;
    QString directory;
    QVector<qint64> lineStart;
    QVector<qint16> interval;
    RecordedSettings first;
    RecordedSettings current;
    QVector<qint16> blocks;
    QByteArray raw;
    int loaded = -1;
};
