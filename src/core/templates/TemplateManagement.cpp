/*
 * Carries out the template management window's work on CKTypeTable and its companion tables
 * ckControl and DMTable: building the list query for each tab, setting the default, common and
 * visibility flags, and deleting, cloning, renaming and clearing caches. Each change runs inside a
 * WriteTransaction on m_db and is rolled back at the first failed statement. Messages are shown
 * only once the transaction has ended. Kind lookups go through a TemplateCatalog built on demand
 * from the same database, dialogs and store. Picture files live under m_imageDir, named by
 * ImgFile; cloning copies a picture, while deleting and resetting the cache remove files that no
 * remaining row refers to.
 */
#include "templates/TemplateManagement.h"

#include "common/Dialogs.h"
#include "common/Helpers.h"
#include "store/BoundQuery.h"
#include "store/Store.h"
#include "store/WriteTransaction.h"
#include "templates/StoredPictures.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateRow.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace moque::templates {

using store::execBound;
using store::WriteTransaction;

namespace {

// The text ends in "Where " so that listQuery always appends a condition. Most columns are renamed
// to the list's headings; TypeFirstName keeps its own name.
const QString listStart = QStringLiteral(
    "SELECT CheckTypeID as 编号,TypeName as 模板种类,isdefault as 默认,IsCommon as 常用, Visiable as 是否启用,"
    "TypeFirstName,ImgFile as 底图 From CKTypeTable Where ");
const QString invalidNameText = QStringLiteral("输入了无效的字符(引号\\?\\*\\(\\)\\%)!");
const QString failedChangeText = QStringLiteral("修改失败，错误=");
const QString failedSettingText = QStringLiteral("模板设置失败,中止！~");

// Runs one bound statement; false with the engine's message in `error`.
bool run(QSqlDatabase db, const QString &sql, const QVariantList &values, QString &error, int *affected = nullptr)
{
    QSqlQuery q(db);
    if (!execBound(q, sql, values, error))
        return false;
    // `affected` is written only after a successful statement, so the callers set it to 0
    // beforehand.
    if (affected)
        *affected = q.numRowsAffected();
    return true;
}

// The first value of the first row, invalid when there is no row.
QVariant firstValue(QSqlDatabase db, const QString &sql, const QVariantList &values, QString &error)
{
    QSqlQuery q(db);
    // A failure and an empty result both give an invalid QVariant, whose toInt() is 0. Callers
    // look at `error` to tell the two apart.
    if (!execBound(q, sql, values, error) || !q.next())
        return {};
    return q.value(0);
}

// The columns of a table in the data file as it stands, without those given:
// a copy through this list keeps a column added after this code was written.
QString columnsExcept(QSqlDatabase db, const QString &table, const QStringList &excluded)
{
    // Exclusions are compared without regard to case, and the names are joined unquoted. With the
    // columns ID, CheckTypeID, X and Y, and ID and CheckTypeID excluded, the result is "X,Y".
    const QSqlRecord record = store::tableColumns(db, table);
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        if (!excluded.contains(record.fieldName(i), Qt::CaseInsensitive))
            columns << record.fieldName(i);
    return columns.join(QLatin1Char(','));
}

// Copies the rows of a template in one of its tables to the new number, every
// column but the row's own counter and the template number.
bool copyTemplateRows(QSqlDatabase db, const QString &table, int sourceId, int newId, QString &error)
{
    // The same column list is used on both sides of insert…select, so each value lands in its own
    // column. The new number fills CheckTypeID, ID is not given, and the rows go in the source's
    // ID order.
    const QString columns = columnsExcept(db, table, {QStringLiteral("ID"), QStringLiteral("CheckTypeID")});
    return run(db,
               QStringLiteral("insert into ") + table + QStringLiteral(" (CheckTypeID,") + columns
                   + QStringLiteral(") select ?,") + columns + QStringLiteral(" from ") + table
                   + QStringLiteral(" where CheckTypeID=? order by ID"),
               {newId, sourceId}, error);
}

} // namespace

TemplateManagement::TemplateManagement(QSqlDatabase db, Dialogs &dialogs, store::Store &store,
                                       const QString &imageDir)
    : m_db(db)
    , m_dialogs(dialogs)
    , m_store(store)
    , m_imageDir(imageDir)
{
}

// Values are positional and are appended in the same order as their "?" markers. The kind matches
// as a prefix of TypeName, and the keyword is upper-cased and matched anywhere in it. For example,
// Usable with kind K and keyword ab gives "… Visiable=? and TypeName like ?  and TypeName like ?
// order by TypeName" with the values enabled, "K%" and "%AB%".
TemplateManagement::ListQuery TemplateManagement::listQuery(Tab tab, const QString &kind, const QString &keyword)
{
    ListQuery l;
    l.sql = listStart;
    switch (tab) {
    case Tab::Usable:
        l.sql += QStringLiteral(" Visiable=?");
        l.values << marker::enabled;
        break;
    case Tab::Common:
        l.sql += QStringLiteral(" Visiable=? and IsCommon=?");
        l.values << marker::enabled << marker::common;
        break;
    case Tab::Default:
        l.sql += QStringLiteral(" Visiable=? and isDefault=?");
        l.values << marker::enabled << marker::isDefault;
        break;
    case Tab::Hidden:
        l.sql += QStringLiteral(" Visiable<>?");
        l.values << marker::enabled;
        break;
    }
    if (!kind.isEmpty() && kind != allKinds) {
        l.sql += QStringLiteral(" and TypeName like ? ");
        l.values << kind + QLatin1Char('%');
    }
    if (!keyword.isEmpty()) {
        l.sql += QStringLiteral(" and TypeName like ?");
        l.values << QLatin1Char('%') + keyword.toUpper() + QLatin1Char('%');
    }
    l.sql += QStringLiteral(" order by TypeName");
    return l;
}

// The Default tab turns every button off. Hidden offers enable instead of hide, and only Common
// offers removeCommon. Flags not named keep the Buttons defaults.
TemplateManagement::Buttons TemplateManagement::buttonsFor(Tab tab)
{
    switch (tab) {
    case Tab::Usable:
        return {.setDefault = true, .setCommon = true, .hide = true, .remove = true};
    case Tab::Common:
        return {.setDefault = true, .hide = true, .removeCommon = true, .remove = true};
    case Tab::Default:
        return {};
    case Tab::Hidden:
        return {.setDefault = true, .setCommon = true, .enable = true, .remove = true};
    }
    return {};
}

// An empty kind or allKinds ends the caption with a generic word instead of the kind;
// commonButtonCaption follows the same rule.
QString TemplateManagement::defaultButtonCaption(const QString &kind)
{
    return QStringLiteral("设置为【默认】") + (kind.isEmpty() || kind == allKinds ? QStringLiteral("模板") : kind);
}

QString TemplateManagement::commonButtonCaption(const QString &kind)
{
    return QStringLiteral("设置为【常用】") + (kind.isEmpty() || kind == allKinds ? QStringLiteral("模板") : kind);
}

QString TemplateManagement::windowCaption(const QString &kindText, int rows)
{
    return kindText + QStringLiteral("模板管理(查询") + QString::number(rows) + QStringLiteral("个)");
}

// Removes ASCII and full-width brackets, the quote, percent, star and question mark, and every
// whitespace character anywhere in the name, not just at the ends: " a (b) c " becomes "abc".
QString TemplateManagement::cleanName(const QString &typed)
{
    QString name = typed.trimmed();
    static const QString removed = QStringLiteral("()（）'%*?");
    name.removeIf([](QChar c) { return removed.contains(c) || c.isSpace(); });
    return name;
}

// Clears IsDefault on every template of the kind and then sets it on this one, which is also
// enabled and marked common. Both updates share one transaction, so either both take effect or
// neither does. If kindById gives empty text, the first update touches only rows whose
// TypeFirstName is empty text.
bool TemplateManagement::setDefault(int templateId)
{
    if (templateId <= 0) {
        m_dialogs.warning(QStringLiteral("没有选中要设置的票据模板！"));
        return false;
    }
    const QString kind = TemplateCatalog(m_db, m_dialogs, m_store).kindById(templateId);
    QString error;
    WriteTransaction t(m_db);
    if (!t.isOpen()
        || !run(m_db, QStringLiteral("update cktypetable set IsDefault=? where (TypeFirstName=?)"),
                {marker::notDefault, kind}, error)
        || !run(m_db,
                QStringLiteral("update cktypetable set IsDefault=?,visiable=?,IsCommon=? where checktypeid=?"),
                {marker::isDefault, marker::enabled, marker::common, templateId}, error)
        || !t.commit()) {
        t.rollback();
        m_dialogs.error(t.failureText(failedSettingText));
        return false;
    }
    m_dialogs.info(QStringLiteral("默认【") + kind + QStringLiteral("票据】模板设置成功！"));
    return true;
}

// Returns the number of rows updated, or -1 when anything failed and everything was rolled back.
// Setting common also enables each template. An id without a row updates nothing and is not
// counted.
int TemplateManagement::writeCommon(const QList<int> &templateIds, bool common)
{
    WriteTransaction t(m_db);
    QString error;
    int count = 0;
    int defaults = 0; // default templates, told after the transaction has ended
    bool ok = t.isOpen();
    for (int id : templateIds) {
        if (!ok)
            break;
        // When removing, a default template is skipped and tallied instead, so it stays common;
        // one warning per such template is shown after the commit.
        if (!common) {
            const QVariant isDefault = firstValue(
                m_db, QStringLiteral("select IsDefault from ckTypeTable where CheckTypeID=?"), {id}, error);
            // `error` starts empty and only a failed statement sets it, so non-empty text here
            // means the IsDefault lookup failed.
            if (!error.isEmpty()) {
                ok = false;
                break;
            }
            if (isDefault.toString() == marker::isDefault) {
                ++defaults;
                continue;
            }
        }
        int affected = 0;
        ok = run(m_db, QStringLiteral("update ckTypeTable set Visiable=?,IsCommon=? where CheckTypeID=?"),
                 {marker::enabled, common ? marker::common : marker::notCommon, id}, error, &affected);
        if (affected > 0)
            ++count;
    }
    if (!ok || !t.commit()) {
        t.rollback();
        m_dialogs.error(t.failureText(failedSettingText));
        return -1;
    }
    for (int i = 0; i < defaults; ++i)
        m_dialogs.warning(QStringLiteral("默认模板不能从常用模板移出！"));
    if (common)
        m_dialogs.info(QStringLiteral("共添加 ") + QString::number(count) + QStringLiteral(" 个模板为常用模板！")
                       + QStringLiteral("\n\n新设置常用快递后，请重开快递单填开界面生效~"));
    else
        m_dialogs.info(QStringLiteral("共从常用模板移出 ") + QString::number(count)
                       + QStringLiteral(" 个模板为普通模板！"));
    return count;
}

int TemplateManagement::setCommon(const QList<int> &templateIds)
{
    return writeCommon(templateIds, true);
}

int TemplateManagement::removeFromCommon(const QList<int> &templateIds)
{
    return writeCommon(templateIds, false);
}

// All or nothing: the first failed update stops the loop and rolls back the earlier ones. An id
// without a row updates nothing and is not a failure.
bool TemplateManagement::writeVisibility(const QList<int> &templateIds, const QString &visible)
{
    WriteTransaction t(m_db);
    QString error;
    bool ok = t.isOpen();
    for (int id : templateIds) {
        if (!ok)
            break;
        ok = run(m_db, QStringLiteral("update CkTypeTable set visiable=? where checktypeid=?"), {visible, id}, error);
    }
    if (!ok || !t.commit()) {
        t.rollback();
        m_dialogs.error(t.failureText(failedSettingText));
        return false;
    }
    return true;
}

bool TemplateManagement::hide(const QList<int> &templateIds)
{
    // An empty list gives false without any message or transaction.
    if (templateIds.isEmpty() || !writeVisibility(templateIds, marker::hidden))
        return false;
    m_dialogs.info(QStringLiteral("隐藏的模板，可在【隐藏的模板】中重新启用。"));
    return true;
}

bool TemplateManagement::enable(const QList<int> &templateIds)
{
    return !templateIds.isEmpty() && writeVisibility(templateIds, marker::enabled);
}

// Picture names are compared without regard to case through upper(). A failed count answers true,
// so a doubtful file is kept.
bool TemplateManagement::pictureUsedElsewhere(const QString &picture, int templateId)
{
    QString error;
    const QVariant n = firstValue(
        m_db, QStringLiteral("select count(*) from ckTypeTable where upper(ImgFile)=upper(?) and CheckTypeID<>?"),
        {picture, templateId}, error);
    return !error.isEmpty() || n.toInt() > 0;
}

// One overall confirmation comes first, then one per template. Declining the first one still ends
// with the "0 deleted" message. Each template is deleted in its own transaction, so templates
// removed before a failure stay removed even though -1 is returned.
int TemplateManagement::deleteTemplates(const QList<int> &templateIds)
{
    if (templateIds.isEmpty())
        return 0;
    const QString failed = QStringLiteral("模板删除失败,中止！~");
    int count = 0;
    if (m_dialogs.alert(QStringLiteral("确认要删除选中的模板吗?删除的模板无法找回，如果暂时不用，可先设置为隐藏。"),
                        QStringLiteral("删除确认"), true)) {
        for (int id : templateIds) {
            QString error;
            QSqlQuery row(m_db);
            if (!execBound(row, QStringLiteral("select TypeName,ImgFile from ckTypeTable where CheckTypeID=?"), {id},
                           error)) {
                m_dialogs.error(failed);
                return -1;
            }
            // An id that no longer has a row is skipped without a message and not counted.
            if (!row.next())
                continue;
            const QString fullName = row.value(0).toString();
            const QString picture = row.value(1).toString();
            // A full name whose kind part is empty, such as one starting with "（", is warned about
            // and left in place.
            if (TemplateCatalog::kindByFullName(fullName).isEmpty()) {
                m_dialogs.warning(QStringLiteral("获取单据类型失败：") + fullName);
                continue;
            }
            if (!m_dialogs.ask(QStringLiteral("确认删除票据模板【") + fullName + QStringLiteral("】吗？"),
                               QStringLiteral("警告"), Dialogs::Icon::Question))
                continue;
            WriteTransaction t(m_db);
            // ckcontrol, ckTypeTable and DMTable lose the template's rows together, or none of
            // them do.
            if (!t.isOpen()
                || !run(m_db, QStringLiteral("delete from ckcontrol where checktypeid=?"), {id}, error)
                || !run(m_db, QStringLiteral("delete from ckTypeTable where checktypeid=?"), {id}, error)
                || !run(m_db, QStringLiteral("delete from DMTable where checktypeid=?"), {id}, error)
                || !t.commit()) {
                t.rollback();
                m_dialogs.error(t.failureText(failed));
                return -1;
            }
            // Another template may still show the same picture.
            if (!picture.isEmpty() && !pictureUsedElsewhere(picture, id))
                QFile::remove(m_imageDir + picture);
            ++count;
        }
    }
    m_dialogs.info(QStringLiteral("共删除 ") + QString::number(count) + QStringLiteral(" 个模板！"));
    return count;
}

// Succeeds without storing anything when the database keeps no pictures or the source is not a
// readable file. Otherwise success means put returned no message.
bool TemplateManagement::keepClonedPicture(const QString &sourceFile, const QString &picture, QString &error)
{
    // The office's server keeps the clone's picture for every PC: the one this PC shows its source with.
    StoredPictures stored(m_db);
    QFile source(sourceFile);
    if (!stored.keepsPictures() || !QFileInfo(sourceFile).isFile() || !source.open(QIODevice::ReadOnly))
        return true;
    error = stored.put(picture, source.readAll());
    return error.isEmpty();
}

// Returns the new number, or 0 for a cancel, an unchanged name, an invalid or taken name, or any
// failure. Inside the transaction the order is: name check, kind code, new number, source present
// and target absent in ckTypeTable, type row inserted, the same checks in ckControl, row copies
// and stored picture, then commit.
int TemplateManagement::cloneTemplate(int templateId)
{
    TemplateCatalog catalog(m_db, m_dialogs, m_store);
    QString error;
    const QString kind = catalog.kindById(templateId);
    // Any error from this read is wiped by error.clear() before the name check; a failed read only
    // leaves sourcePicture empty.
    const QString sourcePicture =
        firstValue(m_db, QStringLiteral("select ImgFile from ckTypeTable where CheckTypeID=?"), {templateId}, error)
            .toString();
    const QString shownName = catalog.displayNameById(templateId);

    const QString answer = m_dialogs.inputValue(QStringLiteral("输入新模板名(15个汉字以内)："), shownName,
                                                QStringLiteral("string"));
    // Empty text means cancelled, and keeping the shown name is treated like cancelling.
    if (answer.isEmpty() || answer == shownName)
        return 0;
    const QString name = cleanName(answer);
    if (name.isEmpty()) {
        m_dialogs.warning(invalidNameText);
        return 0;
    }
    // The name check, the new number and the rows in one transaction, so that
    // two programs cloning at once never take one name or number; a message
    // waits until the transaction has ended, never holding the data file.
    WriteTransaction t(m_db);
    // Every failure path after this point rolls back before showing its message and gives 0.
    const auto fail = [this, &t](const QString &reason) {
        t.rollback();
        m_dialogs.error(failedChangeText + reason);
        return 0;
    };
    if (!t.isOpen())
        return fail(t.errorText());
    error.clear();
    const bool exists = catalog.exists(kind, name, &error);
    if (!error.isEmpty())
        return fail(error);
    if (exists) {
        t.rollback();
        m_dialogs.warning(QStringLiteral("模板名字已经存在,请确认是否输入了重复的名字或该模版正被隐藏。"));
        return 0;
    }
    const QString code = TemplateCatalog::typeCode(kind);
    if (code.isEmpty())
        return fail(QStringLiteral("没有找到模板的主类型编码:") + kind);
    const QString newIdText = catalog.newTemplateId(&error);
    if (newIdText.isEmpty())
        return fail(error);
    const int newId = newIdText.toInt();
    // The picture name is code, number and ".jpg": code "dhd" and number 17 give "dhd17.jpg".
    const QString picture = code + newIdText + QStringLiteral(".jpg");
    const QString sourceText = QString::number(templateId);
    const QString existsText = QStringLiteral("模板已经存在，Id=") + newIdText;
    // A failed count leaves `error` set and reports it. A count of 0 with no error means the
    // source row is gone.
    if (firstValue(m_db, QStringLiteral("select count(*) from ckTypeTable where CheckTypeID=?"), {templateId},
                   error).toInt() < 1)
        return fail(error.isEmpty() ? QStringLiteral("找不到源模板，ID=") + sourceText : error);
    // The new number must not already have a type row; existsText reports the clash.
    if (firstValue(m_db, QStringLiteral("select count(*) from ckTypeTable where CheckTypeID=?"), {newId}, error)
            .toInt() > 0)
        return fail(existsText);
    // Every column of the source row but those that name the new template, so
    // that the clone prints as its source does.
    const QString typeColumns = columnsExcept(
        m_db, QStringLiteral("ckTypeTable"),
        {QStringLiteral("CheckTypeID"), QStringLiteral("ImgFile"), QStringLiteral("TypeFirstName"),
         QStringLiteral("TypeName"), QStringLiteral("TypeDescribe"), QStringLiteral("IsDefault"),
         QStringLiteral("IniFile")});
    // The seven named columns take the bound values in placeholder order: new number, picture,
    // kind, full name from makeFullName, name, not-default and an empty IniFile. The empty IniFile
    // makes TemplateCache build the clone's own cache when it is first opened. The remaining
    // columns come from the source row.
    if (!run(m_db,
             QStringLiteral("insert into ckTypeTable (CheckTypeID,ImgFile,TypeFirstName,TypeName,TypeDescribe,"
                            "IsDefault,IniFile,")
                 + typeColumns + QStringLiteral(") select ?,?,?,?,?,?,?,") + typeColumns
                 + QStringLiteral(" from ckTypeTable where CheckTypeID=?"),
             {newId, picture, kind, TemplateRow::makeFullName(kind, name), name, marker::notDefault,
              QStringLiteral(""), templateId},
             error))
        return fail(error);
    // Cleared so that the ckControl count below can tell a failed read from zero rows.
    error.clear();
    // A source without ckControl rows stops the clone with its own message.
    if (firstValue(m_db, QStringLiteral("select count(*) from ckControl where CheckTypeID=?"), {templateId},
                   error).toInt() < 1)
        return fail(error.isEmpty() ? QStringLiteral("找不到源模板细节数据，ID=") + sourceText : error);
    if (firstValue(m_db, QStringLiteral("select count(*) from ckControl where CheckTypeID=?"), {newId}, error)
            .toInt() > 0)
        return fail(existsText);
    const QString sourceFile = m_imageDir + sourcePicture;
    // When `error` is empty, only the commit failed, so the transaction's own text is reported.
    if (!copyTemplateRows(m_db, QStringLiteral("ckControl"), templateId, newId, error)
        || !copyTemplateRows(m_db, QStringLiteral("DMTable"), templateId, newId, error)
        || !keepClonedPicture(sourceFile, picture, error) || !t.commit())
        return fail(error.isEmpty() ? t.errorText() : error);

    // The file copy runs after the commit, so a failed copy needs a second transaction to delete
    // the new rows from all three tables. The undo's own errors are ignored, and the copy's error
    // is what gets reported. A source without a picture, or whose file is absent, gets no copy,
    // and the clone keeps its new picture name.
    if (!sourcePicture.isEmpty() && QFileInfo::exists(sourceFile)
        && !copyWholeFile(sourceFile, m_imageDir + picture, &error)) {
        // Without its picture the new template is taken back out again.
        WriteTransaction undo(m_db);
        QString undoError;
        run(m_db, QStringLiteral("delete from ckControl where CheckTypeID=?"), {newId}, undoError);
        run(m_db, QStringLiteral("delete from DMTable where CheckTypeID=?"), {newId}, undoError);
        run(m_db, QStringLiteral("delete from ckTypeTable where CheckTypeID=?"), {newId}, undoError);
        undo.commit();
        return fail(error);
    }
    m_dialogs.alert(QStringLiteral("克隆模板成功，已新增一个同类模板~"), QStringLiteral("提示"));
    return newId;
}

bool TemplateManagement::renameTemplate(int templateId)
{
    TemplateCatalog catalog(m_db, m_dialogs, m_store);
    const QString kind = catalog.kindById(templateId);
    QString proposed = catalog.fullNameById(templateId);
    // Removes the first occurrence of the kind, then of "（", then of "）": "K（N）" becomes "（N）",
    // then "N）", then "N". An empty kind is not searched for.
    for (const QString &cut : {kind, QStringLiteral("（"), QStringLiteral("）")}) {
        const qsizetype at = cut.isEmpty() ? -1 : proposed.indexOf(cut);
        if (at >= 0)
            proposed.remove(at, cut.size());
    }
    const QString answer =
        m_dialogs.inputValue(QStringLiteral("输入新模板名(15个汉字以内):"), proposed, QStringLiteral("string"));
    if (answer.isEmpty() || answer == proposed)
        return false;
    const QString name = cleanName(answer);
    if (name.isEmpty()) {
        m_dialogs.warning(invalidNameText);
        return false;
    }
    // The name check and the change in one transaction, ended before any message.
    WriteTransaction t(m_db);
    QString error;
    // The name check runs only when the transaction opened. An engine error leaves `exists` false
    // and is caught by the error check below.
    const bool exists = t.isOpen() && catalog.exists(kind, name, &error);
    if (exists) {
        t.rollback();
        m_dialogs.warning(QStringLiteral("模板名字已经存在,请确认是否输入了重复的名字或者改模版正被隐藏。"));
        return false;
    }
    // TypeDescribe, TypeFirstName and TypeName change together, so the full name keeps matching
    // the kind and display name.
    if (!t.isOpen() || !error.isEmpty()
        || !run(m_db,
                QStringLiteral("update ckTypeTable set TypeDescribe=?,TypeFirstName=?,TypeName=? where CheckTypeId=?"),
                {name, kind, TemplateRow::makeFullName(kind, name), templateId}, error)
        || !t.commit()) {
        t.rollback();
        m_dialogs.error(failedChangeText + (error.isEmpty() ? t.errorText() : error));
        return false;
    }
    m_dialogs.info(QStringLiteral("重名名成功~"));
    return true;
}

// Works in two stages. First, one transaction empties every IniFile and deletes orphaned rows.
// Then, whatever that outcome, unused .jpg files are swept. When the transaction fails, `removed`
// keeps its initial values and only the picture list is filled. The emptied IniFile makes
// TemplateCache rebuild each cache the next time it is opened.
TemplateManagement::CacheReset TemplateManagement::resetCache(QString *error)
{
    CacheReset removed;
    {
        QString engineError;
        WriteTransaction t(m_db);
        CacheReset counted;
        int orphanItems = 0;
        int unknownFields = 0;
        // Kinds and field names are compared without regard to letter case, as
        // windows and the print engine find them; an empty dictionary value
        // never makes every row an orphan.
        const bool ok =
            t.isOpen() && run(m_db, QStringLiteral("update ckTypeTable set IniFile=?"), {QStringLiteral("")}, engineError)
            && run(m_db,
                   QStringLiteral("delete from ckTypeTable where TypeFirstName<>? and TypeFirstName is not null and "
                                  "TypeFirstName not in (select CheckTypeName from NameDict "
                                  "where CheckTypeName is not null)"),
                   {QStringLiteral("")}, engineError, &counted.templates)
            && run(m_db,
                   QStringLiteral("delete from ckControl where CheckTypeID not in "
                                  "(select CheckTypeID from ckTypeTable where CheckTypeID is not null)"),
                   {}, engineError, &orphanItems)
            && run(m_db,
                   QStringLiteral("delete from ckControl where upper(CtlName) not in "
                                  "(select upper(CtlName) from NameDict where CtlName is not null)"),
                   {}, engineError, &unknownFields)
            && run(m_db,
                   QStringLiteral("delete from DMTable where CheckTypeId not in "
                                  "(select CheckTypeID from ckTypeTable where CheckTypeID is not null) "
                                  "and CheckTypeId<>?"),
                   {0}, engineError, &counted.entries)
            && t.commit();
        if (ok) {
            // printItems adds up both ckControl deletions. The counts are copied out only after
            // the commit, so a rolled-back run reports none.
            counted.printItems = orphanItems + unknownFields;
            removed = counted;
        } else if (error) {
            *error = QStringLiteral("清除软件缓存失败！") + (engineError.isEmpty() ? t.errorText() : engineError);
        }
    }

    QStringList used;
    QSqlQuery pictures(m_db);
    // A failed picture query returns before any file is touched.
    if (!pictures.exec(QStringLiteral("select ImgFile from ckTypeTable where ImgFile is not null")))
        return removed;
    while (pictures.next())
        used << pictures.value(0).toString().toUpper();
    // Names containing "SYS_" are never removed. A file is kept when any ImgFile value contains
    // its upper-cased name, so a value with a folder prefix, such as "pics/zp3.jpg", still keeps
    // ZP3.JPG. Only files actually removed are listed.
    for (const QString &file : listFiles(m_imageDir, QStringLiteral("*.jpg"))) {
        const QString upper = file.toUpper();
        if (upper.contains(QLatin1String("SYS_")))
            continue;
        if (std::any_of(used.cbegin(), used.cend(), [&upper](const QString &u) { return u.contains(upper); }))
            continue;
        if (QFile::remove(m_imageDir + file))
            removed.pictures << file;
    }
    return removed;
}

} // namespace moque::templates
