/*
 * Drives a bill entry window. setUp builds the toolbar, the template bar and the scrollable
 * picture panel, then opens the kind's default template, and the slots pass toolbar clicks to
 * BillState decisions and BillForm actions. A template choice goes through useChosenTemplate into
 * applyTemplate, which does its work only when m_templateId differs from m_appliedTemplateId, so
 * callers reset the applied ID when the controls must be placed again. The window sizes itself to
 * the picture in fitToForm and, inside a QMdiSubWindow, refits whenever the MDI area's viewport is
 * resized.
 */
#include "ui/entry/EntryWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "entry/TemplateOffer.h"
#include "ui/entry/BillForm.h"
#include "ui/entry/BillPanel.h"
#include "ui/entry/EntryToolbar.h"
#include "ui/entry/FieldPickers.h"
#include "ui/entry/FocusChain.h"
#include "ui/entry/OptionStrip.h"
#include "ui/entry/PartyPicking.h"
#include "ui/entry/TemplateBar.h"
#include "ui/entry/TemplatePlaces.h"
#include "ui/entry/ToolbarKeys.h"
#include "ui/entry/WindowPlace.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace moque::ui {

using entry::BillField;
using refdata::Person;
using Party = entry::BillField::Party;

// Only helpers that need no widgets are made here; m_place reads and writes the window's place
// under the kind's own settings section.
EntryWindow::EntryWindow(app::AppCore &core, const entry::BillKind &kind, QWidget *parent)
    : QWidget(parent),
      m_core(core),
      m_kind(kind),
      m_state(kind.texts),
      m_catalog(core.catalog()),
      m_places(std::make_unique<TemplatePlaces>(m_catalog, core.dialogs(), core.dir(), core.db())),
      m_place(std::make_unique<WindowPlace>(core.settings(), kind.positionSection()))
{
    // The window keeps the form name the system knows it by.
    setObjectName(kind.formName);
}

EntryWindow::~EntryWindow() = default;

// Order matters: the layout comes before the toolbar, the template bar before the panel (BillForm
// is given it), and the default template is opened only once the form exists. A kind whose default
// ID is 0 or below stops after building, with no parties, date or template set.
void EntryWindow::setUp(KindAids &aids)
{
    // m_aids must be set first, because buildToolbar calls m_aids->addKindButtons.
    m_aids = &aids;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar();
    buildTemplateBar();
    buildPanel(aids);

    m_defaultTemplateId = m_catalog.defaultTemplateId(m_kind.name);
    if (m_defaultTemplateId <= 0)
        return;
    const QString defaultName = m_catalog.displayNameById(m_defaultTemplateId);

    const app::Session &session = m_core.session();
    // The own party starts as the session's default issuer only when the session's parameters ask
    // for it; otherwise nullopt clears its controls.
    setParty(Party::Own, session.params.useDefaultIssuer ? session.defaultIssuer : std::nullopt);
    setBillDate(QDate::currentDate());
    // Change watching starts after the party and date are set, so these first values are not
    // reported to m_state as edits.
    connectChanges();

    // The template list is filled only while the bar is still empty.
    if (m_templateBar->isEmpty())
        listTemplates();
    m_templateId = m_defaultTemplateId;
    showTemplate(defaultName);
    // The default ID checked above is positive, so zeroing the applied ID makes the applyTemplate
    // inside useChosenTemplate run.
    m_appliedTemplateId = 0;
    useChosenTemplate();
    listCommonTemplates();
    // Catalog changes relist the tabs and combo; changedElsewhere forces the placements to be read
    // again through reapplyTemplate.
    connect(&m_core.templateChanges(), &templates::TemplateChanges::templatesChanged, this,
            &EntryWindow::relistTemplates);
    connect(&m_core.templateChanges(), &templates::TemplateChanges::changedElsewhere, this,
            &EntryWindow::reapplyTemplate);
    // Placeholders go in last, after the template is applied, and only into fields that are still
    // empty, so the values set above are kept.
    for (const BillField &field : m_kind.fields)
        if (!field.placeholder.isEmpty() && text(field.name).isEmpty())
            setText(field.name, field.placeholder);
}

QToolButton *EntryWindow::addToolButton(const QString &name, const QString &caption)
{
    return m_toolBar->addButton(name, caption);
}

void EntryWindow::buildToolbar()
{
    // The cast holds because setUp gave this widget a QVBoxLayout before calling buildToolbar.
    m_toolBar = new EntryToolbar(this, static_cast<QVBoxLayout *>(layout()));
    // Makes a named button, connects its click to a member slot, a lambda or a signal of this
    // window, and returns it so the caller can keep it.
    const auto add = [this](const QString &name, const QString &caption, auto slot) {
        QToolButton *b = addToolButton(name, caption);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    m_moveToolbarButton = add(QStringLiteral("btPosition"), QStringLiteral("下"), &EntryWindow::moveToolbar);
    add(QStringLiteral("btMoveXY"), QStringLiteral("整体偏移"), [this] { Q_EMIT offsetRequested(m_templateId); });
    add(QStringLiteral("btDesign"), QStringLiteral("设计模式"), [this] { Q_EMIT designRequested(m_templateId); });
    // The kind's own buttons are added here, so they sit between 设计模式 and 打开 in the toolbar's
    // order.
    m_aids->addKindButtons();
    add(QStringLiteral("btOpenCheck"), QStringLiteral("打开(&O)"), &EntryWindow::openHistoryRequested);
    QToolButton *newButton = add(QStringLiteral("btNewCheck"), QStringLiteral("新建(&N)"), &EntryWindow::newBill);
    m_copyButton = add(QStringLiteral("btSaveAs"), QStringLiteral("复制(&C)"), &EntryWindow::copyBill);
    QToolButton *saveButton = add(QStringLiteral("btSaveCheck"), QStringLiteral("保存(&S)"), &EntryWindow::saveBill);
    m_printOneButton = add(QStringLiteral("btPrint1"), QStringLiteral("单张打印(&P)"), &EntryWindow::printOne);
    m_printAndSaveButton =
        add(QStringLiteral("btPrintAndSave"), QStringLiteral("打印并保存"), &EntryWindow::printAndSave);
    // Only a kind with a batch print list shows 批量打印; the main window's print menu reaches 重复打印.
    QToolButton *batch =
        add(QStringLiteral("btMultiPrintS"), QStringLiteral("批量打印"), &EntryWindow::batchPrintRequested);
    batch->setEnabled(m_kind.batchPrintShown);
    m_repeatPrintButton = add(QStringLiteral("btMultiPrintF"), QStringLiteral("重复打印"), &EntryWindow::printRepeatedly);
    // frame() is the MDI sub-window when there is one, else this widget.
    add(QStringLiteral("btClose"), QStringLiteral("关闭&C"), [this] { frame()->close(); });
    // Keys that work however narrow the window is, when the toolbar has put
    // its last buttons out of sight (their Alt mnemonics go with them).
    connect(m_toolBar->addKey(QKeySequence::New, newButton), &QShortcut::activated, this, &EntryWindow::newBill);
    connect(m_toolBar->addKey(QKeySequence::Save, saveButton), &QShortcut::activated, this, &EntryWindow::saveBill);
    connect(m_toolBar->addKey(QKeySequence::Print, m_printOneButton), &QShortcut::activated, this,
            &EntryWindow::printOne);
    new ToolbarKeys(this, m_toolBar);
    // Hiding goes through the toolbar's action for the button, because a widget added with
    // addWidget leaves the toolbar only when its action is hidden.
    if (!m_kind.batchPrintShown)
        m_toolBar->hideButton(batch);
    if (!m_kind.repeatPrintShown)
        m_toolBar->hideButton(m_repeatPrintButton);
    // The toolbar becomes the layout's first item, which atBottom reads as the top.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_toolBar);
}

void EntryWindow::buildTemplateBar()
{
    m_templateBar = new TemplateBar(m_kind.templateHint, this);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_templateBar);
    connect(m_templateBar, &TemplateBar::templateChosen, this, &EntryWindow::useChosenTemplate);
    connect(m_templateBar, &TemplateBar::tabChosen, this, &EntryWindow::templateTabChosen);
    connect(m_templateBar, &TemplateBar::manageChosen, this, [this] {
        Q_EMIT templateManageRequested(m_templateId);
        // The tab strip shows the template in use again.
        showTemplate(m_templateBar->currentName());
        m_templateBar->leaveManageTab();
    });
}

void EntryWindow::buildPanel(KindAids &aids)
{
    // The helpers are made in dependency order: the form needs the panel's widget and the template
    // bar, the pickers need the form, party picking needs the pickers, and the panel's controls
    // are made once form, pickers and aids exist.
    m_scroll = new QScrollArea(this);
    m_panel = std::make_unique<BillPanel>(m_kind);
    m_form = std::make_unique<BillForm>(m_core, m_kind, m_state, aids, this, m_panel->widget(), m_templateBar);
    // The pickers read the template ID through a lambda, so they see the one in use at each call,
    // and they move focus through this window's Tab chain.
    m_pickers = std::make_unique<FieldPickers>(
        m_core.db(), m_kind, *m_form, aids, [this] { return m_templateId; }, [this] { focusNextPrevChild(true); });
    m_parties = std::make_unique<PartyPicking>(m_core, m_kind, *m_form, m_state, *m_pickers, this);
    m_panel->build(*m_form, *m_pickers, aids);
    // The Tab chain is made after build, once the panel's controls exist.
    m_focus = std::make_unique<FocusChain>(m_kind, *m_form, m_panel->widget(), m_scroll);
    connectPanel();
    m_scroll->setWidget(m_panel->widget());
    // Not resizable: the scroll area keeps the panel at the size fitTo gives it and scrolls where
    // the area is smaller.
    m_scroll->setWidgetResizable(false);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_scroll, 1);
}

// The date picker, the parties and the strip's 记住选项.
void EntryWindow::connectPanel()
{
    // The date boxes are rewritten before m_state is told of the change, so they already match the
    // picked date.
    connect(m_panel->datePicker(), &QDateEdit::dateChanged, this, [this] {
        rewriteDateBoxes();
        m_state.valueChanged();
    });
    m_parties->connectTo(*m_panel);
    connect(m_panel->strip(), &OptionStrip::rememberRequested, this, &EntryWindow::rememberOptions);
}

void EntryWindow::connectChanges()
{
    m_form->connectChanges([this] { m_state.valueChanged(); });
    m_aids->connectKindAids();
}

// Tab and Shift+Tab go round the bill's fields and never out to the option
// strip or the toolbar. A picker stands for the box it fills.
bool EntryWindow::focusNextPrevChild(bool next)
{
    return m_focus->move(m_pickers->standIn(focusWidget()), next) || QWidget::focusNextPrevChild(next);
}

bool EntryWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the MDI area's viewport, which fitToForm starts watching, refit the form;
    // every event still goes on to the base handler.
    if (event->type() == QEvent::Resize) {
        const auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
        if (sub && sub->mdiArea() && watched == sub->mdiArea()->viewport())
            fitToForm();
    }
    return QWidget::eventFilter(watched, event);
}

void EntryWindow::updateCaption()
{
    setWindowTitle(m_state.caption());
}

bool EntryWindow::save()
{
    // False both when the form gives no answer and when it answers false; the caption is updated
    // only on a definite answer.
    const std::optional<bool> saved = m_form->save(m_templateBar->currentName());
    if (!saved)
        return false;
    updateCaption();
    return *saved;
}

void EntryWindow::saveBill()
{
    // BillState decides whether the save may run; any other decision is shown as a message
    // instead.
    const entry::Decision decision = m_state.saveClicked();
    if (decision.action != entry::Decision::Action::RunSave) {
        decision.showOn(m_core.dialogs());
        return;
    }
    save();
    // A bill that has been saved can be copied.
    m_copyButton->setEnabled(true);
}

void EntryWindow::newBill()
{
    // The state is reset first; then the kind's new-bill fields are emptied, the date is set to
    // today and the kind's aids reset, and copying stays off until the bill is saved or opened.
    m_state.newBill();
    for (const QString &name : entry::newBillClears(m_kind.fields))
        setText(name, QString());
    setBillDate(QDate::currentDate());
    m_aids->newBillAids();
    m_copyButton->setEnabled(false);
    updateCaption();
    m_focus->focusFirstField();
}

void EntryWindow::copyBill()
{
    // copyClicked's decision is always shown; the copy button stays enabled only while the state
    // still allows copying.
    m_state.copyClicked().showOn(m_core.dialogs());
    if (!m_state.copyEnabled())
        m_copyButton->setEnabled(false);
    updateCaption();
}

void EntryWindow::printOne()
{
    // The button stays off while the print runs and comes back on afterwards.
    m_printOneButton->setEnabled(false);
    m_form->print(1, m_templateId);
    m_printOneButton->setEnabled(true);
}

void EntryWindow::printRepeatedly()
{
    // An empty answer ends without printing. The answer is trimmed, so " 3 " prints 3, while "2.5"
    // or "abc" fails toInt and shows the error.
    const QString answer = m_core.dialogs().inputValue(QStringLiteral("输入重复打印的张数"), QStringLiteral("1"),
                                                       QStringLiteral("integer"));
    if (answer.isEmpty())
        return;
    bool ok = false;
    const int copies = answer.trimmed().toInt(&ok);
    if (!ok) {
        m_core.dialogs().info(QStringLiteral("输入错误的数字！"));
        return;
    }
    const QList<QToolButton *> buttons{m_printOneButton, m_printAndSaveButton, m_repeatPrintButton};
    for (QToolButton *b : buttons)
        b->setEnabled(false);
    // The print job keeps a bill to the copies its kind allows.
    m_form->print(copies, m_templateId);
    for (QToolButton *b : buttons)
        b->setEnabled(true);
}

void EntryWindow::printAndSave()
{
    // Prints one copy, saves silently when BillState allows it, then empties the number field and
    // copies the bill, so the next one starts from this one. The success message is switched back
    // on at the end whatever happened.
    m_state.setShowSaveMsg(false);
    m_printAndSaveButton->setEnabled(false);
    printOne();
    const entry::Decision decision = m_state.saveClicked();
    if (decision.action == entry::Decision::Action::RunSave) {
        // saveClicked restores the success message; this save stays silent.
        m_state.setShowSaveMsg(false);
        save();
    } else {
        decision.showOn(m_core.dialogs());
    }
    // The number is emptied before copyBill, so the copy does not carry the printed bill's number.
    setText(m_kind.numberField, QString());
    copyBill();
    // Copying stays off afterwards, whatever copyBill left.
    m_copyButton->setEnabled(false);
    m_printAndSaveButton->setEnabled(true);
    m_state.setShowSaveMsg(true);
}

bool EntryWindow::openSavedBill(const QString &templateName, int id)
{
    QString error;
    // The row is read before any template switch, so the saved row's template column can choose
    // the template; error carries the failure text on to BillForm::open.
    const std::optional<QHash<QString, QString>> row = m_form->loadRow(id, &error);
    // Without a template given, the bill opens on the one it was saved with.
    QString name = templateName;
    // When several TemplateChoice fields exist, the last one in the kind's list wins.
    if (name.isEmpty() && row)
        for (const BillField &f : m_kind.fields)
            if (f.control == BillField::Control::TemplateChoice)
                name = row->value(f.column);
    if (name.isEmpty())
        name = m_templateBar->currentName();
    // The switch happens only when the name differs and the catalog knows it; an unknown name
    // leaves the current template and the bill still opens.
    if (name != m_templateBar->currentName()) {
        const int typeId = m_catalog.idByName(m_kind.name, name);
        if (typeId > 0) {
            showTemplate(name);
            // -1 differs from the positive typeId, so applyTemplate runs for the new template.
            m_appliedTemplateId = -1;
            m_templateId = typeId;
            useChosenTemplate();
        }
    }
    m_form->open(id, row, error);
    m_copyButton->setEnabled(true);
    updateCaption();
    // Shown if hidden and raised, so a bill opened from the history window comes to the front.
    if (frame()->isHidden())
        frame()->show();
    frame()->raise();
    return row.has_value();
}

QWidget *EntryWindow::frame()
{
    // Closing, showing and storing the place act on this frame.
    return qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
}

void EntryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show restores the stored place and sizes the lists; later shows run only the
    // base handler.
    if (m_placeRestored)
        return;
    m_placeRestored = true;
    // The stored place also says whether the toolbar was at the bottom, and the toolbar is docked
    // to match.
    if (m_kind.remembersPosition)
        m_toolBar->dockAtBottom(m_place->restore(frame()), m_moveToolbarButton);
    // Long drop-down lists on tall screens.
    const int screenHeight = screen() ? screen()->geometry().height() : 800;
    // Rows by screen height: 799 or less gives 23, 900 or more gives 50, anything between gives
    // 35. E.g. 768 gives 23, 864 gives 35, 1080 gives 50; with no screen, 800 is assumed and gives
    // 35.
    const int rows = screenHeight <= 799 ? 23 : (screenHeight >= 900 ? 50 : 35);
    // Applies only where a party's full-name control is a combo box.
    for (const Party p : {Party::Own, Party::Partner})
        if (auto *names = qobject_cast<QComboBox *>(control(entry::partyControl(m_kind.fields, p, Person::FullName))))
            names->setMaxVisibleItems(rows);
    m_templateBar->fitListToScreen(screenHeight);
    m_focus->focusFirstField();
}

bool EntryWindow::toolbarAtBottom() const
{
    return m_toolBar->atBottom();
}

void EntryWindow::moveToolbar()
{
    m_toolBar->dockAtBottom(!toolbarAtBottom(), m_moveToolbarButton);
}

void EntryWindow::closeEvent(QCloseEvent *event)
{
    // The kind's key fields, passed through their field's valueOf when the kind knows the field,
    // go to askSaveOnClose, which may run a save. The close is accepted in every case, so
    // declining the save never keeps the window open.
    QStringList keyValues;
    for (const QString &name : m_kind.closeKeyFields) {
        const entry::BillField *field = entry::findField(m_kind.fields, name);
        keyValues << (field ? field->valueOf(text(name)) : text(name));
    }
    if (m_state.askSaveOnClose(m_core.dialogs(), keyValues))
        save();
    // The session has no template in use once this window closes.
    m_core.session().currentTemplateId = -1;
    if (m_kind.remembersPosition)
        m_place->store(frame(), toolbarAtBottom());
    event->accept();
    Q_EMIT closed();
}

void EntryWindow::listTemplates()
{
    m_templateBar->setTemplates(m_catalog.displayNames(m_kind.name));
}

QString EntryWindow::templateDisplayName() const
{
    return m_templateBar->currentName();
}

void EntryWindow::listCommonTemplates()
{
    m_templateBar->setCommonTemplates(m_catalog.commonDisplayNames(m_kind.name));
    // Replacing the common list loses the selection, so the current name is selected again.
    showTemplate(m_templateBar->currentName());
}

bool EntryWindow::showTemplate(const QString &displayName)
{
    return m_templateBar->select(displayName);
}

void EntryWindow::useChosenTemplate()
{
    // The state hears of the template before its ID is looked up and applied, so the caption
    // updated afterwards shows the new name; the session's current template and templateChanged
    // follow.
    const QString name = m_templateBar->currentName();
    m_state.templateChosen(name);
    m_templateId = m_catalog.idByName(m_kind.name, name);
    applyTemplate();
    updateCaption();
    m_core.session().currentTemplateId = m_templateId;
    showTemplate(name);
    Q_EMIT templateChanged(m_templateId);
}

void EntryWindow::templateTabChosen(const QString &name)
{
    // select succeeds only for a name the bar lists; a failing name that is the current one stays
    // quiet, and any other is reported as missing or renamed.
    if (showTemplate(name))
        useChosenTemplate();
    else if (name != m_templateBar->currentName())
        m_core.dialogs().info(QStringLiteral("模板(") + name
                              + QStringLiteral(")不存在或被重命名了，请关闭填单界面并重新填开,以刷新模板列表！"));
}

void EntryWindow::relistTemplates()
{
    // templateOffer compares the catalog with the template in use. Getting the same ID back means
    // it still exists, perhaps renamed, and only the tab and caption follow. A different ID is
    // switched to when positive, and it always comes with the offer's message.
    const entry::TemplateOffer offer =
        entry::templateOffer(m_catalog, m_kind.name, m_templateId, m_templateBar->currentName());
    m_templateBar->setTemplates(offer.names);
    m_templateBar->setCommonTemplates(offer.commonNames);
    if (offer.templateId == m_templateId) {
        showTemplate(offer.templateName);
        if (offer.templateName != m_state.templateName()) {
            m_state.templateRenamed(offer.templateName);
            updateCaption();
        }
        return;
    }
    if (offer.templateId > 0) {
        showTemplate(offer.templateName);
        useChosenTemplate();
    }
    m_core.dialogs().info(offer.message);
}

void EntryWindow::reapplyTemplate()
{
    m_appliedTemplateId = -1;
    applyTemplate();
}

void EntryWindow::applyTemplate()
{
    // This guard keeps a repeated choice of the same template from placing every control again;
    // reapplyTemplate and openSavedBill get past it with -1.
    if (m_templateId == m_appliedTemplateId)
        return;
    setProperty("tag", m_templateId);
    // Steps in order: open the template's stored places, show its picture and size, restore its
    // options on the strip, place every named control, then refill the pickers' lists, run the
    // kind's aids, rewrite the date boxes and place the fixed parts last, beside boxes that are
    // already placed.
    m_places->open(m_templateId);
    showTemplatePicture(m_templateId);
    m_places->applyStoredOptions(*m_panel->strip());
    m_places->placeAll(m_kind.name, [this](const QString &name) { return control(name); });
    m_pickers->fillFirstValueLists();
    m_aids->applyTemplateAids();
    rewriteDateBoxes();
    placeFixedParts();
    // Recorded only at the end, after every step has run.
    m_appliedTemplateId = m_templateId;
}

void EntryWindow::showTemplatePicture(int templateId)
{
    // The picture goes back to the corner first; with no catalog row for the ID it stays there,
    // and the option boxes and size are left as they were.
    m_panel->showPicture();
    const std::optional<templates::TemplateRow> row = m_catalog.templateById(templateId);
    if (!row)
        return;
    m_form->showOptionBoxes(row->checkBoxes);
    m_panel->fitTo(*row, m_core.dir().imageDir());
    fitToForm();
}

void EntryWindow::fitToForm()
{
    const QWidget *panel = m_panel->widget();
    // Both sides of the scroll frame count. E.g. an 800×500 panel, a 1-pixel frame, a 40-high
    // toolbar and a 30-high template bar give 802×572.
    const int frameWidth = 2 * m_scroll->frameWidth();
    const QSize form(panel->width() + frameWidth,
                     panel->height() + frameWidth + m_toolBar->sizeHint().height()
                         + (m_templateBar->isHidden() ? 0 : m_templateBar->sizeHint().height()));
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Outside an MDI area the widget simply takes that size.
    if (!sub || !sub->mdiArea()) {
        resize(form);
        return;
    }
    // A change of the program's window refits the form to the room left.
    sub->mdiArea()->viewport()->installEventFilter(this);
    // The sub-window's title bar and borders, once it has laid the form out.
    const QSize border = sub->isVisible() ? sub->size() - size() : QSize();
    WindowPlace::fitInArea(sub, form + border, *m_scroll);
}

void EntryWindow::rememberOptions()
{
    m_places->rememberOptions(m_templateId, *m_panel->strip());
}

void EntryWindow::placeControls(const QStringList &names)
{
    m_places->place(names, [this](const QString &name) { return control(name); });
}

void EntryWindow::placeFixedParts()
{
    // The kind's aids decide whether the date picker is shown.
    m_panel->placeFixedParts(m_aids->showsDatePicker());
}

} // namespace moque::ui
