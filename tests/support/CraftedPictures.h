#pragma once

// Pictures for crafted template packages, used by the tests and the package
// fuzz target alike.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace moque::test {

inline QByteArray jpegBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A small JPEG whose header claims width × height: its start-of-frame marker patched.
inline QByteArray jpegClaiming(int width, int height)
{
    QByteArray bytes = jpegBytes(8, 8);
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0 || sof + 9 >= bytes.size())
        return {};
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height & 0xff);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width & 0xff);
    return bytes;
}

} // namespace moque::test
