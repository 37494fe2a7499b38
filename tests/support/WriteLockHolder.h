#pragma once

// A second program holding the write lock of a data file for a while. A test
// that includes this defines MOQUE_HOLD_WRITE_LOCK as the helper's path (see
// moque_uses_lock_holder in tests/CMakeLists.txt).

#include <QProcess>
#include <QString>

namespace moque::test {

class WriteLockHolder
{
public:
    // Starts the holder and waits until it has the lock; false when it could not take it.
    bool hold(const QString &file, int milliseconds)
    {
        m_process.start(QStringLiteral(MOQUE_HOLD_WRITE_LOCK), {file, QString::number(milliseconds)});
        return m_process.waitForReadyRead(30000) && m_process.readLine().trimmed() == "held";
    }
    // Waits until it has let go; true when it ended well.
    bool wait()
    {
        return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }
    ~WriteLockHolder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
};

} // namespace moque::test
