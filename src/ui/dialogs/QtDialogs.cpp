/*
 * Implements the Dialogs interface with Qt. It provides message boxes with Chinese button
 * captions, the input value dialog and the file dialogs, each parented to whatever window
 * parentWidget finds at the moment of the call.
 */
#include "ui/dialogs/QtDialogs.h"

#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/InputValueDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace moque::ui {

namespace {

QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    }
    // This return covers any value outside the four enumerators.
    return QMessageBox::Information;
}

} // namespace

QWidget *QtDialogs::parentWidget()
{
    // A modal dialog in front takes precedence over the active window, so a box raised from that
    // dialog stacks above it. With neither present, the parent is null.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

void QtDialogs::message(const QString &text, const QString &caption, Icon icon)
{
    // Tests that start the whole program read its messages on stderr instead of a box nobody can close.
    if (qEnvironmentVariableIsSet("MOQUE_MESSAGES_TO_STDERR")) {
        // The line is the caption, a colon and then the text, in UTF-8.
        std::fprintf(stderr, "%s\n", qUtf8Printable(caption + QLatin1Char(':') + text));
        return;
    }
    QMessageBox box(toQt(icon), caption, text, QMessageBox::NoButton, parentWidget());
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

bool QtDialogs::ask(const QString &text, const QString &caption, Icon icon)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::NoButton, parentWidget());
    QPushButton *yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    // No is both the default and the escape button, so Enter, Escape or closing the box all answer
    // false.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

int QtDialogs::choose(const QString &text, const QString &caption, const QStringList &buttons, Icon icon)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::NoButton, parentWidget());
    QList<QPushButton *> pushButtons;
    for (const QString &button : buttons)
        pushButtons << box.addButton(button, QMessageBox::ActionRole);
    if (!pushButtons.isEmpty())
        box.setDefaultButton(pushButtons.first());
    box.exec();
    // The result is the index of the clicked button in the order given. It is -1 when nothing in
    // the list was clicked, as with an empty list.
    return int(pushButtons.indexOf(box.clickedButton()));
}

QString QtDialogs::inputValue(const QString &prompt, const QString &defaultValue, const QString &kind)
{
    return InputValueDialog::giveMeAnValue(parentWidget(), prompt, defaultValue, kind);
}

QString QtDialogs::openFileName(const QString &caption, const QString &filter)
{
    return FileDialog::openFileName(parentWidget(), caption, filter);
}

QString QtDialogs::saveFileName(const QString &caption, const QString &suggestedName, const QString &filter)
{
    return FileDialog::saveFileName(parentWidget(), caption, suggestedName, filter);
}

} // namespace moque::ui
