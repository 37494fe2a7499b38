/*
 * Edits the drop-down dictionaries of one template (or of all templates, id 0) and their values.
 * The choice cascades: templateChosen sets m_templateId and calls loadNames. loadNames selects a
 * name row, which calls nameChosen, which loads that name's values into the DictionaryValueModel
 * grid. Grid edits stay in the model as pending rows. storePending writes them through
 * Dictionaries before any change of template, name or common toggle, on add, on save, and in done;
 * when writing fails, the step that needed it stops there. m_name and m_templateId are the state
 * that all loads and appends share.
 */
#include "ui/refdata/DictionaryWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "refdata/Dictionaries.h"
#include "templates/TemplateCatalog.h"
#include "ui/dialogs/CommandButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>

namespace moque::ui {

using refdata::Dictionaries;
using refdata::DictionaryValueModel;

namespace {

// This entry sits at index 0 and maps to template id 0.
const QString allTemplates = QStringLiteral("<适用所有单据>");

} // namespace

DictionaryWindow::DictionaryWindow(moque::app::AppCore &core, int templateId, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_dictionaries(core.db())
{
    // The window keeps the form name the system knows it by.
    setObjectName(QStringLiteral("fm_DMConfig"));
    setObjectName(QStringLiteral("fm_DMConfig"));
    setWindowTitle(QStringLiteral("墨雀软件-字典管理"));

    m_templates = new QComboBox(this);
    m_templates->setObjectName(QStringLiteral("cbTemplates"));
    m_templates->addItem(allTemplates);
    templates::TemplateCatalog &catalog = core.catalog();
    m_templates->addItems(catalog.fullNames(QString()));

    m_nameModel = new QStringListModel(this);
    m_names = new QListView(this);
    m_names->setObjectName(QStringLiteral("lstNames"));
    m_names->setModel(m_nameModel);
    m_names->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_nameBox = new QComboBox(this);
    m_nameBox->setObjectName(QStringLiteral("cbDMName"));
    m_nameBox->setEditable(true);
    // Typed names never become items; addDictionary reads the typed text instead.
    m_nameBox->setInsertPolicy(QComboBox::NoInsert);
    m_nameBox->addItems(refdata::presetDictionaryNames());
    // The box starts with no preset chosen and no text.
    m_nameBox->setCurrentIndex(-1);
    QPushButton *addName = commandButton(QStringLiteral("2.1增加"), QStringLiteral("btAddName"), this);

    m_valuesLabel = new QLabel(this);
    m_valuesLabel->setObjectName(QStringLiteral("lbValues"));
    m_showCommon = new QCheckBox(QStringLiteral("显示公共字典内容"), this);
    m_showCommon->setObjectName(QStringLiteral("chkShowCommon"));
    // Checked by default, so the values of the common list are included.
    m_showCommon->setChecked(true);

    m_values = new DictionaryValueModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("gridValues"));
    m_grid->setModel(m_values);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Keys and double clicks open the editor. A single click is handled by the clicked connection
    // below.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    // Only the value column and the fixed 64-pixel template column stay visible.
    m_grid->setColumnHidden(DictionaryValueModel::IdColumn, true);
    m_grid->setColumnHidden(DictionaryValueModel::NameColumn, true);
    m_grid->horizontalHeader()->setSectionResizeMode(DictionaryValueModel::ValueColumn, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(DictionaryValueModel::TemplateColumn, QHeaderView::Fixed);
    m_grid->setColumnWidth(DictionaryValueModel::TemplateColumn, 64);

    QPushButton *append = commandButton(QStringLiteral("+添加"), QStringLiteral("btAppend"), this);
    QPushButton *edit = commandButton(QStringLiteral("E 修改"), QStringLiteral("btEdit"), this);
    QPushButton *remove = commandButton(QStringLiteral("- 删除"), QStringLiteral("btDelete"), this);
    QPushButton *save = commandButton(QStringLiteral("保存并刷新"), QStringLiteral("btSave"), this);
    m_export = commandButton(QStringLiteral("导出Excel"), QStringLiteral("btExport"), this);
    m_export->hide();
    QPushButton *close = commandButton(QStringLiteral("关闭"), QStringLiteral("btClose"), this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("1、选择适用单据类型："), this));
    left->addWidget(m_templates);
    left->addSpacing(6);
    left->addWidget(new QLabel(QStringLiteral("2、选择字典名称："), this));
    left->addWidget(m_names, 1);
    auto *newName = new QHBoxLayout;
    newName->addWidget(m_nameBox, 1);
    newName->addWidget(addName);
    left->addLayout(newName);

    auto *right = new QVBoxLayout;
    auto *valuesHead = new QHBoxLayout;
    valuesHead->addWidget(m_valuesLabel, 1);
    valuesHead->addWidget(m_showCommon);
    right->addLayout(valuesHead);
    right->addWidget(m_grid, 1);
    auto *valueButtons = new QHBoxLayout;
    for (QPushButton *b : {append, edit, remove, save})
        valueButtons->addWidget(b);
    valueButtons->addStretch();
    right->addLayout(valueButtons);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 2);
    columns->addSpacing(8);
    columns->addLayout(right, 3);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_export);
    bottom->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);
    setMinimumSize(720, 460);

    connect(m_templates, &QComboBox::currentIndexChanged, this, &DictionaryWindow::templateChosen);
    // This also fires when loadNames moves the row in code. Invalid indexes, as after a model
    // reset, are ignored.
    connect(m_names->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    nameChosen(current.data().toString());
            });
    // A click on a value starts editing it.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // The model's flags decide which cells a click may edit.
        if (index.flags() & Qt::ItemIsEditable)
            m_grid->edit(index);
    });
    // When the pending edits cannot be stored, the box stays toggled but the values are not
    // reloaded.
    connect(m_showCommon, &QCheckBox::toggled, this, [this] {
        if (storePending())
            loadValues();
    });
    connect(addName, &QPushButton::clicked, this, &DictionaryWindow::addDictionary);
    connect(append, &QPushButton::clicked, this, &DictionaryWindow::appendValue);
    connect(edit, &QPushButton::clicked, this, &DictionaryWindow::editEntry);
    connect(remove, &QPushButton::clicked, this, &DictionaryWindow::deleteEntry);
    connect(save, &QPushButton::clicked, this, &DictionaryWindow::saveValues);
    connect(m_export, &QPushButton::clicked, this, &DictionaryWindow::exportList);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The template of the main window is preselected, the first entry when it has none.
    const QString fullName = templateId > 0 ? catalog.fullNameById(templateId) : QString();
    const int index = fullName.isEmpty() ? 0 : qMax(0, m_templates->findText(fullName));
    // The first addItem already made index 0 current, before the signal was connected. Setting
    // that same index would emit nothing, so templateChosen is called directly.
    if (m_templates->currentIndex() == index)
        templateChosen(index);
    else
        m_templates->setCurrentIndex(index);
}

void DictionaryWindow::setExporter(Exporter exporter)
{
    m_exporter = std::move(exporter);
    m_export->setVisible(bool(m_exporter));
}

void DictionaryWindow::templateChosen(int index)
{
    // When the pending edits cannot be stored, m_templateId, the names and the values stay as they
    // were.
    if (!storePending())
        return;
    const QString fullName = m_templates->itemText(index);
    // Index 0 (all templates) and -1 both map to id 0.
    if (index <= 0) {
        m_templateId = 0;
    } else {
        templates::TemplateCatalog &catalog = m_core.catalog();
        m_templateId = catalog.idByFullName(fullName).toInt();
    }
    // For example, with all templates the title reads "字典设置-<适用所有单据>(单据号=0)".
    setWindowTitle(QStringLiteral("字典设置-") + fullName + QStringLiteral("(单据号=") + QString::number(m_templateId)
                   + QLatin1Char(')'));
    loadNames();
}

void DictionaryWindow::loadNames()
{
    const QStringList names = m_dictionaries.loadDictionaryNames(m_templateId);
    m_nameModel->setStringList(names);
    // With no names, nameChosen receives an empty name and loads the values for that.
    if (names.isEmpty()) {
        nameChosen(QString());
        return;
    }
    // The previous name is kept when it is still listed; otherwise row 0 is used. With names [A,
    // B], an m_name of "B" gives row 1, and "C" gives indexOf -1, which becomes 0.
    const int row = qMax(0, int(names.indexOf(m_name)));
    // Selecting the row loads its values; the same row again must reload them too.
    if (m_names->currentIndex().row() == row)
        nameChosen(names[row]);
    else
        m_names->setCurrentIndex(m_nameModel->index(row));
}

void DictionaryWindow::nameChosen(const QString &name)
{
    // When the pending edits cannot be stored, m_name and the shown values stay unchanged.
    if (!storePending())
        return;
    // loadValues, appendValue and loadNames all read m_name.
    m_name = name;
    // An empty name leaves the name box's text as it is.
    if (!name.isEmpty())
        m_nameBox->setCurrentText(name);
    m_valuesLabel->setText(QStringLiteral("3、[") + name + QStringLiteral("]已有字典内容：(\"单据号=0\"表示公用内容)"));
    loadValues();
}

void DictionaryWindow::loadValues()
{
    const bool withCommon = m_showCommon->isChecked();
    const auto rows = m_dictionaries.loadValues(m_name, m_templateId, withCommon);
    // The grid is emptied first, so rows of the previous list do not stay on screen under the
    // error.
    if (!rows) {
        m_values->setRows({});
        m_core.dialogs().error(QStringLiteral("错误,sql=") + Dictionaries::valuesStatement(withCommon));
        return;
    }
    // The loaded rows replace the model's contents.
    m_values->setRows(*rows);
}

bool DictionaryWindow::storePending()
{
    // Moving the current cell away closes an open editor and hands its text to the model.
    const QModelIndex current = m_grid->currentIndex();
    m_grid->setCurrentIndex(QModelIndex());
    // Only the model's pending rows are passed to Dictionaries.
    if (!m_dictionaries.saveValues(m_values->pendingRows())) {
        m_core.dialogs().error(QStringLiteral("保存字典内容失败:") + m_dictionaries.lastError());
        // The cell that was current is restored, so the user stays where they were after the
        // error.
        m_grid->setCurrentIndex(current);
        return false;
    }
    return true;
}

void DictionaryWindow::addDictionary()
{
    if (!storePending())
        return;
    // The raw box text is passed to Dictionaries. On success the trimmed text becomes m_name, so
    // loadNames selects the new name if it is listed.
    const Dictionaries::Outcome outcome = m_dictionaries.addDictionary(m_templateId, m_nameBox->currentText());
    switch (outcome.result) {
    case Dictionaries::Result::Done:
        m_name = m_nameBox->currentText().trimmed();
        loadNames();
        break;
    case Dictionaries::Result::EmptyName:
        m_core.dialogs().info(outcome.text, outcome.caption);
        m_nameBox->setFocus();
        break;
    // Here the message is informational only, and the focus is not moved.
    case Dictionaries::Result::Exists:
        m_core.dialogs().info(outcome.text, outcome.caption);
        break;
    case Dictionaries::Result::Failed:
        m_core.dialogs().error(outcome.text, outcome.caption);
        break;
    }
}

void DictionaryWindow::appendValue()
{
    // With no dictionary chosen there is nothing to attach a value to.
    if (m_name.isEmpty())
        return;
    // The new row carries m_name and m_templateId and stays pending until it is stored.
    const int row = m_values->appendRow(m_name, m_templateId);
    const QModelIndex cell = m_values->index(row, DictionaryValueModel::ValueColumn);
    m_grid->setCurrentIndex(cell);
    m_grid->edit(cell);
}

void DictionaryWindow::editEntry()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    // Whatever column is current, the value cell of that row is the one edited.
    const QModelIndex cell = m_values->index(current.row(), DictionaryValueModel::ValueColumn);
    m_grid->setCurrentIndex(cell);
    m_grid->edit(cell);
}

void DictionaryWindow::deleteEntry()
{
    if (m_values->rowCount() == 0) {
        m_core.dialogs().info(QStringLiteral("对不起，没有内容可删除！"));
        return;
    }
    // Row -1 means no current cell. The || stops there, before the question is asked.
    const int row = m_grid->currentIndex().row();
    if (row < 0 || !m_core.dialogs().ask(QStringLiteral("确认删除字典项目吗？"), QStringLiteral("提示"),
                                         Dialogs::Icon::Question))
        return;
    const refdata::DictionaryValue value = m_values->row(row);
    // Rows with id 0 are only removed from the model; other rows are deleted in the database
    // first, and a failure stops the step there.
    if (value.id != 0) {
            if (!m_dictionaries.deleteValue(value.id)) {
            m_core.dialogs().error(QStringLiteral("删除字典内容失败:") + m_dictionaries.lastError());
            return;
        }
    }
    m_values->removeListedRow(row);
    // When the list is left empty, the names are reloaded. This selects m_name again if it is
    // still listed, or else the first name, and reloads the values.
    if (m_values->rowCount() == 0)
        loadNames();
}

void DictionaryWindow::saveValues()
{
    // After a successful store the values are reread, so the grid shows what the database holds.
    if (storePending())
        loadValues();
}

void DictionaryWindow::exportList()
{
    if (m_exporter)
        m_exporter(m_grid, QStringLiteral("字典内容导出"));
}

void DictionaryWindow::done(int result)
{
    // The window closes whatever storePending returns; a failure is only reported by
    // storePending's message.
    storePending();
    QDialog::done(result);
}

} // namespace moque::ui
