/*
 * Runs a modal window that edits one print template's item layout through a design::PrintLayout.
 * The PrintLayout reads the database and records each change in a DesignHistory, which the window
 * either owns or borrows from its opener. The page canvas, item selection box, tool box and the
 * stack of property or batch pages talk only through this class. Their signals become PrintLayout
 * calls, each DesignResult goes to the status bar, and the touched items are redrawn from fresh
 * layout data. m_items caches the items last drawn, keyed by name, and historyApplied reopens the
 * template after undo or redo.
 */
#include "ui/designers/PrintLayoutDesigner.h"

#include "app/AppCore.h"
#include "app/BillPrinting.h"
#include "common/Dialogs.h"
#include "print/Units.h"
#include "print/ValueSource.h"
#include "ui/designers/BatchEditPages.h"
#include "ui/designers/DesignerWidgets.h"
#include "ui/designers/ItemPropertyPanel.h"
#include "ui/designers/ItemSelectionBox.h"
#include "ui/designers/LayoutCanvas.h"
#include "ui/designers/LayoutToolBox.h"
#include "ui/designers/ScreenRoom.h"
#include "ui/dialogs/CommandButton.h"
#include "ui/print/SystemPrintDevice.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

namespace moque::ui {

using design::ItemProperty;
using design::MoveDirection;

// Opens with a history of its own, created on the same database and destroyed with the window.
PrintLayoutDesigner::PrintLayoutDesigner(app::AppCore &core, int templateId, QWidget *parent)
    : PrintLayoutDesigner(core, templateId, std::make_unique<design::DesignHistory>(core.db()), nullptr, parent)
{
}

// Shares the opener's history, so its undo stack can already hold commands when the window opens.
PrintLayoutDesigner::PrintLayoutDesigner(app::AppCore &core, int templateId, design::DesignHistory &history,
                                         QWidget *parent)
    : PrintLayoutDesigner(core, templateId, nullptr, &history, parent)
{
}

// Each public constructor passes exactly one of ownHistory and history. m_history points at
// whichever is given, and the rest of the class uses only m_history.
PrintLayoutDesigner::PrintLayoutDesigner(app::AppCore &core, int templateId,
                                         std::unique_ptr<design::DesignHistory> ownHistory,
                                         design::DesignHistory *history, QWidget *parent)
    : QDialog(parent),
      m_core(core),
      m_ownHistory(std::move(ownHistory)),
      m_history(history ? history : m_ownHistory.get()),
      m_layout(std::make_unique<design::PrintLayout>(core.db(), *m_history))
{
    setObjectName(QStringLiteral("fmTemplateDesigner"));
    setModal(true);
    // On a failed open the error is shown and construction stops. No widgets are built, m_usable
    // stays false, and the widget members stay null.
    if (!m_layout->open(templateId)) {
        m_core.dialogs().info(m_layout->errorText());
        return;
    }
    m_usable = true;
    setWindowTitle(m_layout->title());
    buildWindow();

    // These calls need the widgets created by buildWindow, so they come after it.
    m_tools->showPaper(m_layout->pageWidth(), m_layout->pageHeight());
    m_selectionBox->setEntries(m_layout->availableEntries(), m_layout->groups());

    const QString picture = m_layout->imageFile().isEmpty() ? QString()
                                                             : m_core.dir().imageDir() + m_layout->imageFile();
    QPixmap pixmap;
    // The picture counts as found only when a file name is set, the file exists under the image
    // directory and it loads. Otherwise an empty pixmap is set, and showNotes reports the missing
    // picture.
    m_pictureFound = !picture.isEmpty() && QFileInfo::exists(picture) && pixmap.load(picture);
    m_canvas->setBackground(pixmap);
    // relayout draws every item first; then syncSelection applies the selection box's current
    // choice to the canvas and the panels.
    relayout();
    syncSelection();

    // History signals are connected only once the window is fully built, because historyApplied
    // redraws it.
    connect(m_history, &design::DesignHistory::applied, this, &PrintLayoutDesigner::historyApplied);
    connect(m_history, &design::DesignHistory::failed, this, &PrintLayoutDesigner::showMessage);

    // The whole page in view when the screen has room for it.
    fitToScreen(this);
}

PrintLayoutDesigner::~PrintLayoutDesigner()
{
    // The history's commands go before the widgets their signals reach; a
    // history given by the opener stays for the next window.
    m_history->disconnect(this);
}

QStringList PrintLayoutDesigner::selectedNames() const
{
    return selection().names();
}

const design::LayoutSelection &PrintLayoutDesigner::selection() const
{
    return m_selectionBox->selection();
}

QString PrintLayoutDesigner::statusMessage() const
{
    // Null when the template failed to open and no status bar was built.
    return m_statusMessage ? m_statusMessage->text() : QString();
}

void PrintLayoutDesigner::buildWindow()
{
    auto *root = new QVBoxLayout(this);
    auto *title = new QLabel(m_layout->title(), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    // buildSide creates m_tools, so the undo and redo buttons join this top row only after it. The
    // connect calls come last because they reach every part.
    m_fullScreen = commandButton(QStringLiteral("满屏"), QStringLiteral("btFullScreen"), this);
    connect(m_fullScreen, &QPushButton::clicked, this, &PrintLayoutDesigner::toggleFullScreen);
    auto *top = new QHBoxLayout;
    top->addWidget(title, 1);
    top->addWidget(m_fullScreen);
    root->addLayout(top);

    auto *body = new QHBoxLayout;
    m_canvas = new LayoutCanvas(this);
    m_canvasArea = new WholeViewScrollArea(this);
    m_canvasArea->setObjectName(QStringLiteral("sbCanvas"));
    m_canvasArea->setWidget(m_canvas);
    m_canvasArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->addWidget(m_canvasArea, 1);
    body->addWidget(buildSide());
    root->addLayout(body, 1);
    top->addWidget(m_tools->undoButton());
    top->addWidget(m_tools->redoButton());

    m_statusMessage = addStatusBar(root);
    // The font warning is sent after addStatusBar, so showMessage has a label to write to.
    if (!m_propertyPanel->hasFonts())
        showMessage(QStringLiteral("载入字体库异常！"));

    connectCanvas();
    connectSelection();
    connectTools();
    connectPanels();
}

QWidget *PrintLayoutDesigner::buildSide()
{
    // Beside the page: the item lists over the window's whole height, then
    // the tools and the property pages; on a low screen the latter scroll.
    m_side = new QWidget(this);
    m_side->setObjectName(QStringLiteral("pnlSide"));
    auto *side = new QHBoxLayout(m_side);
    side->setContentsMargins(0, 0, 0, 0);
    m_selectionBox = new ItemSelectionBox(*m_layout, this);
    side->addWidget(m_selectionBox);
    auto *toolPanel = new QWidget(m_side);
    auto *tools = new QVBoxLayout(toolPanel);
    tools->setContentsMargins(0, 0, 0, 0);
    m_tools = new LayoutToolBox(this);
    tools->addWidget(m_tools);
    m_panels = new QStackedWidget(toolPanel);
    m_propertyPanel = new ItemPropertyPanel(this);
    m_panels->addWidget(m_propertyPanel);
    m_batchPages = new BatchEditPages(this);
    m_panels->addWidget(m_batchPages);
    tools->addWidget(m_panels);
    tools->addStretch(1);
    auto *toolArea = new WholeViewScrollArea(m_side);
    toolArea->setObjectName(QStringLiteral("sbTools"));
    toolArea->setWidgetResizable(true);
    toolArea->setFrameShape(QFrame::NoFrame);
    toolArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    toolArea->setWidget(toolPanel);
    // No wider than the tools need: the page takes the rest of the window.
    toolArea->setFixedWidth(toolPanel->minimumSizeHint().width() + toolArea->verticalScrollBar()->sizeHint().width());
    side->addWidget(toolArea);
    return m_side;
}

QLabel *PrintLayoutDesigner::addStatusBar(QVBoxLayout *root)
{
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // The left label shows the page text, and relayout refreshes it after paper or zoom changes.
    m_statusPage = new QLabel(m_layout->pageText(), status);
    m_statusPage->setObjectName(QStringLiteral("lbStatusPage"));
    auto *message = new QLabel(status);
    message->setObjectName(QStringLiteral("lbStatusMessage"));
    status->addWidget(m_statusPage);
    status->addWidget(message, 1);
    root->addWidget(status);
    // The returned message label stretches over the rest of the bar.
    return message;
}

void PrintLayoutDesigner::connectCanvas()
{
    connect(m_canvas, &LayoutCanvas::labelPressed, m_selectionBox, &ItemSelectionBox::clickLabel);
    connect(m_canvas, &LayoutCanvas::labelDoubleClicked, this, [this](const QString &name) {
        // When several items can be selected, a double click first brings the property page
        // forward.
        if (selection().multiple())
            m_panels->setCurrentWidget(m_propertyPanel);
        m_selectionBox->doubleClickLabel(name);
    });
    // The boxes follow the drag; nothing is written before the release.
    const auto showPlace = [this](const QPoint &origin) {
        // Both axes use ratioX, the same ratio drawItems uses to place labels, so a place is read
        // back in the units it was drawn in.
        m_propertyPanel->showPlace(QPoint(print::canvasToTenths(origin.x(), m_scale.ratioX),
                                          print::canvasToTenths(origin.y(), m_scale.ratioX)));
    };
    connect(m_canvas, &LayoutCanvas::dragMoved, this,
            [showPlace](const QString &, const QPoint &origin) { showPlace(origin); });
    connect(m_canvas, &LayoutCanvas::dragFinished, this, [this, showPlace](const QString &, const QPoint &origin) {
        // The panel must hold the dropped place before saveItem reads placeValues, so the save
        // follows showPlace.
        showPlace(origin);
        saveItem();
    });
    connect(m_canvas, &LayoutCanvas::nudge, this, &PrintLayoutDesigner::moveSelected);
}

void PrintLayoutDesigner::connectSelection()
{
    connect(m_selectionBox, &ItemSelectionBox::selectionChanged, this, &PrintLayoutDesigner::syncSelection);
    connect(m_selectionBox, &ItemSelectionBox::multipleChosen, this,
            [this] { m_panels->setCurrentWidget(m_batchPages); });
}

void PrintLayoutDesigner::connectTools()
{
    connect(m_tools, &LayoutToolBox::stepChanged, m_propertyPanel, &ItemPropertyPanel::setStep);
    connect(m_tools, &LayoutToolBox::moveRequested, this, &PrintLayoutDesigner::moveSelected);
    connect(m_tools, &LayoutToolBox::calculateRequested, this, [this] {
        // Page size in tenths, divided by 10, then by the canvas size, gives millimetres per
        // canvas pixel. For example, a 2100-tenths page on a 700-pixel canvas gives 0.3. The
        // result replaces m_scale's ratios until the next relayout.
        m_scale.ratioX = m_layout->pageWidth() / 10.0 / m_canvas->width();
        m_scale.ratioY = m_layout->pageHeight() / 10.0 / m_canvas->height();
        m_tools->showRatios(m_scale.ratioX, m_scale.ratioY);
    });
    connect(m_tools, &LayoutToolBox::zoomChanged, this, [this](int zoom) {
        m_zoom = zoom;
        relayout();
    });
    connect(m_tools, &LayoutToolBox::transparentToggled, m_canvas, &LayoutCanvas::setTransparent);
    connect(m_tools, &LayoutToolBox::browseRequested, this, &PrintLayoutDesigner::browsePicture);
    connect(m_tools, &LayoutToolBox::testPrintRequested, this, &PrintLayoutDesigner::testPrint);
    connect(m_tools, &LayoutToolBox::savePaperRequested, this, &PrintLayoutDesigner::savePaper);

    // A borrowed history may already hold commands, so the buttons start from the stack's state
    // and then follow its change signals.
    m_tools->undoButton()->setEnabled(m_history->stack().canUndo());
    m_tools->redoButton()->setEnabled(m_history->stack().canRedo());
    connect(m_tools, &LayoutToolBox::undoRequested, this, [this] { m_history->undo(); });
    connect(m_tools, &LayoutToolBox::redoRequested, this, [this] { m_history->redo(); });
    auto *undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, [this] { m_history->undo(); });
    // Redo is bound to Ctrl+Y directly, while undo uses the platform's standard sequence.
    auto *redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), this);
    connect(redo, &QShortcut::activated, this, [this] { m_history->redo(); });
    connect(&m_history->stack(), &QUndoStack::canUndoChanged, m_tools->undoButton(), &QWidget::setEnabled);
    connect(&m_history->stack(), &QUndoStack::canRedoChanged, m_tools->redoButton(), &QWidget::setEnabled);
}

void PrintLayoutDesigner::connectPanels()
{
    connect(m_propertyPanel, &ItemPropertyPanel::propertyEdited, this, &PrintLayoutDesigner::saveProperty);
    connect(m_propertyPanel, &ItemPropertyPanel::lineBreakToggled, this, &PrintLayoutDesigner::saveLineBreak);
    connect(m_propertyPanel, &ItemPropertyPanel::evenWidthToggled, this, &PrintLayoutDesigner::saveEvenWidth);
    connect(m_propertyPanel, &ItemPropertyPanel::saveItemRequested, this, &PrintLayoutDesigner::saveItem);
    connect(m_propertyPanel, &ItemPropertyPanel::testTextRequested, this, &PrintLayoutDesigner::updateTestText);

    connect(m_batchPages, &BatchEditPages::fontSizeRequested, this,
            [this](int size) { afterBatch(m_layout->setFontSize(selection().names(), size)); });
    connect(m_batchPages, &BatchEditPages::fontNameRequested, this,
            [this](const QString &fontName) { afterBatch(m_layout->setFontName(selection().names(), fontName)); });
    // Batch operations act on every selected name. The plain batch also takes the tool box step,
    // in tenths of a millimetre.
    connect(m_batchPages, &BatchEditPages::batchRequested, this,
            [this](design::BatchOp op) { afterBatch(m_layout->batch(selection().names(), op, m_tools->step())); });
    connect(m_batchPages, &BatchEditPages::distributeRequested, this, [this](bool horizontal, int increment) {
        afterBatch(m_layout->distribute(selection().names(), horizontal, increment));
    });
}

void PrintLayoutDesigner::relayout()
{
    // m_scale comes from the layout at the current zoom percent, and everything below reads it.
    m_scale = m_layout->scale(m_zoom);
    m_canvas->setPageSize(m_scale.size);
    m_tools->showRatios(m_scale.ratioX, m_scale.ratioY);
    m_statusPage->setText(m_layout->pageText());
    // The property panel's Y limit is 5 tenths (0.5 mm) short of the page height.
    m_propertyPanel->setMaximumY(m_layout->pageHeight() - 5);
    drawItems();
}

void PrintLayoutDesigner::drawItems()
{
    // The canvas labels and the cache are cleared first, so items gone from the layout disappear.
    m_canvas->clearItems();
    m_items.clear();
    const QList<design::DesignItem> items = m_layout->items(m_scale.ratioX);
    m_selectionBox->setItems(items);
    for (const design::DesignItem &item : items) {
        m_items.insert(item.name, item);
        // Positions convert from tenths to canvas pixels with ratioX on both axes.
        m_canvas->setItemLabels(item.name,
                                QPoint(print::tenthsToCanvas(item.x, m_scale.ratioX),
                                       print::tenthsToCanvas(item.y, m_scale.ratioX)),
                                design::PrintLayout::labelsOf(item, m_scale.ratioX, 45));
    }
    // The selection is set again on the freshly created labels.
    m_canvas->setSelection(selection().names());
    showNotes();
}

void PrintLayoutDesigner::redrawItem(const QString &name)
{
    const std::optional<design::DesignItem> item = m_layout->item(name, m_scale.ratioX);
    // A name the layout no longer knows leaves its cached entry and canvas labels as they were,
    // and is only reported.
    if (!item) {
        showMessage(QStringLiteral("没有找到") + name);
        return;
    }
    // insert replaces the cached entry under the same name, so loadProperties sees the new values.
    m_items.insert(item->name, *item);
    m_canvas->setItemLabels(item->name,
                            QPoint(print::tenthsToCanvas(item->x, m_scale.ratioX),
                                   print::tenthsToCanvas(item->y, m_scale.ratioX)),
                            design::PrintLayout::labelsOf(*item, m_scale.ratioX, 50));
}

void PrintLayoutDesigner::showNotes()
{
    QStringList notes;
    // Both notes may apply. The canvas gets them one per line, and the status bar gets them on one
    // line. With no notes, the canvas note is cleared and the status message is left alone.
    if (!m_pictureFound)
        notes << QStringLiteral("该模板没有背景图片");
    if (m_items.isEmpty())
        notes << QStringLiteral("该模板没有可打印的项目");
    m_canvas->setNote(notes.join(QLatin1Char('\n')));
    if (!notes.isEmpty())
        showMessage(notes.join(QStringLiteral("；")));
}

void PrintLayoutDesigner::showMessage(const QString &text)
{
    // Null until addStatusBar runs, and after a failed open.
    if (m_statusMessage)
        m_statusMessage->setText(text);
}

void PrintLayoutDesigner::showResult(const design::DesignResult &result)
{
    // A result without messages leaves the previous status text in place.
    if (!result.messages.isEmpty())
        showMessage(result.message());
}

void PrintLayoutDesigner::syncSelection()
{
    m_selectionBox->showSelection();
    m_canvas->setSelection(selection().names());
    // Two or more selected items always show the batch pages. One selected item, or none outside
    // multiple mode, shows the property panel. None selected in multiple mode keeps whichever page
    // is current.
    if (selection().size() >= 2)
        m_panels->setCurrentWidget(m_batchPages);
    else if (!selection().multiple() || selection().size() == 1)
        m_panels->setCurrentWidget(m_propertyPanel);
    if (selection().size() == 1)
        loadProperties(selection().names().first());
}

void PrintLayoutDesigner::loadProperties(const QString &name)
{
    // Reads from m_items, so the properties reflect the last draw; an unknown name loads nothing.
    const auto it = m_items.constFind(name);
    if (it != m_items.constEnd())
        m_propertyPanel->load(design::PrintLayout::propertiesOf(*it, m_scale.ratioX));
}

void PrintLayoutDesigner::saveProperty(ItemProperty property, const QVariant &value, bool redraw)
{
    // Property edits apply only to a single selected item, and an empty name stops them here.
    const QString name = m_selectionBox->singleSelected();
    if (name.isEmpty())
        return;
    showResult(m_layout->saveProperty(name, property, value));
    // The panel decides for each edit whether the item's labels are redrawn.
    if (redraw)
        redrawItem(name);
}

void PrintLayoutDesigner::saveLineBreak(bool on)
{
    const QString name = m_selectionBox->singleSelected();
    if (name.isEmpty())
        return;
    // Turning line breaks on writes the panel's break values in one save; turning them off clears
    // only BreakNum.
    showResult(on ? m_layout->saveProperties(name, m_propertyPanel->breakValues(), QStringLiteral("需换行"))
                  : m_layout->saveProperty(name, ItemProperty::BreakNum, QString()));
    redrawItem(name);
}

void PrintLayoutDesigner::saveEvenWidth(bool on)
{
    const QString name = m_selectionBox->singleSelected();
    if (name.isEmpty())
        return;
    // Unchecking stores an empty FitParam.
    showResult(m_layout->saveProperty(name, ItemProperty::FitParam, on ? m_propertyPanel->evenWidth() : QString()));
    redrawItem(name);
    if (on)
        m_core.dialogs().info(QStringLiteral("等宽打印勾选后，需要修改字宽后才生效（大于25=2.5mm）！"));
}

void PrintLayoutDesigner::saveItem()
{
    // Several selected items are refused with a message, while an empty single name below returns
    // silently.
    if (selection().size() >= 2) {
        showMessage(QStringLiteral("单选一个项目才可以保存！"));
        return;
    }
    const QString name = m_selectionBox->singleSelected();
    if (name.isEmpty())
        return;
    showResult(m_layout->saveProperties(name, m_propertyPanel->placeValues(), QStringLiteral("保存项目设置")));
    redrawItem(name);
}

void PrintLayoutDesigner::moveSelected(MoveDirection direction)
{
    if (selection().size() == 0)
        return;
    // The move distance is the tool box step in tenths of a millimetre, applied to every selected
    // item in one call.
    showResult(m_layout->move(selection().names(), direction, m_tools->step()));
    for (const QString &name : selection().names())
        redrawItem(name);
    // With one item selected, the property panel is reloaded so its place fields show the moved
    // position.
    if (selection().size() == 1)
        loadProperties(selection().names().first());
}

void PrintLayoutDesigner::afterBatch(const design::DesignResult &result)
{
    showResult(result);
    for (const QString &name : selection().names())
        redrawItem(name);
}

void PrintLayoutDesigner::savePaper()
{
    // Width and height are passed as the text typed in the tool box.
    const design::DesignResult r = m_layout->savePaperSize(m_tools->paperWidth(), m_tools->paperHeight());
    showResult(r);
    if (!r.ok)
        return;
    // relayout ends in showNotes, which can overwrite the status text, so the result message is
    // shown again afterwards.
    relayout();
    showMessage(r.message());
    // paperSizeSaved carries the template id to listeners outside the window.
    Q_EMIT paperSizeSaved(m_layout->templateId());
}

void PrintLayoutDesigner::updateTestText()
{
    const QString name = m_selectionBox->singleSelected();
    if (name.isEmpty())
        return;
    const design::DesignResult r = m_layout->updateTestText(name, m_propertyPanel->testText());
    showResult(r);
    // Only a successful update redraws the item.
    if (r.ok)
        redrawItem(name);
}

void PrintLayoutDesigner::browsePicture()
{
    const QString file = m_core.dialogs().openFileName(QStringLiteral("选择底图"),
                                                       QStringLiteral("图片 (*.jpg *.jpeg *.bmp)"));
    // A cancelled dialog or a file that fails to load changes nothing.
    if (file.isEmpty())
        return;
    QPixmap pixmap;
    if (!pixmap.load(file))
        return;
    // Only the canvas background and the notes change; m_layout is not given the new file here.
    m_pictureFound = true;
    m_canvas->setBackground(pixmap);
    showNotes();
}

void PrintLayoutDesigner::toggleFullScreen()
{
    // The side panel's visibility stands for the mode. Visible means normal, so hiding it switches
    // to the maximised page-only view.
    const bool full = m_side->isVisible();
    m_side->setVisible(!full);
    if (full) {
        showMaximized();
        m_fullScreen->setText(QStringLiteral("返回"));
    } else {
        showNormal();
        m_fullScreen->setText(QStringLiteral("满屏"));
    }
}

void PrintLayoutDesigner::testPrint()
{
    // The test bill is printed from the layout's test values, and a null device ends the test
    // without printing.
    const print::MapValueSource values = m_layout->testValues();
    const std::unique_ptr<print::PrintDevice> device = makeBillPrintDevice(
        m_core.session().billPrinterName, m_core.dialogs(), m_layout->templateRow().fullName + QStringLiteral(".pdf"));
    if (!device)
        return;
    app::PrintRequest request;
    request.templateId = m_layout->templateId();
    request.templateName = m_layout->templateRow().fullName;
    request.printerSetup = printerSetupFor(*device, this);
    // One bill is printed, and abortOnRefusedItem set to true means a refused item stops the
    // print.
    request.abortOnRefusedItem = true;
    app::printBills(m_core, *device, request, {{&values, {}}});
}

void PrintLayoutDesigner::historyApplied()
{
    // The page size is read before open reloads the template, so a size change made by undo or
    // redo can be detected.
    const int width = m_layout->pageWidth();
    const int height = m_layout->pageHeight();
    m_layout->open(m_layout->templateId());
    // A changed size needs the tool box fields, a full relayout and the paperSizeSaved signal;
    // otherwise redrawing the items is enough.
    if (width != m_layout->pageWidth() || height != m_layout->pageHeight()) {
        m_tools->showPaper(m_layout->pageWidth(), m_layout->pageHeight());
        relayout();
        Q_EMIT paperSizeSaved(m_layout->templateId());
    } else {
        drawItems();
    }
    // With one item selected, its properties reload from the freshly filled cache.
    if (selection().size() == 1)
        loadProperties(selection().names().first());
}

} // namespace moque::ui
