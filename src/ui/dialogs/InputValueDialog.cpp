/*
 * Asks the user for one value in a small fixed-size dialog whose editable combo box accepts
 * characters according to the kind, which normaliseKind reduces to integer, double or string.
 * eventFilter screens keys typed into the box: it refuses characters outside the kind and turns
 * Enter and Escape into confirm and reject. keepAllowed strips such characters from any other
 * edit, such as a paste. m_cancelled is set on every show and cleared only by a non-empty confirm,
 * so any other way of closing counts as a cancel and empties the box. giveMeAnValue reads the
 * result after exec returns.
 */
#include "ui/dialogs/InputValueDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace moque::ui {

namespace {
const QString kindInteger = QStringLiteral("INTEGER");
const QString kindDouble = QStringLiteral("DOUBLE");
} // namespace

QString InputValueDialog::normaliseKind(const QString &kind)
{
    // Matching ignores case and surrounding spaces, so " real " gives DOUBLE. Anything
    // unrecognised, the empty string included, falls back to STRING, for which every character is
    // allowed.
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("INT") || k == QLatin1String("INTEGER"))
        return kindInteger;
    if (k == QLatin1String("FLOAT") || k == QLatin1String("REAL") || k == QLatin1String("DOUBLE"))
        return kindDouble;
    return QStringLiteral("STRING");
}

InputValueDialog::InputValueDialog(const QString &prompt, const QString &defaultValue, const QString &kind,
                               QWidget *parent)
    : QDialog(parent)
    , m_kind(normaliseKind(kind))
{
    // The window keeps the form name the system knows it by.
    setObjectName(QStringLiteral("frmInputValue"));
    setObjectName(QStringLiteral("frmInputValue"));
    setWindowTitle(QStringLiteral("用户输入"));

    m_prompt = new QLabel(prompt, this);
    m_prompt->setObjectName(QStringLiteral("lbPrompt"));
    m_prompt->setWordWrap(true);

    m_value = new QComboBox(this);
    m_value->setObjectName(QStringLiteral("cbValue"));
    m_value->setEditable(true);
    // With no completer and NoInsert, typed text neither completes to a list item nor is added to
    // the list when confirmed.
    m_value->setCompleter(nullptr);
    m_value->setInsertPolicy(QComboBox::NoInsert);
    m_value->setMaxVisibleItems(20);
    if (m_kind == kindInteger) {
        // Integers get at most seven digits (up to 9999999) and a list of common amounts to pick
        // from.
        m_value->lineEdit()->setMaxLength(7);
        m_value->addItems({QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                           QStringLiteral("25"), QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("100"),
                           QStringLiteral("200"), QStringLiteral("500"), QStringLiteral("1000")});
    }
    // Set after the list: adding the first item would otherwise put "2" into the box.
    m_value->setEditText(defaultValue);
    // Typed keys reach the box, which has the focus and hands them to its line
    // edit directly; watch both so that no key slips past the kind's filter.
    m_value->installEventFilter(this);
    m_value->lineEdit()->installEventFilter(this);
    connect(m_value->lineEdit(), &QLineEdit::textEdited, this, &InputValueDialog::keepAllowed);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lbMessage"));
    m_message->setWordWrap(true);

    auto *ok = new QPushButton(QStringLiteral("确 定(&Y)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &InputValueDialog::confirm);
    auto *cancel = new QPushButton(QStringLiteral("取 消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &InputValueDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_value);
    layout->addWidget(m_message);
    layout->addStretch();
    layout->addLayout(buttons);

    setFixedSize(360, 200);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

QString InputValueDialog::giveMeAnValue(QWidget *parent, const QString &prompt, const QString &defaultValue,
                                      const QString &kind)
{
    InputValueDialog dialog(prompt, defaultValue, kind, parent);
    dialog.exec();
    // A cancelled dialog gives a null string; otherwise the result is the box's text, already
    // trimmed by confirm.
    return dialog.isCancelled() ? QString() : dialog.value();
}

QString InputValueDialog::value() const
{
    return m_value->currentText();
}

void InputValueDialog::confirm()
{
    const QString text = m_value->currentText().trimmed();
    // The trimmed text is written back so that value() returns it without the spaces. An empty
    // result keeps the dialog open with a message instead of accepting.
    m_value->setEditText(text);
    if (text.isEmpty()) {
        m_message->setText(QStringLiteral("请输入正确的值，不能为空"));
        return;
    }
    m_cancelled = false;
    accept();
}

void InputValueDialog::reject()
{
    m_cancelled = true;
    QDialog::reject();
}

void InputValueDialog::done(int result)
{
    // done runs for both accept and reject, so clearing here empties the box on every cancelled
    // close.
    if (m_cancelled)
        m_value->setEditText(QString());
    QDialog::done(result);
}

void InputValueDialog::showEvent(QShowEvent *event)
{
    // This is reset on each show, so a close that never passes through confirm, such as one
    // through the window frame, counts as a cancel.
    m_cancelled = true;
    m_value->setFocus();
    QDialog::showEvent(event);
}

bool InputValueDialog::allowedChar(QChar c) const
{
    // Characters are checked one at a time: integers take only 0-9, doubles also take '.', and
    // strings take anything.
    if (m_kind == kindInteger)
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (m_kind == kindDouble)
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
    return true;
}

QString InputValueDialog::refusedKeyMessage() const
{
    // Only the integer and double kinds ever refuse a character, so the second text serves the
    // double kind.
    return m_kind == kindInteger ? QStringLiteral("提示：只能输入数字,谢谢！")
                                 : QStringLiteral("提示:只能输入数字及点(如: 12.5 )！");
}

bool InputValueDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses aimed at the box or its line edit are handled here; everything else goes to
    // the default filter.
    if ((watched != m_value && watched != m_value->lineEdit()) || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);

    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Returning true keeps Enter and Escape from also reaching the box and the dialog, so each
        // acts once.
        confirm();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Backspace:
        // Backspace clears a refusal message and still reaches the edit.
        m_message->clear();
        return false;
    default:
        break;
    }

    // Keys that type nothing (arrows, Delete, Ctrl+V) are not filtered; what they paste is.
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    // One refused character blocks the whole key press and shows the message. A key whose text
    // passes in full clears any earlier message.
    for (QChar c : text) {
        if (!allowedChar(c)) {
            m_message->setText(refusedKeyMessage());
            return true;
        }
    }
    m_message->clear();
    return false;
}

void InputValueDialog::keepAllowed(const QString &text)
{
    QLineEdit *edit = m_value->lineEdit();
    // The text is rebuilt from the allowed characters, and the cursor moves left once for each
    // character dropped before it. For example, integer text "1a2" with the cursor at 3 becomes
    // "12" with the cursor at 2.
    QString kept;
    int cursor = edit->cursorPosition();
    for (int i = 0; i < text.size(); ++i) {
        if (allowedChar(text.at(i)))
            kept += text.at(i);
        else if (i < edit->cursorPosition())
            --cursor;
    }
    // Text that needs no change is left alone, so normal typing keeps its cursor position.
    if (kept == text)
        return;
    edit->setText(kept);
    edit->setCursorPosition(cursor);
    m_message->setText(refusedKeyMessage());
}

} // namespace moque::ui
