/*
 * Reads printer model presets and the user's chosen calibration from an ini store, writes that
 * calibration back, and applies one shift and orientation to every template in CKTypeTable.
 * Presets sit in the preset section under keys "default.<model>.<suffix>", while the user's values
 * sit in the use section under "<model>.<suffix>", with the chosen model itself under the printers
 * key. storeUserCalibration sets every key before a single flush, and applyToAllTemplates checks
 * the direction before issuing its one update.
 */
#include "design/PrinterCalibration.h"

#include "store/BoundQuery.h"
#include "store/WriteTransaction.h"

#include <QSqlQuery>

namespace moque::design {

namespace {
// The model list and the presets: section names ignore letter case, so
// "PrinterWeKnow" and "printerweknow" are one section.
const QString presetSection = QStringLiteral("PrinterWeKnow");
const QString useSection = QStringLiteral("printeruse");
const QString printersKey = QStringLiteral("printers");
const QString portrait = QStringLiteral("纵向");
const QString landscape = QStringLiteral("横向");
} // namespace

QStringList PrinterCalibration::knownModels() const
{
    QStringList models;
    // The comma-separated list is trimmed entry by entry and blanks are dropped, so "A, ,B" gives
    // A and B.
    for (const QString &m : m_ini.value(presetSection, printersKey).split(QLatin1Char(',')))
        if (!m.trimmed().isEmpty())
            models << m.trimmed();
    // An empty or missing list yields the single noPresets entry, so the result is never empty.
    return models.isEmpty() ? QStringList{noPresets} : models;
}

CalibrationPreset PrinterCalibration::preset(const QString &model) const
{
    // For a model "M" the keys read are "default.M.x", "default.M.y", "default.M.board",
    // "default.M.d" and "default.M.img".
    const QString prefix = QStringLiteral("default.") + model;
    const auto read = [&](const char *suffix) { return m_ini.value(presetSection, prefix + QLatin1String(suffix)); };
    return {read(".x"), read(".y"), read(".board"), read(".d"), read(".img")};
}

UserCalibration PrinterCalibration::userCalibration() const
{
    UserCalibration use;
    use.model = m_ini.value(useSection, printersKey).trimmed();
    // Without a chosen model the other fields keep their defaults and no model keys are read.
    if (use.model.isEmpty())
        return use;
    const auto read = [&](const char *suffix) { return m_ini.value(useSection, use.model + QLatin1String(suffix)); };
    use.printerName = read(".PrinterName");
    use.x = read(".x");
    use.y = read(".y");
    use.direction = read(".d");
    use.board = read(".board");
    return use;
}

bool PrinterCalibration::applyToAllTemplates(int xMove, int yMove, const QString &direction, QString &message)
{
    if (direction.trimmed().isEmpty()) {
        message = QStringLiteral("请选择打印方向！");
        return false;
    }
    // Only the exact strings pass; a direction with surrounding spaces clears the emptiness check
    // above but is refused here as illegal.
    if (direction != landscape && direction != portrait) {
        message = QStringLiteral("非法的打印方向参数！");
        return false;
    }
    const QString failed = QStringLiteral("应用单据失败！！");
    // One statement: all templates change or none.
    QSqlQuery q(m_db);
    // No where clause, so every template row gets the same shift; landscape is stored as "1" and
    // portrait as "0".
    const bool ok = store::execBound(q, QStringLiteral("update CKTypeTable set XMove=:xmove,YMove=:ymove,HVPrint=:hv"),
                                     {{":xmove", xMove},
                                      {":ymove", yMove},
                                      {":hv", direction == landscape ? QStringLiteral("1") : QStringLiteral("0")}});
    // Zero affected rows, as with an empty table, counts as a failure too.
    if (!ok || q.numRowsAffected() < 1) {
        message = store::failureMessage(m_db, q.lastError(), failed);
        return false;
    }
    message = QStringLiteral("应用单据成功！");
    return true;
}

bool PrinterCalibration::storeUserCalibration(const UserCalibration &use, QString &message)
{
    if (use.model.trimmed().isEmpty()) {
        message = QStringLiteral("请输入适配打印机类型名！");
        return false;
    }
    if (use.printerName.trimmed().isEmpty()) {
        message = QStringLiteral("请选择你的票据打印机！");
        return false;
    }
    // The trimmed model names both the keys and the chosen model; the printer name and the values
    // are stored as given.
    const QString model = use.model.trimmed();
    m_ini.setValue(useSection, printersKey, model);
    m_ini.setValue(useSection, model + QStringLiteral(".PrinterName"), use.printerName);
    m_ini.setValue(useSection, model + QStringLiteral(".x"), use.x);
    m_ini.setValue(useSection, model + QStringLiteral(".y"), use.y);
    m_ini.setValue(useSection, model + QStringLiteral(".d"), use.direction);
    m_ini.setValue(useSection, model + QStringLiteral(".board"), use.board);
    // All keys are set before the flush; when it fails, the ini store's own error text becomes the
    // message.
    if (!m_ini.flush()) {
        message = m_ini.errorText();
        return false;
    }
    message = QStringLiteral("配置修改成功！");
    return true;
}

} // namespace moque::design
