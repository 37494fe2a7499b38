/*
 * Tests PersonStore's reads and writes of CKPersonalInfoTable entries, along with the Person and
 * WaybillParty value types. It also covers overlayBillParty and likeMatch, and PersonListModel,
 * which loads the table and filters and sorts it through a PersonFilter. init opens a fresh
 * TestData database for each test function and builds a PersonStore on it. Rows are either written
 * through save or inserted directly by addPerson, so a test can set columns such as 排序 and 分组
 * itself. Many lookups are checked with names holding quotes, LIKE wildcards and backslashes to
 * show they match exactly.
 */
#include "refdata/PersonListModel.h"
#include "refdata/PersonStore.h"
#include "support/TestData.h"

#include <QTest>

using namespace moque;
using refdata::PersonStore;
using refdata::PersonFilter;
using refdata::PersonListModel;
using refdata::Person;

namespace {

// Every text field holds its own column name plus the given name, so each field differs and a
// swapped column fails the comparison. Full name and party type are then overwritten with the name
// and partyPartner.
Person filledPerson(const QString &name)
{
    Person p;
    for (int f = 0; f < Person::FieldCount; ++f)
        p.setText(Person::Field(f), Person::columnName(Person::Field(f)) + QStringLiteral("-") + name);
    p.setFullName(name);
    p.setPartyType(refdata::partyPartner);
    return p;
}

// Only name, code, type, group and sort weight are set. The returned ID is the largest in the
// table, which is the new row's when IDs grow.
int addPerson(const test::TestData &data, const QString &name, const QString &code = {}, const QString &type = {},
              const QString &group = {}, int sort = 0)
{
    data.exec(QStringLiteral("insert into CKPersonalInfoTable (全称,助记码,单位类型,分组,排序) values (?,?,?,?,?)"),
              {name, code, type, group, sort});
    return data.scalar(QStringLiteral("select max(ID) from CKPersonalInfoTable")).toInt();
}

} // namespace

class TestRefdataPerson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());
        m_dao = std::make_unique<PersonStore>(m_data->db());
    }

    void saveAppendsThenEditsEveryText()
    {
        const Person p = filledPerson(QStringLiteral("甲公司"));
        // save returns 1 for the one row written. Given a Person with ID 0 it inserts, and the new
        // ID is only learned by reading the entry back.
        QCOMPARE(m_dao->save(p), 1);
        // The entry keeps its ID; the store numbered the row.
        QCOMPARE(p.ID(), 0);
        std::optional<Person> found = m_dao->findByFullName(QStringLiteral("甲公司"));
        QVERIFY(found);
        QVERIFY(found->ID() > 0);
        Person expected = p;
        expected.setID(found->ID());
        // Apart from the ID, every field written comes back unchanged.
        QCOMPARE(*found, expected);

        found->setContact(QStringLiteral("李四"));
        // The found entry now carries a real ID, so saving it updates that row: the table still
        // holds one row.
        QCOMPARE(m_dao->save(*found), 1);
        QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from CKPersonalInfoTable")).toInt(), 1);
        Person reread;
        reread.setID(found->ID());
        QCOMPARE(m_dao->loadById(reread), 1);
        QCOMPARE(reread, *found);
    }

    // Saving the same ID-0 Person twice makes two rows, and an ID with no row, 9999, makes a third
    // instead of failing. No merge by name takes place.
    void saveWithoutIdAlwaysAppends()
    {
        Person p = filledPerson(QStringLiteral("同名公司"));
        QCOMPARE(m_dao->save(p), 1);
        QCOMPARE(m_dao->save(p), 1);
        // An ID that has no row appends too.
        p.setID(9999);
        QCOMPARE(m_dao->save(p), 1);
        QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from CKPersonalInfoTable where 全称=?"),
                                {p.fullName()})
                     .toInt(),
                 3);
    }

    void saveNeverWritesSortWeight()
    {
        const int id = addPerson(*m_data, QStringLiteral("乙"), {}, {}, {}, 7);
        Person p;
        p.setID(id);
        QCOMPARE(m_dao->loadById(p), 1);
        p.setAddress(QStringLiteral("新地址"));
        QCOMPARE(m_dao->save(p), 1);
        // The weight 7 set directly survives a load and save, so save leaves 排序 out of what it
        // writes.
        QCOMPARE(m_data->scalar(QStringLiteral("select 排序 from CKPersonalInfoTable where ID=?"), {id}).toInt(), 7);
    }

    void loadByIdResults()
    {
        Person p;
        // loadById returns -1 for an ID of 0 or below, and 0 for a positive ID that has no row.
        QCOMPARE(m_dao->loadById(p), -1);
        p.setID(-3);
        QCOMPARE(m_dao->loadById(p), -1);
        p.setID(12345);
        QCOMPARE(m_dao->loadById(p), 0);
    }

    void namesAreStoredAndFoundExactly_data()
    {
        // Names mix single and double quotes, the LIKE characters % and _, full-width punctuation
        // and backslashes.
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << QStringLiteral("O'Brien \"东方\" 公司");
        QTest::newRow("percent") << QStringLiteral("100%纯净水厂");
        QTest::newRow("underscore") << QStringLiteral("a_b商行");
        QTest::newRow("chinese punctuation") << QStringLiteral("《华南》（广州）有限公司，“总部”；");
        QTest::newRow("backslash") << QStringLiteral("C:\\路径\\公司");
    }
    void namesAreStoredAndFoundExactly()
    {
        QFETCH(QString, name);
        // A near-miss that a LIKE or a broken quote would also find.
        addPerson(*m_data, QStringLiteral("X") + name);
        Person p = filledPerson(name);
        // Contact and bank account hold the same name, so the lookups by those columns meet the
        // same awkward text.
        p.setContact(name);
        p.setBankAccount(name);
        QCOMPARE(m_dao->save(p), 1);
        const std::optional<Person> found = m_dao->findByFullName(name);
        QVERIFY(found);
        QCOMPARE(found->fullName(), name);
        QVERIFY(m_dao->findByNameAndAccount(name, name));
        QVERIFY(m_dao->findByNameAndContact(name, name));
        QCOMPARE(m_dao->findByContact(name)->fullName(), name);
        QCOMPARE(m_dao->loadAccountsByCompany(name), QStringList{name});
        // Dropping the last character finds nothing, so the lookup is not a prefix match.
        QVERIFY(!m_dao->findByFullName(name.left(name.size() - 1)));
    }

    void emptyKeysFindNothing()
    {
        // An entry with an empty name exists, yet empty keys find nothing, and a whitespace-only
        // company name loads no accounts.
        addPerson(*m_data, QString());
        QVERIFY(!m_dao->findByFullName(QString()));
        QVERIFY(!m_dao->findByInputCode(QString()));
        QVERIFY(!m_dao->findByContact(QString()));
        QVERIFY(m_dao->loadAccountsByCompany(QStringLiteral("  ")).isEmpty());
        QVERIFY(m_dao->loadBankNamesByAccount(QString()).isEmpty());
    }

    void inputCodeLookup_data()
    {
        // The stored codes are qvx01, qvx02, q_x and x50y. Without % or * the code must match
        // whole, so qvx finds nothing. Both % and * stand for any run, and the match need not
        // start at the beginning, since 50% finds x50y. _ is a literal character: q_x% finds C,
        // not A. A code made only of wildcards finds nothing.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected"); // full name found, empty for none
        QTest::newRow("exact") << QStringLiteral("qvx01") << QStringLiteral("A");
        QTest::newRow("exact is not contains") << QStringLiteral("qvx") << QString();
        QTest::newRow("percent after") << QStringLiteral("qvx0%") << QStringLiteral("A");
        QTest::newRow("star before") << QStringLiteral("*x02") << QStringLiteral("B");
        QTest::newRow("inside") << QStringLiteral("qv%x0*2") << QStringLiteral("B");
        QTest::newRow("only wildcards") << QStringLiteral("%*%") << QString();
        QTest::newRow("underscore is literal") << QStringLiteral("q_x%") << QStringLiteral("C");
        QTest::newRow("percent literal code") << QStringLiteral("50%") << QStringLiteral("D");
        QTest::newRow("no match") << QStringLiteral("zzz%") << QString();
    }
    void inputCodeLookup()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        addPerson(*m_data, QStringLiteral("A"), QStringLiteral("qvx01"));
        addPerson(*m_data, QStringLiteral("B"), QStringLiteral("qvx02"));
        addPerson(*m_data, QStringLiteral("C"), QStringLiteral("q_x"));
        addPerson(*m_data, QStringLiteral("D"), QStringLiteral("x50y"));
        const std::optional<Person> found = m_dao->findByInputCode(code);
        QCOMPARE(found ? found->fullName() : QString(), expected);
    }

    void defaultIssuerIsUniqueAndOwn()
    {
        const int first = addPerson(*m_data, QStringLiteral("甲"), {}, refdata::partyOwn);
        const int second = addPerson(*m_data, QStringLiteral("乙"), {}, refdata::partyPartner, QStringLiteral("分组A"));
        // Setting a second default issuer moves groupDefaultIssuer off the first entry, leaving
        // one row in that group and an empty group on the first. The new issuer becomes partyOwn
        // even though it was inserted as partyPartner.
        QVERIFY(!m_dao->loadDefaultIssuer());
        QVERIFY(m_dao->setDefaultIssuer(first));
        QCOMPARE(m_dao->loadDefaultIssuer()->ID(), first);
        QVERIFY(m_dao->setDefaultIssuer(second));
        QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from CKPersonalInfoTable where 分组=?"),
                                {refdata::groupDefaultIssuer})
                     .toInt(),
                 1);
        const std::optional<Person> issuer = m_dao->loadDefaultIssuer();
        QCOMPARE(issuer->ID(), second);
        QCOMPARE(issuer->partyType(), refdata::partyOwn);
        Person old;
        old.setID(first);
        m_dao->loadById(old);
        QCOMPARE(old.group(), QString());
    }

    void listLoaders()
    {
        addPerson(*m_data, QStringLiteral("甲"), {}, refdata::partyOwn, QStringLiteral("乙组"));
        addPerson(*m_data, QStringLiteral("乙"), {}, refdata::partyPartner, QStringLiteral("甲组"));
        addPerson(*m_data, QStringLiteral("乙"), {}, refdata::partyPartner, refdata::groupDefaultIssuer);
        addPerson(*m_data, QStringLiteral("丙"), {}, refdata::partyPartner, QStringLiteral("  "));
        data().exec(QStringLiteral("update CKPersonalInfoTable set 省=? where 全称=?"), {QStringLiteral("广东"), QStringLiteral("甲")});
        data().exec(QStringLiteral("update CKPersonalInfoTable set 省='' where 全称=?"), {QStringLiteral("丙")});
        // Sorted, not in the order the server happens to find them.
        QCOMPARE(m_dao->loadCompanyList(), (QStringList{QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("甲")}));
        QCOMPARE(m_dao->loadCompanyList(refdata::partyOwn), QStringList{QStringLiteral("甲")});
        // Of the four groups, the default-issuer group and the whitespace-only one are left out,
        // leaving two.
        QStringList groups = m_dao->loadPersonTableGroupList();
        QStringList sorted = groups;
        sorted.sort();
        QCOMPARE(groups, sorted);
        QCOMPARE(groups.size(), 2);
        QVERIFY(!groups.contains(refdata::groupDefaultIssuer));
        // Provinces that are empty or never set are not listed.
        QCOMPARE(m_dao->loadPersonTableProvinceList(), QStringList{QStringLiteral("广东")});
    }

    void billPartyMatching_data()
    {
        // Two entries share the name 公司 and differ in account, contact and remark; the remark
        // shows which one findForBill returned.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("expectedRemark");
        QTest::newRow("name and account") << "公司" << "222" << "王五" << "second";
        QTest::newRow("name and contact") << "公司" << "" << "王五" << "second";
        QTest::newRow("name only") << "公司" << "" << "" << "first";
        QTest::newRow("contact only") << "" << "" << "王五" << "second";
        QTest::newRow("nothing") << "" << "" << "" << "";
        // A name with a contact that matches neither entry finds nothing and does not fall back to
        // the name. A name alone returns the entry saved first.
        QTest::newRow("name with unknown contact") << "公司" << "" << "赵六" << "";
    }
    void billPartyMatching()
    {
        QFETCH(QString, name);
        QFETCH(QString, account);
        QFETCH(QString, contact);
        QFETCH(QString, expectedRemark);
        Person first = filledPerson(QStringLiteral("公司"));
        first.setBankAccount(QStringLiteral("111"));
        first.setContact(QStringLiteral("张三"));
        first.setRemark(QStringLiteral("first"));
        Person second = first;
        second.setBankAccount(QStringLiteral("222"));
        second.setContact(QStringLiteral("王五"));
        second.setRemark(QStringLiteral("second"));
        QCOMPARE(m_dao->save(first), 1);
        QCOMPARE(m_dao->save(second), 1);
        Person party;
        party.setFullName(name);
        party.setBankAccount(account);
        party.setContact(contact);
        const std::optional<Person> found = m_dao->findForBill(party);
        QCOMPARE(found ? found->remark() : QString(), expectedRemark);
    }

    void overlayCarriesNonEmptyTexts()
    {
        Person entry = filledPerson(QStringLiteral("旧"));
        entry.setID(5);
        Person party;
        party.setAddress(QStringLiteral("新地址"));
        party.setDef3(QStringLiteral("新3"));
        party.setRemark(QStringLiteral("not carried"));
        party.setPartyType(QStringLiteral("其他"));
        // The party's non-empty address and def3 are taken over the entry's. The entry's ID, its
        // full name (the party's is empty) and its remark are kept. The party type 其他 comes out as
        // partyOwn.
        const Person result = refdata::overlayBillParty(entry, party);
        QCOMPARE(result.ID(), 5);
        QCOMPARE(result.address(), QStringLiteral("新地址"));
        QCOMPARE(result.def3(), QStringLiteral("新3"));
        QCOMPARE(result.fullName(), QStringLiteral("旧"));
        QCOMPARE(result.remark(), entry.remark());
        QCOMPARE(result.partyType(), refdata::partyOwn);
        party.setPartyType(refdata::partyPartner);
        QCOMPARE(refdata::overlayBillParty(entry, party).partyType(), refdata::partyPartner);
    }

    void deleteAllKeepsOtherType()
    {
        addPerson(*m_data, QStringLiteral("甲"), {}, refdata::partyOwn);
        addPerson(*m_data, QStringLiteral("乙"), {}, refdata::partyPartner);
        addPerson(*m_data, QStringLiteral("丙"), {}, refdata::partyPartner);
        // The padded type text still matches the two partner rows, so surrounding spaces are
        // ignored. An empty type then deletes the remaining row.
        QCOMPARE(m_dao->deleteAll(QStringLiteral(" 往来单位 ")), 2);
        QCOMPARE(m_dao->loadCompanyList(), QStringList{QStringLiteral("甲")});
        QCOMPARE(m_dao->deleteAll(QString()), 1);
        QCOMPARE(m_dao->count(), 0);
    }

    void kddResetAndTexts()
    {
        refdata::WaybillParty p;
        // A new WaybillParty has ID 0, but reset sets -1 and empties the full name and the waybill
        // texts.
        QCOMPARE(p.ID(), 0);
        p.setID(4);
        p.setFullName(QStringLiteral("收件人"));
        p.setGoodsDescription(QStringLiteral("文件"));
        p.setDestination(QStringLiteral("广州"));
        QCOMPARE(p.goodsDescription(), QStringLiteral("文件"));
        QCOMPARE(p.destination(), QStringLiteral("广州"));
        p.reset();
        QCOMPARE(p.ID(), -1);
        QVERIFY(p.fullName().isEmpty());
        QVERIFY(p.goodsDescription().isEmpty());
        QVERIFY(p.destination().isEmpty());
    }

    void classPersonPaths()
    {
        data().exec(QStringLiteral("insert into ClassPerson (FullPathName) values (?)"), {QStringLiteral("客户\\华南")});
        data().exec(QStringLiteral("insert into ClassPerson (FullPathName) values (?)"), {QStringLiteral("客户")});
        // Paths come back sorted rather than in insertion order, so the parent path precedes its
        // child.
        QCOMPARE(m_dao->loadClassPersonPaths(), (QStringList{QStringLiteral("客户"), QStringLiteral("客户\\华南")}));
    }

    void likeMatching_data()
    {
        // likeMatch behaves like SQL LIKE in these cases: % is any run, _ is exactly one
        // character, ASCII case is ignored, both ends are anchored, and earlier % choices are
        // retried. A null text never matches, while an empty text matches %% .
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("contains") << "广州市天河" << "%天河%" << true;
        QTest::newRow("ascii case") << "ABC公司" << "%abc%" << true;
        QTest::newRow("underscore one char") << "a1b" << "a_b" << true;
        QTest::newRow("underscore needs a char") << "ab" << "a_b" << false;
        QTest::newRow("percent any run") << "100%纯净" << "%0%纯%" << true;
        QTest::newRow("anchored end") << "abc" << "%b" << false;
        QTest::newRow("backtracking") << "aaab" << "%a%ab" << true;
        QTest::newRow("null text") << QString() << "%" << false;
        QTest::newRow("empty text") << "" << "%%" << true;
    }
    void likeMatching()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(refdata::likeMatch(text, pattern), matches);
    }

    void listModelFiltersAndSorts()
    {
        // b公司 is own, in group G, with weight 1; a公司 is partner, in G, with weight 5; c 100% is
        // partner, ungrouped, with weight 5.
        addPerson(*m_data, QStringLiteral("b公司"), QStringLiteral("k1"), refdata::partyOwn, QStringLiteral("G"), 1);
        addPerson(*m_data, QStringLiteral("a公司"), QStringLiteral("k2"), refdata::partyPartner, QStringLiteral("G"), 5);
        addPerson(*m_data, QStringLiteral("c 100%"), QStringLiteral("k3"), refdata::partyPartner, {}, 5);
        PersonListModel model;
        QVERIFY(model.load(m_data->db()));
        auto names = [&] {
            QStringList n;
            for (int r = 0; r < model.rowCount(); ++r)
                n << model.value(r, QStringLiteral("全称"));
            return n;
        };
        PersonFilter f;
        f.sortColumns = {QStringLiteral("排序"), QStringLiteral("全称")};
        // A lower-case direction still sorts descending. The two weight-5 rows come first, c
        // before a by 全称, then b.
        f.direction = QStringLiteral("desc");
        model.apply(f);
        QCOMPARE(names(), (QStringList{QStringLiteral("c 100%"), QStringLiteral("a公司"), QStringLiteral("b公司")}));

        // Party type and group together leave only a公司.
        f.partyType = refdata::partyPartner;
        f.group = QStringLiteral("G");
        model.apply(f);
        QCOMPARE(names(), QStringList{QStringLiteral("a公司")});

        PersonFilter exact;
        // An exact key compares the whole 全称, % included, so the key without the % matches
        // nothing.
        exact.column = QStringLiteral("全称");
        exact.key = QStringLiteral("c 100%");
        exact.equals = true;
        model.apply(exact);
        QCOMPARE(names(), QStringList{QStringLiteral("c 100%")});
        exact.key = QStringLiteral("c 100");
        model.apply(exact);
        QCOMPARE(model.rowCount(), 0);

        PersonFilter keyword;
        // The keyword also searches the code, k2 here, and ignores ASCII case.
        keyword.keyword = QStringLiteral("K2");
        model.apply(keyword);
        QCOMPARE(names(), QStringList{QStringLiteral("a公司")});
    }

private:
    const test::TestData &data() const { return *m_data; }
    std::unique_ptr<test::TestData> m_data;
    // Store under test, rebuilt on each fresh database in init.
    std::unique_ptr<PersonStore> m_dao;
};

QTEST_GUILESS_MAIN(TestRefdataPerson)
#include "test_refdata_person.moc"
