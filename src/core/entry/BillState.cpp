/*
 * Holds the state rules of one bill entry window: the kind's texts, the flags CheckID, IsSaved,
 * IsHistory, IsLoading and ShowSaveMsg, whether 复制 is enabled, and the caption. A save goes in
 * three steps: saveClicked returns RunSave, the window runs beginSave, then finishSave with a
 * BillStore that inserts or updates the row and hands back the 流水号. Opening a saved row goes
 * beginOpen, then the window fills its controls, then finishOpen; the order matters because
 * valueChanged clears IsSaved during the fill and finishOpen sets it again. copyClicked and
 * newBill turn the bill back into an unsaved one with CheckID -1.
 */
#include "entry/BillState.h"

#include "common/Dialogs.h"
#include "entry/BillStore.h"

#include <algorithm>
#include <utility>

namespace moque::entry {

BillTexts BillTexts::waybill()
{
    // The nine texts fill BillTexts in declaration order, from kindName to fillableCaptionPrefix;
    // the waybill leaves the last one empty and keeps every default rule.
    return {QStringLiteral("快递单"),
            QStringLiteral("新快递单-ID=-1"),
            QStringLiteral("历史快递单查看（流水号为："),
            QStringLiteral("新快递单保存成功！ "),
            QStringLiteral("快递单修改保存成功（要修改成新快递单请先点击【复制】按钮）！ "),
            QStringLiteral("是否保存该快递单？"),
            QStringLiteral("关闭快递单"),
            QStringLiteral("历史单据不能保存，请点击【复制】后,再保存为新单据！"),
            QString()};
}

BillTexts BillTexts::receipt()
{
    return {QStringLiteral("普通发票收据"),
            QStringLiteral("新单据-ID=-1"),
            QStringLiteral("历史票据查看（流水号为："),
            QStringLiteral("新普通发票收据保存成功！ "),
            QStringLiteral("普通发票收据修改保存成功（要修改成新普通发票收据请先点击【复制】按钮）！ "),
            QStringLiteral("是否保存该普通发票收据？"),
            QStringLiteral("关闭票据"),
            QStringLiteral("历史单据不能保存，请点击[复制]按钮后,再保存为新单据！"),
            QStringLiteral("普通发票收据（流水号为：")};
}

BillTexts BillTexts::freightInvoice()
{
    return {QStringLiteral("国际货运发票"),
            QStringLiteral("新单据-ID=-1"),
            QStringLiteral("历史票据查看（流水号为："),
            QStringLiteral("新国际货运发票保存成功！ "),
            QStringLiteral("国际货运发票修改保存成功（要修改成新国际货运发票请先点击【复制】按钮）！ "),
            QStringLiteral("是否保存该国际货运发票？"),
            QStringLiteral("关闭票据"),
            QStringLiteral("历史单据不能保存，请点击[复制]按钮后,再保存为新单据！"),
            QStringLiteral("国际货运发票（流水号为：")};
}

BillTexts BillTexts::exportInvoice()
{
    // One message serves both insert and update, so saving over a saved export invoice reads the
    // same as a first save.
    const QString saved = QStringLiteral("【出口商品发票】填写保存成功！ ");
    BillTexts texts{QStringLiteral("出口商品发票"),
                    QStringLiteral("新出口商品发票-ID=-1"),
                    QStringLiteral("历史票据查看（流水号为："),
                    saved,
                    saved,
                    QStringLiteral("是否保存该单据？"),
                    QStringLiteral("关闭"),
                    QStringLiteral("历史单据不能保存，请点击[复制]按钮后,再保存为新单据！"),
                    QStringLiteral("出口商品发票（流水号为：")};
    // From here the kind departs from the waybill's defaults: it saves in every state, its saved
    // caption is this prefix plus the 流水号, and with copiedCaption cleared the caption built by 复制
    // stays, e.g. 出口商品发票-A ID=-1 for template A.
    texts.savesUnchanged = true;
    texts.savedCaptionPrefix = QStringLiteral("出口商品发票-单号：");
    texts.copiedCaption.clear();
    texts.copiedMessage = QStringLiteral("单据复制成功！");
    texts.copyUnsavedMessage = QStringLiteral("  未保存单据不需要复制！    ");
    // Copy messages follow ShowSaveMsg, so after 打印并保存 has turned it off 复制 stays silent; 复制 also
    // disables itself until saveClicked enables it again.
    texts.copyMessagesFollowSaveMsg = true;
    texts.copyDisablesCopy = true;
    return texts;
}

void Decision::showOn(Dialogs &dialogs) const
{
    // Nothing and RunSave show no box.
    if (action == Action::ShowMessage)
        dialogs.info(message);
}

BillState::BillState(BillTexts texts) : m_texts(std::move(texts)) {}

void BillState::templateChosen(const QString &displayName)
{
    // Even the same template again marks the bill changed. With kind 快递单, template A and CheckID 5
    // the caption becomes 快递单（A）-ID=5.
    m_templateName = displayName;
    m_isSaved = false;
    m_caption = m_texts.kindName + QStringLiteral("（") + displayName + QStringLiteral("）-ID=")
                + QString::number(m_checkId);
}

void BillState::templateRenamed(const QString &displayName)
{
    // The captions of a new, a saved and a copied bill.
    const std::pair<QString, QString> namings[] = {{QStringLiteral("（"), QStringLiteral("）-ID=")},
                                                   {QStringLiteral("("), QStringLiteral(")-ID=")},
                                                   {QStringLiteral("-"), QStringLiteral(" ID=")}};
    // The first caption form that starts with kind plus the old naming is rewritten just after the
    // kind name. Example: caption 快递单（A）-ID=5, rename A to B: the naming （A）-ID= has 7 characters,
    // so the 7 characters from index 3 become （B）-ID=, giving 快递单（B）-ID=5. A caption in none of
    // the forms, such as a history caption, is left as it is.
    for (const auto &[before, after] : namings) {
        const QString naming = before + m_templateName + after;
        if (m_caption.startsWith(m_texts.kindName + naming)) {
            m_caption.replace(m_texts.kindName.size(), naming.size(), before + displayName + after);
            break;
        }
    }
    // Stored only after the loop, since the match above needs the old name.
    m_templateName = displayName;
}

Decision BillState::saveClicked()
{
    // A kind with savesUnchanged passes both refusals; a historic bill then reaches beginSave,
    // which asks whether to save it as a new one.
    if (m_isHistory && !m_texts.savesUnchanged)
        return {Decision::Action::ShowMessage, m_texts.historicSaveMessage};
    if (m_isSaved && !m_texts.savesUnchanged)
        return {Decision::Action::ShowMessage, QStringLiteral("没有改动,无需保存~")};
    // The window runs the save before using these; both only matter afterwards.
    m_copyEnabled = true;
    m_showSaveMsg = true;
    return {Decision::Action::RunSave, {}};
}

Decision BillState::copyClicked()
{
    // Decided before the state changes below; for kinds whose copyMessagesFollowSaveMsg is false
    // the messages show regardless of ShowSaveMsg.
    const bool messages = m_showSaveMsg || !m_texts.copyMessagesFollowSaveMsg;
    // A never-saved bill is already new, so no state changes; only the message comes back, or
    // Nothing when messages are off.
    if (m_checkId == -1) {
        if (!messages)
            return {};
        return {Decision::Action::ShowMessage, m_texts.copyUnsavedMessage};
    }
    m_isHistory = false;
    // CheckID -1 makes the next finishSave insert a new row rather than update the copied one.
    m_checkId = -1;
    m_isSaved = false;
    m_caption = m_texts.kindName + QLatin1Char('-') + m_templateName + QStringLiteral(" ID=")
                + QString::number(m_checkId);
    // The waybill's caption 快递单-A ID=-1 contains no 复制, so it is replaced by the kind's
    // copiedCaption.
    if (!m_texts.copiedCaption.isEmpty() && !m_caption.contains(QStringLiteral("复制")))
        m_caption = m_texts.copiedCaption;
    if (m_texts.copyDisablesCopy)
        m_copyEnabled = false;
    if (messages && !m_texts.copiedMessage.isEmpty())
        return {Decision::Action::ShowMessage, m_texts.copiedMessage};
    return {};
}

void BillState::newBill()
{
    m_checkId = -1;
    m_isSaved = false;
    m_isHistory = false;
    // 复制 stays disabled until the next save, since a new bill has nothing to copy.
    m_caption = m_texts.newCaption;
    m_copyEnabled = false;
}

bool BillState::closeNeedsQuestion(const QStringList &keyValues) const
{
    // Every key value must be non-empty; with an empty key list none_of is true, so any unsaved
    // bill asks.
    return !m_isSaved && std::none_of(keyValues.cbegin(), keyValues.cend(), [](const QString &v) { return v.isEmpty(); });
}

bool BillState::askSaveOnClose(Dialogs &dialogs, const QStringList &keyValues) const
{
    if (!closeNeedsQuestion(keyValues))
        return false;
    return dialogs.ask(m_texts.closeQuestion, m_texts.closeTitle, Dialogs::Icon::Question);
}

SavePlan BillState::beginSave(Dialogs &dialogs, const QDate &billDate, const QDate &today)
{
    SavePlan plan;
    const QString title = QStringLiteral("单据保存");
    // A historic bill becomes a new one only after the user agrees; declining returns a plan with
    // proceed false and the state untouched.
    if (m_isHistory) {
        if (!dialogs.ask(QStringLiteral("该单据来自历史单据，历史单据不能修改！\r另存为新单据吗？"), title,
                         Dialogs::Icon::Question))
            return plan;
        // CheckID -1 makes finishSave insert rather than overwrite the historic row. The date
        // question only comes for a historic bill whose date is not today.
        m_checkId = -1;
        if (billDate != today) {
            plan.resetDateToToday = dialogs.ask(QStringLiteral("票据的日期与当前日期不符！\r修正为当前日期吗？(修正后日期：")
                                                    + today.toString(Qt::ISODate) + QLatin1Char(')'),
                                                title, Dialogs::Icon::Question);
        }
        // Cleared so that the unchanged-bill check below lets the new copy through.
        m_isSaved = false;
    }
    if (m_isSaved && !m_texts.savesUnchanged) {
        dialogs.info(QStringLiteral("已经保存过了！"));
        return plan;
    }
    plan.proceed = true;
    return plan;
}

bool BillState::finishSave(BillStore &store, const QHash<QString, QString> &row, Dialogs &dialogs)
{
    QString error;
    // BillStore::save picks insert or update: CheckID -1 or a missing row inserts, an existing row
    // updates.
    const std::optional<BillStore::Saved> saved = store.save(m_checkId, row, &error);
    if (!saved) {
        dialogs.message(QStringLiteral("保存失败,错误信息：") + error, QStringLiteral("提示"), Dialogs::Icon::Error);
        return false;
    }
    const bool edit = saved->updated;
    // After an insert this is the new 流水号; after an update it is the same id.
    m_checkId = saved->id;
    if (m_showSaveMsg) {
        dialogs.info(edit ? m_texts.updatedMessage : m_texts.insertedMessage);
        m_isHistory = false;
    }
    m_isSaved = true;
    // For waybill template A and 流水号 12 the caption becomes 快递单(A)-ID=12; the export invoice gives
    // 出口商品发票-单号：12.
    m_caption = m_texts.savedCaptionPrefix.isEmpty()
                    ? m_texts.kindName + QLatin1Char('(') + m_templateName + QStringLiteral(")-ID=")
                          + QString::number(m_checkId)
                    : m_texts.savedCaptionPrefix + QString::number(m_checkId);
    return true;
}

void BillState::beginOpen(int id)
{
    m_checkId = id;
    // IsLoading stays on while the window fills its controls; each fill's valueChanged clears
    // IsSaved, which finishOpen then sets.
    m_isLoading = true;
}

void BillState::finishOpen(bool fillable, bool voided)
{
    m_isLoading = false;
    // A historic bill counts as saved and historic; a fillable one as neither, so its save goes
    // through and updates row CheckID. Example: a voided historic receipt 7 gets the caption
    // 【已作废】历史票据查看（流水号为：7).
    m_isSaved = !fillable;
    m_isHistory = !fillable;
    m_caption = (voided ? voidedCaptionMark() : QString())
                + (fillable ? m_texts.fillableCaptionPrefix : m_texts.historyCaptionPrefix)
                + QString::number(m_checkId) + QLatin1Char(')');
    m_copyEnabled = true;
}

} // namespace moque::entry
