#include "recording/FileWriter.h"

#include "app/Trace.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace FileWriter {

bool replace(const QString& fileName, const QByteArray& data)
{
    QSaveFile file(fileName);
    // commit() flushes and closes; a short write before it cancels the whole file.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!ok)
        ZTRACE() << "cannot write" << fileName << file.errorString();
    return ok;
}

bool append(const QString& fileName, const QByteArray& data)
{
    const bool existed = QFileInfo::exists(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        ZTRACE() << "cannot open" << fileName << file.errorString();
        return false;
    }
    const qint64 before = file.size();
    const bool written = file.write(data) == data.size();
    // A full disk shows only when the buffer is flushed.
    const bool flushed = file.flush();
    file.close();
    if (written && flushed && file.error() == QFileDevice::NoError)
        return true;
    ZTRACE() << "cannot write" << fileName << file.errorString();
    // Only a regular file is cut back or removed, never a device the name may point to.
    if (QFileInfo(fileName).isFile()) {
        if (existed)
            QFile::resize(fileName, before);
        else
            QFile::remove(fileName);
    }
    return false;
}

bool saveImage(const QImage& image, const QString& fileName, const char* format)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, format)) {
        ZTRACE() << "cannot encode" << fileName;
        return false;
    }
    return replace(fileName, encoded);
}

} // namespace FileWriter
