/*
 * Wraps Config.ini as UserSettings, flushing after each change and rereading before grid widths
 * are read or written, so values other windows wrote are kept. A failed flush warns through the
 * dialogs, if given, at most once until a write succeeds again. DebugLog opens Debug.ini afresh
 * for every write, and InstallRecord edits an IniFile it holds by reference, so that file must
 * outlive it.
 */
#include "settings/UserSettings.h"

#include "common/Dialogs.h"

#include <algorithm>

namespace moque::settings {

namespace {
const QString mainFormSection = QStringLiteral("FM_MAIN");
const QString toolbarKey = QStringLiteral("TOOLBARMAIN");
} // namespace

UserSettings::UserSettings(const QString &configIniPath, Dialogs *dialogs)
    : m_ini(configIniPath)
    , m_dialogs(dialogs)
{
}

void UserSettings::reread()
{
    // Only changes of our own are written back, so that a clean copy never
    // overwrites what other windows wrote since it was read.
    if (m_ini.isModified())
        flush();
    // When the flush above failed, the reload still runs and the unsaved changes are dropped.
    m_ini.reload();
}

bool UserSettings::flush(OnFailure onFailure)
{
    if (m_ini.flush()) {
        m_failureTold = false;
        return true;
    }
    if (onFailure == OnFailure::TellOnce && !m_failureTold && m_dialogs)
        m_dialogs->warning(m_ini.errorText()
                           + QStringLiteral("\n设置没有保存，原来的设置文件保持不变；在它能够写入之前不再重复提示。"));
    // Set for CallerTells and when no dialogs are given too, so a later TellOnce failure stays
    // silent until a write succeeds.
    m_failureTold = true;
    return false;
}

QString UserSettings::getINIConfigByname(const QString &name)
{
    return m_ini.value(QStringLiteral("Config"), name);
}

void UserSettings::setINIConfigByname(const QString &name, const QString &value)
{
    m_ini.setValue(QStringLiteral("Config"), name, value);
    flush();
}

QString UserSettings::brandWord() const
{
    return m_ini.value(QStringLiteral("Info"), QStringLiteral("nm"), QStringLiteral("墨雀"));
}

bool UserSettings::toolbarVisible() const
{
    // Only the exact text "1" shows the toolbar; "0", "yes" or any other stored text hides it, and
    // a missing key shows it.
    return m_ini.value(mainFormSection, toolbarKey, QStringLiteral("1")) == QLatin1String("1");
}

void UserSettings::setToolbarVisible(bool visible)
{
    m_ini.setValue(mainFormSection, toolbarKey, visible ? QStringLiteral("1") : QStringLiteral("0"));
    flush();
}

void UserSettings::saveFormSize(const QString &formName, const QSize &size)
{
    const QString section = formName.toUpper();
    m_ini.setValue(section, QStringLiteral("FormWidth"), QString::number(size.width()));
    m_ini.setValue(section, QStringLiteral("FormHeight"), QString::number(size.height()));
    flush();
}

QSize UserSettings::loadFormSize(const QString &formName, const QSize &current, const QSize &screen)
{
    const QString section = formName.toUpper();
    bool okW = false;
    bool okH = false;
    // Each size is checked on its own: stored width 2000 and height "abc", current 800×600, screen
    // 1920×1080 give 1920×600.
    int w = m_ini.value(section, QStringLiteral("FormWidth")).toInt(&okW);
    int h = m_ini.value(section, QStringLiteral("FormHeight")).toInt(&okH);
    if (!okW)
        w = current.width();
    if (!okH)
        h = current.height();
    return {qMin(w, screen.width()), qMin(h, screen.height())};
}

bool UserSettings::saveGridWidths(const QString &key, const QString &gridName, const QList<int> &widths,
                                  OnFailure onFailure)
{
    reread();
    const QString section = key.toUpper();
    // A grid named "list" stores its columns under keys "LIST.W0", "LIST.W1" and so on; keys of
    // columns past widths.size() from earlier saves stay in the file.
    const QString prefix = gridName.toUpper() + QStringLiteral(".W");
    for (int i = 0; i < widths.size(); ++i)
        m_ini.setValue(section, prefix + QString::number(i), QString::number(widths[i]));
    return flush(onFailure);
}

bool UserSettings::hasGridWidths(const QString &key, const QString &gridName)
{
    reread();
    const QString prefix = gridName.toUpper() + QStringLiteral(".W");
    const QStringList keys = m_ini.keys(key.toUpper());
    return std::any_of(keys.begin(), keys.end(),
                       [&](const QString &k) { return k.startsWith(prefix, Qt::CaseInsensitive); });
}

QList<int> UserSettings::loadGridWidths(const QString &key, const QString &gridName, int columnCount)
{
    reread();
    const QString section = key.toUpper();
    const QString prefix = gridName.toUpper() + QStringLiteral(".W");
    QList<int> widths;
    for (int i = 0; i < columnCount; ++i) {
        bool ok = false;
        const int w = m_ini.value(section, prefix + QString::number(i)).toInt(&ok);
        // A stored -1 parses, so hidden columns come back as -1; only missing or non-numeric
        // values become 40.
        widths << (ok ? w : 40);
    }
    return widths;
}

bool DebugLog::write(const QString &key, const QString &value)
{
    // A new IniFile per call reads the file as it is now, so keys written earlier or by others are
    // kept; an unreadable file is not written over.
    IniFile ini(m_path);
    ini.setValue(QStringLiteral("debug"), key, value);
    const bool written = ini.flush();
    m_error = ini.errorText();
    return written;
}

bool DebugLog::writeNumbered(const QString &key, const QString &value)
{
    // Counted before the write, so the first key of each DebugLog object ends in "-1".
    ++m_counter;
    return write(key + QLatin1Char('-') + QString::number(m_counter), value);
}

QString InstallRecord::read(const QString &name) const
{
    return m_ini.value(section, name, QStringLiteral("空"));
}

bool InstallRecord::update(const QString &runPath, const QString &version, const QString &fullPath)
{
    if (read(QStringLiteral("RunPath")) != runPath)
        m_ini.setValue(section, QStringLiteral("RunPath"), runPath);
    if (read(QStringLiteral("Version")) != version)
        m_ini.setValue(section, QStringLiteral("Version"), version);
    m_ini.setValue(section, QStringLiteral("FullPath"), fullPath);
    // Uses the file's own flush, so no warning is shown and the once-only warning state of
    // UserSettings is left alone.
    return m_ini.flush();
}

} // namespace moque::settings
