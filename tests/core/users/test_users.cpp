/*
 * Tests users::passwordHash and UserStore against a fresh test database. TestData::open seeds
 * UserTable with one administrator row, named by the `admin` constant, that accepts an empty
 * password. Most tests build a UserStore over data.db() and drive it through addUser,
 * changePassword, login, updateUser, resetPasswords and deleteUsers. They then read UserTable back
 * through TestData::scalar or texts to check what was actually written. Data-driven cases pair a
 * `_data` slot, which declares columns and rows, with the slot of the same name that reads them
 * with QFETCH.
 */
#include "support/TestData.h"
#include "users/UserStore.h"

#include <QTest>

using namespace moque;
using users::UserStore;

// Registering the result enums with the meta-type system lets QTest::addColumn and QFETCH carry
// them as data-row values.
Q_DECLARE_METATYPE(UserStore::LoginResult)
Q_DECLARE_METATYPE(UserStore::EditResult)

namespace {

// Used both as the seeded administrator's user name and, as the first login test checks, as its
// role name.
const QString admin = QStringLiteral("管理员");

// Reads the raw Passwd column, so tests can compare stored hashes directly instead of inferring
// them through login.
QString storedPassword(const test::TestData &data, const QString &name)
{
    return data.scalar(QStringLiteral("select Passwd from UserTable where UserName=?"), {name}).toString();
}

} // namespace

class TestUsers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void passwordHashIsMd5OfGbkBytes_data()
    {
        // The hash column holds lowercase hex digests, which is the form passwordHash must return
        // for QCOMPARE to match.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("hash");
        QTest::newRow("abc") << QStringLiteral("abc") << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
        // Expected values are hashlib.md5(text.encode('gbk')): the UTF-8 bytes give other digests.
        QTest::newRow("chinese") << QStringLiteral("密码") << QStringLiteral("d2293e30f0c964c5f6242486aa8a483c");
        QTest::newRow("mixed") << QStringLiteral("中文密码123") << QStringLiteral("7a4bf6257335f6efe8d3e0ba1a62d020");
        // An empty password maps to an empty string rather than to a digest of zero bytes, so an
        // empty Passwd column can stand for "no password".
        QTest::newRow("empty stays empty") << QString() << QString();
    }
    void passwordHashIsMd5OfGbkBytes()
    {
        QFETCH(QString, password);
        QFETCH(QString, hash);
        QCOMPARE(users::passwordHash(password), hash);
    }

    void defaultAdministratorLogsInWithEmptyPassword()
    {
        test::TestData data;
        QVERIFY(data.open());
        // Confirms the seed holds exactly one row before any store call adds more.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from UserTable")).toInt(), 1);
        const UserStore::Login login = UserStore(data.db()).login(admin, QString());
        QCOMPARE(login.result, UserStore::LoginResult::Success);
        QCOMPARE(login.userName, admin);
        QCOMPARE(login.roleName, admin);
        // A successful login must also write the lastlogin column.
        QVERIFY(!data.scalar(QStringLiteral("select lastlogin from UserTable")).toString().isEmpty());
    }

    void login_data()
    {
        // Before logging in, each row sets the admin's password to `stored`. Typed passwords and
        // names are trimmed before matching. An empty typed password fails once a password is set.
        // An unknown user yields WrongPassword rather than a separate result.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<UserStore::LoginResult>("result");
        using R = UserStore::LoginResult;
        QTest::newRow("right") << "abc" << admin << "abc" << R::Success;
        QTest::newRow("surrounding spaces") << "abc" << admin << "  abc \t" << R::Success;
        QTest::newRow("name with spaces") << "abc" << QStringLiteral(" 管理员 ") << "abc" << R::Success;
        QTest::newRow("wrong") << "abc" << admin << "abd" << R::WrongPassword;
        QTest::newRow("empty for set password") << "abc" << admin << "" << R::WrongPassword;
        QTest::newRow("quote kept") << "a'b" << admin << "a'b" << R::Success;
        QTest::newRow("unknown user") << "abc" << "nobody" << "abc" << R::WrongPassword;
        QTest::newRow("empty name") << "abc" << "  " << "abc" << R::EmptyName;
    }
    void login()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(UserStore::LoginResult, result);
        test::TestData data;
        QVERIFY(data.open());
        UserStore store(data.db());
        // A null old password is accepted here only because the seeded admin has no password yet.
        QCOMPARE(store.changePassword(admin, QString(), stored), UserStore::ChangeResult::Changed);
        const UserStore::Login login = store.login(name, typed);
        QCOMPARE(login.result, result);
        // userName is filled only on Success, and then holds the stored name, so " 管理员 " comes
        // back trimmed.
        QCOMPARE(login.userName, result == UserStore::LoginResult::Success ? admin : QString());
    }

    void resetPasswordLetsUserInWithEmptyPassword()
    {
        test::TestData data;
        QVERIFY(data.open());
        UserStore store(data.db());
        QCOMPARE(store.addUser(QStringLiteral("张三"), QStringLiteral("录单员"), {}), UserStore::EditResult::Stored);
        QCOMPARE(store.changePassword(admin, QString(), QStringLiteral("abc")), UserStore::ChangeResult::Changed);
        QCOMPARE(store.changePassword(QStringLiteral("张三"), QString(), QStringLiteral("xyz")),
                 UserStore::ChangeResult::Changed);
        // resetPasswords works on row IDs rather than names, so the admin's ID is looked up first.
        const int adminId = data.scalar(QStringLiteral("select ID from UserTable where UserName=?"), {admin}).toInt();
        // Proves the password is really set, so the later success comes from the reset itself.
        QCOMPARE(store.login(admin, QString()).result, UserStore::LoginResult::WrongPassword);

        // The return value is the number of users reset, and a reset stores an empty string, which
        // an empty typed password then matches.
        QCOMPARE(store.resetPasswords({adminId}), 1);
        QCOMPARE(storedPassword(data, admin), QString(""));
        QCOMPARE(store.login(admin, QString()).result, UserStore::LoginResult::Success);
        QCOMPARE(store.login(admin, QStringLiteral("abc")).result, UserStore::LoginResult::WrongPassword);
        // Only the chosen user is reset.
        QCOMPARE(storedPassword(data, QStringLiteral("张三")), users::passwordHash(QStringLiteral("xyz")));
    }

    void changePasswordTakesOldAsTypedAndNewTrimmed()
    {
        test::TestData data;
        QVERIFY(data.open());
        UserStore store(data.db());
        // The new password is trimmed before hashing, so "  abc " is stored as the hash of "abc".
        QCOMPARE(store.changePassword(admin, QString(), QStringLiteral("  abc ")), UserStore::ChangeResult::Changed);
        QCOMPARE(storedPassword(data, admin), users::passwordHash(QStringLiteral("abc")));
        // The old password is compared as typed, so " abc" fails, and the check below shows the
        // failure writes nothing.
        QCOMPARE(store.changePassword(admin, QStringLiteral(" abc"), QStringLiteral("new")),
                 UserStore::ChangeResult::WrongOldPassword);
        QCOMPARE(storedPassword(data, admin), users::passwordHash(QStringLiteral("abc")));
        // A null new password clears the column to an empty string.
        QCOMPARE(store.changePassword(admin, QStringLiteral("abc"), QString()), UserStore::ChangeResult::Changed);
        QCOMPARE(storedPassword(data, admin), QString(""));
    }

    void namesAreStoredAndFoundExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lookalike");
        // Each name holds a quote, a LIKE wildcard, a statement fragment or double quotes, or it
        // extends another name. Its lookalike is the name that a wildcard match, a dropped quote
        // or a prefix match could confuse it with.
        QTest::newRow("quote") << "O'Brien" << "OBrien";
        QTest::newRow("percent") << "100%" << "100x";
        QTest::newRow("underscore") << "a_b" << "axb";
        QTest::newRow("chinese") << QStringLiteral("张三丰") << QStringLiteral("张三");
        QTest::newRow("statement text") << "x'; delete from UserTable; --" << "x";
        QTest::newRow("double quote") << "say \"hi\"" << "say hi";
    }
    void namesAreStoredAndFoundExactly()
    {
        QFETCH(QString, name);
        QFETCH(QString, lookalike);
        test::TestData data;
        QVERIFY(data.open());
        UserStore store(data.db());
        // addUser reports the new row's ID through the optional pointer argument.
        int id = 0;
        QCOMPARE(store.addUser(name, QStringLiteral("录单员"), QStringLiteral("备注'%"), &id),
                 UserStore::EditResult::Stored);
        QCOMPARE(store.addUser(lookalike, QStringLiteral("录单员"), {}), UserStore::EditResult::Stored);
        QCOMPARE(data.scalar(QStringLiteral("select UserName from UserTable where ID=?"), {id}).toString(), name);
        QCOMPARE(data.scalar(QStringLiteral("select Remark from UserTable where ID=?"), {id}).toString(),
                 QStringLiteral("备注'%"));

        QCOMPARE(store.changePassword(name, QString(), QStringLiteral("pw")), UserStore::ChangeResult::Changed);
        // The lookalike's password stays empty, so the update matched the exact name only.
        QCOMPARE(storedPassword(data, lookalike), QString(""));
        const UserStore::Login login = store.login(name, QStringLiteral("pw"));
        QCOMPARE(login.result, UserStore::LoginResult::Success);
        QCOMPARE(login.userName, name);
        QCOMPARE(store.login(lookalike, QStringLiteral("pw")).result, UserStore::LoginResult::WrongPassword);
        // The admin plus the two added users: no row was lost or added.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from UserTable")).toInt(), 3);

        QStringList names;
        QVERIFY(store.userNames(&names));
        QVERIFY(names.contains(name));
    }

    void addUserGivesEmptyPasswordAndRefusesBadNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<UserStore::EditResult>("result");
        using R = UserStore::EditResult;
        // Surrounding spaces are trimmed before the name is stored and before the duplicate check,
        // as the last row shows.
        QTest::newRow("new") << " 李四 " << R::Stored;
        QTest::newRow("empty") << "" << R::EmptyName;
        QTest::newRow("blank") << "   " << R::EmptyName;
        QTest::newRow("existing") << QStringLiteral("管理员") << R::DuplicateName;
        QTest::newRow("existing with spaces") << QStringLiteral(" 管理员") << R::DuplicateName;
    }
    void addUserGivesEmptyPasswordAndRefusesBadNames()
    {
        QFETCH(QString, name);
        QFETCH(UserStore::EditResult, result);
        test::TestData data;
        QVERIFY(data.open());
        UserStore store(data.db());
        QCOMPARE(store.addUser(name, QStringLiteral("订单处理员"), {}), result);
        // A refused add must insert nothing, leaving only the seeded row.
        const int expectedRows = result == UserStore::EditResult::Stored ? 2 : 1;
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from UserTable")).toInt(), expectedRows);
        if (result != UserStore::EditResult::Stored)
            return;
        const QString trimmed = name.trimmed();
        // New users get Passwd set to the empty string, not NULL, since the filter compares with
        // ''.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from UserTable where Passwd='' and UserName=?"), {trimmed})
                     .toInt(),
                 1);
        // The empty stored password lets the new user log in with no password, and the role given
        // to addUser comes back in roleName.
        const UserStore::Login login = store.login(trimmed, QString());
        QCOMPARE(login.result, UserStore::LoginResult::Success);
        QCOMPARE(login.roleName, QStringLiteral("订单处理员"));
    }

    void updateUserKeepsPasswordAndRefusesTakenName()
    {
        test::TestData data;
        QVERIFY(data.open());
        UserStore store(data.db());
        int id = 0;
        QCOMPARE(store.addUser(QStringLiteral("王五"), QStringLiteral("录单员"), {}, &id), UserStore::EditResult::Stored);
        QCOMPARE(store.changePassword(QStringLiteral("王五"), QString(), QStringLiteral("pw")),
                 UserStore::ChangeResult::Changed);

        // Renaming to another user's name is refused, while the check at the next Stored call
        // shows that keeping the row's own name is not.
        QCOMPARE(store.updateUser(id, admin, QStringLiteral("管理员"), {}), UserStore::EditResult::DuplicateName);
        QCOMPARE(store.updateUser(id, QString(), QStringLiteral("管理员"), {}), UserStore::EditResult::EmptyName);
        // A fresh database holds only a few rows, so id + 100 is taken to match no row.
        QCOMPARE(store.updateUser(id + 100, QStringLiteral("赵六"), {}, {}), UserStore::EditResult::NotFound);
        // Keeping its own name is no clash.
        QCOMPARE(store.updateUser(id, QStringLiteral("王五"), QStringLiteral("订单处理员"), QStringLiteral("x")),
                 UserStore::EditResult::Stored);
        QCOMPARE(store.updateUser(id, QStringLiteral("王五五"), QStringLiteral("订单处理员"), QStringLiteral("x")),
                 UserStore::EditResult::Stored);

        // Logging in with the old password under the new name shows that updateUser left Passwd
        // alone.
        const UserStore::Login login = store.login(QStringLiteral("王五五"), QStringLiteral("pw"));
        QCOMPARE(login.result, UserStore::LoginResult::Success);
        QCOMPARE(login.roleName, QStringLiteral("订单处理员"));
        // The refused rename left the admin row intact.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from UserTable where UserName=?"), {admin}).toInt(), 1);
    }

    void deleteAndResetTouchOnlyTheGivenUsers()
    {
        test::TestData data;
        QVERIFY(data.open());
        UserStore store(data.db());
        QList<int> ids;
        // Three users, each with password "pw", so a reset is visible as a change from that hash.
        for (const QString &name : {QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("u3")}) {
            int id = 0;
            QCOMPARE(store.addUser(name, {}, {}, &id), UserStore::EditResult::Stored);
            QCOMPARE(store.changePassword(name, QString(), QStringLiteral("pw")), UserStore::ChangeResult::Changed);
            ids << id;
        }
        // Only the first and third users are reset, and the second keeps its hash.
        QCOMPARE(store.resetPasswords({ids[0], ids[2]}), 2);
        QCOMPARE(storedPassword(data, QStringLiteral("u2")), users::passwordHash(QStringLiteral("pw")));
        QCOMPARE(store.deleteUsers({ids[1], ids[2]}), 2);
        // After deleting the second and third users, only u1 and the seeded admin remain.
        QCOMPARE(data.texts(QStringLiteral("select UserName from UserTable order by UserName")),
                 (QStringList{QStringLiteral("u1"), admin}));
        // An empty ID list deletes nothing and returns 0.
        QCOMPARE(store.deleteUsers({}), 0);
    }
};

// Runs without a GUI application. The moc include is required because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestUsers)
#include "test_users.moc"
