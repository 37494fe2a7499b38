#pragma once

#include "refdata/AddressListQuery.h"
#include "refdata/Person.h"
#include "refdata/PersonListModel.h"
#include "refdata/PersonStore.h"
#include "ui/refdata/AddressBookWidgets.h"
#include "ui/refdata/AddressGroupTree.h"

#include <QDialog>

#include <functional>
#include <optional>

class QTableView;
class QWidget;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

class AddressEntryDialog;

// The address book window ("单位及客户资料管理"): the group tree, the list of
// entries with its searches, the editor, deletion, the default issuer and
// export. In pick mode a double-click returns the entry and closes.
class AddressBookWindow : public QDialog
{
    Q_OBJECT
public:
    // Exports a grid to a spreadsheet under the title.
    using Exporter = std::function<void(QTableView *, const QString &)>;

    explicit AddressBookWindow(moque::app::AppCore &core, QWidget *parent = nullptr, Exporter exporter = {});

    // Lists only one party type ("我方单位" or "往来单位") under the tab
    // caption ("【我方单位】"); an empty type lists every entry.
    void setTypeFilter(const QString &type, const QString &tabCaption = {});
    // Window caption and title label.
    void setCaption(const QString &caption);
    // Pick mode: a double-click takes the entry and closes the window.
    void setPickMode(bool pick);
    bool pickMode() const { return m_pickMode; }
    void setExporter(Exporter exporter) { m_exporter = std::move(exporter); }
    // Opens the spreadsheet import into the address book; without one the button is disabled.
    void setImporter(std::function<void(QWidget *)> importer);
    // Tells whether bill entry windows are open; after a new default issuer
    // they are asked to close with closeEntryWindowsRequested().
    void setEntryWindowsOpen(std::function<bool()> entryWindowsOpen) { m_entryWindowsOpen = std::move(entryWindowsOpen); }

    // The entry picked in pick mode; none when the window closed otherwise.
    std::optional<refdata::Person> pickedPerson() const { return m_picked; }

    // The pick contract of the entry windows: a fresh modal window for the
    // party type ("往来单位", "我方单位", anything else lists everything);
    // the entry double-clicked, or none.
    static std::optional<refdata::Person> fetchOnePerson(moque::app::AppCore &core, const QString &type,
                                                          const QString &caption, QWidget *parent = nullptr);

    // The window's actions, as its buttons run them.
    void runQuery();      // 查询(&C)
    void showAll();       // 全部(&A)
    void refreshList();   // 刷新(&R)
    void refreshTree();   // 【刷新】 of the tree
    QString tabCaption() const;
    QString typeFilter() const { return m_query.partyType(); }
    QString currentGroup() const { return m_query.group(); }
    AddressEntryDialog *editor();

Q_SIGNALS:
    void personPicked(const moque::refdata::Person &person);
    // A new default issuer was stored: the main window reloads its own.
    void defaultIssuerChanged();
    void closeEntryWindowsRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectSearchBar();
    void connectGrid();
    void connectCommands();
    void query(bool advanced);
    void exactQuery();
    void toggleAdvanced();
    void groupChosen(const AddressGroupTree::Choice &choice);
    void headerClicked(int column);
    void rowDoubleClicked(int row);
    void addPerson();
    void editPerson();
    void deleteSelected();
    void deleteListed();
    void deleteAll();
    void setDefaultIssuer();
    void toggleDeleteAll();
    void gridMenu(const QPoint &pos);
    void showSelection();
    void reloadEntries();
    void listChanged();
    void showSelectedCount();
    int currentRow() const;
    QList<int> selectedRows() const;
    void setTitle(const QString &title);
    void placeColumns();

    moque::app::AppCore &m_core;
    const refdata::PersonStore &m_persons;
    Exporter m_exporter;
    std::function<void(QWidget *)> m_importer;
    std::function<bool()> m_entryWindowsOpen;
    refdata::PersonListModel *m_model = nullptr;
    AddressBookWidgets m_ui;
    AddressEntryDialog *m_editor = nullptr;

    bool m_pickMode = false;
    bool m_loaded = false;
    bool m_widened = false;
    // The widths the window gave the columns itself (remembered or fitted);
    // only widths the user changed from these are remembered on closing.
    QList<int> m_placedWidths;
    std::optional<refdata::Person> m_picked;
    refdata::AddressListQuery m_query;
};

} // namespace moque::ui
