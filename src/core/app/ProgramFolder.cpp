/*
 * Detects a program folder whose path contains a '$' and gives the message shown then.
 */
#include "app/ProgramFolder.h"

namespace moque::app {

bool startedInsideArchive(const QString &programFolder)
{
    return programFolder.contains(QLatin1Char('$'));
}

QString insideArchiveMessage()
{
    return QStringLiteral("本软件不能在压缩包内直接运行，请先解压到非系统盘的文件夹中再运行！");
}

} // namespace moque::app
