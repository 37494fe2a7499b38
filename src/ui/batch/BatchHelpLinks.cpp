/*
 * Adds one link label to the given layout for each entry of a fixed table of help tips. Clicking a
 * link shows that tip's text in an info dialog with the tip's own title.
 */
#include "ui/batch/BatchHelpLinks.h"

#include "common/Dialogs.h"

#include <QBoxLayout>
#include <QLabel>

namespace moque::ui {

namespace {

// name becomes the label's object name and caption its link text; title and text become the
// dialog's.
struct HelpText
{
    const char *name;
    const char *caption;
    const char *title;
    const char *text;
};

constexpr HelpText helpTexts[] = {
    {"lbHelpPaper", "【批量打印其他注意】", "提示",
     "1.如果是从打印机后面链条自动走纸，打印前要添加和快递单一样大小的纸张规格，否则走纸会跳页。\n"
     "  添加纸张规格说明请参见手册或软件右侧在线服务中心【纸张设置】的网页链接；\n\n"
     "2.如果是从打印机前方平推进纸，请撕下快递单一张张放，打印一张退一张。"},
    {"lbHelpMultiSelect", "【怎样点击多选?】", "墨雀提示",
     "按住Ctrl或Shift键不放开，然后鼠标左键点击表格中的条目可选中多个条目！"},
    {"lbHelpPrintSelected", "【怎样仅打印选中条目?】", "墨雀提示",
     "选中要打印的条目后，鼠标右击它们，在弹出的菜单中点击“【批量打印选中】条目”"},
    {"lbHelpHideColumns", "【怎样隐藏不用的数据列?】", "墨雀提示",
     "鼠标右击表格，在弹出的菜单中点击“【隐藏/显示】表格列”,把不需要的列加入到不需要的列表。"},
};

} // namespace

void addBatchHelpLinks(QBoxLayout &layout, QWidget *parent, Dialogs &dialogs)
{
    for (const HelpText &help : helpTexts) {
        // The href is a placeholder; only the linkActivated signal below matters, not the link
        // target.
        auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(QString::fromUtf8(help.caption)), parent);
        label->setObjectName(QString::fromLatin1(help.name));
        // help is captured by value but dialogs by reference, so the Dialogs object must outlive
        // every label.
        QObject::connect(label, &QLabel::linkActivated, label, [&dialogs, help] {
            dialogs.info(QString::fromUtf8(help.text), QString::fromUtf8(help.title));
        });
        layout.addWidget(label);
    }
}

} // namespace moque::ui
