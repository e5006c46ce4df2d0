/*
 * Decodes the raw byte replies of the command server into fixed scalars, lists of little-endian
 * integers and the replay status. Fixed-length readers go through readInt16List, which pads
 * missing values with zeros. The "until exhausted" readers size their result from the reply length
 * and drop a trailing partial value. replayPosition parses into a local copy and writes the
 * caller's struct only on success.
 */
#include "link/Replies.h"

#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace Replies {

bool statusSucceeded(const QByteArray& reply)
{
    return reply.size() >= 2 && int16(reply) != -1;
}

qint16 int16(const QByteArray& reply)
{
    if (reply.size() < 2)
        return 0;
    return qFromLittleEndian<qint16>(reply.constData());
}

double doubleValue(const QByteArray& reply)
{
    if (reply.size() < 8)
        return 0.0;
    // The eight bytes are first read as a little-endian integer, then their bit pattern is copied
    // into the double, so the result does not depend on the host's byte order.
    const quint64 bits = qFromLittleEndian<quint64>(reply.constData());
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool flag(const QByteArray& reply)
{
    return !reply.isEmpty() && reply.at(0) != 0;
}

void readInt16List(const QByteArray& reply, qint16* out, int count)
{
    // Only whole pairs count: a 5-byte reply with count 6 fills out[0..1], ignores the odd fifth
    // byte and zeroes out[2..5]. A negative count writes nothing.
    const int complete = qMin(count, reply.size() / 2);
    const char* data = reply.constData();
    for (int i = 0; i < complete; ++i)
        out[i] = qFromLittleEndian<qint16>(data + 2 * i);
    for (int i = qMax(complete, 0); i < count; ++i)
        out[i] = 0;
}

QVector<qint16> int16List(const QByteArray& reply, int count)
{
    QVector<qint16> values(qMax(count, 0));
    readInt16List(reply, values.data(), values.size());
    return values;
}

QVector<qint16> int16List(const QByteArray& reply)
{
    return int16List(reply, reply.size() / 2);
}

QVector<qint32> int32List(const QByteArray& reply)
{
    // Only whole 4-byte groups are read: a 10-byte reply yields two values and drops the last two
    // bytes.
    QVector<qint32> values(reply.size() / 4);
    for (int i = 0; i < values.size(); ++i)
        values[i] = qFromLittleEndian<qint32>(reply.constData() + 4 * i);
    return values;
}

QVector<QPoint> pointList(const QByteArray& reply)
{
    QVector<QPoint> points(reply.size() / 4);
    for (int i = 0; i < points.size(); ++i) {
        const char* pair = reply.constData() + 4 * i;
        points[i] = QPoint(qFromLittleEndian<qint16>(pair), qFromLittleEndian<qint16>(pair + 2));
    }
    return points;
}

QVector<qint16> chipInfo(const QByteArray& reply)
{
    return int16List(reply, chipInfoCount);
}

QVector<qint16> registers(const QByteArray& reply)
{
    return int16List(reply, registerCount);
}

void temperatures(const QByteArray& reply, qint16* out)
{
    readInt16List(reply, out, temperatureCount);
}

QVector<qint32> modulationFrequencies(const QByteArray& reply)
{
    return int32List(reply);
}

QVector<QPoint> badPixels(const QByteArray& reply)
{
    return pointList(reply);
}

bool drnuTable(const QByteArray& reply, int16_t* table)
{
    // The test is on bytes, not values, so a 150-byte reply passes, fills 75 values and zeroes the
    // remaining 25.
    if (reply.size() < drnuTableMinBytes)
        return false;
    readInt16List(reply, table, drnuTableCount);
    return true;
}

bool completeDrnuTable(const QByteArray& reply, int16_t* table)
{
    if (reply.size() < drnuTableBytes)
        return false;
    readInt16List(reply, table, drnuTableCount);
    return true;
}

bool reportsFailure(const QByteArray& reply)
{
    const int count = reply.size() / 2;
    for (int i = 0; i < count; ++i) {
        if (qFromLittleEndian<qint16>(reply.constData() + 2 * i) == -1)
            return true;
    }
    return false;
}

int icVersion(const QByteArray& reply)
{
    // The value is sign-extended before masking, so a reply of -1 gives 255 and 0x0203 gives 3.
    return int16(reply) & 0xFF;
}

bool replayPosition(const QByteArray& reply, ReplayPosition* position)
{
    ReplayPosition read;
    bool framed = false;
    for (const QByteArray& line : reply.split('\n')) {
        // Words are split on single spaces, so a doubled space adds an empty word and changes the
        // counts tested below.
        const QList<QByteArray> words = line.trimmed().split(' ');
        const QByteArray& key = words.first();
        if (key == "frame" && words.size() == 4 && words.at(2) == "of") {
            bool frameOk = false;
            bool countOk = false;
            read.frame = words.at(1).toInt(&frameOk);
            read.count = words.at(3).toInt(&countOk);
            // A later frame line replaces both the values and the verdict, so the last one
            // decides; "frame 0 of 10" or "frame 11 of 10" leaves framed false.
            framed = frameOk && countOk && read.count > 0 && read.frame >= 1 && read.frame <= read.count;
        } else if (key == "record" && words.size() >= 2) {
            // mid(7) drops "record " and keeps the rest of the line, inner spaces included.
            read.record = QString::fromLocal8Bit(line.trimmed().mid(7));
        } else if (key == "skipped" && words.size() == 2) {
            read.skipped = qMax(0, words.at(1).toInt());
        } else if (key == "paused" && words.size() == 2) {
            read.paused = words.at(1) == "1";
        } else if (key == "next" && words.size() == 2) {
            read.next = qMax(0, words.at(1).toInt());
        } else if (key == "differs" && words.size() > 1) {
            read.differs.append(QString::fromLatin1(line.trimmed().mid(8)));
        }
    }
    if (!framed)
        return false;
    if (read.next > read.count)
        read.next = 0;
    *position = read;
    return true;
}

} // namespace Replies
