/*
 * Tests InputValueDialog, a fixed-size prompt with an editable combo box, both on instances shown
 * directly and through the static giveMeAnValue, which runs the dialog modally and returns its
 * text. The kind string given to the dialog is normalised to INTEGER, DOUBLE or STRING. Each kind
 * filters typed keys and pasted text, and puts a refusal message in lbMessage while the dialog
 * stays open. Confirming by button or Enter returns the trimmed text. Text made only of blanks is
 * refused and the dialog is left cancelled. Closing, Cancel or Escape give an empty value. All
 * widgets are found by object name, so cbValue, lbMessage, lbPrompt, btnOK and btnCancel are part
 * of what these tests pin down.
 */
#include "ui/dialogs/InputValueDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using moque::ui::InputValueDialog;

namespace {

// The exact lbMessage texts expected after a key refused for INTEGER, after one refused for
// DOUBLE, and after confirming empty text. They are compared character for character, so a change
// of punctuation in the dialog makes these tests fail.
const QString integerRefused = QStringLiteral("提示：只能输入数字,谢谢！");
const QString doubleRefused = QStringLiteral("提示:只能输入数字及点(如: 12.5 )！");
const QString emptyRefused = QStringLiteral("请输入正确的值，不能为空");

// Returns null if the dialog has no combo box named cbValue; callers use the result without
// checking it.
QComboBox *valueBox(const InputValueDialog &d)
{
    return d.findChild<QComboBox *>(QStringLiteral("cbValue"));
}

QString message(const InputValueDialog &d)
{
    // Dereferences the label without a check, so a dialog without lbMessage crashes the test run
    // instead of failing one comparison.
    return d.findChild<QLabel *>(QStringLiteral("lbMessage"))->text();
}

QPushButton *button(const InputValueDialog &d, const QString &name)
{
    // Looks the button up by object name, for example btnOK or btnCancel.
    return d.findChild<QPushButton *>(name);
}

// Runs giveMeAnValue and drives the dialog it shows, once it is up.
QString runModal(const QString &defaultValue, const QString &kind, const std::function<void(InputValueDialog &)> &drive)
{
    // Set from inside the timer, so after giveMeAnValue returns it tells whether the drive ran at
    // all.
    bool driven = false;
    // A zero-delay single shot fires only once an event loop runs. Here that loop is the modal one
    // inside giveMeAnValue, so the dialog is already the active modal widget when the lambda runs.
    // Capturing driven by reference holds because runModal cannot return before that loop has
    // ended.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<InputValueDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        driven = true;
        drive(*d);
    });
    const QString result = InputValueDialog::giveMeAnValue(nullptr, QStringLiteral("请输入打印份数"), defaultValue, kind);
    if (!driven)
        qWarning("the input dialog was not shown modally");
    // If no InputValueDialog was active when the timer fired, the sentinel makes the caller's
    // comparison fail instead of passing on a result no one entered.
    return driven ? result : QStringLiteral("<not shown>");
}

} // namespace

class TestInputValue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Normalisation trims blanks and ignores case (" Int " gives INTEGER). int and integer map to
    // INTEGER; float, real and double map to DOUBLE. Any other word, the empty string included,
    // falls back to STRING.
    void kinds_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("used");
        QTest::newRow("int") << "int" << "INTEGER";
        QTest::newRow("integer") << "integer" << "INTEGER";
        QTest::newRow("blanks and case") << " Int " << "INTEGER";
        QTest::newRow("float") << "float" << "DOUBLE";
        QTest::newRow("real") << "REAL" << "DOUBLE";
        QTest::newRow("double") << "double" << "DOUBLE";
        QTest::newRow("string") << "string" << "STRING";
        QTest::newRow("other") << "money" << "STRING";
        QTest::newRow("empty") << "" << "STRING";
    }
    void kinds()
    {
        QFETCH(QString, given);
        QFETCH(QString, used);
        QCOMPARE(InputValueDialog::normaliseKind(given), used);
        // The constructor applies the same mapping, so kind() must agree with the static
        // normaliseKind for every row.
        const InputValueDialog d(QStringLiteral("值"), {}, given);
        QCOMPARE(d.kind(), used);
    }

    void layoutAndIntegerList()
    {
        InputValueDialog d(QStringLiteral("请输入打印份数"), QStringLiteral("1"), QStringLiteral("integer"));
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("用户输入"));
        // Equal minimum and maximum sizes mean the dialog cannot be resized from 360 by 200.
        QCOMPARE(d.size(), QSize(360, 200));
        QCOMPARE(d.minimumSize(), d.maximumSize());
        const auto *prompt = d.findChild<QLabel *>(QStringLiteral("lbPrompt"));
        QCOMPARE(prompt->text(), QStringLiteral("请输入打印份数"));
        QVERIFY(prompt->wordWrap());
        QVERIFY(message(d).isEmpty());
        QCOMPARE(button(d, QStringLiteral("btnOK"))->text(), QStringLiteral("确 定(&Y)"));
        QCOMPARE(button(d, QStringLiteral("btnCancel"))->text(), QStringLiteral("取 消(&C)"));

        QComboBox *box = valueBox(d);
        QVERIFY(box->isEditable());
        QCOMPARE(d.focusWidget(), box);
        QCOMPARE(box->currentText(), QStringLiteral("1"));
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        // The INTEGER kind offers preset counts. The default "1" is only the current text and is
        // not one of the items.
        QCOMPARE(items, QString("2,5,10,20,25,30,50,100,200,500,1000").split(QLatin1Char(',')));
        QCOMPARE(box->maxVisibleItems(), 20);
        // There is no completer, so typing a digit does not auto-complete from the preset counts.
        QVERIFY(!box->completer());
    }

    void stringHasNoListNoLimit()
    {
        InputValueDialog d(QStringLiteral("备注"), QStringLiteral("默认"), QStringLiteral("string"));
        d.show();
        QComboBox *box = valueBox(d);
        QCOMPARE(box->count(), 0);
        QCOMPARE(box->currentText(), QStringLiteral("默认"));
        // Typing starts at the end so the default is kept. The string kind accepts ten more
        // characters, unlike the seven-digit limit of the integer kind.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("abcdefghij"));
        QCOMPARE(box->currentText(), QStringLiteral("默认abcdefghij"));
    }

    void typing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Keys are typed one at a time. A refused key leaves the text as it was and shows the
        // kind's message. A later accepted key clears the message again: for "a3", the "a" is
        // refused and the "3" is taken, so the text is "3" and no message shows. An integer stops
        // at seven characters, so "123456789" becomes "1234567". A blank counts as refused for
        // DOUBLE.
        QTest::newRow("integer letter refused") << "integer" << "1" << "a" << "1" << integerRefused;
        QTest::newRow("integer point refused") << "int" << "1" << "." << "1" << integerRefused;
        QTest::newRow("integer digit") << "integer" << "1" << "5" << "15" << QString();
        QTest::newRow("accepted key clears message") << "integer" << "" << "a3" << "3" << QString();
        QTest::newRow("integer at most 7") << "integer" << "" << "123456789" << "1234567" << QString();
        QTest::newRow("double decimal") << "double" << "" << "12.5" << "12.5" << QString();
        QTest::newRow("double letter refused") << "float" << "12" << "x" << "12" << doubleRefused;
        QTest::newRow("double blank refused") << "real" << "12" << " " << "12" << doubleRefused;
        QTest::newRow("string anything") << "string" << "" << "a 1.x" << "a 1.x" << QString();
    }
    void typing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, defaultValue);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        InputValueDialog d(QStringLiteral("值"), defaultValue, kind);
        d.show();
        QComboBox *box = valueBox(d);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, typed);
        QCOMPARE(box->currentText(), text);
        QCOMPARE(message(d), shown);
        // A refused key never closes the dialog.
        QVERIFY(d.isVisible());
    }

    void backspaceAccepted()
    {
        InputValueDialog d(QStringLiteral("值"), QStringLiteral("12"), QStringLiteral("integer"));
        d.show();
        QComboBox *box = valueBox(d);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("a"));
        QCOMPARE(message(d), integerRefused);
        // Backspace counts as an accepted key: it deletes from "12" down to "1" and clears the
        // refusal message left by "a".
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->currentText(), QStringLiteral("1"));
        QVERIFY(message(d).isEmpty());
    }

    void pastedTextKeepsAllowedCharacters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        // The paste lands after the default "9" and keeps only characters the kind allows. For
        // integer, "1a2 3" becomes "123", giving "9123". For double, digits and the point are kept
        // and the comma and 元 are dropped, giving "915.2". A string keeps everything.
        QTest::newRow("integer") << "integer" << "1a2 3" << "9123";
        QTest::newRow("double") << "double" << "1,5.2元" << "915.2";
        QTest::newRow("string") << "string" << "1a 2" << "91a 2";
    }
    void pastedTextKeepsAllowedCharacters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        InputValueDialog d(QStringLiteral("值"), QStringLiteral("9"), kind);
        d.show();
        QLineEdit *edit = valueBox(d)->lineEdit();
        edit->end(false);
        QApplication::clipboard()->setText(pasted);
        edit->paste();
        QCOMPARE(edit->text(), text);
    }

    void blanksOnlyAreRefused_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("button") << false;
        QTest::newRow("enter") << true;
    }
    void blanksOnlyAreRefused()
    {
        QFETCH(bool, byEnter);
        InputValueDialog d(QStringLiteral("模板名称"), {}, QStringLiteral("string"));
        d.show();
        QComboBox *box = valueBox(d);
        // Three blanks are confirmed either by Return or by the OK button. Both routes must refuse
        // them, show the empty-value message, keep the dialog open and reported as cancelled, and
        // empty the box.
        QTest::keyClicks(box, QStringLiteral("   "));
        if (byEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            button(d, QStringLiteral("btnOK"))->click();
        QCOMPARE(message(d), emptyRefused);
        QVERIFY(d.isVisible());
        QVERIFY(d.isCancelled());
        QCOMPARE(box->currentText(), QString());
    }

    void confirmReturnsTrimmedText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("result");
        // The default and the typed text are joined before trimming: " 新模板" plus "A " returns
        // "新模板A". The integer row types nothing and so returns its default "1".
        QTest::newRow("string by button") << "string" << " 新模板" << "A " << false << "新模板A";
        QTest::newRow("string by enter") << "string" << "" << "  note 1 " << true << "note 1";
        QTest::newRow("integer default") << "integer" << "1" << "" << false << "1";
        QTest::newRow("double typed") << "double" << "" << "12.5" << true << "12.5";
    }
    void confirmReturnsTrimmedText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, defaultValue);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QString, result);
        // The result can only be read from giveMeAnValue's return value, so the keys are sent from
        // runModal's timer while the modal loop runs.
        const QString value = runModal(defaultValue, kind, [&](InputValueDialog &d) {
            QTest::keyClick(valueBox(d), Qt::Key_End);
            QTest::keyClicks(valueBox(d), typed);
            if (byEnter)
                QTest::keyClick(valueBox(d), Qt::Key_Enter);
            else
                button(d, QStringLiteral("btnOK"))->click();
        });
        QCOMPARE(value, result);
    }

    void cancellingReturnsEmptyText_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("close box") << "close";
        QTest::newRow("cancel button") << "cancel";
        QTest::newRow("escape") << "escape";
    }
    void cancellingReturnsEmptyText()
    {
        QFETCH(QString, route);
        // Each route first goes through the modal static call, which must return an empty string
        // even though the default is "5".
        const QString value = runModal(QStringLiteral("5"), QStringLiteral("integer"), [&](InputValueDialog &d) {
            if (route == QLatin1String("close"))
                d.close();
            else if (route == QLatin1String("cancel"))
                button(d, QStringLiteral("btnCancel"))->click();
            else
                QTest::keyClick(valueBox(d), Qt::Key_Escape);
        });
        QCOMPARE(value, QString());

        // The same route on a dialog that is only shown checks the state giveMeAnValue relies on:
        // hidden, reported as cancelled, and value() empty rather than the default.
        InputValueDialog d(QStringLiteral("值"), QStringLiteral("5"), QStringLiteral("integer"));
        d.show();
        if (route == QLatin1String("close"))
            d.close();
        else if (route == QLatin1String("cancel"))
            button(d, QStringLiteral("btnCancel"))->click();
        else
            QTest::keyClick(valueBox(d), Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(d.isCancelled());
        QCOMPARE(d.value(), QString());
    }
};

QTEST_MAIN(TestInputValue)
#include "test_inputvalue.moc"
