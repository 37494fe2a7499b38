/*
 * Manages operator accounts: a read-only grid shows rows from the user list statement through a
 * SqlListModel, and an edit panel below shows the grid's current row. m_mode decides what the
 * panel does: in Browse it follows the current row and is read-only, while addEntry and editEntry
 * open it for typing and set m_editId, which saveUser sends to the store as a new or updated user.
 * Delete and password reset act on the selected rows, not the current one. Every store action ends
 * in reload, which refreshes the model, restores the current row by id and returns to Browse.
 */
#include "ui/users/UserManagerWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "store/SqlListModel.h"
#include "ui/users/PasswordDialog.h"
#include "users/UserStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTableView>
#include <QVBoxLayout>

namespace moque::ui {

using users::UserStore;

namespace {

// Key column that ties grid rows to user ids, used to find a row again after a refresh and to
// collect the selected users.
const QString idField = QStringLiteral("ID");

// Grid columns shown, with their titles; every other column is hidden.
const QList<QPair<QString, QString>> &shownColumns()
{
    static const QList<QPair<QString, QString>> columns = {
        {QStringLiteral("UserName"), QStringLiteral("用户名")},
        {QStringLiteral("RoleName"), QStringLiteral("操作角色")},
        {QStringLiteral("lastlogin"), QStringLiteral("最后登录时间")},
        {QStringLiteral("Remark"), QStringLiteral("备注")},
    };
    return columns;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

UserManagerWindow::UserManagerWindow(moque::app::AppCore &core, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
{
    // The window keeps the form name the system knows it by.
    setObjectName(QStringLiteral("frmUserManage"));
    setObjectName(QStringLiteral("frmUserManage"));
    setWindowTitle(QStringLiteral("用户及权限管理"));

    m_model = new SqlListModel(this);
    // The model reads the rows of users::userListStatement with an empty argument list, with
    // UserTable and the ID field passed alongside.
    m_model->setSource(core.db(), users::userListStatement(), {}, QStringLiteral("UserTable"), idField);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("gridUsers"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are never edited in place; every change goes through the panel and the store.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumHeight(180);

    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("edtUserName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edtPassword"));
    // Tells whether a password is set; its digest means nothing to a reader.
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("(空)"));
    // The box only shows a mask or its (空) placeholder; passwords change through the reset and
    // change buttons, never by typing here.
    m_password->setReadOnly(true);
    m_role = new QComboBox(this);
    m_role->setObjectName(QStringLiteral("cbRole"));
    m_role->setEditable(true);
    // A role typed here is not added to the list, but saveUser still sends it through currentText.
    m_role->setInsertPolicy(QComboBox::NoInsert);
    m_role->addItems(users::offeredRoles());
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("edtRemark"));

    auto *editBox = new QGroupBox(QStringLiteral("用户信息"), this);
    auto *edit = new QGridLayout(editBox);
    edit->addWidget(new QLabel(QStringLiteral("用户名："), editBox), 0, 0);
    edit->addWidget(m_userName, 0, 1);
    edit->addWidget(new QLabel(QStringLiteral("密码："), editBox), 0, 2);
    edit->addWidget(m_password, 0, 3);
    edit->addWidget(new QLabel(QStringLiteral("角色："), editBox), 1, 0);
    edit->addWidget(m_role, 1, 1);
    edit->addWidget(new QLabel(QStringLiteral("备注："), editBox), 1, 2);
    edit->addWidget(m_remark, 1, 3);
    edit->setColumnStretch(1, 1);
    edit->setColumnStretch(3, 1);

    QPushButton *add = button(QStringLiteral("添加"), QStringLiteral("btAdd"), this);
    QPushButton *modify = button(QStringLiteral("修改"), QStringLiteral("btEdit"), this);
    QPushButton *post = button(QStringLiteral("提交刷新"), QStringLiteral("btPost"), this);
    QPushButton *remove = button(QStringLiteral("删除选中"), QStringLiteral("btDelete"), this);
    QPushButton *reset = button(QStringLiteral("重置密码"), QStringLiteral("btResetPassword"), this);
    QPushButton *change = button(QStringLiteral("修改密码"), QStringLiteral("btChangePassword"), this);
    QPushButton *close = button(QStringLiteral("关闭"), QStringLiteral("btClose"), this);
    // Enter in the edit area stores the edit.
    post->setDefault(true);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, modify, post, remove, reset, change})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(editBox);
    layout->addLayout(buttons);
    setMinimumSize(680, 420);

    connect(add, &QPushButton::clicked, this, &UserManagerWindow::addEntry);
    connect(modify, &QPushButton::clicked, this, &UserManagerWindow::editEntry);
    connect(post, &QPushButton::clicked, this, &UserManagerWindow::saveUser);
    connect(remove, &QPushButton::clicked, this, &UserManagerWindow::deleteEntry);
    connect(reset, &QPushButton::clicked, this, &UserManagerWindow::resetPassword);
    connect(change, &QPushButton::clicked, this, &UserManagerWindow::changePassword);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // In Add or Edit the panel holds typed values, so moving the grid's current row must not
        // overwrite them.
        if (m_mode == Mode::Browse)
            bindCurrentRow();
    });

    // Fills the grid and leaves the window in Browse mode with the panel bound.
    reload();
}

// Runs after every refresh so that titles, visibility and the 140-pixel widths match the model's
// current column set.
void UserManagerWindow::applyColumns()
{
    // Hiding every column first means only fields named in shownColumns are ever visible.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
    for (const auto &[field, title] : shownColumns()) {
        const int c = m_model->fieldIndex(field);
        // A listed field the model lacks gives -1 and is skipped.
        if (c < 0)
            continue;
        m_model->setHeaderData(c, Qt::Horizontal, title);
        m_grid->setColumnHidden(c, false);
        m_grid->setColumnWidth(c, 140);
    }
}

void UserManagerWindow::reload(int currentId)
{
    // A negative id means keep the user that is current now; its id is read before the refresh
    // replaces the rows.
    if (currentId < 0)
        currentId = this->currentId();
    // A failed refresh is reported with the driver's text, and the rest still runs on whatever
    // rows the model holds.
    if (!m_model->refresh())
        m_core.dialogs().error(QStringLiteral("数据库访问出错，请确认系统的完整性未被破坏~") + QLatin1Char('\n')
                               + m_model->lastError().text());
    applyColumns();
    int row = 0;
    // When the id is gone, for example after the current user was deleted, row 0 becomes current.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->fieldValue(r, idField).toInt() == currentId) {
            row = r;
            break;
        }
    }
    // Only rows the user picks count as selected: the current row alone is not.
    m_grid->selectionModel()->clearSelection();
    // The current index sits on the UserName column and NoUpdate keeps it out of the selection;
    // with no rows nothing is set.
    if (m_model->rowCount() > 0)
        m_grid->selectionModel()->setCurrentIndex(m_model->index(row, m_model->fieldIndex(QStringLiteral("UserName"))),
                                                  QItemSelectionModel::NoUpdate);
    // setCurrentIndex may have fired currentRowChanged while still in Add or Edit, where the panel
    // is not rebound, so returning to Browse binds it here.
    setMode(Mode::Browse);
}

void UserManagerWindow::setMode(Mode mode)
{
    m_mode = mode;
    // Leaving Browse makes name, remark and role writable; entering Browse rebinds the panel and
    // drops any unsaved typing.
    const bool editing = mode != Mode::Browse;
    m_userName->setReadOnly(!editing);
    m_remark->setReadOnly(!editing);
    m_role->setEnabled(editing);
    if (mode == Mode::Browse)
        bindCurrentRow();
}

int UserManagerWindow::currentRow() const
{
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int UserManagerWindow::currentId() const
{
    const int row = currentRow();
    return row < 0 ? -1 : m_model->fieldValue(row, idField).toInt();
}

void UserManagerWindow::bindCurrentRow()
{
    const int row = currentRow();
    auto value = [&](const char *field) {
        // With no current row every field reads as empty, which blanks the panel.
        return row < 0 ? QString() : m_model->fieldValue(row, QString::fromLatin1(field)).toString();
    };
    m_userName->setText(value("UserName"));
    // Any stored value, whatever its length, shows as six asterisks; an empty one leaves the box
    // blank so the (空) placeholder shows.
    m_password->setText(value("Passwd").isEmpty() ? QString() : QStringLiteral("******"));
    m_role->setEditText(value("RoleName"));
    m_remark->setText(value("Remark"));
}

QList<int> UserManagerWindow::selectedIds() const
{
    QList<int> ids;
    // Each row the user picked gives one id; the current row alone counts only if it was picked.
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        ids << m_model->fieldValue(index.row(), idField).toInt();
    return ids;
}

void UserManagerWindow::addEntry()
{
    setMode(Mode::Add);
    // 0 marks a new user; saveUser passes the id's address to addUser so the store can fill in the
    // id it stored.
    m_editId = 0;
    m_userName->clear();
    m_password->clear();
    m_role->setEditText(QString());
    m_remark->clear();
    m_userName->setFocus();
}

void UserManagerWindow::editEntry()
{
    const int id = currentId();
    // With no current row there is nothing to edit, and the mode stays Browse.
    if (id < 0) {
        m_core.dialogs().info(QStringLiteral("请先选择要修改的用户"));
        return;
    }
    // Rebinding first puts the row's stored values back in the panel before it becomes writable.
    bindCurrentRow();
    setMode(Mode::Edit);
    m_editId = id;
    m_userName->setFocus();
    m_userName->selectAll();
}

void UserManagerWindow::saveUser()
{
    // In Browse the 提交刷新 button only refreshes the list.
    if (m_mode == Mode::Browse) {
        reload();
        return;
    }
    UserStore &store = m_core.users();
    QString error;
    // id starts as the edited user's id and addUser may overwrite it with the new user's, so
    // reload makes the stored user current either way.
    int id = m_editId;
    const UserStore::EditResult result =
        m_mode == Mode::Add ? store.addUser(m_userName->text(), m_role->currentText(), m_remark->text(), &id, &error)
                            : store.updateUser(m_editId, m_userName->text(), m_role->currentText(), m_remark->text(),
                                               &error);
    // On failure the mode and typed values stay, so the user can correct them and press 提交刷新
    // again.
    if (result != UserStore::EditResult::Stored) {
        m_core.dialogs().warning(UserStore::editFailureText(result, error), QStringLiteral("提示"));
        m_userName->setFocus();
        return;
    }
    reload(id);
}

void UserManagerWindow::deleteEntry()
{
    Dialogs &dialogs = m_core.dialogs();
    const QList<int> ids = selectedIds();
    if (ids.isEmpty()) {
        dialogs.info(QStringLiteral("没有选中任何要删除的用户"), QStringLiteral("提示"));
        return;
    }
    if (!dialogs.ask(QStringLiteral("用户删除将无法找回，用户处理的订单等数据并不会删除，确认删除这些用户吗？"),
                     QStringLiteral("删除确认"), Dialogs::Icon::Question))
        return;
    QString error;
    const int n = m_core.users().deleteUsers(ids, &error);
    // A negative count means the store failed; otherwise it is how many users were removed.
    if (n < 0)
        dialogs.error(QStringLiteral("用户删除失败，错误=") + error);
    else
        dialogs.info(QString::number(n) + QStringLiteral("个用户删除成功！"));
    reload();
}

void UserManagerWindow::resetPassword()
{
    Dialogs &dialogs = m_core.dialogs();
    const QList<int> ids = selectedIds();
    if (ids.isEmpty()) {
        dialogs.info(QStringLiteral("没有选中任何重置的用户"), QStringLiteral("提示"));
        return;
    }
    if (!dialogs.ask(QStringLiteral("确定要重置选中用户的密码为空吗？"), QStringLiteral("确认"),
                     Dialogs::Icon::Question))
        return;
    QString error;
    const int n = m_core.users().resetPasswords(ids, &error);
    if (n < 0)
        dialogs.error(QStringLiteral("密码重置失败，错误=") + error);
    else
        dialogs.info(QString::number(n) + QStringLiteral("个用户密码重置成功！"));
    reload();
}

void UserManagerWindow::changePassword()
{
    const int row = currentRow();
    // With no current row the name is empty, and the password dialog falls back to the first user.
    const QString name = row < 0 ? QString() : m_model->fieldValue(row, QStringLiteral("UserName")).toString();
    // Created once and kept, like the system's password window.
    if (m_passwordWindow)
        m_passwordWindow->setUserName(name);
    else
        m_passwordWindow = new PasswordDialog(m_core, name, this);
    // Modal; the reload afterwards shows any password change in the grid and panel.
    m_passwordWindow->exec();
    reload();
}

} // namespace moque::ui
