/*
 * Starts desktop programs as detached processes or through the desktop's URL handler, and reports
 * any failure to start through Dialogs.
 */
#include "ui/app/DesktopTools.h"

#include "common/Dialogs.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace moque::ui {

void lockScreen(Dialogs &dialogs)
{
    if (!QProcess::startDetached(QStringLiteral("loginctl"), {QStringLiteral("lock-session")}))
        dialogs.error(QStringLiteral("锁定电脑屏幕失败！"));
}

void startCalculator(Dialogs &dialogs)
{
    // Tried in this order: the first one found on PATH that starts ends the search, and the error
    // appears only when none starts, e.g. none installed.
    const QStringList calculators{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                  QStringLiteral("mate-calc"), QStringLiteral("galculator"),
                                  QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
    for (const QString &c : calculators) {
        const QString path = QStandardPaths::findExecutable(c);
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    dialogs.error(QStringLiteral("系统计算器调用失败！"));
}

void openWebPage(const QString &url, Dialogs &dialogs)
{
    if (!QDesktopServices::openUrl(QUrl(url)))
        dialogs.error(QStringLiteral("网页打开失败，请确认已安装浏览器！"));
}

} // namespace moque::ui
