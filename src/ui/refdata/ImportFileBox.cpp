/*
 * Builds the first group of the recipient import: a read-only file path, a sheet picker, a tick
 * box tied to the excelFirst option, a format help button and two disabled target buttons, one of
 * them checked from the constructor. The box reads no file itself. The browse button and a sheet
 * choice go out as browseRequested and sheetChosen. The owner answers by calling showFile with the
 * path and then showSheets with the sheet names. showFile empties the picker, so the calls must
 * come in that order.
 */
#include "ui/refdata/ImportFileBox.h"

#include "common/Dialogs.h"
#include "settings/Options.h"
#include "ui/dialogs/CommandButton.h"
#include "ui/refdata/ImportOptionsBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace moque::ui {

namespace {

// Shown by the help button. It says the first row must hold titles, that an empty title cell ends
// the title columns, and that merged cells are not allowed.
const QString formatHelp = QStringLiteral(
    "Excel/csv格式要求:\r\r  1、Excel的第一行必须是标题（例如:姓名,电话什么的）;\r\r  "
    "2、Excel的第一行的标题不能含有空单元格，软件遇到空单元格就认为标题列结束;\r\r  3、Excel不能含有合并单元格。");

} // namespace

ImportFileBox::ImportFileBox(settings::Options &options, Dialogs &dialogs, batch::ImportTarget target, QWidget *parent)
    : QGroupBox(QStringLiteral("1、选择数据文件"), parent)
{
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("edtFile"));
    m_file->setReadOnly(true);
    QPushButton *browse = commandButton(QStringLiteral("【浏览Excel】"), QStringLiteral("btBrowse"), this);
    m_sheet = new QComboBox(this);
    m_sheet->setObjectName(QStringLiteral("cbSheet"));
    m_sheet->setMinimumWidth(160);
    // Ticked when the option is not "1": the program has no spreadsheet
    // application to start, the choice is kept for the data file's sake.
    auto *wpsFirst = checkBox(QStringLiteral("金山WPS Excel优先启动"), "ckWpsFirst",
                              options.getConfigByname(settings::option::excelFirst) != QLatin1String("1"), this);
    QPushButton *help = commandButton(QStringLiteral("对Excel、CSV的格式要求?"), QStringLiteral("btFormatHelp"), this);
    help->setFlat(true);
    auto *toBatch = new QRadioButton(QStringLiteral("导入Excel导入到批量打印收件人列表"), this);
    toBatch->setObjectName(QStringLiteral("rbToBatch"));
    auto *toBook = new QRadioButton(QStringLiteral("收发件人批量到地址薄"), this);
    toBook->setObjectName(QStringLiteral("rbToBook"));
    (target == batch::ImportTarget::BatchList ? toBatch : toBook)->setChecked(true);
    // Whoever opened the window chose the target.
    toBatch->setEnabled(false);
    toBook->setEnabled(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("数据文件："), this), 0, 0);
    grid->addWidget(m_file, 0, 1, 1, 3);
    grid->addWidget(browse, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("工作表："), this), 1, 0);
    grid->addWidget(m_sheet, 1, 1);
    grid->addWidget(wpsFirst, 1, 2);
    // The help button spans the last two columns, right aligned, level with the sheet picker.
    grid->addWidget(help, 1, 3, 1, 2, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("导入到："), this), 2, 0);
    grid->addWidget(toBatch, 2, 1, 1, 2);
    grid->addWidget(toBook, 2, 3, 1, 2);
    // Only columns 1 and 3 take spare width, so the path and the sheet picker grow while the
    // labels and the browse button keep their size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(browse, &QPushButton::clicked, this, &ImportFileBox::browseRequested);
    connect(m_sheet, &QComboBox::activated, this, &ImportFileBox::sheetChosen);
    // The tick and the stored option are inverse: ticking stores "0" and unticking stores "1", the
    // same reading used for the initial state above.
    connect(wpsFirst, &QCheckBox::toggled, this, [&options](bool on) {
        options.setConfigByname(settings::option::excelFirst, on ? QStringLiteral("0") : QStringLiteral("1"));
    });
    // The text breaks its lines with carriage returns; a message box breaks them at line feeds.
    connect(help, &QPushButton::clicked, this,
            [&dialogs] { dialogs.info(QString(formatHelp).replace(QLatin1Char('\r'), QLatin1Char('\n'))); });
}

void ImportFileBox::showFile(const QString &path)
{
    m_file->setText(path);
    // Until showSheets refills the picker, currentSheet gives -1. Clearing from code emits no
    // activated signal, so no sheetChosen goes out for the emptied list.
    m_sheet->clear();
}

void ImportFileBox::showSheets(const QStringList &names)
{
    m_sheet->addItems(names);
    // Selecting from code does not emit activated, so the owner must load the first sheet itself.
    m_sheet->setCurrentIndex(0);
}

int ImportFileBox::currentSheet() const
{
    return m_sheet->currentIndex();
}

} // namespace moque::ui
