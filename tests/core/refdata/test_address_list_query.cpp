/*
 * Checks AddressListQuery, which keeps a chosen group and party type and turns them into a
 * PersonFilter. listsEverything decides whether a search narrows the list at all, given a keyword
 * or an exact-key search. narrow fills a filter for a narrowing search. everything returns an
 * unnarrowed filter and resets the stored group and party type. sortBy picks the sort column, and
 * picking the same column again flips the direction.
 */
#include "refdata/AddressListQuery.h"
#include "refdata/Person.h"

#include <QTest>

using moque::refdata::AddressListQuery;
using moque::refdata::PersonFilter;

class TestAddressListQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the group and party type to set, a keyword and exact-key flag, and whether
    // the list is then unnarrowed; only an empty group or groupAll, with nothing else set, counts
    // as listing everything.
    void listsEverythingOnlyWhenNothingNarrows_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("partyType");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("exactKey");
        QTest::addColumn<bool>("everything");
        QTest::newRow("nothing chosen") << QString() << QString() << QString() << false << true;
        QTest::newRow("every group") << moque::refdata::groupAll << QString() << QString() << false << true;
        QTest::newRow("a keyword") << QString() << QString() << QStringLiteral("张") << false << false;
        QTest::newRow("an exact key") << QString() << QString() << QString() << true << false;
        QTest::newRow("a party type") << QString() << moque::refdata::partyOwn << QString() << false << false;
        QTest::newRow("a group") << QStringLiteral("分组A") << QString() << QString() << false << false;
    }
    void listsEverythingOnlyWhenNothingNarrows()
    {
        QFETCH(QString, group);
        QFETCH(QString, partyType);
        QFETCH(QString, keyword);
        QFETCH(bool, exactKey);
        QFETCH(bool, everything);
        AddressListQuery query;
        query.setGroup(group);
        query.setPartyType(partyType);
        QCOMPARE(query.listsEverything(keyword, exactKey), everything);
        // An empty group reads back as groupAll, so the two rows that list everything hold the
        // same group.
        QCOMPARE(query.group(), group.isEmpty() ? moque::refdata::groupAll : group);
    }

    void keywordSearchesEveryPartyType()
    {
        AddressListQuery query;
        query.setGroup(QStringLiteral("分组A"));
        query.setPartyType(moque::refdata::partyOwn);
        // A keyword search clears the party type, both in the filter and in the query itself. It
        // keeps the group and sorts by 全称 descending.
        QVERIFY(!query.listsEverything(QStringLiteral("张"), false));
        PersonFilter filter;
        query.narrow(filter, QStringLiteral("张"));
        QCOMPARE(filter.keyword, QStringLiteral("张"));
        QVERIFY(filter.partyType.isEmpty());
        QVERIFY(query.partyType().isEmpty());
        QCOMPARE(filter.group, QStringLiteral("分组A"));
        QCOMPARE(filter.sortColumns, QStringList{QStringLiteral("全称")});
        QCOMPARE(filter.direction, QStringLiteral("DESC"));
    }

    void partyTypeNarrowsWithoutKeyword()
    {
        AddressListQuery query;
        query.setPartyType(moque::refdata::partyPartner);
        QVERIFY(!query.listsEverything({}, false));
        PersonFilter filter;
        query.narrow(filter, {});
        QCOMPARE(filter.partyType, moque::refdata::partyPartner);
        // No group was set, so the filter carries empty text here even though query.group() would
        // report groupAll.
        QVERIFY(filter.group.isEmpty());
    }

    void everythingKeepsStoredOrderUntilAColumnIsChosen()
    {
        AddressListQuery query;
        query.setGroup(QStringLiteral("分组A"));
        query.setPartyType(moque::refdata::partyOwn);
        // everything() resets the stored group to groupAll and clears the party type as a side
        // effect. Until sortBy is called it orders by 排序 then 全称, descending.
        PersonFilter all = query.everything();
        QCOMPARE(all.sortColumns, (QStringList{QStringLiteral("排序"), QStringLiteral("全称")}));
        QCOMPARE(all.direction, QStringLiteral("DESC"));
        QCOMPARE(query.group(), moque::refdata::groupAll);
        QVERIFY(query.partyType().isEmpty());

        // Choosing a column makes it the only sort column, ascending; choosing the same column
        // again turns it descending.
        query.sortBy(QStringLiteral("电话"));
        all = query.everything();
        QCOMPARE(all.sortColumns, QStringList{QStringLiteral("电话")});
        QCOMPARE(all.direction, QStringLiteral("ASC"));
        query.sortBy(QStringLiteral("电话"));
        QCOMPARE(query.everything().direction, QStringLiteral("DESC"));
    }
};

QTEST_GUILESS_MAIN(TestAddressListQuery)
#include "test_address_list_query.moc"
