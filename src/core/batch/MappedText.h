#pragma once

#include <QList>
#include <QString>

class QRegularExpression;

namespace moque::batch {

// A text rewritten for matching that still knows, for each of its characters,
// which characters of the original it stands for, so that a field found in
// the rewritten text can be cut out of the original as the user wrote it.
class MappedText
{
public:
    MappedText() = default;
    explicit MappedText(const QString &original);

    const QString &text() const { return m_text; }
    const QString &original() const { return m_original; }

    // Appends `c` standing for the original characters [from, to).
    void append(QChar c, qsizetype from, qsizetype to);
    // Every occurrence of `what` replaced; the replacement stands for what it replaces.
    void replace(const QString &what, const QString &with);
    void replaceFirst(const QString &what, const QString &with);
    void replace(const QRegularExpression &what, const QString &with);
    // Inserted text stands for nothing of the original.
    void insert(qsizetype at, const QString &inserted);
    void remove(qsizetype at, qsizetype length);

    // The original characters that text().mid(at, length) stands for, without the blanks round it.
    QString originalOf(qsizetype at, qsizetype length) const;

private:
    void splice(qsizetype at, qsizetype length, const QString &with);

    QString m_original;
    QString m_text;
    QList<qsizetype> m_from; // per character of m_text: where its original starts…
    QList<qsizetype> m_to;   // …and ends
};

} // namespace moque::batch
