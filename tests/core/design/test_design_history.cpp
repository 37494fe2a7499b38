// Undo and redo over the designers' writes.

#include "design/DesignCommands.h"
#include "design/DesignHistory.h"
#include "support/TemplateFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace moque;
using design::ChangeRows;
using design::DesignHistory;
using design::RowKey;

namespace {

// Builds the key of one ckControl row from template 1000 and the item's CtlName, the pair the
// history uses to find the row it changes.
RowKey item(const QString &name)
{
    return {QStringLiteral("ckControl"), {{QStringLiteral("CheckTypeID"), 1000}, {QStringLiteral("CtlName"), name}}};
}

// One column of one row, the generic change the typed commands are made of.
bool write(DesignHistory &history, const RowKey &row, const QString &column, const QVariant &value)
{
    // The command is given the history it belongs to, and the result of perform tells whether the
    // step was taken.
    return history.perform(
        std::make_unique<ChangeRows>(history, column, QList<ChangeRows::Row>{{row, {{column, value}}}}));
}

int idOf(const test::TestData &data, const QString &name)
{
    // Both helpers read straight from the database with the name bound as a parameter, so they see
    // what was actually written.
    return data.scalar(QStringLiteral("select ID from ckControl where CheckTypeID=1000 and CtlName=?"), {name}).toInt();
}

int ctlX(const test::TestData &data, const QString &name)
{
    return data.scalar(QStringLiteral("select CtlX from ckControl where CheckTypeID=1000 and CtlName=?"), {name}).toInt();
}

} // namespace

class TestDesignHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void undoAndRedoAWrite()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        // The last value, 100, is the item's starting CtlX, as the undo below shows.
        QVERIFY(test::addItem(data, {1000, QStringLiteral("ZDA"), 10, 10, 50, 20, 1, QString(), 100}));
        DesignHistory history(data.db());
        QSignalSpy applied(&history, &DesignHistory::applied);
        QVERIFY(write(history, item(QStringLiteral("ZDA")), QStringLiteral("CtlX"), 140));
        QCOMPARE(ctlX(data, QStringLiteral("ZDA")), 140);
        // Writing what is stored already is not a step to undo.
        QVERIFY(write(history, item(QStringLiteral("ZDA")), QStringLiteral("CtlX"), 140));
        QCOMPARE(history.stack().count(), 1);
        // perform itself does not emit applied; only undo and redo do, which is why the count
        // reaches 2 after one of each.
        QCOMPARE(applied.count(), 0);

        history.stack().undo();
        QCOMPARE(ctlX(data, QStringLiteral("ZDA")), 100);
        history.stack().redo();
        QCOMPARE(ctlX(data, QStringLiteral("ZDA")), 140);
        QCOMPARE(applied.count(), 2);
    }

    void aGroupIsOneStep()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(test::addItem(data, {1000, QStringLiteral("ZDA"), 10, 10, 50, 20, 1, QString(), 100}));
        QVERIFY(test::addItem(data, {1000, QStringLiteral("ZDB"), 10, 10, 50, 20, 1, QString(), 300}));
        DesignHistory history(data.db());
        // One command sets X to 100 on both items, with ZDB listed before ZDA, and carries a text
        // naming the step.
        QVERIFY(history.perform(std::make_unique<design::ChangeItemProperty>(
            history, design::ItemProperty::X,
            QList<design::ItemValue>{{idOf(data, QStringLiteral("ZDB")), 100}, {idOf(data, QStringLiteral("ZDA")), 100}},
            QStringLiteral("最左对齐"))));
        QCOMPARE(history.stack().count(), 1);
        history.stack().undo();
        QCOMPARE(ctlX(data, QStringLiteral("ZDA")), 100);
        // Undo puts back each item's own former value: ZDA was already 100, and ZDB returns to
        // 300.
        QCOMPARE(ctlX(data, QStringLiteral("ZDB")), 300);
        history.stack().redo();
        QCOMPARE(ctlX(data, QStringLiteral("ZDB")), 100);
    }

    void anInsertedRowGoesAndComesBack()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        DesignHistory history(data.db());
        // InsertRow takes a name for the row, its table and the column values to insert.
        QVERIFY(history.perform(std::make_unique<design::InsertRow>(history, QStringLiteral("ZDN"),
                                                                    QStringLiteral("ckControl"),
                                                                    QVariantMap{{QStringLiteral("CheckTypeID"), 1000},
                                                                                {QStringLiteral("CtlName"), QStringLiteral("ZDN")},
                                                                                {QStringLiteral("CtlX"), 77}})));
        const QString count = QStringLiteral("select count(*) from ckControl where CtlName='ZDN'");
        history.stack().undo();
        // Undo deletes the inserted row, and redo inserts it again with the same values, so CtlX
        // is 77 once more.
        QCOMPARE(data.scalar(count).toInt(), 0);
        history.stack().redo();
        QCOMPARE(data.scalar(count).toInt(), 1);
        QCOMPARE(ctlX(data, QStringLiteral("ZDN")), 77);
    }

    void namesThatAreNotPlainAreRefused_data()
    {
        QTest::addColumn<QString>("column");
        // The rows are a column name carrying a whole statement, one with a quote in it, and an
        // empty one.
        QTest::newRow("a statement") << QStringLiteral("CtlX=0;drop table ckControl;--");
        QTest::newRow("a quote") << QStringLiteral("Ctl'X");
        QTest::newRow("empty") << QString();
    }
    void namesThatAreNotPlainAreRefused()
    {
        QFETCH(QString, column);
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(test::addItem(data, {1000, QStringLiteral("ZDA"), 10, 10, 50, 20, 1, QString(), 100}));
        DesignHistory history(data.db());
        // A refused name makes perform return false, pushes nothing onto the stack and leaves CtlX
        // at 100.
        QVERIFY(!write(history, item(QStringLiteral("ZDA")), column, 5));
        QCOMPARE(history.stack().count(), 0);
        QCOMPARE(ctlX(data, QStringLiteral("ZDA")), 100);
    }
};

QTEST_MAIN(TestDesignHistory)
#include "test_design_history.moc"
