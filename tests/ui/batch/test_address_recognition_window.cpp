// The address text recognition window: a shop text pasted or typed, split
// into its boxes, another candidate chosen, and the party handed to the
// waybill window as receiver or sender, or to the batch list.

#include "app/FontSetup.h"
#include "settings/Options.h"
#include "support/TestData.h"
#include "support/Widgets.h"
#include "ui/app/MainWindow.h"
#include "ui/app/WindowNavigator.h"
#include "ui/batch/AddressRecognitionWindow.h"
#include "ui/entry/WaybillWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace moque;
using ui::AddressRecognitionWindow;

namespace {

// Object names of all ten result boxes. Tests loop over it to show that every box was cleared.
const char *const resultBoxes[] = {"edtCompany", "edtName",  "edtPhone", "edtHandset", "cbCountry",
                                   "edtProvince", "edtCity", "edtTown",  "edtAddress", "edtZipcode"};

// One line holding name, landline, mobile, divisions, street and a zip code in full-width
// parentheses. pastedTextFillsEachBox lists what each box takes from it.
const QString taobaoText = QStringLiteral("收货地址:张小明，0755-86001234，13800138000,广东省 深圳市 "
                                          "南山区科苑路15号科兴科学园A栋（518057）");
// One field per line, each after a label and a colon.
const QString labelledText = QStringLiteral("收货人:李四\n手机:13912345678\n电话:0571-88886666\n"
                                            "所在地区:浙江省 杭州市 西湖区\n详细地址:文三路90号3号楼\n邮编:310012");

} // namespace

// m_data is made anew in init() and reset in cleanup(), so each test starts on data of its own.
class TestAddressRecognitionWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;

    // Every result box is a QComboBox; its items are the candidates, and its current text is the
    // one handed over.
    static QComboBox *box(const QWidget *w, const char *name) { return test::child<QComboBox>(w, name); }
    static QString shown(const QWidget *w, const char *name) { return box(w, name)->currentText(); }
    // Reads a waybill control by name, whether it is a line edit, a combo box or a plain text
    // edit. Any other type, or no control, gives an empty string.
    static QString field(const ui::WaybillWindow &w, const QString &name)
    {
        const QWidget *c = w.control(name);
        if (auto *e = qobject_cast<const QLineEdit *>(c))
            return e->text();
        if (auto *cb = qobject_cast<const QComboBox *>(c))
            return cb->currentText();
        if (auto *m = qobject_cast<const QPlainTextEdit *>(c))
            return m->toPlainText();
        return {};
    }
    // The text on the clipboard, pasted with 1.1 粘贴剪切板并识别.
    static void paste(AddressRecognitionWindow &w, const QString &text)
    {
        // Writes the system clipboard, which btPasteAndMatch then reads. cleanup() clears the
        // clipboard so the next test finds nothing left over.
        QGuiApplication::clipboard()->setText(text);
        test::click(&w, "btPasteAndMatch");
    }
    // Binds the values to the positional placeholders in order. Returns false when the statement
    // fails to prepare or to run.
    bool run(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(m_data->db());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    }
    // Remark dictionaries of two templates, one other dictionary and three
    // earlier waybills, one of them with 70 characters of goods.
    bool fillRemarkSources()
    {
        // The deletes leave only the rows below. So the dictionary list must show 到付, 易碎品 and 茶叶
        // but not the 计量单位 row. The goods history shows 文件 once, beside the 70-character text, and
        // the remark history leaves out the null.
        return run("delete from DMTable where DMName in ('附注内容','备注','物品内容')")
               && run("delete from DataKDDTable")
               && run("insert into DMTable (CheckTypeId,DMName,DMValue) values(0,'附注内容','易碎品'),"
                      "(0,'备注','到付'),(7,'物品内容','茶叶'),(3,'物品内容','到付'),(0,'计量单位','箱')")
               && run("insert into DataKDDTable (物品内容,备注) values('文件','周末送'),(?,'到付'),('文件',null)",
                      {QString(70, QChar(0x4e66))});
    }
    static QStringList listed(const QWidget *w, const char *list)
    {
        // The cast assumes the view's model is a QStringListModel.
        return static_cast<const QStringListModel *>(test::child<QListView>(w, list)->model())->stringList();
    }
    // Shows the tab of the list and double-clicks its row.
    static void doubleClickRow(QWidget *w, const char *list, int row)
    {
        auto *view = test::child<QListView>(w, list);
        // The list's tab is made current so that the row has an on-screen rectangle to click.
        test::child<QTabWidget>(w, "tabRemarks")->setCurrentWidget(view);
        const QModelIndex index = view->model()->index(row, 0);
        QVERIFY(index.isValid());
        // The view takes a double-click only on the row the press was on.
        const QPoint at = view->visualRect(index).center();
        // The press makes this row the pressed one, so the double-click that follows is taken.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    std::unique_ptr<ui::WaybillWindow> openWaybill()
    {
        // Shown so it behaves as an open waybill window. The unique_ptr destroys it at the end of
        // the test.
        auto w = std::make_unique<ui::WaybillWindow>(*m_data->core);
        w->show();
        return w;
    }

private Q_SLOTS:
    // Fonts are substituted once for the whole run, before any window is built.
    void initTestCase() { app::installFontSubstitutions(); }
    void init()
    {
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());
    }
    void cleanup()
    {
        QGuiApplication::clipboard()->clear();
        m_data.reset();
    }

    void pastedTextFillsEachBox_data()
    {
        QTest::addColumn<QString>("text");
        // The expected texts follow the order of the boxes array in the test.
        QTest::addColumn<QStringList>("expected"); // name, mobile, phone, zip, province, city, town, address
        QTest::newRow("taobao") << taobaoText
                                << QStringList{"张小明", "13800138000", "0755-86001234", "518057", "广东省",
                                               "深圳市", "南山区", "科苑路15号科兴科学园A栋"};
        QTest::newRow("labelled lines") << labelledText
                                        << QStringList{"李四", "13912345678", "0571-88886666", "310012", "浙江省",
                                                       "杭州市", "西湖区", "文三路90号3号楼"};
    }
    void pastedTextFillsEachBox()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        AddressRecognitionWindow w(*m_data->core);
        QCOMPARE(w.windowTitle(), QStringLiteral("墨雀软件-收发件人资料识别"));
        QCOMPARE(w.objectName(), QStringLiteral("frmMatchAddr"));
        paste(w, text);
        const char *boxes[] = {"edtName",    "edtHandset", "edtPhone", "edtZipcode",
                               "edtProvince", "edtCity",    "edtTown",  "edtAddress"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(shown(&w, boxes[i]), expected[i]);
        // Neither sample text names a company or a country, so those boxes stay empty.
        QVERIFY(shown(&w, "edtCompany").isEmpty());
        QVERIFY(shown(&w, "cbCountry").isEmpty());
    }

    void typedTextIsRecognisedOnDemand()
    {
        AddressRecognitionWindow w(*m_data->core);
        QVERIFY(shown(&w, "edtName").isEmpty());
        w.setInputText(labelledText);
        // Setting the input text alone recognises nothing; btMatch does.
        QVERIFY(shown(&w, "edtName").isEmpty());
        test::click(&w, "btMatch");
        QCOMPARE(shown(&w, "edtName"), QStringLiteral("李四"));
        QCOMPARE(shown(&w, "edtCity"), QStringLiteral("杭州市"));
    }

    // The box shows the normalised text, but recognising again (or after
    // another format is chosen) still reads the buyer's own characters.
    void recognisingAgainKeepsTheBuyersCharacters()
    {
        AddressRecognitionWindow w(*m_data->core);
        const QString street = QStringLiteral("科技南十二路28号（放门卫），送货前电话联系");
        paste(w, QStringLiteral("张伟 13800138000 广东省深圳市南山区") + street);
        // The street keeps the buyer's parentheses and comma as written.
        QCOMPARE(shown(&w, "edtAddress"), street);
        test::click(&w, "btMatch");
        QCOMPARE(shown(&w, "edtAddress"), street);
        QCOMPARE(shown(&w, "edtName"), QStringLiteral("张伟"));
        // What the user typed over the shown text is what is read.
        w.setInputText(QStringLiteral("李四 13900001111 浙江省杭州市西湖区文三路1号"));
        test::click(&w, "btMatch");
        QCOMPARE(shown(&w, "edtName"), QStringLiteral("李四"));
        // Only the street is left in the address box once the divisions are read off.
        QCOMPARE(shown(&w, "edtAddress"), QStringLiteral("文三路1号"));
    }

    void shopStatusWordsAreNormalisedAway()
    {
        AddressRecognitionWindow w(*m_data->core);
        // Full-width spaces (U+3000) separate the parts, and the text carries a shop status word.
        w.setInputText(QStringLiteral("王小红　旺旺在线　13700001111　北京市朝阳区建国路88号SOHO现代城5号楼"));
        test::click(&w, "btMatch");
        // Recognising rewrites the input box with the normalised text: the status word and the
        // full-width spaces are gone.
        QVERIFY(!w.inputText().contains(QStringLiteral("旺旺在线")));
        QVERIFY(!w.inputText().contains(QChar(0x3000)));
        QCOMPARE(shown(&w, "edtName"), QStringLiteral("王小红"));
        QCOMPARE(shown(&w, "edtHandset"), QStringLiteral("13700001111"));
        QCOMPARE(shown(&w, "edtTown"), QStringLiteral("朝阳区"));
        QVERIFY(!shown(&w, "edtName").contains(QStringLiteral("旺旺")));
    }

    void containDivisionsPutsThemInFrontOfTheAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("full");
        // Row "province" has a province, a city and a town before the street. Row "municipality"
        // starts with the city and has no province.
        QTest::newRow("province") << taobaoText << QStringLiteral("科苑路15号科兴科学园A栋")
                                  << QStringLiteral("广东省深圳市南山区科苑路15号科兴科学园A栋");
        QTest::newRow("municipality") << QStringLiteral("王小红 13700001111 北京市朝阳区建国路88号现代城5号楼")
                                      << QStringLiteral("建国路88号现代城5号楼")
                                      << QStringLiteral("北京市朝阳区建国路88号现代城5号楼");
    }
    void containDivisionsPutsThemInFrontOfTheAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, street);
        QFETCH(QString, full);
        AddressRecognitionWindow w(*m_data->core);
        paste(w, text);
        QCOMPARE(shown(&w, "edtAddress"), street);
        auto *contain = test::child<QCheckBox>(&w, "checkContainSS");
        // checkContainSS starts unticked. Each click refills the address box at once, both ways,
        // without a new paste.
        QVERIFY(!contain->isChecked());
        contain->click();
        QCOMPARE(shown(&w, "edtAddress"), full);
        contain->click();
        QCOMPARE(shown(&w, "edtAddress"), street);
    }

    void containDivisionsFollowsItsOption()
    {
        // The option is stored as "checked", so a new window starts with the box ticked. person()
        // then carries the address with its divisions too.
        QVERIFY(settings::Options(m_data->db()).setConfigByname(QStringLiteral("checkContainSS"), "checked"));
        AddressRecognitionWindow w(*m_data->core);
        QVERIFY(test::child<QCheckBox>(&w, "checkContainSS")->isChecked());
        paste(w, labelledText);
        QCOMPARE(shown(&w, "edtAddress"), QStringLiteral("浙江省杭州市西湖区文三路90号3号楼"));
        QCOMPARE(w.person().address(), QStringLiteral("浙江省杭州市西湖区文三路90号3号楼"));
    }

    void anotherCandidateIsHandedOver()
    {
        AddressRecognitionWindow w(*m_data->core);
        // Two mobile numbers give the handset box at least two candidates.
        paste(w, QStringLiteral("赵六 13800138000 13912345678 上海市浦东新区世纪大道100号"));
        QComboBox *handset = box(&w, "edtHandset");
        QVERIFY2(handset->count() >= 2, qPrintable(QString::number(handset->count())));
        const QString other = handset->itemText(1);
        QVERIFY(other != handset->currentText());
        // The second candidate is chosen, so the handover must carry it and not the first.
        handset->setCurrentIndex(1);
        auto waybill = openWaybill();
        // Linking pairs the two windows, so the handover buttons fill this waybill.
        ui::WindowNavigator::link(w, *waybill);
        test::click(&w, "btPasteToSJR");
        QCOMPARE(field(*waybill, "skrHandset"), other);
        QCOMPARE(field(*waybill, "zdSKRLXR"), QStringLiteral("赵六"));
    }

    void handedToTheWaybill_data()
    {
        QTest::addColumn<QString>("button");
        // The field names are in the same order as the expected list in the test, so index i pairs
        // a field with its text.
        QTest::addColumn<QStringList>("fields"); // company, contact, address, handset, phone, zip, province, city, town
        QTest::addColumn<QString>("country");
        QTest::newRow("receiver") << "btPasteToSJR"
                                  << QStringList{"zdSKR",   "zdSKRLXR", "zdSkrDZ", "skrHandset", "zdskrDH",
                                                 "zdSKRYB", "zdSKRS",   "zdSKRXS", "edtSJRTown"}
                                  << "edtCountryDest";
        QTest::newRow("sender") << "btPasteToFJR"
                                << QStringList{"zdHKR",   "zdHKRLXR", "zdHkrDZ", "hkrHandset", "zdhkrDH",
                                               "zdHKRYB", "zdHKRS",   "zdHKRXS", "edtFJRTown"}
                                << "edtCountryFrom";
    }
    void handedToTheWaybill()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, fields);
        QFETCH(QString, country);
        auto waybill = openWaybill();
        const QString countryBefore = field(*waybill, country);
        QCOMPARE(countryBefore, QStringLiteral("中国"));
        // The other party's contact field, which must keep its value.
        const QString otherParty = fields.first() == "zdSKR" ? "zdHKRLXR" : "zdSKRLXR";
        const QString otherBefore = field(*waybill, otherParty);
        AddressRecognitionWindow w(*m_data->core);
        ui::WindowNavigator::link(w, *waybill);
        w.show();
        paste(w, labelledText);
        // A company typed by hand is handed over like the recognised fields.
        box(&w, "edtCompany")->setEditText(QStringLiteral("星河贸易有限公司"));
        test::click(&w, button.toLatin1().constData());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        const QStringList expected{"星河贸易有限公司", "李四",   "文三路90号3号楼", "13912345678", "0571-88886666",
                                   "310012",           "浙江省", "杭州市",          "西湖区"};
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(field(*waybill, fields[i]), expected[i]);
        // The text names no country, so the waybill's country keeps its value before the handover.
        QCOMPARE(field(*waybill, country), countryBefore);
        QCOMPARE(field(*waybill, otherParty), otherBefore);
    }

    void remarkFillsGoodsAndRemarkAsTicked_data()
    {
        QTest::addColumn<bool>("goods");
        QTest::addColumn<bool>("remark");
        QTest::newRow("both") << true << true;
        QTest::newRow("goods only") << true << false;
        QTest::newRow("remark only") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void remarkFillsGoodsAndRemarkAsTicked()
    {
        QFETCH(bool, goods);
        QFETCH(bool, remark);
        auto waybill = openWaybill();
        const QString goodsBefore = field(*waybill, "zdWPNR");
        const QString remarkBefore = field(*waybill, "zdBz");
        // Each option starts the other way, so that one click sets it.
        QVERIFY(settings::Options(m_data->db()).setConfigByname("ckWPNR", goods ? "no" : "checked"));
        QVERIFY(settings::Options(m_data->db()).setConfigByname("ckRemark", remark ? "no" : "checked"));
        {
            AddressRecognitionWindow w(*m_data->core);
            auto *ckGoods = test::child<QCheckBox>(&w, "ckWPNR");
            auto *ckRemark = test::child<QCheckBox>(&w, "ckRemark");
            QCOMPARE(ckGoods->isChecked(), !goods);
            QCOMPARE(ckRemark->isChecked(), !remark);
            ckGoods->click();
            ckRemark->click();
            ui::WindowNavigator::link(w, *waybill);
            paste(w, taobaoText);
            test::child<QPlainTextEdit>(&w, "edtRemark")->setPlainText(QStringLiteral("易碎品 轻放"));
            test::click(&w, "btPasteToSJR");
        }
        // A ticked box puts the remark into that waybill field; an unticked one leaves the field
        // as it was.
        QCOMPARE(field(*waybill, "zdWPNR"), goods ? QStringLiteral("易碎品 轻放") : goodsBefore);
        QCOMPARE(field(*waybill, "zdBz"), remark ? QStringLiteral("易碎品 轻放") : remarkBefore);
        const settings::Options options(m_data->db());
        QCOMPARE(options.getConfigByname("ckWPNR"), goods ? QStringLiteral("checked") : QStringLiteral("no"));
        QCOMPARE(options.getConfigByname("ckRemark"), remark ? QStringLiteral("checked") : QStringLiteral("no"));
        // A new window reads the options that the last one stored.
        AddressRecognitionWindow again(*m_data->core);
        QCOMPARE(test::child<QCheckBox>(&again, "ckWPNR")->isChecked(), goods);
        QCOMPARE(test::child<QCheckBox>(&again, "ckRemark")->isChecked(), remark);
    }

    void pasteIntoContactTakesTheWholeShortText_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("contact");
        // Leading and trailing spaces and the line break are dropped, and the whole text replaces
        // the box.
        QTest::newRow("name over two lines") << QStringLiteral(" 欧阳\r\n小明 ") << QStringLiteral("欧阳小明");
        QTest::newRow("65 bytes") << QString(65, QLatin1Char('a')) << QString(65, QLatin1Char('a'));
        // As the row names count, 33 of these characters make 66 bytes, one over the 65 that the
        // row before pastes whole. This text is pasted as typed, after 王五.
        QTest::newRow("66 bytes pasted as typed") << QString(33, QChar(0x4e00)) << QStringLiteral("王五")
                                                                                   + QString(33, QChar(0x4e00));
    }
    void pasteIntoContactTakesTheWholeShortText()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, contact);
        AddressRecognitionWindow w(*m_data->core);
        QComboBox *name = box(&w, "edtName");
        name->setEditText(QStringLiteral("王五"));
        // The cursor is put at the end, so a paste as typed lands after 王五.
        name->lineEdit()->end(false);
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keySequence(name->lineEdit(), QKeySequence::Paste);
        QCOMPARE(name->currentText(), contact);
    }

    void remarkKeepsToSixtyCharacters()
    {
        AddressRecognitionWindow w(*m_data->core);
        auto *remark = test::child<QPlainTextEdit>(&w, "edtRemark");
        remark->setPlainText(QString(70, QChar(0x4e00)));
        // Of the 70 characters set, 60 are kept.
        QCOMPARE(remark->toPlainText().size(), 60);
    }

    void remarkListsOfferTheirTexts_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("chosen");
        // Columns are the list, its tab title, the rows it should show, and the row to
        // double-click.
        QTest::newRow("dictionaries") << "lstRemarkDictionary" << "字典管理" << QStringList{"到付", "易碎品", "茶叶"} << 2;
        QTest::newRow("goods") << "lstHistoryGoods" << "历史物品" << QStringList{QString(70, QChar(0x4e66)), "文件"}
                               << 1;
        QTest::newRow("remarks") << "lstHistoryRemarks" << "历史备注" << QStringList{"到付", "周末送"} << 1;
    }
    void remarkListsOfferTheirTexts()
    {
        QFETCH(QString, list);
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        QFETCH(int, chosen);
        QVERIFY(fillRemarkSources());
        AddressRecognitionWindow w(*m_data->core);
        w.show();
        auto *tabs = test::child<QTabWidget>(&w, "tabRemarks");
        const QByteArray name = list.toLatin1();
        // The tab title is found through the view's index in the tab widget.
        QCOMPARE(tabs->tabText(tabs->indexOf(test::child<QListView>(&w, name.constData()))), title);
        auto *remark = test::child<QPlainTextEdit>(&w, "edtRemark");
        // The old remark is replaced by the chosen row's text, not added to.
        remark->setPlainText(QStringLiteral("旧附注"));
        doubleClickRow(&w, name.constData(), chosen);
        QCOMPARE(listed(&w, name.constData()), expected);
        QCOMPARE(remark->toPlainText(), expected[chosen]);
    }

    void longHistoryTextKeepsToSixtyCharacters()
    {
        QVERIFY(fillRemarkSources());
        AddressRecognitionWindow w(*m_data->core);
        w.show();
        doubleClickRow(&w, "lstHistoryGoods", 0);
        // Row 0 is the 70-character goods text, of which only 60 characters reach the remark.
        QCOMPARE(test::child<QPlainTextEdit>(&w, "edtRemark")->toPlainText(), QString(60, QChar(0x4e66)));
    }

    void remarkListIsReadWhenFirstShownOnly()
    {
        QVERIFY(fillRemarkSources());
        AddressRecognitionWindow w(*m_data->core);
        w.show();
        // Added after show() but before the remarks tab is first shown, so that list still picks
        // it up.
        QVERIFY(run("insert into DataKDDTable (物品内容,备注) values('衣服','加急')"));
        auto *tabs = test::child<QTabWidget>(&w, "tabRemarks");
        tabs->setCurrentIndex(2);
        QCOMPARE(listed(&w, "lstHistoryRemarks"), (QStringList{"到付", "加急", "周末送"}));
        // Added before the goods tab is first shown, so 鞋子 appears there.
        QVERIFY(run("insert into DataKDDTable (物品内容,备注) values('鞋子','自提')"));
        tabs->setCurrentIndex(1);
        QCOMPARE(listed(&w, "lstHistoryGoods"), (QStringList{QString(70, QChar(0x4e66)), "文件", "衣服", "鞋子"}));
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(2);
        // Showing the remarks tab again does not read the list again, so 自提 is absent.
        QCOMPARE(listed(&w, "lstHistoryRemarks"), (QStringList{"到付", "加急", "周末送"}));
        // The dictionary tab was current when the window was shown, so its list was read then and
        // does not show 加急.
        QVERIFY(run("insert into DMTable (CheckTypeId,DMName,DMValue) values(0,'备注','加急')"));
        tabs->setCurrentIndex(0);
        QCOMPARE(listed(&w, "lstRemarkDictionary"), (QStringList{"到付", "易碎品", "茶叶"}));
    }

    void saveRemarkKeepsItInTheDictionary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("dictionary");
        // Rows: a new remark, one with an apostrophe, one that already exists under 备注 for all
        // templates, and a blank one.
        QTest::newRow("new") << "轻拿轻放" << QStringLiteral("添加基础资料\"附注内容\"成功！")
                             << QStringList{"到付", "易碎品", "茶叶", "轻拿轻放"};
        QTest::newRow("quote") << "It's" << QStringLiteral("添加基础资料\"附注内容\"成功！")
                               << QStringList{"It's", "到付", "易碎品", "茶叶"};
        QTest::newRow("in 备注 of all templates") << "到付" << QStringLiteral("\"到付\"已经存在！")
                                                  << QStringList{"到付", "易碎品", "茶叶"};
        QTest::newRow("blank") << "  " << QStringLiteral("未输入附注内容~") << QStringList{"到付", "易碎品", "茶叶"};
    }
    void saveRemarkKeepsItInTheDictionary()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QStringList, dictionary);
        QVERIFY(fillRemarkSources());
        AddressRecognitionWindow w(*m_data->core);
        w.show();
        test::child<QPlainTextEdit>(&w, "edtRemark")->setPlainText(text);
        test::click(&w, "btSaveRemark");
        QCOMPARE(m_data->dialogs.lastText(), message);
        QCOMPARE(listed(&w, "lstRemarkDictionary"), dictionary);
        QSqlQuery q(m_data->db());
        QVERIFY(q.exec("select count(*) from DMTable where CheckTypeId=0 and DMName='附注内容'") && q.next());
        // The list also shows 到付 from 备注 and 茶叶 from 物品内容, which are not 附注内容 rows. For the "new"
        // row, 4 listed minus 2 leaves 易碎品 and 轻拿轻放.
        QCOMPARE(q.value(0).toInt(), dictionary.size() - 2);
    }

    void handoverWithoutContactIsRefused()
    {
        auto waybill = openWaybill();
        const QString before = field(*waybill, "zdSKRLXR");
        AddressRecognitionWindow w(*m_data->core);
        ui::WindowNavigator::link(w, *waybill);
        w.show();
        paste(w, taobaoText);
        // Blanks the contact after recognition. The handover must refuse with a message, stay open
        // and leave the waybill untouched.
        box(&w, "edtName")->setEditText(QStringLiteral("  "));
        test::click(&w, "btPasteToSJR");
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral(":),联系人不能为空，但未能识别出来，请手工调整或输入！"));
        QVERIFY(w.isVisible());
        QCOMPARE(field(*waybill, "zdSKRLXR"), before);
        QVERIFY(field(*waybill, "skrHandset").isEmpty());
    }

    void badInputInventsNothing_data()
    {
        QTest::addColumn<QString>("text");
        // Inputs in which nothing can be recognised.
        QTest::newRow("only spaces") << QString(40, QLatin1Char(' '));
        QTest::newRow("full-width spaces and blank lines") << QStringLiteral("　　　　　\n\n　　　　　　　　　　　\n");
        QTest::newRow("emoji") << QStringLiteral("😀😀😀🎉🎉🎉👍👍👍😀😀😀🎉🎉🎉");
        QTest::newRow("control characters") << QStringLiteral("\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f"
                                                              "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a");
    }
    void badInputInventsNothing()
    {
        QFETCH(QString, text);
        AddressRecognitionWindow w(*m_data->core);
        // The boxes are filled first so the test proves that a bad input clears them.
        paste(w, labelledText);
        QVERIFY(!shown(&w, "edtName").isEmpty());
        w.setInputText(text);
        test::click(&w, "btMatch");
        for (const char *name : resultBoxes) {
            if (QByteArray(name) == "edtCompany")
                continue;
            QVERIFY2(shown(&w, name).isEmpty(), name);
            // No candidates are left in the box either.
            QCOMPARE(box(&w, name)->count(), 0);
        }
    }

    void shortClipboardSaysSoAndRecognisesNothing_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("empty") << QString();
        // Nine characters of address are still taken as no address.
        QTest::newRow("nine Chinese characters") << QStringLiteral("北京市朝阳区建国路");
    }
    void shortClipboardSaysSoAndRecognisesNothing()
    {
        QFETCH(QString, clipboard);
        AddressRecognitionWindow w(*m_data->core);
        paste(w, labelledText);
        QVERIFY(!shown(&w, "edtAddress").isEmpty());
        paste(w, clipboard);
        // The input box shows the message instead of the clipboard text.
        QCOMPARE(w.inputText(), QStringLiteral("剪切板中没有复制地址内容~"));
        for (const char *name : resultBoxes)
            QVERIFY2(shown(&w, name).isEmpty(), name);
        // Recognising again reads the message and finds nothing in it either.
        test::click(&w, "btMatch");
        QCOMPARE(w.inputText(), QStringLiteral("剪切板中没有复制地址内容~"));
        for (const char *name : resultBoxes)
            QVERIFY2(shown(&w, name).isEmpty(), name);
    }

    void inputKeepsTo1024Characters()
    {
        AddressRecognitionWindow w(*m_data->core);
        // The labelled text leads, so it survives even when the input is cut to at most 1024
        // characters.
        paste(w, labelledText + QString(2000, QLatin1Char('x')));
        QVERIFY(w.inputText().size() <= 1024);
        QCOMPARE(shown(&w, "edtName"), QStringLiteral("李四"));
    }

    void sampleOfEachFormatIsRecognised_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("taobao") << "rbTaobao";
        QTest::newRow("paipai") << "rbPaipai";
        QTest::newRow("other") << "rbOther";
    }
    void sampleOfEachFormatIsRecognised()
    {
        QFETCH(QString, format);
        AddressRecognitionWindow w(*m_data->core);
        // Choosing a format's radio button makes btSample load that format's sample.
        test::click(&w, format.toLatin1().constData());
        test::click(&w, "btSample");
        QVERIFY(!w.inputText().isEmpty());
        QCOMPARE(shown(&w, "edtName"), QStringLiteral("张小明"));
        QCOMPARE(shown(&w, "edtHandset"), QStringLiteral("13800138000"));
        QCOMPARE(shown(&w, "edtCity"), QStringLiteral("深圳市"));
        QCOMPARE(shown(&w, "edtZipcode"), QStringLiteral("518057"));
    }

    // With 拍拍收货地址 chosen the 拍拍 street leads the address box, written as the 拍拍 line writes it.
    void paipaiStreetLeadsTheAddressBox_data()
    {
        QTest::addColumn<QString>("format");
        // An empty text means the format's own sample is used.
        QTest::addColumn<QString>("text"); // empty: the format's own sample
        QTest::addColumn<QString>("street");
        // The street parts are separated by spaces, and the zip code sits in half-width
        // parentheses.
        const QString estate = QStringLiteral("陈明 浙江省杭州市余杭区 古墩路1号 万科 金色家园(311113) 13800138000");
        QTest::newRow("paipai sample") << "rbPaipai" << QString() << QStringLiteral("科苑路15号科兴科学园A栋");
        QTest::newRow("paipai") << "rbPaipai" << estate << QStringLiteral("古墩路1号 万科 金色家园");
        QTest::newRow("taobao") << "rbTaobao" << estate << QStringLiteral("古墩路1号");
    }
    void paipaiStreetLeadsTheAddressBox()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, street);
        AddressRecognitionWindow w(*m_data->core);
        test::click(&w, format.toLatin1().constData());
        if (text.isEmpty())
            test::click(&w, "btSample");
        else
            paste(w, text);
        QComboBox *address = box(&w, "edtAddress");
        QVERIFY(address->count() > 0);
        // With the paipai format the first candidate keeps every street part; with taobao only
        // 古墩路1号 leads.
        QCOMPARE(address->itemText(0), street);
        // The address rule drops the first space of the shown address.
        QVERIFY2(address->currentText().remove(QLatin1Char(' ')).endsWith(QString(street).remove(QLatin1Char(' '))),
                 qPrintable(address->currentText()));
    }

    // A company and a country in the text fill their boxes and go to the waybill with the party.
    void companyAndCountryAreHandedOver()
    {
        auto waybill = openWaybill();
        AddressRecognitionWindow w(*m_data->core);
        ui::WindowNavigator::link(w, *waybill);
        w.show();
        // The labels 公司 and 国家 give the company and the country.
        paste(w, QStringLiteral("公司:星河贸易有限公司\n姓名:李四\n手机:13912345678\n国家:新加坡\n"
                                "地址:浙江省杭州市西湖区文三路90号3号楼"));
        QCOMPARE(shown(&w, "edtCompany"), QStringLiteral("星河贸易有限公司"));
        QCOMPARE(shown(&w, "cbCountry"), QStringLiteral("新加坡"));
        test::click(&w, "btPasteToSJR");
        QCOMPARE(field(*waybill, "zdSKR"), QStringLiteral("星河贸易有限公司"));
        QCOMPARE(field(*waybill, "edtCountryDest"), QStringLiteral("新加坡"));
        QCOMPARE(field(*waybill, "zdSKRLXR"), QStringLiteral("李四"));
    }

    // Batch mode stores each recipient in the batch list, says so, and
    // 2.0 粘贴不关闭 keeps the window for the next; the list takes no sender.
    void batchModeHandsToTheListAndMayStayOpen()
    {
        AddressRecognitionWindow w(*m_data->core);
        w.show();
        auto *noClose = test::child<QPushButton>(&w, "btPasteNoClose");
        auto *sender = test::child<QPushButton>(&w, "btPasteToFJR");
        // btPasteNoClose is hidden until batch mode is on, and batch mode turns the sender
        // handover off.
        QVERIFY(!noClose->isVisible());
        QVERIFY(sender->isEnabled());
        w.setBatchMode(true);
        QVERIFY(noClose->isVisible());
        QVERIFY(!sender->isEnabled());
        // Counts batchListChanged, emitted once for each recipient stored.
        QSignalSpy changed(&w, &AddressRecognitionWindow::batchListChanged);
        const int before = m_data->scalar("select count(*) from ReceiverList").toInt();
        paste(w, labelledText);
        QVERIFY(!sender->isEnabled());
        noClose->click();
        QCOMPARE(changed.size(), 1);
        QVERIFY(w.isVisible());
        QCOMPARE(test::child<QLabel>(&w, "lbStatus")->text(), QStringLiteral("已添加收件人：李四"));
        // The batch list's 目的站 column takes the recognised city.
        QCOMPARE(m_data->scalar("select 目的站 from ReceiverList where 联系人='李四'").toString(), QStringLiteral("杭州市"));
        QCOMPARE(m_data->scalar("select 手机 from ReceiverList where 联系人='李四'").toString(),
                 QStringLiteral("13912345678"));

        paste(w, taobaoText);
        test::child<QPlainTextEdit>(&w, "edtRemark")->setPlainText(QStringLiteral("茶叶"));
        // In batch mode the receiver handover also stores into the list, and then closes the
        // window.
        test::click(&w, "btPasteToSJR");
        QCOMPARE(changed.size(), 2);
        QVERIFY(!w.isVisible());
        // The remark goes into the list's 内件说明 column.
        QCOMPARE(m_data->scalar("select 内件说明 from ReceiverList where 联系人='张小明'").toString(),
                 QStringLiteral("茶叶"));
        QCOMPARE(m_data->scalar("select count(*) from ReceiverList").toInt(), before + 2);
        // Batch mode reports through lbStatus, with no dialog at all.
        QVERIFY(m_data->dialogs.shown.isEmpty());
    }

    // Several addresses are never read as one party: the list shows each
    // recipient on its own row, marks the doubtful one, takes corrections
    // and adds them all to the batch list at once.
    void manyAddressesShowAsAList()
    {
        auto waybill = openWaybill();
        AddressRecognitionWindow w(*m_data->core);
        ui::WindowNavigator::link(w, *waybill);
        w.show();
        // Three addresses separated by blank lines; the third has neither province nor city.
        paste(w, QStringLiteral("张伟，13800138000，广东省深圳市南山区科苑路15号\n\n") + labelledText
                     + QStringLiteral("\n\n赵磊 13983001234 解放碑邹容路100号"));
        QVERIFY(w.showsRecipientList());
        // The handovers of one party would mix the buyers: they are off.
        QVERIFY(!test::child<QPushButton>(&w, "btPasteToSJR")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&w, "btPasteToFJR")->isEnabled());
        auto *grid = test::child<QTableView>(&w, "grdRecipients");
        QVERIFY(grid->isVisible());
        const QAbstractItemModel *m = grid->model();
        QCOMPARE(m->rowCount(), 3);
        // Columns as used here: 0 name, 1 mobile, 2 landline, 3 province, 4 city, 6 street.
        const auto cell = [m](int row, int column) { return m->index(row, column).data().toString(); };
        QCOMPARE((QStringList{cell(0, 0), cell(0, 1), cell(0, 4), cell(0, 6)}),
                 (QStringList{"张伟", "13800138000", "深圳市", "科苑路15号"}));
        QCOMPARE((QStringList{cell(1, 0), cell(1, 1), cell(1, 2), cell(1, 4), cell(1, 6)}),
                 (QStringList{"李四", "13912345678", "0571-88886666", "杭州市", "文三路90号3号楼"}));
        QCOMPARE((QStringList{cell(2, 0), cell(2, 1)}), (QStringList{"赵磊", "13983001234"}));
        // Only the row without province and city is marked, saying so.
        for (int row = 0; row < 2; ++row) {
            QVERIFY(m->index(row, 0).data(Qt::ToolTipRole).isNull());
            QVERIFY(m->index(row, 0).data(Qt::DecorationRole).isNull());
        }
        QVERIFY2(m->index(2, 0).data(Qt::ToolTipRole).toString().contains(QStringLiteral("没有省或市")),
                 qPrintable(m->index(2, 0).data(Qt::ToolTipRole).toString()));
        QVERIFY(!m->index(2, 0).data(Qt::DecorationRole).isNull());
        // The label counts the rows that lack content.
        QVERIFY(test::child<QLabel>(&w, "lbRecipients")->text().contains(QStringLiteral("其中1个缺少内容")));

        // Typed corrections go into the row and lift the mark.
        for (const auto &[column, text] : {std::pair{3, QStringLiteral("重庆")}, std::pair{4, QStringLiteral("重庆市")}}) {
            const QModelIndex index = m->index(2, column);
            grid->setCurrentIndex(index);
            grid->edit(index);
            QLineEdit *editor = nullptr;
            // Of the line edits under the viewport, the last visible one is taken as the open
            // editor.
            for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
                editor = e->isVisible() ? e : editor;
            QVERIFY(editor);
            editor->setText(text);
            QTest::keyClick(editor, Qt::Key_Return);
            // The delegate commits a Return from the event loop.
            QTRY_COMPARE(cell(2, column), text);
        }
        // With both typed the row has no tooltip left.
        QVERIFY(m->index(2, 0).data(Qt::ToolTipRole).isNull());

        const int before = m_data->scalar("select count(*) from ReceiverList").toInt();
        test::click(&w, "btAddAllToList");
        QCOMPARE(m_data->scalar("select count(*) from ReceiverList").toInt(), before + 3);
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("已添加3个收件人到批量列表。"));
        QCOMPARE(m_data->scalar("select 手机 from ReceiverList where 联系人='张伟'").toString(), QStringLiteral("13800138000"));
        QCOMPARE(m_data->scalar("select 手机 from ReceiverList where 联系人='李四'").toString(), QStringLiteral("13912345678"));
        QCOMPARE(m_data->scalar("select 市 from ReceiverList where 联系人='赵磊'").toString(), QStringLiteral("重庆市"));
        // The typed city also fills 目的站.
        QCOMPARE(m_data->scalar("select 目的站 from ReceiverList where 联系人='赵磊'").toString(), QStringLiteral("重庆市"));
        QVERIFY(!w.isVisible());
        // The waybill's own receiver is left alone.
        QVERIFY(field(*waybill, "zdSKRLXR").isEmpty());

        // One address again: the boxes are back with their handovers.
        w.show();
        paste(w, taobaoText);
        QVERIFY(!w.showsRecipientList());
        QCOMPARE(shown(&w, "edtName"), QStringLiteral("张小明"));
        QVERIFY(test::child<QPushButton>(&w, "btPasteToSJR")->isEnabled());
    }

    // The waybill's paste entries recognise the clipboard and fill one party
    // without showing the window; many addresses open the window instead.
    void waybillPastesTheClipboardIntoAParty()
    {
        auto waybill = openWaybill();
        // Counts requests to open the recognition window, which the waybill makes when the
        // clipboard holds many addresses.
        QSignalSpy windowAsked(waybill.get(), &ui::WaybillWindow::addressRecognitionRequested);
        auto *paste = test::child<QToolButton>(waybill.get(), "btPaste");
        QVERIFY(paste->menu());
        const auto entry = [&](const char *name) { return test::child<QAction>(paste->menu(), name); };
        QCOMPARE(entry("miPasteToSJR")->text(), QStringLiteral("粘贴为收件人"));
        QCOMPARE(entry("miPasteToFJR")->text(), QStringLiteral("粘贴为发件人"));

        QGuiApplication::clipboard()->setText(labelledText);
        entry("miPasteToSJR")->trigger();
        QCOMPARE(field(*waybill, "zdSKRLXR"), QStringLiteral("李四"));
        QCOMPARE(field(*waybill, "skrHandset"), QStringLiteral("13912345678"));
        QCOMPARE(field(*waybill, "zdSKRS"), QStringLiteral("浙江省"));
        QCOMPARE(field(*waybill, "zdSKRXS"), QStringLiteral("杭州市"));
        QCOMPARE(field(*waybill, "zdSkrDZ"), QStringLiteral("文三路90号3号楼"));

        QGuiApplication::clipboard()->setText(taobaoText);
        entry("miPasteToFJR")->trigger();
        QCOMPARE(field(*waybill, "zdHKRLXR"), QStringLiteral("张小明"));
        QCOMPARE(field(*waybill, "zdHKRXS"), QStringLiteral("深圳市"));
        // Pasting as sender leaves the receiver filled before untouched.
        QCOMPARE(field(*waybill, "zdSKRLXR"), QStringLiteral("李四"));
        QCOMPARE(windowAsked.size(), 0);

        QGuiApplication::clipboard()->setText(taobaoText + QStringLiteral("\n\n") + labelledText);
        entry("miPasteToSJR")->trigger();
        // Two addresses ask for the window once and fill neither party.
        QCOMPARE(windowAsked.size(), 1);
        QCOMPARE(field(*waybill, "zdSKRLXR"), QStringLiteral("李四"));
        QCOMPARE(field(*waybill, "zdHKRLXR"), QStringLiteral("张小明"));
    }

    void waybillButtonOpensTheWindowFromTheMainWindow()
    {
        ui::MainWindow main(*m_data->core);
        // A runner that does nothing keeps the main window from running its login.
        main.setLoginRunner([] {});
        ui::WaybillWindow *waybill = main.openWaybillWindow();
        QVERIFY(waybill);
        QGuiApplication::clipboard()->setText(labelledText);
        QString opened;
        // Runs inside the modal loop that btPaste starts. It records the modal window's name, adds
        // a suffix if btPasteNoClose is shown, and hands over the receiver so the loop ends. With
        // no modal window it returns, opened stays empty and the compare fails.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<AddressRecognitionWindow *>(QApplication::activeModalWidget());
            if (!w)
                return;
            opened = w->objectName();
            if (!w->findChild<QPushButton *>("btPasteNoClose")->isHidden())
                opened += QStringLiteral(" with 粘贴不关闭");
            test::click(w, "btPasteToSJR");
        });
        test::click(waybill, "btPaste");
        // The name without the suffix also shows that the window did not open in batch mode.
        QCOMPARE(opened, QStringLiteral("frmMatchAddr"));
        QCOMPARE(field(*waybill, "zdSKRLXR"), QStringLiteral("李四"));
        QCOMPARE(field(*waybill, "zdSKRXS"), QStringLiteral("杭州市"));
    }
};

// QTEST_MAIN builds a QApplication, which the windows and the clipboard need.
QTEST_MAIN(TestAddressRecognitionWindow)
#include "test_address_recognition_window.moc"
