/*
 * Draws the program's default pictures onto in-memory images with QPainter: the splash, the window
 * background, two paper-feed help pictures and the position help picture. writeMissing() saves any
 * the folder needs as JPEG files. Each drawing lays down its shapes and colours first and adds
 * text only when canDrawText() finds a running GUI application. Without one, the same pictures are
 * still drawn and saved, just without words. writeMissing() works from a table that pairs each
 * file name with a JPEG quality and the function that draws it.
 */
#include "app/DefaultPictures.h"

#include "app/AppVersion.h"
#include "common/PictureFiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <functional>
#include <utility>

namespace moque::app {

namespace {

// Text needs a running GUI application for its fonts; without one the
// pictures keep their plain design.
bool canDrawText()
{
    // qobject_cast gives null both when the application object is a plain QCoreApplication and
    // when no application object exists.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Puts the title in the upper half of the area, aligned to its bottom, and the subtitle in a box
// that starts half a subtitle height below the centre, aligned to its top. For the 1280×800
// background the title ends at y 400, and the subtitle starts at 399 + 11 = 410.
void drawBrand(QPainter &p, const QRect &area, int titleSize, int subtitleSize, const QString &subtitle)
{
    QFont title(QStringLiteral("Noto Sans CJK SC"));
    title.setPixelSize(titleSize);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x1f, 0x2a, 0x44));
    const QRect top(area.left(), area.top(), area.width(), area.height() / 2);
    p.drawText(top, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("墨雀票据打印"));
    QFont sub(QStringLiteral("Noto Sans CJK SC"));
    sub.setPixelSize(subtitleSize);
    p.setFont(sub);
    p.setPen(QColor(0x4a, 0x55, 0x6e));
    const QRect bottom(area.left(), area.center().y() + subtitleSize / 2, area.width(), area.height() / 2);
    p.drawText(bottom, Qt::AlignHCenter | Qt::AlignTop, subtitle);
}

} // namespace

QImage DefaultPictures::splash(const QString &version)
{
    QImage img(370, 249, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(0xf4, 0xf1, 0xe8));
    g.setColorAt(1, QColor(0xdc, 0xe3, 0xee));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(0xb0, 0x2a, 0x2a), 3));
    // A 3-pixel frame. The extra pixel trimmed on the right and bottom balances drawRect drawing
    // one pixel past right() and bottom(), so the frame sits 6 pixels in on every side.
    p.drawRect(img.rect().adjusted(6, 6, -7, -7));
    if (canDrawText()) {
        // The brand keeps clear of the bottom 60 pixels, where the version line is drawn 18 pixels
        // above the edge.
        drawBrand(p, img.rect().adjusted(10, 10, -10, -60), 34, 14,
                  QStringLiteral("快递单 · 收据 · 发票 套打"));
        QFont small(QStringLiteral("Noto Sans CJK SC"));
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(QColor(0x4a, 0x55, 0x6e));
        p.drawText(img.rect().adjusted(10, 0, -10, -18), Qt::AlignHCenter | Qt::AlignBottom,
                   QStringLiteral("版本 %1  正在启动……").arg(version));
    }
    return img;
}

QImage DefaultPictures::background()
{
    QImage img(1280, 800, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, img.width(), img.height());
    g.setColorAt(0, QColor(0xf7, 0xf5, 0xef));
    g.setColorAt(1, QColor(0xe1, 0xe8, 0xf1));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(0xd5, 0xdb, 0xe5), 1));
    // Faint rules every 40 pixels, 19 of them, from y 40 to y 760.
    for (int y = 40; y < img.height(); y += 40)
        p.drawLine(0, y, img.width(), y);
    if (canDrawText())
        drawBrand(p, img.rect(), 64, 22, QStringLiteral("把数据准确地打印在预印的票据上"));
    return img;
}

QImage DefaultPictures::paperFeed(bool landscape)
{
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(QColor(0xfb, 0xfa, 0xf6));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The printer seen from above, its paper guide (挡板) on the left of the slot.
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 2));
    p.setBrush(QColor(0xc8, 0xcd, 0xd6));
    p.drawRoundedRect(QRect(40, 40, 320, 90), 10, 10);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawRect(QRect(70, 120, 260, 8));
    p.setBrush(QColor(0xb0, 0x2a, 0x2a));
    // The red bar from x 70 to 80 stands for the paper guide. Every sheet is drawn from x 80, so
    // its left edge rests against the guide.
    p.drawRect(QRect(70, 112, 10, 26));
    // The form on its way in, the edge that goes first at the top.
    const QRect sheet = landscape ? QRect(80, 150, 240, 130) : QRect(80, 150, 140, 200);
    // A landscape sheet is 240×130, wider than tall, and a portrait sheet is 140×200. Both start
    // just below the printer, at y 150.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x4a, 0x55, 0x6e), 2));
    p.drawRect(sheet);
    p.setPen(QPen(QColor(0xd5, 0xdb, 0xe5), 1));
    for (int y = sheet.top() + 20; y < sheet.bottom(); y += 20)
        p.drawLine(sheet.left() + 10, y, sheet.right() - 10, y);
    p.setPen(QPen(QColor(0xb0, 0x2a, 0x2a), 4));
    // The feed arrow runs 30 pixels right of the sheet, from its bottom up to its top, with its
    // head pointing into the printer. It sits at x 249 for the portrait sheet (right() 219) and at
    // x 349 for the landscape one.
    const int ax = sheet.right() + 30;
    p.drawLine(ax, sheet.bottom(), ax, sheet.top());
    p.drawLine(ax, sheet.top(), ax - 10, sheet.top() + 14);
    p.drawLine(ax, sheet.top(), ax + 10, sheet.top() + 14);
    if (canDrawText()) {
        QFont f(QStringLiteral("Noto Sans CJK SC"));
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(QColor(0x1f, 0x2a, 0x44));
        p.drawText(QRect(20, 60, 360, 40), Qt::AlignCenter, QStringLiteral("打印机（俯视）"));
        p.drawText(QRect(10, 360, 380, 30), Qt::AlignCenter,
                   landscape ? QStringLiteral("横向进纸：票据的长边先进入，左边靠挡板")
                             : QStringLiteral("纵向进纸：票据的短边先进入，左边靠挡板"));
    }
    return img;
}

namespace {

// A dimension line between two points with arrow heads at both ends.
void drawDimension(QPainter &p, const QPointF &from, const QPointF &to)
{
    p.drawLine(from, to);
    const QLineF line(from, to);
    // line.angle() is the direction from `from` to `to`, in degrees counter-clockwise. The wings
    // sit 25 degrees either side of it at `from`, and either side of its reverse at `to`, so both
    // heads open outward. A left-to-right line gets wings at ±25 degrees at `from` and at 155 and
    // 205 degrees at `to`.
    for (const auto &[tip, angle] : {std::pair{from, line.angle()}, std::pair{to, line.angle() + 180}}) {
        QLineF wing = QLineF::fromPolar(9, angle + 25).translated(tip);
        p.drawLine(wing);
        wing = QLineF::fromPolar(9, angle - 25).translated(tip);
        p.drawLine(wing);
    }
}

} // namespace

QImage DefaultPictures::positionGuide()
{
    QImage img(600, 360, QImage::Format_RGB32);
    img.fill(QColor(0xfb, 0xfa, 0xf6));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The form, its top-left corner the origin of every place.
    const QRect form(40, 50, 520, 270);
    p.setPen(QPen(QColor(0x4a, 0x55, 0x6e), 2));
    p.setBrush(Qt::white);
    p.drawRect(form);
    p.setPen(QPen(QColor(0xd5, 0xdb, 0xe5), 1));
    for (int y = form.top() + 30; y < form.bottom(); y += 30)
        p.drawLine(form.left() + 12, y, form.right() - 12, y);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb0, 0x2a, 0x2a));
    p.drawEllipse(QPointF(form.topLeft()), 5, 5);
    // One print item: its box, where its text is printed.
    const QRect item(250, 160, 220, 60);
    p.setBrush(QColor(0xfb, 0xe3, 0xe3));
    p.setPen(QPen(QColor(0xb0, 0x2a, 0x2a), 2, Qt::DashLine));
    p.drawRect(item);
    QPen dimension(QColor(0x1f, 0x5f, 0xa8), 2);
    p.setPen(dimension);
    p.setBrush(Qt::NoBrush);
    const int leftY = item.top() + 18;
    const int topX = item.left() + 40;
    // Four dimension lines: the distance from the form's left edge and from its top edge to the
    // item, then the item's width below it at y 241 and its height to its right at x 493.
    drawDimension(p, QPointF(form.left(), leftY), QPointF(item.left(), leftY));
    drawDimension(p, QPointF(topX, form.top()), QPointF(topX, item.top()));
    drawDimension(p, QPointF(item.left(), item.bottom() + 22), QPointF(item.right(), item.bottom() + 22));
    drawDimension(p, QPointF(item.right() + 24, item.top()), QPointF(item.right() + 24, item.bottom()));
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 1, Qt::DotLine));
    // Dotted extension lines carry the item's edges 30 and 32 pixels out, past the width line at
    // 22 and the height line at 24, so each dimension visibly spans edge to edge.
    p.drawLine(item.left(), item.bottom(), item.left(), item.bottom() + 30);
    p.drawLine(item.right(), item.bottom(), item.right(), item.bottom() + 30);
    p.drawLine(item.right(), item.top(), item.right() + 32, item.top());
    p.drawLine(item.right(), item.bottom(), item.right() + 32, item.bottom());
    // Without fonts the guide keeps its shapes and dimension lines, unlabelled.
    if (!canDrawText())
        return img;
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(17);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x1f, 0x5f, 0xa8));
    p.drawText(QRect(form.left(), leftY - 26, item.left() - form.left(), 22), Qt::AlignCenter,
               QStringLiteral("距左"));
    p.drawText(QRect(topX + 6, form.top(), 80, item.top() - form.top()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("距顶"));
    p.drawText(QRect(item.left(), item.bottom() + 24, item.width(), 22), Qt::AlignCenter,
               QStringLiteral("区域宽"));
    p.drawText(QRect(item.right() + 28, item.top(), 60, item.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("区域\n高"));
    f.setBold(false);
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(item.adjusted(8, 28, -8, -4), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("打印项目：广东省深圳市"));
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(QColor(0x1f, 0x2a, 0x44));
    p.drawText(QRect(0, 8, img.width(), 34), Qt::AlignCenter,
               QStringLiteral("位置参数：从票据左上角（红点）量起，单位 0.1 毫米（50 = 5 毫米）"));
    p.drawText(QRect(0, form.bottom() + 6, img.width(), 34), Qt::AlignCenter,
               QStringLiteral("文字从区域的左上角开始打印；右对齐、居中按区域宽排列"));
    return img;
}

QString DefaultPictures::writeMissing(const QString &imageDir)
{
    // One table entry per file: its name, its JPEG quality and a function that draws it. Using
    // std::function lets lambdas and static members fit the same list.
    struct Picture
    {
        const char *name;
        int quality;
        std::function<QImage()> draw;
    };
    const Picture pictures[] = {
        {"Sys_boot.jpg", 92, [] { return splash(getAppVersion(2)); }},
        {"sys_bg.jpg", 90, background},
        {"sys_exZX.jpg", 90, [] { return paperFeed(false); }},
        {"sys_exHX.jpg", 90, [] { return paperFeed(true); }},
        {"sys_PosExp.jpg", 90, positionGuide},
    };
    const QDir dir(imageDir);
    QString firstError;
    for (const Picture &picture : pictures) {
        const QString path = dir.filePath(QLatin1String(picture.name));
        // Files that pictureNeedsDrawing() declines are neither drawn nor written.
        if (!pictureNeedsDrawing(path))
            continue;
        QString error;
        // A failed save does not stop the loop, so later pictures are still tried; only the first
        // message is kept. The result is empty when nothing failed, including when nothing needed
        // drawing.
        if (!savePictureWhole(picture.draw(), path, "JPG", picture.quality, &error) && firstError.isEmpty())
            firstError = error;
    }
    return firstError;
}

} // namespace moque::app
