/*
 * Keeps the user table: login, password change, adding and renaming users, deleting them, and
 * resetting their passwords, plus the role list and the message for each failure. Passwords are
 * stored and compared only as the text passwordHash makes, and an empty password stays empty
 * rather than being digested. A reset or newly added user therefore logs in with a blank password.
 * Check-then-write operations run inside one WriteTransaction, and every early return skips its
 * commit.
 */
#include "users/UserStore.h"

#include "common/Helpers.h"
#include "store/WriteTransaction.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace moque::users {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QString passwordHash(const QString &password)
{
    // Empty but not null: a null QString is bound as SQL NULL, which matches nothing.
    if (password.isEmpty())
        return QStringLiteral("");
    // The digest is taken over the GBK bytes of the text, not UTF-8, and toHex turns MD5's 16
    // bytes into 32 lowercase hex characters.
    return QString::fromLatin1(QCryptographicHash::hash(toGbk(password), QCryptographicHash::Md5).toHex());
}

QStringList offeredRoles()
{
    return {QStringLiteral("管理员"), QStringLiteral("订单处理员"), QStringLiteral("录单员")};
}

QString userListStatement()
{
    return QStringLiteral("select * from usertable order by UserName");
}

bool newPasswordsAgree(const QString &first, const QString &second)
{
    // Only leading and trailing whitespace is ignored, so " abc" and "abc " agree but "a bc" and
    // "abc" do not.
    return first.trimmed() == second.trimmed();
}

bool UserStore::userNames(QStringList *names) const
{
    // The list is cleared first, so on a failed query the caller gets false with an empty list.
    names->clear();
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select distinct UserName from UserTable order by UserName")))
        return false;
    while (q.next())
        *names << q.value(0).toString();
    return true;
}

UserStore::Login UserStore::login(const QString &name, const QString &password) const
{
    Login result;
    // A name that is blank after trimming is refused before any query runs.
    if (name.trimmed().isEmpty()) {
        result.result = LoginResult::EmptyName;
        return result;
    }
    QSqlQuery q(m_db);
    // The coalesce makes a NULL Passwd compare as empty text, which is what passwordHash gives for
    // a blank password.
    q.prepare(QStringLiteral("select UserName, RoleName, ID from UserTable where UserName=:pUser and "
                             "coalesce(Passwd,'')=:pPwd"));
    q.bindValue(QStringLiteral(":pUser"), name.trimmed());
    q.bindValue(QStringLiteral(":pPwd"), passwordHash(password.trimmed()));
    if (!q.exec()) {
        result.result = LoginResult::DatabaseError;
        return result;
    }
    int rows = 0;
    int id = 0;
    while (q.next()) {
        // Every matching row is counted, but only the first one's name, role and ID are kept.
        if (++rows == 1) {
            result.userName = q.value(0).toString();
            result.roleName = q.value(1).toString();
            id = q.value(2).toInt();
        }
    }
    // Zero matches and duplicate matches alike fail with no name or role, and the result keeps the
    // Login default.
    if (rows != 1) {
        result.userName.clear();
        result.roleName.clear();
        return result;
    }
    result.result = LoginResult::Success;
    // The last-login stamp is written only after a successful match, and its failure is not
    // checked and does not change the result.
    QSqlQuery stamp(m_db);
    stamp.prepare(QStringLiteral("update UserTable set lastlogin=:t where ID=:id"));
    stamp.bindValue(QStringLiteral(":t"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    stamp.bindValue(QStringLiteral(":id"), id);
    stamp.exec();
    return result;
}

QString UserStore::loginFailureText(LoginResult result)
{
    switch (result) {
    case LoginResult::Success:
        return {};
    case LoginResult::EmptyName:
        return QStringLiteral("请选择正确的用户名~");
    case LoginResult::WrongPassword:
        return QStringLiteral("用户名或密码输入错误~");
    case LoginResult::DatabaseError:
        return QStringLiteral("密码或用户名输入错误~");
    }
    return {};
}

UserStore::ChangeResult UserStore::changePassword(const QString &name, const QString &oldPassword,
                                                  const QString &newPassword, QString *error)
{
    // The transaction is opened before the old-password check, so the check and the update form
    // one unit. WrongOldPassword returns without reaching commit.
    store::WriteTransaction t(m_db);
    if (!t) {
        setError(error, t.errorText());
        return ChangeResult::DatabaseError;
    }
    QSqlQuery check(m_db);
    check.prepare(QStringLiteral("select 1 from UserTable where username=:u and coalesce(passwd,'')=:p"));
    check.bindValue(QStringLiteral(":u"), name);
    check.bindValue(QStringLiteral(":p"), passwordHash(oldPassword));
    if (!check.exec()) {
        setError(error, store::errorMessage(m_db, check.lastError()));
        return ChangeResult::DatabaseError;
    }
    if (!check.next())
        return ChangeResult::WrongOldPassword;
    QSqlQuery update(m_db);
    // Every row carrying that name gets the new hash.
    update.prepare(QStringLiteral("update UserTable set Passwd=:p where Username=:u"));
    update.bindValue(QStringLiteral(":p"), passwordHash(newPassword.trimmed()));
    update.bindValue(QStringLiteral(":u"), name);
    if (!update.exec()) {
        setError(error, store::errorMessage(m_db, update.lastError()));
        return ChangeResult::DatabaseError;
    }
    if (!t.commit()) {
        setError(error, t.errorText());
        return ChangeResult::DatabaseError;
    }
    return ChangeResult::Changed;
}

// Returns -1 on a query error, 1 when another row has the name, and 0 otherwise. With exceptId 5,
// renaming user 5 to its own current name counts only other rows and gives 0.
int UserStore::nameTaken(const QString &name, int exceptId, QString *error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select count(*) from UserTable where UserName=:n and ID<>:id"));
    q.bindValue(QStringLiteral(":n"), name);
    q.bindValue(QStringLiteral(":id"), exceptId);
    if (!q.exec() || !q.next()) {
        setError(error, store::errorMessage(m_db, q.lastError()));
        return -1;
    }
    return q.value(0).toInt() > 0 ? 1 : 0;
}

UserStore::EditResult UserStore::addUser(const QString &name, const QString &role, const QString &remark, int *newId,
                                         QString *error)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return EditResult::EmptyName;
    store::WriteTransaction t(m_db);
    if (!t) {
        setError(error, t.errorText());
        return EditResult::DatabaseError;
    }
    // No user has ID 0: every existing name counts.
    const int taken = nameTaken(n, 0, error);
    if (taken < 0)
        return EditResult::DatabaseError;
    if (taken > 0)
        return EditResult::DuplicateName;
    QSqlQuery q(m_db);
    // A new user starts with an empty Passwd, which login matches with a blank password.
    q.prepare(QStringLiteral("insert into UserTable (UserName, Passwd, RoleName, Remark) values (:n, '', :r, :m)"));
    q.bindValue(QStringLiteral(":n"), n);
    q.bindValue(QStringLiteral(":r"), role.trimmed());
    q.bindValue(QStringLiteral(":m"), remark.trimmed());
    if (!q.exec()) {
        setError(error, store::errorMessage(m_db, q.lastError()));
        return EditResult::DatabaseError;
    }
    if (!t.commit()) {
        setError(error, t.errorText());
        return EditResult::DatabaseError;
    }
    // The new ID is read from the insert only after a successful commit, so newId is left
    // untouched on every failure.
    if (newId)
        *newId = q.lastInsertId().toInt();
    return EditResult::Stored;
}

UserStore::EditResult UserStore::updateUser(int id, const QString &name, const QString &role, const QString &remark,
                                            QString *error)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return EditResult::EmptyName;
    store::WriteTransaction t(m_db);
    if (!t) {
        setError(error, t.errorText());
        return EditResult::DatabaseError;
    }
    // The user's own ID is excluded, so keeping the same name is not a duplicate.
    const int taken = nameTaken(n, id, error);
    if (taken < 0)
        return EditResult::DatabaseError;
    if (taken > 0)
        return EditResult::DuplicateName;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update UserTable set UserName=:n, RoleName=:r, Remark=:m where ID=:id"));
    q.bindValue(QStringLiteral(":n"), n);
    q.bindValue(QStringLiteral(":r"), role.trimmed());
    q.bindValue(QStringLiteral(":m"), remark.trimmed());
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        setError(error, store::errorMessage(m_db, q.lastError()));
        return EditResult::DatabaseError;
    }
    // When no row was changed, the result is NotFound and the transaction is not committed.
    if (q.numRowsAffected() <= 0)
        return EditResult::NotFound;
    if (!t.commit()) {
        setError(error, t.errorText());
        return EditResult::DatabaseError;
    }
    return EditResult::Stored;
}

QString UserStore::editFailureText(EditResult result, const QString &error)
{
    switch (result) {
    case EditResult::Stored:
        return {};
    case EditResult::EmptyName:
        return QStringLiteral("用户名不能为空，请输入用户名！");
    case EditResult::DuplicateName:
        return QStringLiteral("该用户名已经存在，请换一个用户名！");
    case EditResult::NotFound:
        return QStringLiteral("要修改的用户已不存在，请刷新后重试！");
    case EditResult::DatabaseError:
        // Only this case uses the error argument, appending the engine's message to the fixed
        // text.
        return QStringLiteral("用户保存失败，错误=") + error;
    }
    return {};
}

int UserStore::runForIds(const QString &statementHead, const QList<int> &ids, QString *error)
{
    // An empty list returns 0 without touching the database.
    if (ids.isEmpty())
        return 0;
    QStringList marks;
    // One named placeholder is made per ID: ids {4, 9} give "where ID in(:id0,:id1)" bound to 4
    // and 9. The statement runs without a transaction and returns the affected row count, or -1
    // with the message set.
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral(":id%1").arg(i);
    QSqlQuery q(m_db);
    q.prepare(statementHead + QStringLiteral(" where ID in(") + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (int i = 0; i < ids.size(); ++i)
        q.bindValue(marks[i], ids[i]);
    if (!q.exec()) {
        setError(error, store::errorMessage(m_db, q.lastError()));
        return -1;
    }
    return q.numRowsAffected();
}

int UserStore::deleteUsers(const QList<int> &ids, QString *error)
{
    return runForIds(QStringLiteral("delete from UserTable"), ids, error);
}

int UserStore::resetPasswords(const QList<int> &ids, QString *error)
{
    // The empty value is what passwordHash gives for a blank password, so reset users log in with
    // a blank one.
    return runForIds(QStringLiteral("update UserTable set passwd=''"), ids, error);
}

} // namespace moque::users
