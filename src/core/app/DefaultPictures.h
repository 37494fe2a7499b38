#pragma once

#include <QImage>
#include <QString>

namespace moque::app {

// The splash picture and the main window's background picture of a new data
// directory, drawn by the program so that a first start looks finished.
class DefaultPictures
{
public:
    static QImage splash(const QString &version);
    static QImage background();
    // The help pictures of paper fed upright (纵向) or sideways (横向).
    static QImage paperFeed(bool landscape);
    // The help picture of an item's place on the form: 距左, 距顶, 区域宽 and 区域高.
    static QImage positionGuide();

    // Writes Sys_boot.jpg, sys_bg.jpg and the help pictures into the folder where they are missing
    // or cut short (a start killed while drawing them). Gives the message of the first one that could
    // not be written, empty when all were.
    static QString writeMissing(const QString &imageDir);
};

} // namespace moque::app
