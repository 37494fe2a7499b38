/*
 * Keeps one current control of the design picture and carries its stored entry item back and forth
 * between the EntryLayoutPage and the EntryLayout. select writes any pending change of the old
 * control, moves the highlight and loads the new control. Edits from page buttons, keys and mouse
 * drags change the widget's geometry and the page's place. Some edits save at once; others only
 * clear m_saved, and the change is written later on focus out, mouse release or the next
 * selection. save gathers the page's values under the control's upper-cased name, and Report
 * chooses where success is shown.
 */
#include "ui/designers/ControlEditor.h"

#include "common/Dialogs.h"
#include "ui/designers/CaptionList.h"
#include "ui/designers/DesignControls.h"
#include "ui/designers/EntryLayoutPage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <optional>

namespace moque::ui {

using design::ControlKind;
using design::Direction;

namespace {

const QString kMoveHint = QStringLiteral("移动填写项目并不会影响打印位置");
const QString kPickToMove = QStringLiteral("请选取或点中需要配置或修改的项目！");
const QString kPickToSize = QStringLiteral("请选择左侧需要配置或修改的项目！");

// Only the four arrow keys give a direction; any other key gives nullopt, which makes handleKey
// decline the event.
std::optional<Direction> directionOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return Direction::Left;
    case Qt::Key_Right:
        return Direction::Right;
    case Qt::Key_Up:
        return Direction::Up;
    case Qt::Key_Down:
        return Direction::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

ControlEditor::ControlEditor(Dialogs &dialogs, design::EntryLayout &layout, const Views &views, QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_layout(layout), m_views(views)
{
    connectPage();
}

void ControlEditor::connectPage()
{
    EntryLayoutPage *page = m_views.page;
    connect(page, &EntryLayoutPage::placeEdited, this, &ControlEditor::placeEdited);
    // Leaving the place fields writes what they hold, as long as a control is current.
    connect(page, &EntryLayoutPage::placeLeft, this, [this] {
        if (m_current)
            saveSilently();
    });
    connect(page, &EntryLayoutPage::moveClicked, this, &ControlEditor::moveByButton);
    connect(page, &EntryLayoutPage::sizeClicked, this, &ControlEditor::sizeByButton);
    connect(page, &EntryLayoutPage::hiddenToggled, this, [this](bool hidden) {
        if (!m_current)
            return;
        // Toggling hidden only shows or hides the widget and marks it unsaved; the flag is written
        // by the next save.
        m_current->setVisible(!hidden);
        if (!hidden)
            m_current->raise();
        m_saved = false;
    });
    connect(page, &EntryLayoutPage::defaultValueLeft, this, [this] {
        if (m_current)
            saveSilently();
    });
    // Only saveSilently clears m_showSuccess, and it restores it before returning, so a click on
    // the save button reports in a message box.
    connect(page, &EntryLayoutPage::saveClicked, this, [this] { save(m_showSuccess ? Report::Box : Report::Caption); });
}

void ControlEditor::setTemplate(int templateId)
{
    m_templateId = templateId;
    // Clearing m_saved's pending state stops a change made under the old template from being
    // written into the new one.
    m_current = nullptr;
    m_previous = nullptr;
    m_saved = true;
}

QString ControlEditor::captionOf(const QWidget *control) const
{
    const design::FieldControl *field = m_views.picture->field(control);
    return field ? field->label : QString();
}

void ControlEditor::setMessage(const QString &text)
{
    m_views.page->setMessage(text);
}

void ControlEditor::select(QWidget *control)
{
    // A null control leaves the current selection as it is.
    if (!control) {
        m_dialogs.info(QStringLiteral("输入项目获取失败！"));
        return;
    }
    // The pending change is written before m_current moves, so it lands on the old control's item
    // and not the new one.
    if (m_current && !m_saved)
        saveSilently();
    m_previous = m_current;
    m_current = control;
    // When the same control is selected again, its highlight is kept rather than turned off and
    // on.
    if (m_previous && m_previous != m_current)
        highlightControl(m_previous, false);
    highlightControl(m_current, true);
    load(true);
}

void ControlEditor::reload()
{
    // Unlike select, a reload creates no item when none is stored.
    if (m_current)
        load(false);
}

// Shows the current control's stored values; with no print item row yet,
// createMissing makes one at once from what the page shows.
void ControlEditor::load(bool createMissing)
{
    QWidget *control = m_current;
    EntryLayoutPage *page = m_views.page;
    const QString name = control->objectName();
    m_views.control->setText(name);
    // The hidden check box first follows the widget, and a stored item that is shown then clears
    // it.
    page->setHiddenChecked(control->isHidden());
    if (!control->isHidden())
        control->raise();
    const std::optional<design::EntryItem> item = m_layout.item(m_templateId, name);
    if (!item) {
        if (createMissing) {
            m_views.status->setText(QStringLiteral("还没有该项打印配置信息,添加一个！"));
            // The item is created from whatever the page currently holds, then the method returns
            // because there is nothing stored to show yet.
            saveSilently();
        }
        return;
    }
    page->setPlace(design::spinPlace(*item));
    page->setDefaultValue(item->initValue);
    if (item->shown)
        page->setHiddenChecked(false);
    // The widget takes the place as the page reads it back after setPlace, not the raw stored
    // rectangle.
    control->setGeometry(page->place());
    // An empty family name falls back to a default face, and a size of zero or less becomes 1, so
    // a valid font is always built.
    QFont font(item->fontName.isEmpty() ? QStringLiteral("宋体") : item->fontName, std::max(1, item->fontSize));
    font.setBold(item->bold);
    font.setItalic(item->italic);
    font.setUnderline(item->underline);
    page->setItemFont(font);
    m_views.status->setText(QStringLiteral("当前调整:") + captionOf(control));
    m_views.control->setText(name);
    // Page and storage now agree, so no save is pending.
    m_saved = true;
}

void ControlEditor::saveSilently()
{
    const bool showSuccess = m_showSuccess;
    m_showSuccess = false;
    save(Report::Caption);
    m_showSuccess = showSuccess;
}

void ControlEditor::saveUnsaved()
{
    // A quiet save shows nothing on success, but a refusal or failure still puts the error text on
    // the page.
    if (m_current && !m_saved)
        save(Report::Quiet);
}

void ControlEditor::save(Report report)
{
    if (!m_current) {
        const QString text = QStringLiteral("部分未启用项目，可以点击左侧列表中的数据项目选中！");
        // Without a current control, the hint goes to a box only for a Box report while
        // m_showSuccess is set; otherwise it goes on the page.
        if (m_showSuccess && report == Report::Box)
            m_dialogs.info(text);
        else
            setMessage(text);
        return;
    }
    QWidget *control = m_current;
    EntryLayoutPage *page = m_views.page;
    const design::FieldControl *field = m_views.picture->field(control);
    // A control missing from the picture's field map is treated as Text when the type of a new
    // item is chosen.
    const ControlKind kind = field ? field->kind : ControlKind::Text;
    design::EntrySave values;
    values.place = page->place();
    values.hidden = page->hiddenChecked();
    values.initValue = page->defaultValue();
    const QFont font = page->itemFont();
    values.fontName = font.family();
    values.fontSize = font.pointSize();
    values.bold = font.bold();
    values.italic = font.italic();
    values.underline = font.underline();
    // The item is stored under the upper-cased name, the same form DesignPicture::control looks
    // names up by.
    const QString name = control->objectName().toUpper();
    // The type and caption come from the control's kind, its check box text, its tooltip and the
    // list's current caption, for the case where the item is new.
    const design::SaveOutcome outcome = m_layout.save(
        m_templateId, name, values, design::newItemType(kind, name),
        design::newItemCaption(kind, controlCaption(control), control->toolTip(), m_views.list->currentCaption()));
    // On a refusal or failure, m_saved stays false, so the next focus out, release or selection
    // tries the write again.
    if (outcome == design::SaveOutcome::Refused || outcome == design::SaveOutcome::Failed) {
        setMessage(m_layout.errorText());
        m_saved = false;
        return;
    }
    // The saved control is brought to the front of the picture unless it is hidden.
    if (!control->isHidden())
        control->raise();
    const QString text = design::savedMessage(captionOf(control));
    if (report == Report::Box)
        m_dialogs.info(text);
    else if (report == Report::Caption)
        m_views.window->setWindowTitle(text);
    m_saved = true;
}

void ControlEditor::placeEdited()
{
    if (!m_current) {
        m_dialogs.info(kPickToSize);
        return;
    }
    // The typed place moves the widget at once, but it is written only by a later save.
    m_current->setGeometry(m_views.page->place());
    m_saved = false;
}

void ControlEditor::moveByButton(Direction direction)
{
    if (!m_current) {
        m_dialogs.info(kPickToMove);
        return;
    }
    EntryLayoutPage *page = m_views.page;
    // The page's place is stepped first, and the widget then follows the top-left corner the page
    // reports.
    page->setPlace(design::moveByStep(page->place(), direction, page->step()));
    m_current->move(page->place().topLeft());
    setMessage(kMoveHint);
    // Each button move is written at once, reporting in the window title.
    saveSilently();
}

void ControlEditor::sizeByButton(bool height, int delta)
{
    if (!m_current) {
        m_dialogs.info(kPickToSize);
        return;
    }
    // The delta is added to one side only: for example, a 50×18 place with width delta −2 becomes
    // 48×18.
    QRect place = m_views.page->place();
    if (height)
        place.setHeight(place.height() + delta);
    else
        place.setWidth(place.width() + delta);
    m_views.page->setPlace(place);
    m_current->setGeometry(m_views.page->place());
    save(Report::Box);
}

bool ControlEditor::handleKey(QKeyEvent *event)
{
    const std::optional<Direction> direction = directionOf(event->key());
    if (!m_current || !direction)
        return false;
    EntryLayoutPage *page = m_views.page;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const QRect place = m_current->geometry();
    // Ctrl moves by 10 with Shift or by 1 without, within the picture's size. Only the top-left
    // corner is copied to the page, which keeps its own size.
    if (mods & Qt::ControlModifier) {
        const design::KeyMove move = design::moveByKey(place, *direction, (mods & Qt::ShiftModifier) ? 10 : 1,
                                                       m_views.picture->pictureSize());
        m_current->move(move.place.topLeft());
        page->setPlace(QRect(move.place.topLeft(), page->place().size()));
        setMessage(move.message);
    } else if (mods & Qt::ShiftModifier) {
        const QRect sized = design::sizeByKey(place, *direction);
        m_current->resize(sized.size());
        page->setPlace(QRect(page->place().topLeft(), sized.size()));
    } else {
        // A plain arrow, or any modifiers other than these, is left unhandled and nothing is
        // saved.
        return false;
    }
    // Each nudge is written at once: one undo step per key.
    save(Report::Quiet);
    return true;
}

bool ControlEditor::controlEvent(QWidget *control, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Returning true from the filter keeps the press from reaching the control, so a check box
        // is not toggled and a line edit gains no cursor.
        select(control);
        m_dragging = control;
        return true;
    case QEvent::MouseMove: {
        // Moves over any control other than the one being dragged are swallowed.
        if (m_dragging != control)
            return true;
        // The mouse position is local to the control and is mapped into the picture, so the
        // top-left corner jumps to the cursor. For a control at (100,40) with the cursor at local
        // (8,5), the new corner is (108,45).
        const QPoint corner = control->mapToParent(static_cast<QMouseEvent *>(event)->position().toPoint());
        control->move(corner);
        m_views.page->setPlace(QRect(corner, m_views.page->place().size()));
        m_saved = false;
        setMessage(QStringLiteral("拖动了【") + controlText(control)
                   + QStringLiteral("】(精确移动请试试，Ctrl+方向键),拖动不会影响打印位置！"));
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A click without a move leaves the stored item as it is.
        if (m_dragging == control) {
            m_dragging = nullptr;
            if (!m_saved)
                save(Report::Quiet);
        }
        return true;
    case QEvent::FocusOut:
        if (control == m_current && !m_saved)
            save(Report::Quiet);
        // Returning false lets the focus change go on as usual after the pending change is
        // written.
        return false;
    case QEvent::KeyRelease:
        // Arrow nudges act on key release, so one key press gives one move and one save.
        return handleKey(static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}

} // namespace moque::ui
