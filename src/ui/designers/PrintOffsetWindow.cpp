/*
 * Edits the whole-template print settings for one template at a time: the shift added to every
 * item, the paper orientation, the entry picture size and the paper size. Choosing a row in the
 * template list runs templateChosen and then loadParam, which loads the stored values into the
 * spin boxes through setBoxes. A save takes a snapshot from boxes() and passes it to saveBoxes.
 * saveBoxes stores it through TemplateOffset, then either shows the saved values or reloads the
 * stored ones. m_loading is raised whenever the code itself fills the boxes, so autoSave ignores
 * signals raised meanwhile. m_templateId stays 0 until a template loads, and the save, arrow,
 * preview and grid actions need it above 0.
 */
#include "ui/designers/PrintOffsetWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "design/TestPages.h"
#include "templates/PrintItemStore.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateRow.h"
#include "ui/designers/ImageViewer.h"
#include "ui/designers/PrintPreviewWindow.h"
#include "ui/print/TestPagePrint.h"
#include "ui_PrintOffsetWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>

namespace moque::ui {

using design::TemplateOffset;
using design::WholeTemplateSettings;
namespace range = design::offsetRange;
namespace paper = templates::paperRange;

namespace {
const QString portrait = QStringLiteral("纵向");
const QString landscape = QStringLiteral("横向");
const QString positionSection = QStringLiteral("FRMPRINTOFFSET");
} // namespace

PrintOffsetWindow::PrintOffsetWindow(app::AppCore &core, int templateId, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_items(core.db())
    , m_offsets(core.db())
    , m_ui(std::make_unique<Ui::PrintOffsetWindow>())
{
    m_ui->setupUi(this);
    // Whole numbers only: a typed "." is refused by the box, so 12.5 becomes 125.
    m_ui->edtXMove->setRange(range::moveMin, range::moveMax);
    m_ui->edtYMove->setRange(range::moveMin, range::moveMax);
    m_ui->edtTWidth->setRange(range::screenWidthMin, range::screenWidthMax);
    m_ui->edtTHeight->setRange(range::screenHeightMin, range::screenHeightMax);
    m_ui->edtPWidth->setRange(paper::widthMin, paper::widthMax);
    m_ui->edtPHeight->setRange(paper::heightMin, paper::heightMax);
    // The entry size changes only on purpose: a double click opens it for editing.
    for (QSpinBox *box : {m_ui->edtTWidth, m_ui->edtTHeight})
        box->findChild<QLineEdit *>()->installEventFilter(this);
    // Each arrow button calls arrowClicked with its axis and direction, so the four buttons share
    // one handler.
    const auto arrow = [this](QToolButton *button, bool xAxis, bool up) {
        connect(button, &QToolButton::clicked, this, [this, xAxis, up] { arrowClicked(xAxis, up); });
    };
    arrow(m_ui->udXUp, true, true);
    arrow(m_ui->udXDown, true, false);
    arrow(m_ui->udYUp, false, true);
    arrow(m_ui->udYDown, false, false);
    connect(m_ui->lstCheckType, &QListWidget::currentRowChanged, this, &PrintOffsetWindow::templateChosen);
    connect(m_ui->btSave, &QPushButton::clicked, this, &PrintOffsetWindow::saveClicked);
    // The window closes once the signal is emitted, leaving the design mode to whatever receives
    // designRequested.
    connect(m_ui->btDesign, &QPushButton::clicked, this, [this] {
        Q_EMIT designRequested(m_templateId);
        close();
    });
    connect(m_ui->btPreview, &QPushButton::clicked, this, &PrintOffsetWindow::openPreview);
    connect(m_ui->btGrid, &QPushButton::clicked, this, &PrintOffsetWindow::printGrid);
    connect(m_ui->btZXPicture, &QPushButton::clicked, this,
            [this] { showFeedPicture(QStringLiteral("sys_exZX.jpg")); });
    connect(m_ui->btHXPicture, &QPushButton::clicked, this,
            [this] { showFeedPicture(QStringLiteral("sys_exHX.jpg")); });
    connect(m_ui->btClose, &QPushButton::clicked, this, &QDialog::close);
    // Only the two offset boxes and the two paper boxes save on leaving the box. The entry size
    // boxes and the orientation box are written only when some other save takes a snapshot from
    // boxes().
    for (QSpinBox *box : {m_ui->edtXMove, m_ui->edtYMove, m_ui->edtPWidth, m_ui->edtPHeight}) {
        connect(box, &QSpinBox::editingFinished, this, &PrintOffsetWindow::autoSave);
        connect(box, &QSpinBox::valueChanged, this, &PrintOffsetWindow::updateCentimetres);
    }

    // Runs last, once every connection is made, so the row it selects loads through
    // templateChosen.
    fillTemplates(templateId);
}

PrintOffsetWindow::~PrintOffsetWindow()
{
    // Hidden while the form is still whole: a box that loses the focus saves as it always does.
    hide();
}

void PrintOffsetWindow::fillTemplates(int templateId)
{
    // The list is filled with m_loading raised, so a row change during the fill does not load
    // anything.
    m_loading = true;
    // chosen stays 0 when the id is not in the list. For example, templateId 7 with the list ids
    // [3, 5] leaves chosen at 0. Item 0 holds id 3, not 7, so the message below is shown and the
    // first template is selected.
    int chosen = 0;
    int row = 0;
    for (const TemplateOffset::Entry &e : m_offsets.enabledTemplates()) {
        auto *item = new QListWidgetItem(e.name, m_ui->lstCheckType);
        item->setData(Qt::UserRole, e.id);
        if (e.id == templateId)
            chosen = row;
        ++row;
    }
    m_loading = false;
    // A templateId of 0 or less means no template was asked for: no message is shown and the first
    // row is taken.
    if (templateId > 0 && m_ui->lstCheckType->count() > 0 && m_ui->lstCheckType->item(chosen)->data(Qt::UserRole).toInt() != templateId)
        m_core.dialogs().info(TemplateOffset::notFoundText(templateId));
    if (m_ui->lstCheckType->count() > 0)
        m_ui->lstCheckType->setCurrentRow(chosen);
}

void PrintOffsetWindow::templateChosen()
{
    if (m_loading || !m_ui->lstCheckType->currentItem())
        return;
    m_templateName = m_ui->lstCheckType->currentItem()->text();
    m_ui->lbTypeName->setText(QStringLiteral("当前调整：") + m_templateName);
    loadParam();
}

void PrintOffsetWindow::loadParam()
{
    const auto loaded = m_offsets.load(m_templateName);
    // When the name is not stored, the id drops to 0 and both offsets read 0. This blocks every
    // save until another template loads; the other boxes and the title keep their old values.
    if (!loaded) {
        m_templateId = 0;
        m_loading = true;
        m_ui->edtXMove->setValue(0);
        m_ui->edtYMove->setValue(0);
        m_loading = false;
        updateCentimetres();
        return;
    }
    m_templateId = loaded->first;
    setWindowTitle(m_templateName + QLatin1Char('-') + QString::number(m_templateId));
    setBoxes(loaded->second);
}

// The snapshot that every save writes, whichever box or arrow started it. Any orientation text
// other than the portrait one counts as landscape.
WholeTemplateSettings PrintOffsetWindow::boxes() const
{
    WholeTemplateSettings s;
    s.xMove = m_ui->edtXMove->value();
    s.yMove = m_ui->edtYMove->value();
    s.screenWidth = m_ui->edtTWidth->value();
    s.screenHeight = m_ui->edtTHeight->value();
    s.paperWidth = m_ui->edtPWidth->value();
    s.paperHeight = m_ui->edtPHeight->value();
    s.landscape = m_ui->cbHVPrint->currentText() != portrait;
    return s;
}

void PrintOffsetWindow::setBoxes(const WholeTemplateSettings &s)
{
    // autoSave returns early while m_loading is set, so values placed here never save themselves
    // back.
    m_loading = true;
    // A box holds the value as stored, also one outside its range (written by
    // an earlier version), so that showing it and saving it back never clips it.
    const auto show = [](QSpinBox *box, int value, int minimum, int maximum) {
        // Each call starts from the base range. A range widened for one template's outlying value,
        // say a stored offset of 500 against a smaller maximum, narrows again when the next
        // template loads.
        box->setRange(qMin(minimum, value), qMax(maximum, value));
        box->setValue(value);
    };
    show(m_ui->edtXMove, s.xMove, range::moveMin, range::moveMax);
    show(m_ui->edtYMove, s.yMove, range::moveMin, range::moveMax);
    show(m_ui->edtTWidth, s.screenWidth, range::screenWidthMin, range::screenWidthMax);
    show(m_ui->edtTHeight, s.screenHeight, range::screenHeightMin, range::screenHeightMax);
    show(m_ui->edtPWidth, s.paperWidth, paper::widthMin, paper::widthMax);
    show(m_ui->edtPHeight, s.paperHeight, paper::heightMin, paper::heightMax);
    m_ui->cbHVPrint->setCurrentText(s.landscape ? landscape : portrait);
    m_loading = false;
    updateCentimetres();
}

void PrintOffsetWindow::updateCentimetres()
{
    m_ui->lbXMoveCm->setText(TemplateOffset::centimetres(m_ui->edtXMove->value()));
    m_ui->lbYMoveCm->setText(TemplateOffset::centimetres(m_ui->edtYMove->value()));
    m_ui->lbPWidthCm->setText(TemplateOffset::centimetres(m_ui->edtPWidth->value()));
    m_ui->lbPHeightCm->setText(TemplateOffset::centimetres(m_ui->edtPHeight->value()));
}

void PrintOffsetWindow::saveBoxes(const WholeTemplateSettings &values, bool fromButton)
{
    // The values are written first; the boxes are updated from them only when the write succeeds.
    const TemplateOffset::Outcome outcome = m_offsets.save(m_templateId, values);
    if (outcome == TemplateOffset::Outcome::Refused) {
        // Values the paper cannot take are refused aloud and shown as stored.
        m_core.dialogs().info(m_offsets.errorText());
        // Reloading discards the refused values, so the boxes show what is actually stored.
        loadParam();
        return;
    }
    if (outcome == TemplateOffset::Outcome::Failed) {
        m_core.dialogs().message(TemplateOffset::outcomeText(outcome) + QLatin1Char('\n') + m_offsets.errorText(),
                                 QStringLiteral("提示"), Dialogs::Icon::Warning);
        // A failed write closes the window instead of leaving the boxes out of step with the
        // store.
        close();
        return;
    }
    // Shows the values just saved. An arrow step past a box's maximum therefore widens that box's
    // range instead of being clipped.
    setBoxes(values);
    // A save on leaving a box or from an arrow reports only in the title. The button save reports
    // in a message box and then puts the template label back in the title.
    if (!fromButton) {
        setWindowTitle(TemplateOffset::outcomeText(outcome));
        return;
    }
    m_core.dialogs().message(TemplateOffset::outcomeText(outcome), QStringLiteral("提示"),
                             Dialogs::Icon::Information);
    setWindowTitle(m_ui->lbTypeName->text());
}

void PrintOffsetWindow::saveClicked()
{
    if (m_templateId <= 0) {
        m_core.dialogs().info(QStringLiteral("请选择要设置的票据类型！"));
        return;
    }
    saveBoxes(boxes(), true);
}

void PrintOffsetWindow::autoSave()
{
    // Unlike the button, the automatic save stays silent when nothing is loaded or the boxes are
    // being filled.
    if (m_loading || m_templateId <= 0)
        return;
    saveBoxes(boxes(), false);
}

void PrintOffsetWindow::arrowClicked(bool xAxis, bool up)
{
    if (m_templateId <= 0) {
        m_core.dialogs().info(QStringLiteral("请在左侧选择要设置的快递单据！"));
        return;
    }
    // The step goes to the stored value, never through the box's range: a
    // step beyond the range is refused aloud rather than cut silently.
    WholeTemplateSettings values = boxes();
    if (xAxis)
        values.xMove += TemplateOffset::xStep(up);
    else
        values.yMove += TemplateOffset::yStep(up);
    saveBoxes(values, false);
}

void PrintOffsetWindow::openPreview()
{
    if (m_templateId <= 0) {
        m_core.dialogs().info(QStringLiteral("请选择要设置的票据类型！"));
        return;
    }
    // The preview is modal and lives only for this call. Its offsetSaved signal reloads this
    // window's boxes, so offsets saved there show here on return.
    PrintPreviewWindow preview(m_core, m_templateId, this);
    // An unusable preview has already told the user why, so nothing more is shown.
    if (!preview.isUsable())
        return;
    connect(&preview, &PrintPreviewWindow::offsetSaved, this, &PrintOffsetWindow::loadParam);
    preview.exec();
}

void PrintOffsetWindow::showFeedPicture(const QString &file)
{
    ImageViewer viewer(m_core.catalog(), m_core.dir().imageDir(), this);
    // The picture comes from the application's image folder and opens at 400 by 400.
    viewer.loadPicture(m_core.dir().imageDir() + file, QSize(400, 400));
    viewer.exec();
}

void PrintOffsetWindow::printGrid()
{
    if (m_templateId <= 0) {
        m_core.dialogs().info(QStringLiteral("请选择要设置的票据类型！"));
        return;
    }
    templates::TemplateCatalog &catalog = m_core.catalog();
    // The page setup comes from the stored template row, not from the boxes, so unsaved edits do
    // not change the printed grid. An unknown id prints nothing and shows nothing.
    const std::optional<templates::TemplateRow> row = catalog.templateById(m_templateId);
    if (!row)
        return;
    const QList<templates::PrintItem> items = m_items.itemList(m_templateId);
    print::PageSetup setup;
    setup.landscape = row->landscape();
    setup.paperWidth = row->effectivePaperWidth();
    setup.paperHeight = row->effectivePaperHeight();
    setup.title = QStringLiteral("对齐网格");
    printTestPage(m_core.dialogs(), m_core.session().billPrinterName, QStringLiteral("对齐网格.pdf"), setup,
                  [&](print::Canvas &canvas) { design::drawAlignmentGrid(canvas, *row, items); });
}

bool PrintOffsetWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the text part of either entry size box switches that box between read-only
    // and editable. The event is still passed on.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QSpinBox *box : {m_ui->edtTWidth, m_ui->edtTHeight})
            if (watched == box->findChild<QLineEdit *>())
                box->setReadOnly(!box->isReadOnly());
    }
    return QDialog::eventFilter(watched, event);
}

void PrintOffsetWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show restores the saved position; later shows keep wherever the window is.
    if (m_placed)
        return;
    m_placed = true;
    const settings::IniFile &ini = m_core.settings().file();
    // Without a stored X position, the window stays where Qt placed it.
    if (ini.contains(positionSection, QStringLiteral("PositionX")))
        move(ini.value(positionSection, QStringLiteral("PositionX")).toInt(),
             ini.value(positionSection, QStringLiteral("PositionY")).toInt());
}

void PrintOffsetWindow::closeEvent(QCloseEvent *event)
{
    settings::IniFile &ini = m_core.settings().file();
    // The position is written and flushed on every close, so the next opening restores it.
    ini.setValue(positionSection, QStringLiteral("PositionX"), QString::number(x()));
    ini.setValue(positionSection, QStringLiteral("PositionY"), QString::number(y()));
    m_core.settings().flush();
    QDialog::closeEvent(event);
}

} // namespace moque::ui
