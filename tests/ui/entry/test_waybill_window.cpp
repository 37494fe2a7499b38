// The express waybill window through its daily loop: open on the default
// template, fill both parties, save, print to PDF, print and save, reopen a
// saved bill, copy it and close with the save prompt.

#include "entry/BillKind.h"
#include "entry/BillValues.h"
#include "refdata/PersonStore.h"
#include "support/EntryFixture.h"
#include "support/EntryWindows.h"
#include "support/PdfText.h"
#include "support/Widgets.h"
#include "templates/TemplateCache.h"
#include "templates/TemplateCatalog.h"
#include "ui/entry/WaybillWindow.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using namespace moque;

namespace {

using test::PdfWord;

// Builds a receiver or sender record in which only the name, the contact and the city vary.
// Province, two-line address, phone, mobile and zip code are fixed, so tests can assert on them
// whichever record they use.
refdata::Person person(const QString &name, const QString &contact, const QString &city)
{
    refdata::Person p;
    p.setFullName(name);
    p.setText(refdata::Person::Contact, contact);
    p.setText(refdata::Person::Province, QStringLiteral("浙江省"));
    p.setText(refdata::Person::City, city);
    // The address holds a newline on purpose: the save test reads the column back and expects both
    // lines, so a memo value has to survive the database round trip unchanged.
    p.setText(refdata::Person::Address, QStringLiteral("文三路90号\n3号楼"));
    p.setText(refdata::Person::Phone, QStringLiteral("0571-88886666"));
    p.setText(refdata::Person::Mobile, QStringLiteral("13912345678"));
    p.setText(refdata::Person::ZipCode, QStringLiteral("310012"));
    return p;
}

} // namespace

// The fixture is built with the name DataKDDTable, the same table that the no-date test inserts
// into by hand. rowCount(), column() and lastId() are the fixture's ways of reading back what a
// window saved.
class TestWaybillWindow : public test::EntryFixture
{
    Q_OBJECT

public:
    TestWaybillWindow() : EntryFixture(QStringLiteral("DataKDDTable")) {}

private:
    // Each call gives a fresh window over the shared core. It is shown at once so that isHidden()
    // and the geometry checks reflect the laid-out form. The unique_ptr ends the window at scope
    // exit, which the reopen and toolbar tests rely on before they open a second one.
    std::unique_ptr<ui::WaybillWindow> openWindow()
    {
        auto w = std::make_unique<ui::WaybillWindow>(*m_data->core);
        w->show();
        return w;
    }
    // Latin-1 conversion means only ASCII object names can be looked up this way. A missing child
    // comes back as null, which click() turns into a named failure and other callers would
    // dereference.
    template<class T>
    T *find(ui::WaybillWindow &w, const QString &name)
    {
        return test::child<T>(&w, name.toLatin1().constData());
    }
    // Types like the user into a box, memo boxes too, without leaving it: key
    // clicks for ASCII text, an input-method commit otherwise.
    void type(ui::WaybillWindow &w, const QString &name, const QString &text)
    {
        // control() resolves a bill field name to its widget. The tests pass names in several
        // letter cases ("zdNian" against the cache's "ZDNIAN"), so this lookup does not depend on
        // case.
        QWidget *c = w.control(name);
        QWidget *target = c;
        if (auto *e = qobject_cast<QLineEdit *>(c)) {
            e->clear();
        } else if (auto *cb = qobject_cast<QComboBox *>(c)) {
            cb->clearEditText();
            // An editable combo keeps its text in its inner line edit, so events go there. Key
            // clicks on the combo itself would not reach the editable text.
            target = cb->lineEdit();
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(c)) {
            m->clear();
        }
        // QTest::keyClicks can only press keys, so it cannot produce Chinese characters. Any code
        // point of 128 or above switches to a single input-method commit, the way a finished
        // composition arrives. For example, "2.5" goes key by key, while a Chinese company name
        // goes in as one commit.
        bool ascii = true;
        for (QChar ch : text)
            ascii = ascii && ch.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(target, text);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(target, &commit);
        }
        // The typed text must show back unchanged, which catches boxes that reformat or reject
        // input. A failure here returns only from this helper, so the calling test carries on but
        // is already marked failed.
        QCOMPARE(test::shownText(w, name), text);
    }
    void click(ui::WaybillWindow &w, const QString &button)
    {
        auto *b = find<QToolButton>(w, button);
        QVERIFY2(b, qPrintable(button));
        // QToolButton::click() runs the connected slot synchronously, so any dialog stub text and
        // database rows are in place when click() returns.
        b->click();
    }
    // A bill with both parties typed in.
    void fillBill(ui::WaybillWindow &w)
    {
        // Sender and receiver each get a name and a contact. The receiver name is a single ASCII
        // token, so the print test can find it as one whole word in the PDF. The weight is ASCII
        // too and goes in by key clicks.
        type(w, QStringLiteral("zdHKR"), QStringLiteral("墨雀科技"));
        type(w, QStringLiteral("zdHKRLXR"), QStringLiteral("张三"));
        type(w, QStringLiteral("zdSKR"), QStringLiteral("XingheTrading"));
        type(w, QStringLiteral("zdSKRLXR"), QStringLiteral("李四"));
        type(w, QStringLiteral("zdSkrDZ"), QStringLiteral("西湖区文三路90号"));
        type(w, QStringLiteral("edtWeight"), QStringLiteral("2.5"));
    }
    // m_out is the fixture's output directory; every PDF a test prints is written there under the
    // name given.
    QString pdfPath(const QString &name) { return m_out.filePath(name); }
    // A receiver in the address book, found by its name or its code hzxh.
    void savePartner()
    {
        // The record is stored through PersonStore in the test database so that the Enter lookups
        // can find it. The input code "hzxh" is the short form that the keyboard and lookup tests
        // type instead of the full name.
        refdata::Person p = person(QStringLiteral("杭州星河贸易有限公司"), QStringLiteral("王五"), QStringLiteral("杭州市"));
        p.setInputCode(QStringLiteral("hzxh"));
        p.setText(refdata::Person::PartyType, refdata::partyPartner);
        QString error;
        // save() returns a positive id on success; otherwise it fills error, which becomes the
        // failure message.
        QVERIFY2(refdata::PersonStore(m_data->db()).save(p, &error) > 0, qPrintable(error));
    }

private Q_SLOTS:
    void opensOnTheDefaultTemplateWithItsPictureAndPlaces()
    {
        auto w = openWindow();
        // The first checks pin the starting state: the default template is id 1, and the session's
        // currentTemplateId follows the window as soon as it opens.
        QVERIFY(w->isUsable());
        QCOMPARE(w->objectName(), QStringLiteral("fmCheckKDD"));
        QCOMPARE(find<QComboBox>(*w, "cbFirstTypeName")->currentText(), QStringLiteral("通用快递单"));
        // An unsaved bill carries ID=-1 in its title, the same value state().checkId() reports
        // before the first save.
        QCOMPARE(w->windowTitle(), QStringLiteral("快递单（通用快递单）-ID=-1"));
        QCOMPARE(w->templateId(), 1);
        QCOMPARE(m_data->core->session().currentTemplateId, 1);
        auto *picture = find<QLabel>(*w, "bgImage");
        QCOMPARE(picture->size(), QSize(869, 480));
        QVERIFY(!picture->pixmap().isNull());
        // An empty receiver name box shows entry::receiverPlaceholder(); the placeholder test
        // checks that this text is never taken as a value.
        QCOMPARE(test::shownText(*w, "zdSKR"), entry::receiverPlaceholder());

        // A separate catalog and cache over the same database read the template's ini file
        // directly. The window's layout is therefore compared against the cache's data, not
        // against the window's own idea of it.
        templates::TemplateCatalog catalog(m_data->db(), dialogs(), m_data->core->store());
        templates::TemplateCache cache(catalog, dialogs(), m_data->core->dir());
        const auto ini = cache.openCacheFile(1);
        QVERIFY(ini);
        // The four date boxes follow the print-date option as well as their ini visibility, so the
        // expected state needs that option first.
        const bool printDate = find<QCheckBox>(*w, "cfgWantPrintRQ")->isChecked();
        int placed = 0;
        const QStringList items = ini->configItems();
        for (const QString &name : items) {
            QWidget *c = w->control(name);
            QVERIFY2(c, qPrintable(name));
            const templates::Placement p = ini->placement(name);
            // The ini's item names may differ in case from the control names, hence the
            // case-insensitive match on the four date items.
            const bool dateBox = name.compare("ZDNIAN", Qt::CaseInsensitive) == 0
                                 || name.compare("ZDYUE", Qt::CaseInsensitive) == 0
                                 || name.compare("ZDRI", Qt::CaseInsensitive) == 0
                                 || name.compare("ZDTIME", Qt::CaseInsensitive) == 0;
            // Example: ZDRI marked visible in the ini with the print-date option off must still be
            // hidden. Any item not marked visible must be hidden whatever the option says.
            const bool shown = p.visible && (!dateBox || printDate);
            QCOMPARE(!c->isHidden(), shown);
            if (shown) {
                // Shown controls sit exactly on the cached rectangle, with no offset added by the
                // window.
                QCOMPARE(c->geometry(), QRect(p.x, p.y, p.w, p.h));
                ++placed;
            }
        }
        // More than ten placed controls keeps the loop from passing vacuously if the cache came
        // back nearly empty.
        QVERIFY(placed > 10);
        // The template's options become the first option boxes, shown where the cache says.
        QCOMPARE(w->optionBoxes().size(), 4);
        QCOMPARE(w->optionBoxes().at(1)->objectName(), QStringLiteral("DEFCHECK1"));
        QCOMPARE(w->optionBoxes().at(1)->text(), QStringLiteral("物品"));
    }

    void printDateOptionShowsTodayInTheDateBoxes()
    {
        auto w = openWindow();
        auto *option = find<QCheckBox>(*w, "cfgWantPrintRQ");
        // With the option off, the year box is hidden and values() also marks ZDNIAN as not shown,
        // so it is left out of printing as well as off screen.
        option->setChecked(false);
        QVERIFY(w->control("zdNian")->isHidden());
        QVERIFY(!w->values().value("ZDNIAN").shown);
        option->setChecked(true);
        // Turning the option on fills the boxes with today's date as a four-digit year and a
        // two-digit month.
        QCOMPARE(test::shownText(*w, "zdNian"), QDate::currentDate().toString("yyyy"));
        QCOMPARE(test::shownText(*w, "zdYue"), QDate::currentDate().toString("MM"));
        // setBillDate() rewrites the boxes at once, zero-padded: 7 March gives day "07" and month
        // "03".
        w->setBillDate(QDate(2025, 3, 7));
        QCOMPARE(test::shownText(*w, "zdRi"), QStringLiteral("07"));
        QCOMPARE(test::shownText(*w, "zdYue"), QStringLiteral("03"));
    }

    void saveWritesOneRowAndASecondSaveNothing()
    {
        auto w = openWindow();
        fillBill(*w);
        // Checking the option box at index 2 should store that box's text in the 其他选项 column.
        w->optionBoxes().at(2)->setChecked(true);
        // setReceiver() replaces the typed receiver name and contact with the record's values. The
        // saved row therefore shows the record's name, contact, city and two-line address, while
        // the typed weight is kept.
        w->setReceiver(person(QStringLiteral("杭州星河"), QStringLiteral("王五"), QStringLiteral("杭州市")));
        click(*w, "btSaveCheck");
        // Dialog texts are compared exactly, including the trailing space in this message.
        QCOMPARE(dialogs().lastText(), QStringLiteral("新快递单保存成功！ "));
        QCOMPARE(rowCount(), 1);
        const int id = w->state().checkId();
        QVERIFY(id > 0);
        QCOMPARE(lastId(), id);
        QCOMPARE(column(id, "寄件单位"), QStringLiteral("墨雀科技"));
        QCOMPARE(column(id, "寄件联系人"), QStringLiteral("张三"));
        QCOMPARE(column(id, "收件单位"), QStringLiteral("杭州星河"));
        QCOMPARE(column(id, "收件联系人"), QStringLiteral("王五"));
        QCOMPARE(column(id, "收件市县"), QStringLiteral("杭州市"));
        QCOMPARE(column(id, "收件地址"), QStringLiteral("文三路90号\n3号楼"));
        QCOMPARE(column(id, "重量"), QStringLiteral("2.5"));
        QCOMPARE(column(id, "模板种类"), QStringLiteral("通用快递单"));
        QCOMPARE(column(id, "其他选项"), QStringLiteral("保价"));
        // Without a date set, the bill is saved with today's date in ISO form.
        QCOMPARE(column(id, "寄件日期"), QDate::currentDate().toString(Qt::ISODate));
        // After the first save, the title switches to the new id.
        QCOMPARE(w->windowTitle(), QStringLiteral("快递单(通用快递单)-ID=%1").arg(id));

        // A second save with nothing edited only reports that there is nothing to save and writes
        // no row.
        click(*w, "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("没有改动,无需保存~"));
        QCOMPARE(rowCount(), 1);

        // After an edit, saving updates the same row in place: the row count stays at 1 and the
        // id's column changes.
        type(*w, "zdSKRLXR", QStringLiteral("赵六"));
        click(*w, "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("快递单修改保存成功（要修改成新快递单请先点击【复制】按钮）！ "));
        QCOMPARE(rowCount(), 1);
        QCOMPARE(column(id, "收件联系人"), QStringLiteral("赵六"));
    }

    void placeholderReceiverSavesAndPrintsEmpty()
    {
        auto w = openWindow();
        // Only the contact is typed, so the receiver name box still shows the placeholder.
        type(*w, "zdSKRLXR", QStringLiteral("李四"));
        QCOMPARE(test::shownText(*w, "zdSKR"), entry::receiverPlaceholder());
        // values() reports an empty text for the placeholder, so neither saving nor printing ever
        // carries it.
        QVERIFY(w->values().value("ZDSKR").text.isEmpty());
        click(*w, "btSaveCheck");
        // QString equality treats null and empty alike, so an empty or null stored name both pass.
        QCOMPARE(column(w->state().checkId(), "收件单位"), QString());
    }

    void printPutsTheReceiverAtItsItemPlace()
    {
        auto w = openWindow();
        fillBill(*w);
        const QString path = pdfPath("single.pdf");
        // The dialog stub answers the next file prompt from this queue. If no file appears, the
        // failure message lists every text the stub showed.
        dialogs().files.enqueue(path);
        click(*w, "btPrint1");
        QVERIFY2(QFile::exists(path), qPrintable(dialogs().texts().join('|')));
        QSqlQuery q(m_data->db());
        // The expected spot is read from the template's own tables: the control's CtlX/CtlY for
        // template 1 plus that template's XMove/YMove shift.
        QVERIFY(q.exec("select c.CtlX,c.CtlY,t.XMove,t.YMove from ckControl c join CKTypeTable t on "
                       "t.CheckTypeID=c.CheckTypeID where c.CheckTypeID=1 and upper(c.CtlName)='ZDSKR'"));
        QVERIFY(q.next());
        const int x = q.value(0).toInt() + q.value(2).toInt();
        const int y = q.value(1).toInt() + q.value(3).toInt();
        const QList<PdfWord> words = test::readPdfWords(path);
        const auto it = std::find_if(words.begin(), words.end(),
                                     [](const PdfWord &word) { return word.text == QStringLiteral("XingheTrading"); });
        QVERIFY(it != words.end());
        // The tolerance is 72/254, about 0.283 points, which is one tenth of a millimetre at 72
        // points per inch.
        const double tolerance = 72.0 / 254.0;
        QVERIFY2(qAbs(it->x - test::tenthsToPoints(x)) <= tolerance, qPrintable(QString::number(it->x)));
        QVERIFY2(qAbs(it->y - test::tenthsToPoints(y)) <= tolerance, qPrintable(QString::number(it->y)));
        // Printing alone saves nothing.
        QCOMPARE(rowCount(), 0);
    }

    void hiddenReceiverControlsDoNotPrint()
    {
        auto w = openWindow();
        fillBill(*w);
        // The sender-only print option drops the receiver from what values() marks for printing
        // while the sender stays printed.
        find<QCheckBox>(*w, "ckPrintFJROnly")->setChecked(true);
        QVERIFY(!w->values().value("zdSKR").shown);
        QVERIFY(w->values().value("zdHKR").shown);
        find<QCheckBox>(*w, "ckPrintFJROnly")->setChecked(false);
        // Unchecking it brings the receiver back with its text intact; the lowercase key shows
        // values() lookups ignore case.
        QCOMPARE(w->values().value("zdskr").text, QStringLiteral("XingheTrading"));
    }

    void printAndSaveLeavesACopyWithoutWaybillNumber()
    {
        auto w = openWindow();
        fillBill(*w);
        type(*w, "zdPJBH", QStringLiteral("SF1234567890"));
        const QString path = pdfPath("printsave.pdf");
        dialogs().files.enqueue(path);
        // clear() comes after the path is queued and the print still finds it, so clear() resets
        // the record of shown dialogs and leaves queued answers in place.
        dialogs().clear();
        click(*w, "btPrintAndSave");
        QVERIFY(QFile::exists(path));
        QCOMPARE(rowCount(), 1);
        const int id = lastId();
        // The saved row keeps the waybill number, even though the window clears that box right
        // after saving.
        QCOMPARE(column(id, "快递单号"), QStringLiteral("SF1234567890"));
        QCOMPARE(column(id, "收件单位"), QStringLiteral("XingheTrading"));
        // Every dialog shown during print-and-save must be a save-file prompt; no confirmation or
        // message may appear.
        for (const auto &shown : std::as_const(dialogs().shown))
            QCOMPARE(shown.kind, QStringLiteral("save")); // only the PDF file was asked for
        // After print-and-save, the window becomes an unsaved copy for the next parcel: waybill
        // number empty, id -1, not saved. Copy is disabled because there is nothing saved to copy,
        // and the receiver is kept.
        QCOMPARE(test::shownText(*w, "zdPJBH"), QString());
        QCOMPARE(w->state().checkId(), -1);
        QVERIFY(!w->state().isSaved());
        QCOMPARE(w->windowTitle(), QStringLiteral("已复制保存过的单据为一张新单~"));
        QVERIFY(!find<QToolButton>(*w, "btSaveAs")->isEnabled());
        QCOMPARE(test::shownText(*w, "zdSKR"), QStringLiteral("XingheTrading"));

        // The next parcel is a new row.
        dialogs().files.enqueue(pdfPath("printsave2.pdf"));
        // Pressing print-and-save again on that copy inserts a second row instead of updating the
        // first.
        click(*w, "btPrintAndSave");
        QCOMPARE(rowCount(), 2);
    }

    void repeatedPrintingAsksForTheCount_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("message");
        // "3" prints silently. An empty answer stands for a cancelled prompt and neither prints
        // nor reports. A non-number shows the error text and prints nothing.
        QTest::newRow("three") << "3" << true << QString();
        QTest::newRow("cancelled") << QString() << false << QString();
        QTest::newRow("not a number") << "abc" << false << QStringLiteral("输入错误的数字！");
    }
    void repeatedPrintingAsksForTheCount()
    {
        QFETCH(QString, answer);
        QFETCH(bool, printed);
        QFETCH(QString, message);
        auto w = openWindow();
        fillBill(*w);
        // The stub hands this answer to the count prompt that printRepeatedly() raises first.
        dialogs().inputs.enqueue(answer);
        const QString path = pdfPath("repeat.pdf");
        // Every data row writes to the same repeat.pdf, so an older file is removed first;
        // otherwise a row that must not print would still find one.
        QFile::remove(path);
        dialogs().files.enqueue(path);
        dialogs().clear();
        w->printRepeatedly();
        QVERIFY(!dialogs().shown.isEmpty());
        QCOMPARE(dialogs().shown.first().kind, QStringLiteral("input"));
        QCOMPARE(dialogs().shown.first().text, QStringLiteral("输入重复打印的张数"));
        // The stub records the prompt's extra details in its caption field; for this prompt it
        // must read "1|integer".
        QCOMPARE(dialogs().shown.first().caption, QStringLiteral("1|integer"));
        QCOMPARE(QFile::exists(path), printed);
        if (!message.isEmpty())
            QCOMPARE(dialogs().lastText(), message);
    }

    // A bill saved without a readable date reopens with empty date boxes, not today's date.
    void billWithoutDateReopensWithoutOne()
    {
        // The row is written straight to the table with date text that does not parse as a date,
        // bypassing the window's save.
        QVERIFY(m_data->exec(QStringLiteral("insert into DataKDDTable (模板种类,收件单位,寄件日期) values (?,?,?)"),
                             {QStringLiteral("通用快递单"), QStringLiteral("无日期"), QStringLiteral("昨天")}));
        const int id = lastId();
        auto w = openWindow();
        // openSavedBill() takes the template name and the row id, and returns true when the bill
        // is loaded.
        QVERIFY(w->openSavedBill(QStringLiteral("通用快递单"), id));
        QCOMPARE(test::shownText(*w, "zdSKR"), QStringLiteral("无日期"));
        // All three date boxes stay empty instead of falling back to today's date.
        for (const char *box : {"zdNian", "zdYue", "zdRi"})
            QVERIFY2(test::shownText(*w, box).isEmpty(), box);
    }

    void savedBillReopensAsHistoric()
    {
        int id = 0;
        {
            auto w = openWindow();
            fillBill(*w);
            // Option box 0 checked and a fixed date give two things to check after reopening: the
            // date comes back through billDate(), and only box 0 is checked again.
            w->optionBoxes().at(0)->setChecked(true);
            w->setBillDate(QDate(2025, 11, 3));
            click(*w, "btSaveCheck");
            id = w->state().checkId();
        }
        auto w = openWindow();
        QVERIFY(w->openSavedBill(QStringLiteral("通用快递单"), id));
        QCOMPARE(test::shownText(*w, "zdSKR"), QStringLiteral("XingheTrading"));
        QCOMPARE(test::shownText(*w, "zdSKRLXR"), QStringLiteral("李四"));
        QCOMPARE(test::shownText(*w, "zdSkrDZ"), QStringLiteral("西湖区文三路90号"));
        QCOMPARE(w->billDate(), QDate(2025, 11, 3));
        QVERIFY(w->optionBoxes().at(0)->isChecked());
        QVERIFY(!w->optionBoxes().at(1)->isChecked());
        // A reopened bill is both saved and historic. Its title names the row id, and Copy is
        // enabled.
        QVERIFY(w->state().isHistory());
        QVERIFY(w->state().isSaved());
        QCOMPARE(w->windowTitle(), QStringLiteral("历史快递单查看（流水号为：%1)").arg(id));
        QVERIFY(find<QToolButton>(*w, "btSaveAs")->isEnabled());

        // An edit to a historic bill is refused on save with a message, and the stored contact
        // stays as it was.
        type(*w, "zdSKRLXR", QStringLiteral("改了"));
        click(*w, "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("历史单据不能保存，请点击【复制】后,再保存为新单据！"));
        QCOMPARE(column(id, "收件联系人"), QStringLiteral("李四"));

        // 复制 makes it a new bill with the same values.
        click(*w, "btSaveAs");
        QCOMPARE(w->state().checkId(), -1);
        QCOMPARE(w->windowTitle(), QStringLiteral("已复制保存过的单据为一张新单~"));
        // Saving the copy inserts a second row with a fresh id holding the edited contact.
        click(*w, "btSaveCheck");
        QCOMPARE(rowCount(), 2);
        const int copy = w->state().checkId();
        QVERIFY(copy != id);
        QCOMPARE(column(copy, "收件联系人"), QStringLiteral("改了"));
        QCOMPARE(column(copy, "收件单位"), QStringLiteral("XingheTrading"));
    }

    void browsingASavedBillOfAnotherTemplateSwitchesTemplate()
    {
        auto w = openWindow();
        auto *templates = find<QComboBox>(*w, "cbFirstTypeName");
        // Picking another template by name switches the window to template id 2 with its own,
        // larger background picture.
        templates->setCurrentIndex(templates->findText(QStringLiteral("标准快递单")));
        QCOMPARE(w->templateId(), 2);
        QCOMPARE(find<QLabel>(*w, "bgImage")->size(), QSize(911, 529));
        fillBill(*w);
        click(*w, "btSaveCheck");
        const int id = w->state().checkId();
        // The saved row records the template by name, which is what openSavedBill() is later
        // given.
        QCOMPARE(column(id, "模板种类"), QStringLiteral("标准快递单"));

        auto other = openWindow();
        QCOMPARE(other->templateId(), 1);
        // A window still on template 1 switches itself to template 2 to show that bill, and the
        // session's current template follows.
        QVERIFY(other->openSavedBill(QStringLiteral("标准快递单"), id));
        QCOMPARE(other->templateId(), 2);
        QCOMPARE(m_data->core->session().currentTemplateId, 2);
        QCOMPARE(test::shownText(*other, "zdSKR"), QStringLiteral("XingheTrading"));
    }

    void copyOfANeverSavedBillOnlyTellsSo()
    {
        auto w = openWindow();
        fillBill(*w);
        // Copy on a bill that was never saved only shows a message and leaves the id at -1.
        click(*w, "btSaveAs");
        QCOMPARE(dialogs().lastText(), QStringLiteral("未保存单据不需要复制即为一张新单！"));
        QCOMPARE(w->state().checkId(), -1);
    }

    void newBillClearsTheReceiverAndKeepsTheSender()
    {
        auto w = openWindow();
        fillBill(*w);
        click(*w, "btSaveCheck");
        // A new bill after saving clears the receiver's name, contact and the weight but keeps the
        // sender, so consecutive parcels from one sender need no retyping.
        click(*w, "btNewCheck");
        QCOMPARE(w->windowTitle(), QStringLiteral("新快递单-ID=-1"));
        QCOMPARE(w->state().checkId(), -1);
        QCOMPARE(test::shownText(*w, "zdSKR"), QString());
        QCOMPARE(test::shownText(*w, "zdSKRLXR"), QString());
        QCOMPARE(test::shownText(*w, "edtWeight"), QString());
        QCOMPARE(test::shownText(*w, "zdHKR"), QStringLiteral("墨雀科技"));
        QVERIFY(!find<QToolButton>(*w, "btSaveAs")->isEnabled());
    }

    void closingAnUnsavedBillAsksToSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("rows");
        // The prompt appears only when the receiver has both a real name and a contact. The answer
        // then decides whether one row is written. With no contact, or with the placeholder as the
        // name, nothing is asked and nothing is saved.
        QTest::newRow("yes") << "XingheTrading" << "李四" << true << true << 1;
        QTest::newRow("no") << "XingheTrading" << "李四" << false << true << 0;
        QTest::newRow("no contact") << "XingheTrading" << QString() << true << false << 0;
        QTest::newRow("placeholder name") << entry::receiverPlaceholder() << "李四" << true << false << 0;
    }
    void closingAnUnsavedBillAsksToSave()
    {
        QFETCH(QString, name);
        QFETCH(QString, contact);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(int, rows);
        auto w = openWindow();
        // setEditText() and setText() fill the boxes without the helper's checks. In the
        // placeholder row this puts the placeholder text itself into the box, which the window
        // must still treat as empty.
        qobject_cast<QComboBox *>(w->control("zdSKR"))->setEditText(name);
        qobject_cast<QLineEdit *>(w->control("zdSKRLXR"))->setText(contact);
        dialogs().answers.enqueue(answer);
        dialogs().clear();
        QSignalSpy closed(w.get(), &ui::WaybillWindow::closed);
        // close() must succeed in every row, and the closed signal fires once, whatever was
        // answered.
        QVERIFY(w->close());
        QCOMPARE(closed.count(), 1);
        const bool wasAsked = !dialogs().shown.isEmpty() && dialogs().shown.first().kind == QStringLiteral("ask");
        QCOMPARE(wasAsked, asked);
        if (asked) {
            QCOMPARE(dialogs().shown.first().text, QStringLiteral("是否保存该快递单？"));
            QCOMPARE(dialogs().shown.first().caption, QStringLiteral("关闭快递单"));
        }
        QCOMPARE(rowCount(), rows);
        // Closing also resets the session's current template to -1.
        QCOMPARE(m_data->core->session().currentTemplateId, -1);
    }

    void closingASavedBillAsksNothing()
    {
        auto w = openWindow();
        fillBill(*w);
        click(*w, "btSaveCheck");
        dialogs().clear();
        QVERIFY(w->close());
        // Closing a saved, unchanged bill shows no dialog at all.
        QVERIFY(dialogs().shown.isEmpty());
    }

    void toolbarPlaceIsRememberedOverClosing()
    {
        {
            auto w = openWindow();
            // The button is labelled with the side it would move the toolbar to: "下" while the
            // toolbar is at the top, "上" once it is at the bottom.
            QCOMPARE(find<QToolButton>(*w, "btPosition")->text(), QStringLiteral("下"));
            click(*w, "btPosition");
            QVERIFY(w->toolbarAtBottom());
            QCOMPARE(find<QToolButton>(*w, "btPosition")->text(), QStringLiteral("上"));
            QVERIFY(w->close());
        }
        auto w = openWindow();
        // A new window starts with the toolbar where the last one left it, so the place is kept
        // outside the window. The last click puts it back at the top.
        QVERIFY(w->toolbarAtBottom());
        QCOMPARE(find<QToolButton>(*w, "btPosition")->text(), QStringLiteral("上"));
        click(*w, "btPosition");
        QVERIFY(!w->toolbarAtBottom());
    }

    void closingTheSubWindowClosesTheBill()
    {
        QMdiArea area;
        // The window is owned by the sub-window, which deletes itself on close, so only a raw
        // pointer is kept.
        auto *w = new ui::WaybillWindow(*m_data->core);
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        area.show();
        sub->show();
        // The sub-window's title mirrors the bill window's title.
        QCOMPARE(sub->windowTitle(), QStringLiteral("快递单（通用快递单）-ID=-1"));
        fillBill(*w);
        QSignalSpy closed(w, &ui::WaybillWindow::closed);
        // The queued yes answers the save prompt that btClose raises for the filled bill. The bill
        // is saved, and the prompt must be the first dialog text shown.
        dialogs().answers.enqueue(true);
        click(*w, "btClose");
        QCOMPARE(closed.count(), 1);
        QCOMPARE(rowCount(), 1);
        QCOMPARE(dialogs().texts().first(), QStringLiteral("是否保存该快递单？"));
    }

    // Someone typing waybills all day never touches the mouse: the window
    // starts in the receiver's name, Tab goes through every field the
    // template shows in reading order (a picker over its box, closed and
    // written back by Tab) and round again without leaving the bill,
    // Shift+Tab goes back, Enter looks a party up, Ctrl+S saves, Ctrl+P prints.
    void aWholeWaybillByKeyboardAlone()
    {
        savePartner();
        auto w = test::openActive<ui::WaybillWindow>(*m_data->core);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Focus may arrive after activation, so QTRY_COMPARE waits for it to land in the receiver
        // name.
        QTRY_COMPARE(QApplication::focusWidget(), w->control("zdSKR"));

        // Every field the template shows, and the option boxes.
        QSet<QWidget *> shown;
        // The expected round is every input field of the waybill kind that is visible in this
        // window, plus the visible option boxes. A set keeps each widget once.
        for (const entry::BillField &field : entry::waybillKind().fields) {
            if (field.isInput() && w->control(field.name)->isVisibleTo(w.get()))
                shown << w->control(field.name);
        }
        for (QCheckBox *box : w->optionBoxes()) {
            if (box->isVisibleTo(w.get()))
                shown << box;
        }
        // More than fifteen widgets keeps the round meaningful.
        QVERIFY(shown.size() > 15);
        // The field that has the keyboard: a picker stands for the box under it.
        const auto focused = [&w]() -> QWidget * {
            QWidget *f = QApplication::focusWidget();
            for (const char *picker : {"Cb_S", "Cb_XS", "cbCountry", "cbBZ", "cb_zdWPNR"}) {
                auto *combo = w->findChild<QComboBox *>(QLatin1String(picker));
                if (f == combo) {
                    for (QWidget *field : w->findChildren<QWidget *>()) {
                        if (field != combo && field->parentWidget() == combo->parentWidget()
                            && field->geometry() == combo->geometry() && !field->isHidden())
                            return field;
                    }
                }
            }
            return f;
        };
        // Shift+Tab is sent as Key_Backtab with the Shift modifier, the form Qt itself delivers.
        const auto tab = [](Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab,
                            modifiers);
        };

        // The receiver from the address book by its code and Enter.
        test::typeAtFocus(QStringLiteral("hzxh"));
        // Enter on the typed code replaces it with the stored full name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(test::shownText(*w, "zdSKR"), QStringLiteral("杭州星河贸易有限公司"));

        const QHash<QString, QString> typed{
            {QStringLiteral("zdSKRLXR"), QStringLiteral("赵六")},
            {QStringLiteral("zdSKRS"), QStringLiteral("江苏省")},
            {QStringLiteral("zdSKRXS"), QStringLiteral("南京市")},
            {QStringLiteral("zdSkrDZ"), QStringLiteral("鼓楼区中山路1号")},
            {QStringLiteral("edtWeight"), QStringLiteral("2.5")},
        };
        QStringList round;
        // Exactly one step per expected widget. Each focused widget must be one of them, fields
        // listed in typed get their text, and Tab moves on.
        for (qsizetype step = 0; step < shown.size(); ++step) {
            QWidget *field = focused();
            QVERIFY2(shown.contains(field), qPrintable(field ? field->objectName() : QStringLiteral("nothing")));
            round << field->objectName();
            if (typed.contains(field->objectName()))
                test::typeAtFocus(typed.value(field->objectName()));
            tab();
        }
        // Round once through every field, each once, and back to the start.
        QCOMPARE(focused(), w->control("zdSKR"));
        QCOMPARE(QSet<QString>(round.begin(), round.end()).size(), shown.size());
        // The receiver's block as the form shows it, row by row; then the
        // contents from the top right, the option boxes among them, and the
        // signature and dates last, before the sender's block.
        QCOMPARE(round.mid(0, 12),
                 (QStringList{"zdSKR", "zdSFKHBM", "zdSKRLXR", "zdskrDH", "skrHandset", "edtCountryDest", "zdSKRS",
                              "zdSKRXS", "edtSJRTown", "zdSkrDZ", "zdSKRYB", "cbDestSite"}));
        QCOMPARE(round.mid(12, 3), (QStringList{"zdUserCode", "zdPJBH", "zdWPNR"}));
        QVERIFY(round.indexOf("DEFCHECK0") > round.indexOf("zdBz"));
        QVERIFY(round.indexOf("DEFCHECK0") < round.indexOf("zdDef1"));
        QVERIFY(round.indexOf("zdSign") > round.indexOf("zdTxt2"));
        QVERIFY(round.indexOf("zdHKR") > round.indexOf("zdSign"));
        QCOMPARE(round.last(), QStringLiteral("cbFromSite"));
        // Shift+Tab goes back the same way.
        tab(Qt::ShiftModifier);
        QCOMPARE(focused()->objectName(), round.last());
        tab();
        QCOMPARE(focused(), w->control("zdSKR"));
        // What the pickers held was written back when Tab closed them.
        QCOMPARE(test::shownText(*w, "zdSKRS"), QStringLiteral("江苏省"));
        QCOMPARE(test::shownText(*w, "zdSKRXS"), QStringLiteral("南京市"));

        // Ctrl+S saves through the same path as the save button, with the same message.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs().lastText(), QStringLiteral("新快递单保存成功！ "));
        const int id = w->state().checkId();
        QCOMPARE(column(id, "收件单位"), QStringLiteral("杭州星河贸易有限公司"));
        QCOMPARE(column(id, "收件联系人"), QStringLiteral("赵六"));
        QCOMPARE(column(id, "收件省"), QStringLiteral("江苏省"));
        QCOMPARE(column(id, "收件市县"), QStringLiteral("南京市"));
        QCOMPARE(column(id, "收件地址"), QStringLiteral("鼓楼区中山路1号"));
        QCOMPARE(column(id, "重量"), QStringLiteral("2.5"));

        const QString path = pdfPath("keyboard.pdf");
        dialogs().files.enqueue(path);
        // Ctrl+P prints to the queued file. The city is matched with contains() because a PDF word
        // may carry more than the city.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(QFile::exists(path), qPrintable(dialogs().texts().join('|')));
        const QList<PdfWord> words = test::readPdfWords(path);
        QVERIFY(std::any_of(words.begin(), words.end(), [](const PdfWord &word) { return word.text.contains(QStringLiteral("南京市")); }));
    }

    void doubleClickTakesTheWholeName_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("sender") << "zdHKR";
        QTest::newRow("receiver") << "zdSKR";
        QTest::newRow("province picker") << "Cb_S";
    }
    // A double-click takes the whole name to type over, not one word of it.
    void doubleClickTakesTheWholeName()
    {
        QFETCH(QString, box);
        auto w = test::openActive<ui::WaybillWindow>(*m_data->core);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The province picker is hidden until its box has focus, so focus goes to the box first.
        if (box == QStringLiteral("Cb_S"))
            w->control("zdSKRS")->setFocus();
        auto *name = w->findChild<QComboBox *>(box);
        QTRY_VERIFY(name->isVisible());
        name->setEditText(QStringLiteral("Xinghe Trading Co"));
        // The point lies inside "Xin", the first of the three words, halfway down the line edit. A
        // plain line edit would select only "Xinghe" there.
        const QPoint onFirstWord(name->lineEdit()->fontMetrics().horizontalAdvance(QStringLiteral("Xin")),
                                 name->lineEdit()->height() / 2);
        QTest::mouseDClick(name->lineEdit(), Qt::LeftButton, Qt::NoModifier, onFirstWord);
        QCOMPARE(name->lineEdit()->selectedText(), QStringLiteral("Xinghe Trading Co"));
    }

    void enterLooksThePartyUp_data()
    {
        QTest::addColumn<QString>("typed");
        // Both the full name and the short code must resolve to the stored record.
        QTest::newRow("full name") << QStringLiteral("杭州星河贸易有限公司");
        QTest::newRow("mnemonic code") << QStringLiteral("hzxh");
    }
    void enterLooksThePartyUp()
    {
        QFETCH(QString, typed);
        savePartner();
        auto w = openWindow();
        auto *name = qobject_cast<QComboBox *>(w->control("zdSKR"));
        type(*w, "zdSKR", typed);
        // Enter fills the receiver's contact and city from the record, and receiverPerson() then
        // holds it.
        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        QCOMPARE(name->currentText(), QStringLiteral("杭州星河贸易有限公司"));
        QCOMPARE(test::shownText(*w, "zdSKRLXR"), QStringLiteral("王五"));
        QCOMPARE(test::shownText(*w, "zdSKRXS"), QStringLiteral("杭州市"));
        QCOMPARE(w->receiverPerson()->fullName(), QStringLiteral("杭州星河贸易有限公司"));
    }

    void provinceAndCityPickersFillTheReceiverBoxes()
    {
        auto w = test::openActive<ui::WaybillWindow>(*m_data->core);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget *province = w->control("zdSKRS");
        QVERIFY(!province->isHidden());
        province->setFocus();
        auto *picker = find<QComboBox>(*w, "Cb_S");
        QTRY_VERIFY(picker->isVisible());
        // The picker opens exactly over the province box.
        QCOMPARE(picker->geometry(), province->geometry());
        // The province picker writes back on every change.
        picker->setCurrentIndex(picker->findText(QStringLiteral("浙江省")));
        QCOMPARE(test::shownText(*w, "zdSKRS"), QStringLiteral("浙江省"));

        w->control("zdSKRXS")->setFocus();
        QTRY_VERIFY(!picker->isVisible());
        auto *cities = find<QComboBox>(*w, "Cb_XS");
        QTRY_VERIFY(cities->isVisible());
        QVERIFY(cities->findText(QStringLiteral("杭州市")) >= 0);
        cities->setEditText(QStringLiteral("杭州市"));
        // The city picker writes back only when focus leaves it; until then, the box stays empty.
        QCOMPARE(test::shownText(*w, "zdSKRXS"), QString()); // the city picker writes back on leaving
        w->control("zdSKRLXR")->setFocus();
        QTRY_VERIFY(!cities->isVisible());
        QCOMPARE(test::shownText(*w, "zdSKRXS"), QStringLiteral("杭州市"));
    }

    // Every box a save keeps typed (the others keep the template's start values),
    // the bill printed and saved; reopened, it prints the same text.
    void aReopenedWaybillReprintsAsFirstPrinted()
    {
        auto w = openWindow();
        int n = 0;
        QStringList typed;
        for (const entry::BillField &field : w->kind().fields) {
            QWidget *c = w->control(field.name);
            // Only boxes that are visible, editable, printed, saved to a column and not date boxes
            // get a value. Those are the ones a save keeps typed.
            if (!c || c->isHidden() || field.readOnly || !field.printed || field.column.isEmpty()
                || field.dateBox != entry::BillField::DateBox::None)
                continue;
            // Values count up from 701, so each is distinct and findable in the PDF. n also counts
            // fields whose widget type is then skipped, so the numbers can have gaps.
            const QString value = QStringLiteral("%1").arg(701 + n++);
            if (auto *e = qobject_cast<QLineEdit *>(c))
                e->setText(value);
            else if (auto *cb = qobject_cast<QComboBox *>(c); cb && cb->isEditable())
                cb->setEditText(value);
            else if (auto *m = qobject_cast<QPlainTextEdit *>(c))
                m->setPlainText(value);
            else
                continue;
            typed << field.name + QLatin1Char('=') + value;
        }
        // More than twenty candidates keeps the comparison broad; the failure message lists what
        // was filled.
        QVERIFY2(n > 20, qPrintable(typed.join(QLatin1Char(' '))));
        w->optionBoxes().at(1)->setChecked(true);
        const QString first = pdfPath("first.pdf");
        dialogs().files.enqueue(first);
        click(*w, "btPrint1");
        // The print comes before the save, so the first PDF reflects the window's values and not a
        // reload.
        click(*w, "btSaveCheck");
        const int id = w->state().checkId();
        QVERIFY(id > 0);

        auto again = openWindow();
        QVERIFY(again->openSavedBill(QStringLiteral("通用快递单"), id));
        const QString second = pdfPath("second.pdf");
        dialogs().files.enqueue(second);
        click(*again, "btPrint1");
        const QString firstText = test::readPdfText(first);
        // "701" in the first text proves typed values were printed at all. The reopened bill's
        // text must then match it exactly.
        QVERIFY2(firstText.contains(QStringLiteral("701")), qPrintable(firstText));
        QCOMPARE(test::readPdfText(second), firstText);
    }

    // The province picker by keys: arrows choose, Enter keeps the choice and goes
    // on, Esc puts back what the box held and stays in it with the list closed.
    void pickerAnswersArrowsEnterAndEsc()
    {
        auto w = test::openActive<ui::WaybillWindow>(*m_data->core);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget *province = w->control("zdSKRS");
        auto *picker = find<QComboBox>(*w, "Cb_S");
        // A Tab-reason focus opens the picker and hands it the focus.
        province->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(picker->isVisible() && picker->hasFocus());
        QTest::keyClick(picker, Qt::Key_Down);
        QTest::keyClick(picker, Qt::Key_Down);
        const QString chosen = picker->currentText();
        QVERIFY(!chosen.isEmpty());
        // Return closes the picker, writes the chosen province into the box and moves focus on to
        // another widget.
        QTest::keyClick(picker, Qt::Key_Return);
        QTRY_VERIFY(!picker->isVisible());
        QCOMPARE(test::shownText(*w, "zdSKRS"), chosen);
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != province
                && QApplication::focusWidget() != picker);

        // A Backtab-reason focus opens the picker as well.
        province->setFocus(Qt::BacktabFocusReason);
        QTRY_VERIFY(picker->isVisible() && picker->hasFocus());
        QTest::keyClick(picker, Qt::Key_Down);
        QVERIFY(picker->currentText() != chosen);
        // Esc discards the changed choice: the box keeps the earlier province and gets the focus
        // back.
        QTest::keyClick(picker, Qt::Key_Escape);
        QTRY_VERIFY(!picker->isVisible());
        QCOMPARE(test::shownText(*w, "zdSKRS"), chosen);
        QVERIFY(province->hasFocus());
        // The short wait checks that returning focus to the box does not open the picker again.
        QTest::qWait(50);
        QVERIFY(!picker->isVisible());
    }

    // Passing through a field whose picker opens over it leaves no caret drawn in it.
    void aFieldLeftThroughItsPickerShowsNoCaret_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("所在省") << QStringLiteral("zdSKRS");
        QTest::newRow("所在县市") << QStringLiteral("zdSKRXS");
    }
    void aFieldLeftThroughItsPickerShowsNoCaret()
    {
        QFETCH(QString, field);
        auto w = test::openActive<ui::WaybillWindow>(*m_data->core);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget *box = w->control(field);
        // The box is grabbed before it ever has focus, as the picture it must match afterwards.
        const QImage untouched = box->grab().toImage();
        box->setFocus(Qt::TabFocusReason);
        // Tab-reason focus passes straight to the picker, so the box never keeps it.
        QTRY_VERIFY(!box->hasFocus() && QApplication::focusWidget() != box);
        w->control("zdSKRLXR")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->control("zdSKRLXR")->hasFocus());
        // After focus moves elsewhere, the box must look exactly as untouched, with no caret left
        // drawn.
        QCOMPARE(box->grab().toImage(), untouched);
    }

    void destinationFollowsTheReceiverCity()
    {
        auto w = openWindow();
        // With this option on, setReceiver() copies the receiver's city into the destination.
        find<QCheckBox>(*w, "cfgDestSiteIsCity")->setChecked(true);
        w->setReceiver(person(QStringLiteral("杭州星河"), QStringLiteral("王五"), QStringLiteral("杭州市")));
        QCOMPARE(test::shownText(*w, "cbDestSite"), QStringLiteral("杭州市"));
        find<QCheckBox>(*w, "cfgDestSiteIsCity")->setChecked(false);
        w->setReceiver(person(QStringLiteral("宁波"), QStringLiteral("王五"), QStringLiteral("宁波市")));
        // With it off, a new receiver leaves the destination at the earlier city.
        QCOMPARE(test::shownText(*w, "cbDestSite"), QStringLiteral("杭州市"));
    }

    void handsetMergesIntoThePhoneOnce()
    {
        auto w = openWindow();
        w->setReceiver(person(QStringLiteral("杭州星河"), QStringLiteral("王五"), QStringLiteral("杭州市")));
        auto *merge = find<QCheckBox>(*w, "ckHandset2Phone");
        merge->setChecked(true);
        // Merging appends the mobile to the phone with a backslash.
        QCOMPARE(test::shownText(*w, "zdskrDH"), QStringLiteral("0571-88886666\\13912345678"));
        merge->setChecked(false);
        // Turning the option off and on again gives the same single merge, not the mobile twice.
        merge->setChecked(true);
        QCOMPARE(test::shownText(*w, "zdskrDH"), QStringLiteral("0571-88886666\\13912345678"));
        merge->setChecked(false);
        // Turning it off leaves the phone alone.
        QCOMPARE(test::shownText(*w, "zdskrDH"), QStringLiteral("0571-88886666"));
    }

    void defaultIssuerStartsANewBill_data()
    {
        QTest::addColumn<bool>("option");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void defaultIssuerStartsANewBill()
    {
        QFETCH(bool, option);
        app::Session &session = m_data->core->session();
        // Both session values are set before the window opens, because a new bill takes its sender
        // from them at that point.
        session.params.useDefaultIssuer = option;
        session.defaultIssuer = person(QStringLiteral("墨雀科技"), QStringLiteral("张三"), QStringLiteral("深圳市"));
        auto w = openWindow();
        // With the option on, the sender's name and contact come from the default issuer. With it
        // off, they differ from it.
        QCOMPARE(test::shownText(*w, "zdHKR") == QStringLiteral("墨雀科技"), option);
        QCOMPARE(test::shownText(*w, "zdHKRLXR") == QStringLiteral("张三"), option);
    }

    void amountIsConvertedByTheFormatOption()
    {
        auto w = openWindow();
        auto *amount = qobject_cast<QLineEdit *>(w->control("zdJEDX1"));
        amount->setText(QStringLiteral("116.5"));
        // Choosing the traditional capital format rewrites 116.5 in capital form at once.
        find<QComboBox>(*w, "cfgJEDXFormat")->setCurrentText(QStringLiteral("打印中国传统大写金额"));
        QCOMPARE(amount->text(), QStringLiteral("壹佰壹拾陆元伍角整"));
        // Here the figure was set with setText() and not entered. Switching to a digit-box format
        // afterwards gives the invalid-number message, while the next test enters its figure
        // through test::enterText() and gets no message.
        find<QComboBox>(*w, "cfgJEDXFormat")->setCurrentText(QStringLiteral("000.00    限百位到分"));
        QCOMPARE(dialogs().lastText(), QStringLiteral("请输入有效数字，例如：116.5。 不接受全角数字,请尽量用小键盘输入~"));
    }

    // The box shows the conversion; another format converts the typed figure again.
    void aNewFormatConvertsTheTypedFigure_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("firstShown");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("secondShown");
        // 88 fills the last digits of a four-place format as 零零捌捌, and of a five-place one as
        // 零零零捌捌. Switching between the two converts again from the figure.
        QTest::newRow("thousands to ten-thousands") << "88" << "0000      限千位无小数" << "零零捌捌"
                                                    << "00000     限万位无小数" << "零零零捌捌";
        QTest::newRow("ten-thousands to thousands") << "88" << "00000     限万位无小数" << "零零零捌捌"
                                                    << "0000      限千位无小数" << "零零捌捌";
        // 1005.3 in eight digit boxes to the fen gives 零零壹零零伍叁零, that is 001005.30.
        QTest::newRow("traditional to digit boxes") << "1005.3" << "打印中国传统大写金额" << "壹仟零伍元叁角整"
                                                    << "000000.00 限十万位到分" << "零零壹零零伍叁零";
        // 1005.36 in five places to the jiao gives 零壹零零伍肆 (01005.4, rounded up from .36). The
        // plain format then shows 1005.36 again, so the typed figure is kept and not re-read from
        // the rounded display.
        QTest::newRow("digit boxes to the figure") << "1005.36" << "00000.0   限万位到角" << "零壹零零伍肆"
                                                   << "打印小写金额" << "1005.36";
    }
    void aNewFormatConvertsTheTypedFigure()
    {
        QFETCH(QString, figure);
        QFETCH(QString, first);
        QFETCH(QString, firstShown);
        QFETCH(QString, second);
        QFETCH(QString, secondShown);
        auto w = openWindow();
        auto *format = find<QComboBox>(*w, "cfgJEDXFormat");
        format->setCurrentText(first);
        test::enterText(*w, "zdJEDX1", figure);
        QCOMPARE(test::shownText(*w, "zdJEDX1"), firstShown);
        format->setCurrentText(second);
        QCOMPARE(test::shownText(*w, "zdJEDX1"), secondShown);
        // No dialog text at all may appear while formats change.
        QCOMPARE(dialogs().texts(), QStringList());
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestWaybillWindow)
#include "test_waybill_window.moc"
