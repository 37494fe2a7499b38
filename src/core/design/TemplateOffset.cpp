/*
 * Reads and writes the settings that apply to a whole template row in CKTypeTable: shift, screen
 * size, paper size and print orientation. Loading parses a row into WholeTemplateSettings,
 * replacing unreadable values with defaults. save and saveOffset reload the stored row, check
 * ranges through faultOf only on values that changed, and pass just those columns to update.
 * update reports Changed, Unchanged or Failed from the affected row count, and outcomeText plus
 * the small formatters turn results into status text.
 */
#include "design/TemplateOffset.h"

#include "store/BoundQuery.h"
#include "store/WriteTransaction.h"
#include "templates/TemplateRow.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cstdlib>

namespace moque::design {

namespace {

// readSettings reads columns 1 to 7 by position; column 0, the id, is returned separately by
// load(fullName).
const QString selectSettings = QStringLiteral(
    "select CheckTypeID,XMove,YMove,TWidth,THeight,PWidth,PHeight,HVPrint from CKTypeTable where ");

// "12 " gives 12, while "abc" or empty gives the fallback; with positive set, 0 or -5 also give
// the fallback.
int readInt(const QVariant &v, int fallback, bool positive)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok || (positive && n < 1))
        return fallback;
    return n;
}

WholeTemplateSettings readSettings(const QSqlQuery &q)
{
    WholeTemplateSettings s;
    s.xMove = readInt(q.value(1), 0, false);
    s.yMove = readInt(q.value(2), 0, false);
    // Sizes of 0 mean the defaults: shown as such, so that a save never turns them into a box's minimum.
    s.screenWidth = readInt(q.value(3), 780, true);
    s.screenHeight = readInt(q.value(4), 420, true);
    s.paperWidth = readInt(q.value(5), 2300, true);
    s.paperHeight = readInt(q.value(6), 1270, true);
    const QString hv = q.value(7).toString().trimmed();
    // Empty text or "0" is portrait; any other text, such as "1" or "2", is landscape.
    s.landscape = !hv.isEmpty() && hv != QLatin1String("0");
    return s;
}

} // namespace

QList<TemplateOffset::Entry> TemplateOffset::enabledTemplates()
{
    QList<Entry> list;
    QSqlQuery q(m_db);
    // Only rows whose Visiable is "启用", distinct by name and id, sorted by name.
    if (!store::execBound(q,
                          QStringLiteral("select distinct TypeName,CheckTypeID from CKTypeTable where Visiable=? "
                                         "order by TypeName"),
                          QVariantList{QStringLiteral("启用")}, m_error))
        return list;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // Names that are blank after trimming are skipped, but kept names are not trimmed.
        if (!name.trimmed().isEmpty())
            list.append({name, q.value(1).toInt()});
    }
    return list;
}

std::optional<std::pair<int, WholeTemplateSettings>> TemplateOffset::load(const QString &fullName)
{
    QSqlQuery q(m_db);
    // Takes the first row with that name; nothing is returned when the query fails or no row
    // matches.
    if (!store::execBound(q, selectSettings + QStringLiteral("TypeName=?"), QVariantList{fullName}, m_error)
        || !q.next())
        return std::nullopt;
    return std::make_pair(q.value(0).toInt(), readSettings(q));
}

std::optional<WholeTemplateSettings> TemplateOffset::load(int templateId)
{
    QSqlQuery q(m_db);
    if (!store::execBound(q, selectSettings + QStringLiteral("CheckTypeID=?"), QVariantList{templateId}, m_error)
        || !q.next())
        return std::nullopt;
    return readSettings(q);
}

namespace {

// The checks of rangeFault; with `stored`, only those over a value that differs from it.
QString faultOf(const WholeTemplateSettings &s, const WholeTemplateSettings *stored)
{
    using namespace offsetRange;
    namespace paper = templates::paperRange;
    // With no stored row every value counts as changed, so every check runs.
    const auto changed = [&](int WholeTemplateSettings::*value) {
        return !stored || s.*value != stored->*value;
    };
    const auto outside = [&](int WholeTemplateSettings::*value, int lo, int hi) {
        // A stored value already out of range that stays unchanged does not block saving other
        // fields.
        return changed(value) && (s.*value < lo || s.*value > hi);
    };
    using S = WholeTemplateSettings;
    // Only the first failing group's message is returned, in the order shift, screen, paper, then
    // overflow.
    if (outside(&S::xMove, moveMin, moveMax) || outside(&S::yMove, moveMin, moveMax))
        return QStringLiteral("整体偏移只能在-3000到3000之间(0.1毫米)，没有保存！");
    if (outside(&S::screenWidth, screenWidthMin, screenWidthMax)
        || outside(&S::screenHeight, screenHeightMin, screenHeightMax))
        return QStringLiteral("填开界面宽只能在300到1200之间，高只能在200到900之间，没有保存！");
    if (outside(&S::paperWidth, paper::widthMin, paper::widthMax)
        || outside(&S::paperHeight, paper::heightMin, paper::heightMax))
        return QStringLiteral("票据宽只能在%1到%2之间，高只能在%3到%4之间(0.1毫米)，没有保存！")
            .arg(paper::widthMin)
            .arg(paper::widthMax)
            .arg(paper::heightMin)
            .arg(paper::heightMax);
    // A shift as large as the paper puts every value beside the form.
    if ((changed(&S::xMove) || changed(&S::paperWidth)) && std::abs(s.xMove) >= s.paperWidth)
        return QStringLiteral("整体偏移超出了票据大小，打印内容将落在票据之外，没有保存！");
    // yMove 1270 on a paper height of 1270 is refused, while 1269 passes; -1270 is refused as
    // well.
    if ((changed(&S::yMove) || changed(&S::paperHeight)) && std::abs(s.yMove) >= s.paperHeight)
        return QStringLiteral("整体偏移超出了票据大小，打印内容将落在票据之外，没有保存！");
    return {};
}

} // namespace

QString TemplateOffset::rangeFault(const WholeTemplateSettings &settings)
{
    return faultOf(settings, nullptr);
}

QString TemplateOffset::rangeFault(const WholeTemplateSettings &settings, const WholeTemplateSettings &stored)
{
    return faultOf(settings, &stored);
}

TemplateOffset::Outcome TemplateOffset::update(int templateId, const QStringList &columns, const QVariantList &values)
{
    if (columns.isEmpty())
        return Outcome::Unchanged;
    QSqlQuery q(m_db);
    QVariantList bound = values;
    bound << templateId;
    // Columns {XMove, YMove} give "update CKTypeTable set XMove=?,YMove=? where CheckTypeID=?", so
    // the id appended last binds to the final placeholder.
    if (!store::execBound(q,
                          QStringLiteral("update CKTypeTable set ") + columns.join(QStringLiteral("=?,"))
                              + QStringLiteral("=? where CheckTypeID=?"),
                          bound)) {
        m_error = store::errorMessage(m_db, q.lastError());
        return Outcome::Failed;
    }
    // A statement that affects no row, for example an id that matches nothing, is reported as
    // Unchanged rather than Failed.
    return q.numRowsAffected() > 0 ? Outcome::Changed : Outcome::Unchanged;
}

TemplateOffset::Outcome TemplateOffset::save(int templateId, const WholeTemplateSettings &s)
{
    const std::optional<WholeTemplateSettings> stored = load(templateId);
    // Without a stored row every value is range-checked; with one, only the values that differ
    // from it.
    m_error = stored ? rangeFault(s, *stored) : rangeFault(s);
    if (!m_error.isEmpty())
        return Outcome::Refused;
    if (stored && *stored == s)
        return Outcome::Unchanged;
    QStringList columns;
    QVariantList values;
    // Adds a column only when its value differs from the stored row, or every column when there is
    // no stored row.
    const auto write = [&](const char *column, int WholeTemplateSettings::*value) {
        if (!stored || s.*value != (*stored).*value) {
            columns << QLatin1String(column);
            values << s.*value;
        }
    };
    write("XMove", &WholeTemplateSettings::xMove);
    write("YMove", &WholeTemplateSettings::yMove);
    write("THeight", &WholeTemplateSettings::screenHeight);
    write("TWidth", &WholeTemplateSettings::screenWidth);
    write("PWidth", &WholeTemplateSettings::paperWidth);
    write("PHeight", &WholeTemplateSettings::paperHeight);
    // The orientation is written as "0" or "1" whatever it was stored as.
    columns << QStringLiteral("HVPrint");
    values << (s.landscape ? QStringLiteral("1") : QStringLiteral("0"));
    return update(templateId, columns, values);
}

TemplateOffset::Outcome TemplateOffset::saveOffset(int templateId, int xMove, int yMove)
{
    const std::optional<WholeTemplateSettings> stored = load(templateId);
    // Unlike save, a missing row is a failure with the not-found text, not a blind write.
    if (!stored) {
        m_error = QStringLiteral("没有找到对应的单据信息~");
        return Outcome::Failed;
    }
    WholeTemplateSettings s = *stored;
    s.xMove = xMove;
    s.yMove = yMove;
    // Only the two shifts differ from the stored row, so only the shift and overflow checks can
    // refuse.
    m_error = rangeFault(s, *stored);
    if (!m_error.isEmpty())
        return Outcome::Refused;
    if (s == *stored)
        return Outcome::Unchanged;
    return update(templateId, {QStringLiteral("XMove"), QStringLiteral("YMove")}, {xMove, yMove});
}

QString TemplateOffset::outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Changed:
        return QStringLiteral("票据整体属性修改成功！");
    case Outcome::Unchanged:
        return QStringLiteral("票据整体属性没有变动！");
    case Outcome::Refused:
    case Outcome::Failed:
        break;
    }
    // Refused and Failed share this text; the detail is left in m_error.
    return QStringLiteral("票据整体属性量修改出错！");
}

QString TemplateOffset::centimetres(int tenths)
{
    // The sign is dropped: 2300 gives "=23厘米" and -150 gives "=1.5厘米".
    return QStringLiteral("=") + QString::number(std::abs(tenths) / 100.0) + QStringLiteral("厘米");
}

QString TemplateOffset::notFoundText(int templateId)
{
    return QStringLiteral("没有找到编号为") + QString::number(templateId)
           + QStringLiteral("的票据，请查看是否存在或被隐藏。");
}

} // namespace moque::design
