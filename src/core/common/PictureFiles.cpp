#include "common/PictureFiles.h"

#include "common/WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace moque {

bool savePictureWhole(const QImage &image, const QString &path, const char *format, int quality, QString *error)
{
    // Encoded first, so that a disk that refuses the bytes is the file's cause, not the encoder's.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (image.isNull() || !writer.write(image)) {
        if (error)
            *error = fileWriteMessage(path, image.isNull() ? QStringLiteral("图片为空") : writer.errorString());
        return false;
    }
    return WholeFile::writeBytes(path, bytes, error);
}

bool pictureNeedsDrawing(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() == 0)
        return true;
    if (file.read(2) != QByteArrayLiteral("\xFF\xD8"))
        return false;
    // Some writers pad after the end marker; look at the last few bytes.
    const qint64 tail = qMin<qint64>(file.size() - 2, 16);
    return !file.seek(file.size() - tail) || !file.read(tail).contains(QByteArrayLiteral("\xFF\xD9"));
}

} // namespace moque
