#pragma once

#include <QString>

namespace moque::app {

// True when the program runs from a folder an archive tool unpacked it into for
// the moment (their temporary folders carry a "$"): it must be extracted first.
bool startedInsideArchive(const QString &programFolder);

// What the user is told before the program ends.
QString insideArchiveMessage();

} // namespace moque::app
