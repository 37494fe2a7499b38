#pragma once

#include "settings/IniFile.h"

#include <QList>
#include <QSize>
#include <QString>

namespace moque {
class Dialogs;
}

namespace moque::settings {

// Config.ini: per-installation settings (window sizes, grid column widths,
// toolbar, brand word, the Config section and the installation record).
//
// The file is written whole or not at all. It is written often and mostly
// unasked (window places, error notes), so a failed write is told once: the
// first one of the run, and again only after a write has succeeded in
// between; writeError() keeps the reason of the last one.
class UserSettings
{
public:
    // How a failed write reaches the user.
    enum class OnFailure {
        TellOnce,    // through the dialogs, unless told already
        CallerTells, // the command that saved shows it; it counts as told
    };

    explicit UserSettings(const QString &configIniPath, Dialogs *dialogs = nullptr);

    IniFile &file() { return m_ini; }

    // Writes pending changes of our own, then reads the file afresh, so that
    // values other windows wrote are kept.
    void reread();
    // Writes the file; false when it could not be written (the file stays as it was).
    bool flush(OnFailure onFailure = OnFailure::TellOnce);
    // Why the last write failed; empty after one succeeded.
    QString writeError() const { return m_ini.errorText(); }

    QString getINIConfigByname(const QString &name);
    void setINIConfigByname(const QString &name, const QString &value);

    // The brand word of the exit question, "墨雀" unless Info/nm says otherwise.
    QString brandWord() const;

    bool toolbarVisible() const;
    void setToolbarVisible(bool visible);

    // Window sizes under the window's name (upper case).
    void saveFormSize(const QString &formName, const QSize &size);
    QSize loadFormSize(const QString &formName, const QSize &current, const QSize &screen);

    // Column widths of a grid: a width, or -1 for a hidden column. False when the file cannot be written.
    bool saveGridWidths(const QString &key, const QString &gridName, const QList<int> &widths,
                        OnFailure onFailure = OnFailure::TellOnce);
    // True when any column width of the grid is stored under the key.
    bool hasGridWidths(const QString &key, const QString &gridName);
    // Stored widths for the columns (40 where nothing is stored).
    QList<int> loadGridWidths(const QString &key, const QString &gridName, int columnCount);

private:
    IniFile m_ini;
    Dialogs *m_dialogs;
    bool m_failureTold = false;
};

// Debug.ini: debug values written under their key; writeNumbered numbers its keys
// so that repeated calls never overwrite each other. A value that cannot be
// written leaves the file as it was; false with errorText().
class DebugLog
{
public:
    explicit DebugLog(const QString &debugIniPath) : m_path(debugIniPath) {}

    bool write(const QString &key, const QString &value);
    bool writeNumbered(const QString &key, const QString &value);
    QString errorText() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    int m_counter = 0;
};

// The record of this installation (run path, version, executable), kept in a
// section of Config.ini.
class InstallRecord
{
public:
    static inline const QString section = QStringLiteral("NORDAPT_KX");

    explicit InstallRecord(IniFile &ini) : m_ini(ini) {}

    // A value that does not exist reads as "空".
    QString read(const QString &name) const;
    // Writes RunPath and Version when they differ, FullPath always. False when the file cannot be written.
    bool update(const QString &runPath, const QString &version, const QString &fullPath);

private:
    IniFile &m_ini;
};

} // namespace moque::settings
