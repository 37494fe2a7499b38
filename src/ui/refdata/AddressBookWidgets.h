#pragma once

class QAbstractItemModel;
class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;

namespace moque::ui {

class AddressGroupTree;
class ExactSearchPanel;

// The widgets of the address book window, made in their Tab order and laid
// out on it; the window connects and drives them. The two clickable labels
// report their clicks to the window's event filter.
struct AddressBookWidgets
{
    void setUp(QDialog *window, QAbstractItemModel *model);

    QLabel *title = nullptr;
    QLabel *keyHint = nullptr;
    QLineEdit *keyEdit = nullptr;
    QPushButton *queryButton = nullptr;
    QPushButton *allButton = nullptr;
    QPushButton *advancedButton = nullptr;
    ExactSearchPanel *exactSearch = nullptr;
    AddressGroupTree *tree = nullptr;
    QTableView *grid = nullptr;
    QTabWidget *tabs = nullptr;

    QPushButton *addButton = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *deleteSelectedButton = nullptr;
    QPushButton *deleteListedButton = nullptr;
    QPushButton *defaultButton = nullptr;
    QPushButton *refreshButton = nullptr;
    QPushButton *exportButton = nullptr;
    QPushButton *importButton = nullptr;
    QLabel *deleteAllLabel = nullptr;
    QPushButton *deleteAllButton = nullptr;
    QPushButton *closeButton = nullptr;

    QLabel *selectedPanel = nullptr;
    QLabel *totalPanel = nullptr;
    QAction *howToGroup = nullptr;

private:
    void makeSearchBar(QDialog *window);
    void makeCommands(QDialog *window);
    void makeStatusBar(QStatusBar *status);
};

} // namespace moque::ui
