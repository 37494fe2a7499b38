#pragma once

#include "entry/BillKind.h"
#include "entry/BillState.h"
#include "print/ValueSource.h"
#include "refdata/Person.h"
#include "templates/TemplateCatalog.h"
#include "ui/entry/BillForm.h"
#include "ui/entry/KindAids.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QScrollArea;
class QToolButton;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

class BillForm;
class BillPanel;
class EntryToolbar;
class FieldPickers;
class FocusChain;
class PartyPicking;
class TemplateBar;
class TemplatePlaces;
class WindowPlace;

// What every bill kind's entry window does alike: one bill at a time filled
// over the picture of the paper form, its toolbar, the template tabs and
// combo, and the wiring between them and the bill form, the picture panel,
// the field pickers and the Tab chain. A kind's window hands its aids to
// setUp() at the end of its constructor.
// Meant to live in a QMdiSubWindow of the main window.
class EntryWindow : public QWidget
{
    Q_OBJECT
public:
    EntryWindow(moque::app::AppCore &core, const entry::BillKind &kind, QWidget *parent = nullptr);
    ~EntryWindow() override;

    const entry::BillKind &kind() const { return m_kind; }
    // False when the kind has no template at all: the window must not be shown.
    bool isUsable() const { return m_defaultTemplateId > 0; }
    // Gives the window its form's size: picture, option strip, toolbar and
    // template tabs. In the program's window area it cannot be resized and is
    // kept inside the area, scrolling the form where the area is smaller.
    void fitToForm();

    const entry::BillState &state() const { return m_state; }
    // The template in use and the one whose places the controls show.
    int templateId() const { return m_templateId; }
    int appliedTemplateId() const { return m_appliedTemplateId; }
    // Places the controls again from the template in use (after the designer).
    void reapplyTemplate();
    QDate billDate() const { return m_form->billDate(); }
    void setBillDate(const QDate &date) { m_form->setBillDate(date); }

    // The input control of that component name on the picture panel (any case).
    QWidget *control(const QString &name) const { return m_form->control(name); }
    // The values the print engine reads: visible controls of the panel only.
    const print::ValueSource &values() const { return m_form->values(); }

    // Opens a saved bill (history window) on the template given, or on the one
    // it was saved with when none is: true when its row was read.
    bool openSavedBill(const QString &templateName, int id);
    // Fills every control of one party from an address book entry; none clears them.
    void setParty(entry::BillField::Party party, const std::optional<refdata::Person> &person)
    {
        m_form->setParty(party, person);
    }
    std::optional<refdata::Person> party(entry::BillField::Party party) const { return m_form->party(party); }

    // The display name of the template in use.
    QString templateDisplayName() const;
    // The templates changed elsewhere: the tabs and the combo box list them
    // afresh; a template in use that is gone gives way to the kind's default.
    void relistTemplates();

    // Option boxes of the template: the ticked captions as a bill saves them.
    QString tickedOptions() const { return m_form->tickedOptions(); }
    void setTickedOptions(const QString &text) { m_form->setTickedOptions(text); }
    QList<QCheckBox *> optionBoxes() const { return m_form->optionBoxes(); }

    bool toolbarAtBottom() const;

public Q_SLOTS:
    void newBill();
    void saveBill();
    void copyBill();
    void printOne();
    void printRepeatedly();
    void printAndSave();
    void rememberOptions();
    // 下/上: docks the toolbar at the bottom or back at the top.
    void moveToolbar();

Q_SIGNALS:
    // 打开: the main window opens the kind's history.
    void openHistoryRequested();
    // 批量打印: the main window opens the kind's batch print list.
    void batchPrintRequested();
    // The template in use changed (its ID).
    void templateChanged(int templateId);
    // The window was closed; the main window clears its reference.
    void closed();
    // 设计模式 / 整体偏移 on the template in use; afterwards the main window calls
    // reapplyTemplate() to place the controls again.
    void designRequested(int templateId);
    void offsetRequested(int templateId);
    // The tab "配置常用模板": the main window opens the template management on the template in use.
    void templateManageRequested(int templateId);

protected:
    // Builds the window with the kind's aids and opens the kind's default
    // template; the kind's constructor calls it once its own members exist.
    void setUp(KindAids &aids);

    QToolButton *addToolButton(const QString &name, const QString &caption);
    // Places the named controls as the template shows them.
    void placeControls(const QStringList &names);
    // Places the date picker and the party circles beside their boxes.
    void placeFixedParts();
    // The date boxes as the date picker's date shows them.
    void rewriteDateBoxes() { m_form->writeDateBoxes(); }

    moque::app::AppCore &core() const { return m_core; }
    QWidget *panel() const { return m_form->panel(); }
    QString text(const QString &name) const { return m_form->text(name); }
    void setText(const QString &name, const QString &value) { m_form->setText(name, value); }

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildToolbar();
    void buildTemplateBar();
    void buildPanel(KindAids &aids);
    void connectPanel();
    void connectChanges();

    void listTemplates();
    void listCommonTemplates();
    bool showTemplate(const QString &displayName);
    void useChosenTemplate();
    void templateTabChosen(const QString &displayName);
    // Applies the template in use unless it is applied already.
    void applyTemplate();
    void showTemplatePicture(int templateId);
    bool save();
    void updateCaption();
    QWidget *frame();

    moque::app::AppCore &m_core;
    const entry::BillKind &m_kind;
    entry::BillState m_state;
    templates::TemplateCatalog &m_catalog;
    std::unique_ptr<TemplatePlaces> m_places;
    KindAids *m_aids = nullptr;
    std::unique_ptr<BillPanel> m_panel;
    std::unique_ptr<BillForm> m_form;
    std::unique_ptr<FocusChain> m_focus;
    std::unique_ptr<WindowPlace> m_place;
    // Gone before the window's controls, whose last focus events they must not see.
    std::unique_ptr<FieldPickers> m_pickers;
    std::unique_ptr<PartyPicking> m_parties;

    int m_templateId = 0;
    int m_defaultTemplateId = 0;
    int m_appliedTemplateId = 0;

    EntryToolbar *m_toolBar = nullptr;
    QToolButton *m_moveToolbarButton = nullptr;
    bool m_placeRestored = false;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_printOneButton = nullptr;
    QToolButton *m_printAndSaveButton = nullptr;
    QToolButton *m_repeatPrintButton = nullptr;
    TemplateBar *m_templateBar = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace moque::ui
