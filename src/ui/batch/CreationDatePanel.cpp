/*
 * Builds the creation-date panel: a list of period captions above start and end date editors and a
 * 不限日期时间 check box. Clicking a caption runs choosePeriod, which looks it up in datePeriods, sets
 * the start from its day count or month/year sentinel and the end to today, and then emits
 * periodChosen so the owner can list again. Ticking the check box only disables the two editors.
 */
#include "ui/batch/CreationDatePanel.h"

#include "common/Dialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace moque::ui {

namespace {

// The creation-date periods and how many days back each starts; the month
// and the year start on their first day, 其他日期 asks for a start.
struct DatePeriod
{
    // Days subtracted from today to get the start date; 0 starts today.
    const char *caption;
    int daysBack;
};
// Negative sentinels, so no real day count, which is always zero or more, can be taken for them.
constexpr int monthStart = -1;
constexpr int yearStart = -2;
constexpr DatePeriod datePeriods[] = {
    {"今天", 0},           {"最近三天", 2},         {"最近一周", 6},        {"最近一个月", 30}, {"最近三个月", 90},
    {"最近一年", 365},     {"本月内", monthStart}, {"本年度内", yearStart}, {"其他日期", 548},
};
// Must match the last caption in datePeriods exactly, since choosePeriod compares captions as
// text.
const QString otherDates = QStringLiteral("其他日期");

} // namespace

CreationDatePanel::CreationDatePanel(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvDate"));
    m_tree->setHeaderLabel(QStringLiteral("创建日期"));
    m_tree->setRootIsDecorated(false);
    for (const DatePeriod &period : datePeriods)
        m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(period.caption)}));
    m_tree->setFixedWidth(130);

    m_from = new QDateEdit(this);
    m_from->setObjectName(QStringLiteral("dtFrom"));
    m_to = new QDateEdit(this);
    m_to->setObjectName(QStringLiteral("dtTo"));
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setFixedWidth(130);
    }
    m_anyDate = new QCheckBox(QStringLiteral("不限日期时间"), this);
    m_anyDate->setObjectName(QStringLiteral("ckAnyDate"));

    auto *panel = new QVBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(m_tree, 1);
    panel->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    panel->addWidget(m_from);
    panel->addWidget(new QLabel(QStringLiteral("截止日期："), this));
    panel->addWidget(m_to);
    panel->addWidget(m_anyDate);

    // The clicked item's caption is matched back to its period by text in choosePeriod.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { choosePeriod(item->text(0)); });
    connect(m_anyDate, &QCheckBox::toggled, this, [this](bool any) {
        // Only the editors are disabled; the dates they hold are kept.
        m_from->setEnabled(!any);
        m_to->setEnabled(!any);
    });
}

void CreationDatePanel::choosePeriod(const QString &caption)
{
    const QDate today = QDate::currentDate();
    // A caption not in the table falls through the loop without changing dates or emitting
    // periodChosen.
    for (const DatePeriod &period : datePeriods) {
        if (caption != QString::fromUtf8(period.caption))
            continue;
        // 其他日期 shows a hint first, then still sets a start 548 days back and emits like every
        // other period.
        if (caption == otherDates)
            m_dialogs.info(QStringLiteral("请选择右侧限定的起始年月日~再点击【查询】按钮"));
        // 最近三天 has daysBack 2, so the range runs from two days before today to today, three days
        // counting both ends; 本月内 and 本年度内 start on the first of the current month or year.
        if (period.daysBack == monthStart)
            setDateRange(QDate(today.year(), today.month(), 1));
        else if (period.daysBack == yearStart)
            setDateRange(QDate(today.year(), 1, 1));
        else
            setDateRange(today.addDays(-period.daysBack));
        Q_EMIT periodChosen();
        return;
    }
}

void CreationDatePanel::setDateRange(const QDate &from)
{
    m_from->setDate(from);
    // The end is set back to today on every call, whatever it was before.
    m_to->setDate(QDate::currentDate());
}

} // namespace moque::ui
