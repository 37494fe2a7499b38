/*
 * Parses INI text into a list of sections, each an ordered list of entries in which key-less
 * entries carry comment and blank lines verbatim, and writes that list back line for line. reload
 * and fromText both put the unnamed leading section in place before parse, so m_sections is never
 * empty and last() always exists for parse and setValue. Lookups go through findSection, which
 * skips that leading section, and entryIndex, both trimming the wanted name. setValue and remove
 * edit entries in place and raise m_modified, which flush lowers only after a successful write.
 */
#include "settings/IniFile.h"

#include "common/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace moque::settings {

IniFile::IniFile(const QString &path)
    : m_path(path)
{
    reload();
}

void IniFile::reload()
{
    m_modified = false;
    m_unreadable.clear();
    m_sections.clear();
    // parse appends to m_sections.last(), and findSection and flush treat index 0 as the
    // header-less part, so it must exist before anything is read.
    m_sections.append(Section{});
    const QFileInfo info(m_path);
    if (!info.exists())
        return;
    // A pipe would keep us waiting, a folder or device holds no settings.
    if (!info.isFile()) {
        m_unreadable = QStringLiteral("不是普通文件");
        return;
    }
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_unreadable = f.errorString();
        return;
    }
    const QByteArray bytes = f.readAll();
    // A read that fails partway would otherwise be parsed, and a later flush would write the
    // shorter text over the whole file.
    if (f.error() != QFileDevice::NoError) {
        m_unreadable = f.errorString();
        return;
    }
    parse(bytes);
}

IniFile IniFile::fromText(const QByteArray &bytes)
{
    IniFile ini;
    ini.m_sections.append(Section{});
    ini.parse(bytes);
    return ini;
}

void IniFile::parse(QByteArray bytes)
{
    // Without this, the byte order mark would become part of the first line. flush writes UTF-8
    // without one, so a GB18030 file comes back as UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // A file written by older Windows installations is GBK text.
        QStringDecoder gbk("GB18030");
        text = gbk.decode(bytes);
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Splitting "a=1\n" gives ["a=1", ""]; the last empty piece is the file's final line
        // break, not a line, and keeping it would add a blank line on every flush.
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            // "[ Main ]" gives the name "Main"; a header is recognised even with blanks around the
            // brackets.
            m_sections.append(Section{t.mid(1, t.size() - 2).trimmed(), {}});
            continue;
        }
        // Only the first "=" splits, so "k = a=b" gives key "k" and value "a=b"; blanks around
        // both are dropped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without a key ("=x") is kept as written, like a comment.
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')) || eq < 0
            || line.left(eq).trimmed().isEmpty()) {
            m_sections.last().entries.append(Entry{{}, line});
            continue;
        }
        m_sections.last().entries.append(Entry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
}

bool IniFile::flush()
{
    if (!m_unreadable.isEmpty()) {
        m_error = fileWriteMessage(m_path, QStringLiteral("原文件无法读取（%1），为免丢失其内容未写入").arg(m_unreadable));
        return false;
    }
    QString text;
    for (const Section &s : m_sections) {
        // Every section but the leading unnamed one gets a header, including a later one whose
        // name is empty, which is written as "[]".
        if (!s.name.isEmpty() || &s != &m_sections.first())
            text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Entry &e : s.entries)
            text += (e.key.isEmpty() ? e.value : e.key + QLatin1Char('=') + e.value) + QLatin1Char('\n');
    }
    if (!WholeFile::writeBytes(m_path, text.toUtf8(), &m_error))
        return false;
    // On failure m_modified stays set, so the next flush tries the same changes again.
    m_error.clear();
    m_modified = false;
    return true;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    const QString wanted = name.trimmed();
    // Index 0 is skipped, so keys before the first header are never found, even when the name
    // asked for is empty.
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &m_sections[i];
    return nullptr;
}

qsizetype IniFile::entryIndex(const Section &section, const QString &key)
{
    const QString wanted = key.trimmed();
    for (qsizetype i = 0; i < section.entries.size(); ++i) {
        const Entry &e = section.entries[i];
        // Key-less entries are comments or blank lines and must never match, not even an empty
        // key.
        if (!e.key.isEmpty() && e.key.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    return const_cast<IniFile *>(this)->findSection(name);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && entryIndex(*s, key) >= 0;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (const Section *s = findSection(section)) {
        const qsizetype i = entryIndex(*s, key);
        if (i >= 0)
            return s->entries[i].value;
    }
    return defaultValue;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // A line break inside a value would start a new line of the file.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    Section *s = findSection(sectionName);
    if (!s) {
        // When the file already holds something, a blank line is added before the new header,
        // unless the last section already ends with a blank key-less line.
        if (m_sections.size() > 1 || !m_sections.first().entries.isEmpty()) {
            Section &last = m_sections.last();
            if (last.entries.isEmpty() || !last.entries.last().value.trimmed().isEmpty()
                || !last.entries.last().key.isEmpty())
                last.entries.append(Entry{{}, {}});
        }
        m_sections.append(Section{sectionName, {}});
        // Taken after the append, because appending may move the sections in memory.
        s = &m_sections.last();
        m_modified = true;
    }
    if (const qsizetype i = entryIndex(*s, keyName); i >= 0) {
        // An equal value leaves m_modified unset, so rereading does not write a file nothing
        // changed in.
        if (s->entries[i].value != v) {
            s->entries[i].value = v;
            m_modified = true;
        }
        return;
    }
    // New keys go after the last key of the section, before trailing blank lines.
    qsizetype at = s->entries.size();
    // Example: entries [a=1, "", ""] stop at 1, so the new key goes at index 1; a non-blank
    // comment line stops the walk.
    while (at > 0 && s->entries[at - 1].key.isEmpty() && s->entries[at - 1].value.trimmed().isEmpty())
        --at;
    s->entries.insert(at, Entry{keyName, v});
    m_modified = true;
}

void IniFile::remove(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    // A file may hold the same key more than once; value reads only the first, so every copy is
    // removed here.
    for (qsizetype i = entryIndex(*s, key); i >= 0; i = entryIndex(*s, key)) {
        s->entries.removeAt(i);
        m_modified = true;
    }
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        names << m_sections[i].name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (!e.key.isEmpty())
                result << e.key;
    return result;
}

} // namespace moque::settings
