#include "common/PictureFiles.h"

#include "common/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace moque {

bool savePictureWhole(const QImage &image, const QString &path, const char *format, int quality, QString *error)
{
    WholeFile file(path);
    const auto failed = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (image.isNull())
        return failed(fileWriteMessage(path, QStringLiteral("图片为空")));
    if (!file.open())
        return failed(file.errorText());
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    // A write the disk refused is the file's cause, not the encoder's.
    if (!writer.write(image) && file.errorText().isEmpty())
        return failed(fileWriteMessage(path, writer.errorString()));
    if (!file.commit())
        return failed(file.errorText());
    return true;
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
