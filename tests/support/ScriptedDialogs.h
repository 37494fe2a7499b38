#pragma once

#include "common/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace moque::test {

// A Dialogs that answers from a script and records everything shown.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        QString kind;    // "message", "ask", "choose", "input", "open", "save"
        QString text;
        QString caption;
        Icon icon = Icon::Information;
    };

    void message(const QString &text, const QString &caption, Icon icon) override;
    bool ask(const QString &text, const QString &caption, Icon icon) override;
    int choose(const QString &text, const QString &caption, const QStringList &buttons, Icon icon) override;
    QString inputValue(const QString &prompt, const QString &defaultValue, const QString &kind) override;
    QString openFileName(const QString &caption, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &suggestedName, const QString &filter) override;

    // Answers used in order; a question without a scripted answer is answered No,
    // an input or file dialog without one is cancelled.
    QQueue<bool> answers;
    // Indexes of the buttons chosen; a choice without one closes the box (-1).
    QQueue<int> choices;
    QQueue<QString> inputs;
    QQueue<QString> files;
    // Runs while a question or choice is open, to look at what the program holds then.
    std::function<void()> whileAsking;

    QList<Shown> shown;

    // Texts of everything shown, in order.
    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    QString lastCaption() const { return shown.isEmpty() ? QString() : shown.last().caption; }
    void clear() { shown.clear(); }
};

} // namespace moque::test
