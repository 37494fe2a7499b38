/*
 * Each dialog call appends a Shown record of its kind and arguments to shown, then takes the next
 * scripted answer from that call's own queue. An empty queue answers No, -1 or an empty string.
 * ask and choose run whileAsking after recording, so the hook already finds the open question in
 * shown.
 */
#include "support/ScriptedDialogs.h"

namespace moque::test {

void ScriptedDialogs::message(const QString &text, const QString &caption, Icon icon)
{
    shown << Shown{QStringLiteral("message"), text, caption, icon};
}

bool ScriptedDialogs::ask(const QString &text, const QString &caption, Icon icon)
{
    shown << Shown{QStringLiteral("ask"), text, caption, icon};
    if (whileAsking)
        whileAsking();
    return answers.isEmpty() ? false : answers.dequeue();
}

int ScriptedDialogs::choose(const QString &text, const QString &caption, const QStringList &buttons, Icon icon)
{
    // Buttons are folded into the caption, joined by '|', so a test can check the offered buttons
    // through lastCaption. For example, caption 保存 with buttons 是 and 否 is recorded as "保存|是|否".
    shown << Shown{QStringLiteral("choose"), text, caption + QLatin1Char('|') + buttons.join(QLatin1Char('|')), icon};
    if (whileAsking)
        whileAsking();
    return choices.isEmpty() ? -1 : choices.dequeue();
}

QString ScriptedDialogs::inputValue(const QString &prompt, const QString &defaultValue, const QString &kind)
{
    shown << Shown{QStringLiteral("input"), prompt, defaultValue + QLatin1Char('|') + kind, Icon::Question};
    return inputs.isEmpty() ? QString() : inputs.dequeue();
}

QString ScriptedDialogs::openFileName(const QString &caption, const QString &filter)
{
    shown << Shown{QStringLiteral("open"), filter, caption, Icon::Question};
    // Open and save dialogs share the files queue, so scripted names are used in call order,
    // whichever dialog asks.
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &suggestedName, const QString &filter)
{
    shown << Shown{QStringLiteral("save"), suggestedName + QLatin1Char('|') + filter, caption, Icon::Question};
    return files.isEmpty() ? QString() : files.dequeue();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList t;
    for (const Shown &s : shown)
        t << s.text;
    return t;
}

} // namespace moque::test
