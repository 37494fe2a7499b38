/*
 * Runs the entry layout designer as one modal dialog. The kind and template combos, the caption
 * list and the refresh button all lead to openTemplate. openTemplate rebuilds the cache of the
 * template being left, points the history and the ControlEditor at the new one, shows its picture,
 * builds one control per field and applies the tick-box captions. Mouse and key events from the
 * field controls arrive in eventFilter and go on to the ControlEditor, which does the writes. Undo
 * and redo replay the shared DesignHistory, whose applied signal puts the controls back at the
 * stored places. m_loadedId marks the template on screen, and m_changing stops combo refills from
 * counting as user choices.
 */
#include "ui/designers/EntryLayoutDesigner.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "ui/designers/CaptionList.h"
#include "ui/designers/ControlEditor.h"
#include "ui/designers/DesignControls.h"
#include "ui/designers/EntryLayoutPage.h"
#include "ui/designers/ImageViewer.h"
#include "ui/designers/ScreenRoom.h"
#include "ui/dialogs/CommandButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace moque::ui {

namespace {

const QString kTitle = QStringLiteral("模板设计");
// The caption list's fixed width; fitToPicture gives the splitter the same width for it.
constexpr int kListWidth = 120;

} // namespace

// m_layout is handed m_history, which works only because the header declares m_history before
// m_layout, so it is built first; reordering those members would hand over an unconstructed
// history.
EntryLayoutDesigner::EntryLayoutDesigner(moque::app::AppCore &core, int templateId, QWidget *parent)
    : QDialog(parent),
      m_core(core),
      m_catalog(core.catalog()),
      m_cache(m_catalog, core.dialogs(), core.dir()),
      m_history(core.db()),
      m_layout(core.db(), m_history)
{
    setObjectName(QStringLiteral("fmCheckDesign"));
    setWindowTitle(kTitle);
    setModal(true);
    // The window comes first because connectHistory wires the undo and redo buttons that
    // buildTopGroup creates.
    buildWindow();
    connectHistory();

    m_templateId = design::chooseTemplate(m_catalog, templateId, core.session().currentTemplateId);
    // No usable template: m_usable stays false and the combos, list and picture stay empty.
    if (m_templateId <= 0) {
        m_core.dialogs().info(QStringLiteral("系统没有任何可用的模板信息，请确保软件数据完整~"));
        return;
    }
    m_usable = true;
    // fillCaptions runs after openTemplate and skips when openTemplate has already filled the list
    // for this kind. When the kind is empty, m_kind and m_listKind are both empty, so the list
    // stays empty.
    m_kind = m_catalog.kindById(m_templateId);
    fillKinds();
    fillNames();
    openTemplate();
    fillCaptions();
}

EntryLayoutDesigner::~EntryLayoutDesigner() = default;

void EntryLayoutDesigner::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(buildTopGroup());

    m_splitter = new QSplitter(this);
    QSplitter *splitter = m_splitter;
    m_list = new CaptionList(splitter);
    m_list->setFixedWidth(kListWidth);
    connect(m_list, &CaptionList::captionClicked, this, &EntryLayoutDesigner::listClicked);
    connect(m_list, &CaptionList::checkBoxCaptionsRequested, this, &EntryLayoutDesigner::editCheckBoxes);
    splitter->addWidget(m_list);
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_pictureArea = new WholeViewScrollArea(right);
    m_pictureArea->setObjectName(QStringLiteral("sbPicture"));
    m_pictureArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The designer is the filter for the picture's controls, which is how their events reach
    // eventFilter. setWidget below makes the scroll area the picture's parent.
    m_picture = new DesignPicture(this);
    // Kept so that eventFilter can tell events on the picture itself from those on field controls.
    m_background = m_picture->background();
    m_pictureArea->setWidget(m_picture);
    rightLayout->addWidget(m_pictureArea, 1);

    m_pages = new QTabWidget(right);
    m_pages->setObjectName(QStringLiteral("pcDesign"));
    m_page = new EntryLayoutPage(m_pages);
    m_pages->addTab(m_page, QStringLiteral("录单项目界面显示配置"));
    auto *offsetPage = new QWidget(m_pages);
    offsetPage->setObjectName(QStringLiteral("tsOffset"));
    m_pages->addTab(offsetPage, QStringLiteral("整体打印偏移"));
    // Tab 1 is only a trigger: choosing it asks for the offset dialog and switches straight back
    // to tab 0, so the empty offset page is never left showing.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 1)
            return;
        Q_EMIT offsetRequested(m_templateId);
        m_pages->setCurrentIndex(0);
    });
    rightLayout->addWidget(m_pages);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    m_statusText = new QLabel(status);
    m_statusText->setObjectName(QStringLiteral("lbStatus0"));
    m_statusName = new QLabel(status);
    m_statusName->setObjectName(QStringLiteral("lbStatus1"));
    status->addWidget(m_statusText, 1);
    status->addWidget(m_statusName);
    layout->addWidget(status);
    // Made last, once every widget it is handed exists.
    m_editor = new ControlEditor(m_core.dialogs(), m_layout,
                                 {this, m_picture, m_page, m_list, m_statusText, m_statusName}, this);
    connectPage();
}

QWidget *EntryLayoutDesigner::buildTopGroup()
{
    auto *group = new QGroupBox(this);
    auto *row = new QHBoxLayout(group);
    m_kinds = new QComboBox(group);
    m_kinds->setObjectName(QStringLiteral("cbCheckTypeNameList"));
    m_names = new QComboBox(group);
    m_names->setObjectName(QStringLiteral("cbTypeLastName"));
    m_names->setMinimumContentsLength(16);
    QPushButton *refresh = commandButton(QStringLiteral("刷 新(&R)"), QStringLiteral("btRefreshCheck"), group);
    m_undo = commandButton(QStringLiteral("撤销"), QStringLiteral("btUndo"), group);
    m_redo = commandButton(QStringLiteral("重做"), QStringLiteral("btRedo"), group);
    row->addWidget(new QLabel(QStringLiteral("1、选中票据种类："), group));
    row->addWidget(m_kinds);
    row->addWidget(new QLabel(QStringLiteral("2、选中票据模板："), group));
    row->addWidget(m_names);
    row->addWidget(refresh);
    row->addStretch(1);
    row->addWidget(m_undo);
    row->addWidget(m_redo);

    // clear(), addItems() and setCurrentText() in fillKinds/fillNames emit currentTextChanged;
    // m_changing keeps those refills from counting as user choices.
    connect(m_kinds, &QComboBox::currentTextChanged, this, [this] {
        if (!m_changing)
            kindChosen();
    });
    connect(m_names, &QComboBox::currentTextChanged, this, [this] {
        if (!m_changing)
            nameChosen();
    });
    connect(refresh, &QPushButton::clicked, this, &EntryLayoutDesigner::reloadTemplate);
    // Watched for FocusIn in eventFilter.
    m_names->installEventFilter(this);
    return group;
}

void EntryLayoutDesigner::connectPage()
{
    connect(m_page, &EntryLayoutPage::helpPictureClicked, this, [this](const QString &file, const QSize &size) {
        ImageViewer viewer(m_core.catalog(), m_core.dir().imageDir(), this);
        // The page gives a file name relative to the image directory.
        viewer.loadPicture(m_core.dir().imageDir() + file, size);
        viewer.exec();
    });
    connect(m_page, &EntryLayoutPage::printDesignClicked, this, [this] {
        // Unsaved edits are written first, so the print designer starts from what is on screen.
        // Its steps go to this template's own print history, and once the signal's slots return,
        // refreshFromData shows whatever the data now holds.
        if (!m_editor->isSaved())
            m_editor->saveSilently();
        Q_EMIT printDesignRequested(m_templateId, &printHistory(m_templateId));
        refreshFromData();
    });
}

void EntryLayoutDesigner::connectHistory()
{
    QUndoStack &stack = m_history.stack();
    // Disabled at the start because the stack reports canUndo/canRedo only when they change.
    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
    connect(&stack, &QUndoStack::canUndoChanged, m_undo, &QPushButton::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, m_redo, &QPushButton::setEnabled);
    const auto redo = [this] { m_history.redo(); };
    // Undo goes through undo(), which first makes any pending edit a step of its own; redo goes
    // straight to the history.
    connect(m_undo, &QPushButton::clicked, this, &EntryLayoutDesigner::undo);
    connect(m_redo, &QPushButton::clicked, this, redo);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            &EntryLayoutDesigner::undo);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), this), &QShortcut::activated, this, redo);
    // After every undo or redo the controls are placed again from the data; a failed step shows
    // its message on the page.
    connect(&m_history, &design::DesignHistory::applied, this, &EntryLayoutDesigner::refreshFromData);
    connect(&m_history, &design::DesignHistory::failed, this, &EntryLayoutDesigner::setMessage);
}

// A change not yet written (a spin box still being edited) becomes a step of
// its own first, so that undo takes back what the user sees and redo brings it back.
void EntryLayoutDesigner::undo()
{
    m_editor->saveUnsaved();
    m_history.undo();
}

design::DesignHistory &EntryLayoutDesigner::printHistory(int templateId)
{
    // operator[] makes an empty slot for a template not seen yet, and it is filled on first use.
    // Each history lives on the heap until the window is destroyed, so the pointer emitted with
    // printDesignRequested stays valid meanwhile.
    std::unique_ptr<design::DesignHistory> &history = m_printHistories[templateId];
    if (!history)
        history = std::make_unique<design::DesignHistory>(m_core.db());
    return *history;
}

void EntryLayoutDesigner::fillKinds()
{
    m_changing = true;
    m_kinds->clear();
    m_kinds->addItems(m_catalog.kinds());
    m_kinds->setCurrentText(m_kind);
    m_changing = false;
}

void EntryLayoutDesigner::fillNames()
{
    m_changing = true;
    m_names->clear();
    m_names->addItems(m_catalog.displayNames(m_kind));
    m_names->setCurrentText(m_catalog.displayNameById(m_templateId));
    m_changing = false;
}

void EntryLayoutDesigner::fillCaptions()
{
    // m_listKind starts empty, so the first call with a non-empty kind fills the list and later
    // calls for the same kind cost nothing.
    if (m_listKind == m_kind)
        return;
    m_list->setCaptions(m_layout.captions(m_kind));
    m_listKind = m_kind;
}

void EntryLayoutDesigner::kindChosen()
{
    m_kind = m_kinds->currentText();
    fillCaptions();
    // A template that does not belong to the newly chosen kind is replaced by that kind's default
    // template.
    if (m_catalog.kindById(m_templateId) != m_kind)
        m_templateId = m_catalog.defaultTemplateId(m_kind);
    fillNames();
    // Reloads even when the id did not change.
    reloadTemplate();
}

// Builds the template again from the data, whether or not it is the one shown.
void EntryLayoutDesigner::reloadTemplate()
{
    rebuildCache();
    // Zeroing m_loadedId gets past openTemplate's same-id check. It also makes openTemplate skip
    // its own cache rebuild, which was just done.
    m_loadedId = 0;
    openTemplate();
}

void EntryLayoutDesigner::nameChosen()
{
    const QString name = m_names->currentText();
    m_templateId = m_catalog.idByName(m_kind, name);
    openTemplate();
    setWindowTitle(QStringLiteral("票据设计调整（") + m_kind + QLatin1Char('-') + name + QStringLiteral("）,ID=")
                   + QString::number(m_templateId));
}

void EntryLayoutDesigner::openTemplate()
{
    // Choosing the template already shown does nothing; reloadTemplate clears m_loadedId to force
    // a rebuild.
    if (m_templateId == m_loadedId)
        return;
    m_statusText->setText(QStringLiteral("没有选中调整项目！"));
    // The template left behind keeps the places it was given here.
    if (m_loadedId > 0)
        rebuildCache();
    const QString kind = m_catalog.kindById(m_templateId);
    // A template of another kind, such as the session's, switches the kind combo and the caption
    // list over to its kind.
    if (!kind.isEmpty() && kind != m_kind) {
        m_kind = kind;
        fillKinds();
        fillCaptions();
    }
    fillNames();
    m_history.guardTemplate(m_templateId);
    m_editor->setTemplate(m_templateId);
    setMessage({});
    showPicture(m_templateId);
    buildControls();
    // Only a real template id has tick-box captions to read.
    if (m_templateId > 0)
        applyOptionBoxes();
    // Set last, so everything above still sees the previous template as the loaded one.
    m_loadedId = m_templateId;
}

void EntryLayoutDesigner::showPicture(int templateId)
{
    // An unknown id leaves the picture and the window size as they are.
    const std::optional<templates::TemplateRow> row = m_catalog.templateById(templateId);
    if (!row)
        return;
    // Only a positive width and height both count; otherwise the picture keeps its present size,
    // e.g. 0×600 keeps the last size.
    const QSize size = row->screenWidth > 0 && row->screenHeight > 0
                           ? QSize(row->screenWidth, row->screenHeight)
                           : m_picture->pictureSize();
    const QString file = row->imageFile.isEmpty() ? QStringLiteral("dhd_default.jpg") : row->imageFile;
    // An unreadable file leaves a plain panel and names the file in the message line, and the
    // window is still fitted.
    if (!m_picture->setPicture(m_core.dir().imageDir() + file, size))
        setMessage(QStringLiteral("模板图片不存在：Image/") + file);
    fitToPicture();
}

// The whole picture in view when the screen has room for it; else as much as
// fits, the rest reached by scrolling.
void EntryLayoutDesigner::showEvent(QShowEvent *event)
{
    // Sized again once shown, when every part's size is final.
    if (!event->spontaneous() && !m_shownOnce) {
        m_shownOnce = true;
        fitToPicture();
    }
    QDialog::showEvent(event);
}

void EntryLayoutDesigner::fitToPicture()
{
    // The scroll area's new size hint must reach the layouts before the dialog is fitted to the
    // screen.
    m_pictureArea->updateGeometry();
    fitToScreen(this);
    // The list keeps its width; the picture takes the rest.
    m_splitter->setSizes({kListWidth, width()});
}

void EntryLayoutDesigner::buildControls()
{
    QString error;
    const QList<design::FieldControl> fields = m_layout.controls(m_templateId, m_kind, &error);
    // On a read error the previous controls stay on the picture and a warning names the error.
    if (!error.isEmpty()) {
        m_core.dialogs().warning(QStringLiteral("调入项目参数失败!") + error);
        return;
    }
    m_picture->build(fields);
    // none_of is also true for an empty field list, so a template without any field gets the hint
    // too.
    if (std::none_of(fields.begin(), fields.end(), [](const design::FieldControl &f) { return f.hasItem; }))
        m_statusText->setText(QStringLiteral("该模板还没有打印项目，点击左侧列表中的项目即可添加"));
}

void EntryLayoutDesigner::applyOptionBoxes()
{
    m_picture->setOptionCaptions(m_layout.checkBoxes(m_templateId).split(QLatin1Char(',')));
}

// After an undo or redo, or after the print layout designer, the controls
// take the stored places again.
void EntryLayoutDesigner::refreshFromData()
{
    // Controls are placed again, not rebuilt, so the control objects the editor holds stay valid;
    // a read error here goes unreported.
    m_picture->place(m_layout.controls(m_templateId, m_kind));
    applyOptionBoxes();
    m_editor->reload();
}

void EntryLayoutDesigner::listClicked()
{
    if (m_list->isEmpty())
        return;
    const QString name = m_layout.fieldOfCaption(m_kind, m_list->chooseCaption());
    // An empty field name, or a name with no control on the picture, ends in the same not-found
    // notice.
    QWidget *control = name.isEmpty() ? nullptr : m_picture->control(name);
    if (!control) {
        m_core.dialogs().info(QStringLiteral("找不到对应的项目定义~~"));
        return;
    }
    m_editor->select(control);
}

void EntryLayoutDesigner::keyReleaseEvent(QKeyEvent *event)
{
    // Only keys the editor does not take go on to the dialog.
    if (!m_editor->handleKey(event))
        QDialog::keyReleaseEvent(event);
}

bool EntryLayoutDesigner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_names && event->type() == QEvent::FocusIn) {
        const QScreen *screen = this->screen();
        // Screens at most 1000 pixels tall show 26 entries in the open list, taller ones 35.
        // Focusing the combo also rebuilds the cache of the loaded template, and the event still
        // goes on.
        m_names->setMaxVisibleItems(screen && screen->geometry().height() <= 1000 ? 26 : 35);
        rebuildCache();
        return QDialog::eventFilter(watched, event);
    }
    if (watched == m_background) {
        if (event->type() == QEvent::MouseMove) {
            // Moving over the picture shows the cursor position in the status line.
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            m_statusText->setText(QStringLiteral("(%1,%2)").arg(p.x() + 2).arg(p.y()));
        } else if (event->type() == QEvent::MouseButtonPress && m_editor->current()) {
            // A click on the bare picture while a control is selected writes that control's edits
            // without a report. Neither event is consumed.
            m_editor->save(ControlEditor::Report::Quiet);
        }
        return QDialog::eventFilter(watched, event);
    }
    auto *control = qobject_cast<QWidget *>(watched);
    // Only the picture's field controls go to the editor; an event it handles is consumed.
    if (control && m_picture->field(control) && m_editor->controlEvent(control, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void EntryLayoutDesigner::setMessage(const QString &text)
{
    m_page->setMessage(text);
}

void EntryLayoutDesigner::editCheckBoxes()
{
    // Without a real template there is no tick-box list to edit.
    if (m_templateId <= 0)
        return;
    const QString current = m_layout.checkBoxes(m_templateId);
    const QString answer = m_core.dialogs().inputValue(
        QStringLiteral("输入勾选项目(以逗号分隔,最多13个,不得重复)："), current, QStringLiteral("string"));
    // Unchanged input does nothing, invalid input shows the reason, and a changed list is stored
    // and the whole template reloaded so the tick boxes show the new captions.
    const design::CheckBoxListEdit edit = design::editCheckBoxList(answer, current);
    switch (edit.outcome) {
    case design::CheckBoxListEdit::Outcome::Unchanged:
        return;
    case design::CheckBoxListEdit::Outcome::Invalid:
        m_core.dialogs().info(edit.message);
        return;
    case design::CheckBoxListEdit::Outcome::Changed:
        m_layout.setCheckBoxes(m_templateId, edit.list);
        reloadTemplate();
        return;
    }
}

void EntryLayoutDesigner::rebuildCache()
{
    // Only a real loaded template has a cache to rebuild.
    if (m_loadedId > 0)
        m_cache.buildCheckIniFile(m_loadedId);
}

void EntryLayoutDesigner::done(int result)
{
    // accept, reject and closing the window all end in done(), so the cache is rebuilt on every
    // way out.
    rebuildCache();
    QDialog::done(result);
}

} // namespace moque::ui
