// An open waybill window follows what the template management and the package
// import change meanwhile: its combo box and tabs list the enabled templates
// at once, a template in use that goes away is left for the default with a
// message, and a renamed one stays in use under its new name.

#include "support/EntryFixture.h"
#include "support/EntryWindows.h"
#include "support/PackageFiles.h"
#include "support/TemplateGrid.h"
#include "support/Widgets.h"
#include "templates/TemplatePackage.h"
#include "ui/entry/WaybillWindow.h"
#include "ui/templates/TemplateManagerWindow.h"
#include "ui/templates/TemplatePackageWindow.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace moque;
using test::child;
using test::click;

namespace {

// The default data's waybill templates: 1 is the default, both are common.
const QString general = QStringLiteral("通用快递单");
const QString standard = QStringLiteral("标准快递单");

// The texts of a combo box's items or of a tab strip's tabs, in order.
template<class List>
QStringList texts(const List *list, QString (List::*text)(int) const)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << (list->*text)(i);
    return all;
}

QStringList comboNames(const ui::WaybillWindow &w)
{
    return texts(child<QComboBox>(&w, "cbFirstTypeName"), &QComboBox::itemText);
}

QStringList tabNames(const ui::WaybillWindow &w)
{
    return texts(child<QTabBar>(&w, "tbcCheckTypeName"), &QTabBar::tabText);
}

QString shownTemplate(const ui::WaybillWindow &w)
{
    return child<QComboBox>(&w, "cbFirstTypeName")->currentText();
}

QString currentTab(const ui::WaybillWindow &w)
{
    const auto *tabs = child<QTabBar>(&w, "tbcCheckTypeName");
    return tabs->tabText(tabs->currentIndex());
}

} // namespace

class TestEntryTemplateChanges : public test::EntryFixture
{
    Q_OBJECT

public:
    TestEntryTemplateChanges() : EntryFixture(QStringLiteral("DataKDDTable")) {}

private:
    std::unique_ptr<ui::WaybillWindow> openWaybill(const QString &templateName)
    {
        auto w = std::make_unique<ui::WaybillWindow>(*m_data->core);
        w->show();
        auto *combo = child<QComboBox>(w.get(), "cbFirstTypeName");
        combo->setCurrentIndex(combo->findText(templateName));
        return w;
    }
    std::unique_ptr<ui::TemplateManagerWindow> openManager()
    {
        auto window = std::make_unique<ui::TemplateManagerWindow>(*m_data->core, 0);
        window->show();
        return window;
    }
    void clickRow(const ui::TemplateManagerWindow &manager, int id)
    {
        QVERIFY(test::clickTemplateRow(child<QTableView>(&manager, "gridTemplates"), id));
    }

private Q_SLOTS:
    // Hiding or deleting a template in the management window takes it off the
    // open window's lists; the window in use of it moves to the default.
    void goneTemplateLeavesTheWindow_data()
    {
        QTest::addColumn<QString>("inUse");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("messages");
        const QString moved = QStringLiteral("模板【标准快递单】已被隐藏或删除，已换用默认模板【通用快递单】");
        QTest::newRow("another one hidden") << general << "btHide"
                                            << QStringList{QStringLiteral("隐藏的模板，可在【隐藏的模板】中重新启用。")};
        QTest::newRow("the one in use hidden")
            << standard << "btHide" << QStringList{QStringLiteral("隐藏的模板，可在【隐藏的模板】中重新启用。"), moved};
        QTest::newRow("the one in use deleted")
            << standard << "btDelete"
            << QStringList{QStringLiteral("确认要删除选中的模板吗?删除的模板无法找回，如果暂时不用，可先设置为隐藏。"),
                           QStringLiteral("确认删除票据模板【快递单（标准快递单）】吗？"),
                           QStringLiteral("共删除 1 个模板！"), moved};
    }
    void goneTemplateLeavesTheWindow()
    {
        QFETCH(QString, inUse);
        QFETCH(QString, command);
        QFETCH(QStringList, messages);
        auto w = openWaybill(inUse);
        QCOMPARE(shownTemplate(*w), inUse);
        auto manager = openManager();
        dialogs().clear();
        dialogs().answers << true << true;

        clickRow(*manager, 2);
        click(manager.get(), command.toLatin1().constData());

        QCOMPARE(comboNames(*w), QStringList{general});
        QCOMPARE(tabNames(*w), (QStringList{general, QStringLiteral("配置常用模板")}));
        QCOMPARE(shownTemplate(*w), general);
        QCOMPARE(currentTab(*w), general);
        QCOMPARE(w->templateId(), 1);
        QCOMPARE(w->appliedTemplateId(), 1);
        QCOMPARE(m_data->core->session().currentTemplateId, 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("快递单（通用快递单）-ID=-1"));
        QCOMPARE(dialogs().texts(), messages);
    }

    // A clone made in the management window is offered at once, the template in use kept.
    void cloneAppears()
    {
        auto w = openWaybill(standard);
        auto manager = openManager();
        dialogs().clear();
        dialogs().inputs << QStringLiteral("中通");
        clickRow(*manager, 2);
        click(manager.get(), "btClone");

        QCOMPARE(comboNames(*w), (QStringList{QStringLiteral("中通"), standard, general}));
        QVERIFY(tabNames(*w).contains(QStringLiteral("中通")));
        QCOMPARE(shownTemplate(*w), standard);
        QCOMPARE(currentTab(*w), standard);
        QCOMPARE(w->templateId(), 2);
        QCOMPARE(dialogs().texts(), (QStringList{QStringLiteral("输入新模板名(15个汉字以内)："),
                                                 QStringLiteral("克隆模板成功，已新增一个同类模板~")}));

        // The new template can be chosen from its tab.
        auto *tabs = child<QTabBar>(w.get(), "tbcCheckTypeName");
        const int tab = tabNames(*w).indexOf(QStringLiteral("中通"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QCOMPARE(shownTemplate(*w), QStringLiteral("中通"));
        QCOMPARE(w->templateId(), m_data->scalar(QStringLiteral("select CheckTypeID from CKTypeTable where "
                                                               "TypeName='快递单（中通）'"))
                                     .toInt());
        QCOMPARE(dialogs().texts().size(), 2);
    }

    // A template imported from a package is offered at once.
    void importedTemplateAppears()
    {
        QTemporaryDir files;
        const QString exported = files.filePath(QStringLiteral("快递单.tpk"));
        const QString received = files.filePath(QStringLiteral("韵达.tpk"));
        templates::PackageExporter exporter(m_data->db(), dialogs(), m_data->core->dir(), QStringLiteral("9.8"));
        QCOMPARE(exporter.exportTemplates({QStringLiteral("快递单（通用快递单）")}, exported).done, 1);
        QVERIFY(test::craftPackage(exported, received,
                                   {QStringLiteral("update _CKTypeTable set TypeName='快递单（韵达）',"
                                                   "TypeDescribe='韵达'")}));
        auto w = openWaybill(standard);
        ui::TemplatePackageWindow packages(*m_data->core, true);
        packages.show();
        dialogs().clear();
        dialogs().files << received;
        click(&packages, "btnImpBrowse");
        click(&packages, "btnImport");
        QCOMPARE(dialogs().lastText(), QStringLiteral("导入结束，成功导入单据1个!"));

        QCOMPARE(comboNames(*w), (QStringList{standard, general, QStringLiteral("韵达")}));
        QCOMPARE(tabNames(*w), (QStringList{general, standard, QStringLiteral("韵达"), QStringLiteral("配置常用模板")}));
        QCOMPARE(shownTemplate(*w), standard);
        QCOMPARE(w->templateId(), 2);
    }

    // A rename of the template in use keeps it in use under the new name: the
    // caption, the lists and the bill saved afterwards name it so.
    void renamedTemplateStaysInUse()
    {
        auto w = openWaybill(standard);
        auto manager = openManager();
        dialogs().clear();
        dialogs().inputs << QStringLiteral("顺丰标准");
        clickRow(*manager, 2);
        click(manager.get(), "btRename");

        QCOMPARE(comboNames(*w), (QStringList{general, QStringLiteral("顺丰标准")}));
        QCOMPARE(tabNames(*w), (QStringList{general, QStringLiteral("顺丰标准"), QStringLiteral("配置常用模板")}));
        QCOMPARE(shownTemplate(*w), QStringLiteral("顺丰标准"));
        QCOMPARE(currentTab(*w), QStringLiteral("顺丰标准"));
        QCOMPARE(w->templateId(), 2);
        QCOMPARE(w->appliedTemplateId(), 2);
        QCOMPARE(w->windowTitle(), QStringLiteral("快递单（顺丰标准）-ID=-1"));
        QCOMPARE(dialogs().texts(),
                 (QStringList{QStringLiteral("输入新模板名(15个汉字以内):"), QStringLiteral("重名名成功~")}));

        test::enterText(*w, QStringLiteral("zdSKR"), QStringLiteral("星河贸易"));
        click(w.get(), "btSaveCheck");
        QCOMPARE(column(lastId(), QStringLiteral("模板种类")), QStringLiteral("顺丰标准"));
        QCOMPARE(w->windowTitle(), QStringLiteral("快递单(顺丰标准)-ID=%1").arg(lastId()));
    }

    // On the office's server, another PC moves the receiver's box of the
    // template in use: within seconds this PC's open window shows it where a
    // window opened afresh shows it, what was typed kept.
    void aTemplateMovedOnAnotherPcMovesTheOpenWindowsBox()
    {
        if (!test::onServer())
            QSKIP("one PC on a data file: no other PC to hear");
        auto w = openWaybill(general);
        test::enterText(*w, QStringLiteral("zdSKR"), QStringLiteral("星河贸易"));
        const QWidget *box = w->control(QStringLiteral("zdSKR"));
        const QPoint before = box->pos();
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(m_data->db(), QStringLiteral("other-pc"));
            QVERIFY(other.open());
            QSqlQuery q(other);
            q.prepare(QStringLiteral("update ckControl set SrcX=SrcX+60 where CheckTypeID=? and upper(CtlName)=?"));
            q.addBindValue(w->templateId());
            q.addBindValue(QStringLiteral("ZDSKR"));
            QVERIFY(q.exec());
            QCOMPARE(q.numRowsAffected(), 1);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other-pc"));

        QTRY_VERIFY_WITH_TIMEOUT(box->pos() != before, 10000);
        auto fresh = openWaybill(general);
        QCOMPARE(box->pos(), fresh->control(QStringLiteral("zdSKR"))->pos());
        QVERIFY(box->pos().x() > before.x());
        QCOMPARE(test::shownText(*w, QStringLiteral("zdSKR")), QStringLiteral("星河贸易"));
    }
};

QTEST_MAIN(TestEntryTemplateChanges)
#include "test_entry_template_changes.moc"
