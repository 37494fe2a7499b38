/*
 * Decides what the empty MDI area shows: the system picture scaled to the area, the palette's dark
 * brush, or a read-only notes panel laid over the area. Showing the notes drops the picture, and
 * hiding them brings it back when the session option is on. An event filter on two viewports
 * handles input: a double click on the notes closes them, and a right click on an area with no
 * subwindow emits menuRequested with the global position.
 */
#include "ui/app/MdiBackdrop.h"

#include "app/AppCore.h"
#include "app/Session.h"

#include <QContextMenuEvent>
#include <QMdiArea>
#include <QPlainTextEdit>

namespace moque::ui {

namespace {

const char *const notesText =
    "第一次使用墨雀票据打印，请按下面的步骤开始：\n"
    "\n"
    "1. 【新票据填开】→【填写快递单】打开快递单，选择与手中纸质单据相同的模板（默认模板在最前）。\n"
    "2. 单击寄件方、收件方旁的红圈，从【单位及客户资料管理】中选择单位；也可以直接输入助记码后回车。\n"
    "3. 填好内容后点【保存】，再点【单张打印】；每天大量打印时用【打印并保存】，单号自动清空，寄件方保留。\n"
    "4. 第一次打印前，请在【打印设置】→【锁定/匹配票据打印机】中选定针式打印机，\n"
    "   并用一张普通纸试打，对着光与预印单据比对；位置有偏差时在【打印整体偏移调整】中修正。\n"
    "5. 没有打印机时可以选择\"PDF\"打印机，把票据打印成PDF文件核对位置。\n"
    "6. 历史单据在【历史开票管理】中查询、统计、重新打开和导出。\n"
    "7. 需要登录时，在【系统管理】→【系统选项】中勾选\"进入系统需要密码验证\"，\n"
    "   并在【用户管理】中为每位操作员设置密码（初始管理员的密码为空）。\n"
    "\n"
    "双击本说明或再次点击工具栏的\"第一次用\"即可关闭。";

} // namespace

MdiBackdrop::MdiBackdrop(app::AppCore &core, QMdiArea &area)
    : QObject(&area)
    , m_core(core)
    , m_area(area)
{
    // The backdrop is parented to the area, so it is destroyed with it.
    m_area.viewport()->installEventFilter(this);
    m_notes = new QPlainTextEdit(&m_area);
    m_notes->setObjectName(QStringLiteral("memoFirstUse"));
    m_notes->setReadOnly(true);
    m_notes->setPlainText(QString::fromUtf8(notesText));
    QFont notesFont = m_notes->font();
    notesFont.setPointSize(notesFont.pointSize() + 2);
    m_notes->setFont(notesFont);
    m_notes->viewport()->installEventFilter(this);
    m_notes->hide();
}

void MdiBackdrop::loadBackground()
{
    if (!m_core.session().params.systemBackground) {
        showBackground(false);
        return;
    }
    // The name is appended directly, so imageDir() must end with a separator. A missing file
    // leaves a null image, and showBackground then falls back to the dark brush.
    m_background = QImage(m_core.dir().imageDir() + QStringLiteral("sys_bg.jpg"));
    showBackground(!notesVisible());
}

void MdiBackdrop::showBackground(bool shown)
{
    m_backgroundShown = shown && !m_background.isNull();
    if (m_backgroundShown)
        m_area.setBackground(QBrush(m_background.scaled(m_area.size(), Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation)));
    else
        m_area.setBackground(m_area.palette().brush(QPalette::Dark));
}

bool MdiBackdrop::notesVisible() const
{
    return m_notes->isVisible();
}

void MdiBackdrop::toggleNotes()
{
    if (notesVisible()) {
        m_notes->hide();
        showBackground(m_core.session().params.systemBackground);
        Q_EMIT notesHidden();
    } else {
        // The notes are inset by 20 pixels on each side, so an 800×600 area gives a 760×560 panel
        // at (20,20).
        m_notes->setGeometry(m_area.rect().adjusted(20, 20, -20, -20));
        m_notes->show();
        m_notes->raise();
        showBackground(false);
    }
}

void MdiBackdrop::areaResized()
{
    // A resize while the notes are open closes them instead of moving them. Otherwise a shown
    // picture is scaled again to the new size.
    if (notesVisible())
        toggleNotes();
    else if (m_backgroundShown)
        showBackground(true);
}

bool MdiBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_notes->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        toggleNotes();
        return true;
    }
    // Returning true consumes the event. With any subwindow open, the event passes through
    // untouched.
    if (watched == m_area.viewport() && event->type() == QEvent::ContextMenu && m_area.subWindowList().isEmpty()) {
        Q_EMIT menuRequested(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace moque::ui
