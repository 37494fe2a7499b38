/*
 * Builds the option strip as a vertical stack of horizontal rows, the first holding the 记住选项
 * button followed by a stretch, and keeps two lists: every option added and the remembered ones.
 * addOption records the starting value of a remembered combo or number box as a fallback property,
 * and rememberAs and tickedUnlessStoredOff tag options with further properties. applyStored reads
 * those properties to set each remembered option from a lookup by key. rememberedValues turns the
 * same options back into key and value pairs, and both go through keyOf, so stored and restored
 * keys agree. The button only emits rememberRequested; storing is left to whoever listens.
 */
#include "ui/entry/OptionStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace moque::ui {

namespace {

// A remembered combo box falls back to the text it started with.
const char *const kDefaultText = "defaultText";
// The option's name in the template's stored options, when not its own.
const char *const kStoredKey = "storedKey";
// A tick box that is on unless stored as "0".
const char *const kTickedUnlessOff = "tickedUnlessOff";
// Pixels per row; stripHeight multiplies it by the number of rows, so a strip of two rows is 52
// high.
constexpr int kRowHeight = 26;

} // namespace

OptionStrip::OptionStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shortbar"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(4, 0, 4, 0);
    m_rows->setSpacing(0);
    // m_row is the row that addOption fills, first the one made here and later each one made by
    // startRow.
    m_row = new QHBoxLayout;
    m_rows->addLayout(m_row);
    auto *remember = new QPushButton(QStringLiteral("记住选项"), this);
    remember->setObjectName(QStringLiteral("btRmember"));
    m_row->addWidget(remember);
    // With the button and this stretch in place the first row counts 2 before any option, which
    // addOption relies on when placing options in front of the button.
    m_row->addStretch(1);
    connect(remember, &QPushButton::clicked, this, &OptionStrip::rememberRequested);
}

void OptionStrip::addOption(QWidget *option, bool remembered)
{
    // The strip becomes the option's parent, so the option is deleted with it. On the first row,
    // with two options already in, count() is 4 and the new option goes to index 2, just before
    // the button; a later row holds only its stretch, so there it is count()-1.
    option->setParent(this);
    // Before the stretch, and on the first row before the button too.
    m_row->insertWidget(m_row->count() - (m_rows->count() == 1 ? 2 : 1), option);
    m_options.append(option);
    if (!remembered)
        return;
    // Only combo and number boxes get a fallback; a tick box falls back through the comparison in
    // applyStored instead.
    if (auto *combo = qobject_cast<QComboBox *>(option))
        combo->setProperty(kDefaultText, combo->currentText());
    else if (auto *spin = qobject_cast<QSpinBox *>(option))
        spin->setProperty(kDefaultText, spin->value());
    // Labels and options added as not remembered stay out of applyStored and rememberedValues.
    m_remembered.append(option);
}

void OptionStrip::startRow()
{
    m_row = new QHBoxLayout;
    // A new row holds only its stretch, so addOption inserts in front of it at count()-1.
    m_row->addStretch(1);
    m_rows->addLayout(m_row);
}

int OptionStrip::stripHeight() const
{
    return kRowHeight * m_rows->count();
}

void OptionStrip::rememberAs(QWidget *option, const QString &key)
{
    option->setProperty(kStoredKey, key);
}

void OptionStrip::tickedUnlessStoredOff(QCheckBox *option)
{
    option->setProperty(kTickedUnlessOff, true);
}

void OptionStrip::applyStored(const std::function<QString(const QString &name)> &stored)
{
    for (QWidget *option : std::as_const(m_remembered)) {
        const QString value = stored(keyOf(option));
        // Blocking the option's signals keeps connected slots from running as each stored value is
        // set.
        const QSignalBlocker blocker(option);
        if (auto *box = qobject_cast<QCheckBox *>(option)) {
            // A tick-unless-off box stays on for a missing or empty value and goes off only on
            // "0"; any other box turns on only for "1", so an empty value leaves it off.
            box->setChecked(box->property(kTickedUnlessOff).toBool() ? value != QStringLiteral("0")
                                                                     : value == QStringLiteral("1"));
        } else if (auto *combo = qobject_cast<QComboBox *>(option)) {
            combo->setCurrentText(storedChoice(combo, value));
        } else if (auto *spin = qobject_cast<QSpinBox *>(option)) {
            bool ok = false;
            // A value that is not a whole number, empty included, brings back the starting number
            // kept by addOption; a stored "7 " trims to 7. QSpinBox::setValue clamps to the box's
            // range.
            const int number = value.trimmed().toInt(&ok);
            spin->setValue(ok ? number : spin->property(kDefaultText).toInt());
        }
    }
}

QList<QPair<QString, QString>> OptionStrip::rememberedValues() const
{
    QList<QPair<QString, QString>> values;
    for (const QWidget *option : m_remembered) {
        QString value;
        if (auto *box = qobject_cast<const QCheckBox *>(option))
            value = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto *combo = qobject_cast<const QComboBox *>(option))
            value = combo->currentText();
        else if (auto *spin = qobject_cast<const QSpinBox *>(option))
            value = QString::number(spin->value());
        // Every remembered option yields a pair, with an empty value when it is none of the three
        // types.
        values.append({keyOf(option), value});
    }
    return values;
}

QString OptionStrip::keyOf(const QWidget *option)
{
    const QString key = option->property(kStoredKey).toString();
    // An unset or empty storedKey property falls back to the object name.
    return key.isEmpty() ? option->objectName() : key;
}

// Stored texts are compared trimmed, as the choices of some lists start with
// blanks; a box the user types in takes any stored text.
QString OptionStrip::storedChoice(const QComboBox *combo, const QString &value)
{
    const QString wanted = value.trimmed();
    if (!wanted.isEmpty()) {
        // The first item that matches once trimmed wins, and its own untrimmed text is returned so
        // setCurrentText finds it: a stored "现金" picks the item " 现金".
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).trimmed() == wanted)
                return combo->itemText(i);
        if (combo->isEditable())
            return value;
    }
    // Reached for an empty or blank value, and for a non-editable box whose value matches no item.
    return combo->property(kDefaultText).toString();
}

} // namespace moque::ui
