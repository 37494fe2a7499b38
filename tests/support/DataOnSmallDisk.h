#pragma once

// A data directory on a small disk of its own with a core opened over it, for
// the writes of a program whose disk fills up or turns read-only.

#include "app/AppCore.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallDisk.h"

#include <QTemporaryDir>

#include <memory>

namespace moque::test {

class DataOnSmallDisk
{
public:
    explicit DataOnSmallDisk(int sizeKb = 6144)
        : m_disk(m_tmp.filePath(QStringLiteral("data")), sizeKb)
        , m_dir(m_tmp.filePath(QStringLiteral("data")))
    {
    }

    bool mounted() const { return m_disk.mounted(); }
    QString whyNot() const { return m_disk.whyNot(); }

    // Makes the directory (the first time) and opens a core over it.
    bool open()
    {
        m_core = std::make_unique<app::AppCore>(m_dir, dialogs);
        return m_core->open();
    }
    app::AppCore &core() { return *m_core; }
    SmallDisk &disk() { return m_disk; }

    // A disk turns read-only only while no file on it is open for writing: the
    // core lets its data file go meanwhile and opens it again, read-only.
    bool makeReadOnly()
    {
        m_core.reset();
        const bool readOnly = m_disk.setReadOnly(true);
        return open() && readOnly;
    }
    // Room again, and a core whose data file is open for writing.
    bool giveRoomAgain()
    {
        m_core.reset();
        const bool writable = m_disk.setReadOnly(false);
        m_disk.drain();
        return open() && writable;
    }

    ScriptedDialogs dialogs;

private:
    QTemporaryDir m_tmp;
    SmallDisk m_disk;
    store::DataDirectory m_dir;
    std::unique_ptr<app::AppCore> m_core;
};

} // namespace moque::test
