#pragma once

namespace moque::app {

class AppCore;

enum class StartResult {
    Opened,  // the data is open, on the server or in the data file
    Failed,  // the data could not be opened; the core's errorText() says why
    GivenUp, // the server did not answer and the user chose to stop
};

// Opens the data where the core was told to look. When the office's server
// does not answer, the user hears the server and the cause and chooses:
// "重试" tries again, "使用本机数据文件" works on this PC's own data file for
// this run (its Config.ini keeps the server), "退出" or closing the box gives up.
StartResult openAsking(AppCore &core);

} // namespace moque::app
