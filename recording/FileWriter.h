#pragma once

class QByteArray;
class QImage;
class QString;

// Every file the program writes goes through here, so that a full disk, a size limit or a
// folder that cannot be written is noticed on the last byte and not only on the first: a
// write counts only when every byte reached the file and the close succeeded. A failed file
// is not left behind half-written.
namespace FileWriter {

// Writes `data` as the whole new content of `fileName`, through a temporary file that replaces
// it only when complete: after a failure no file (or the untouched earlier one) remains.
bool replace(const QString& fileName, const QByteArray& data);

// Appends `data` in one write. After a failure the file is cut back to its length before the
// call (a file the call created is removed), so that it holds only complete blocks.
bool append(const QString& fileName, const QByteArray& data);

// Encodes `image` in `format` ("PNG") in memory, then writes it with replace().
bool saveImage(const QImage& image, const QString& fileName, const char* format);

} // namespace FileWriter
