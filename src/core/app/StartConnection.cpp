/*
 * Retries opening until it succeeds; only an unreachable server asks the user, and any other
 * failure returns Failed.
 */
#include "app/StartConnection.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"

namespace moque::app {

StartResult openAsking(AppCore &core)
{
    enum Choice { Retry, UseDataFile };
    while (!core.open()) {
        if (!core.onServer() || !core.serverUnreachable())
            return StartResult::Failed;
        const int choice = core.dialogs().choose(
            core.errorText() + QStringLiteral("\n\n可以重试，或者本次先在本机数据文件上工作。"),
            QStringLiteral("连接办公室数据库"),
            {QStringLiteral("重试"), QStringLiteral("使用本机数据文件"), QStringLiteral("退出")},
            Dialogs::Icon::Warning);
        // Choice indexes follow the button order: any value but the first two, closing included,
        // gives up.
        if (choice == UseDataFile)
            core.useDataFile();
        else if (choice != Retry)
            return StartResult::GivenUp;
    }
    return StartResult::Opened;
}

} // namespace moque::app
