/*
 * Shows a modal login form whose name list is refilled from the user store each time the
 * application shows it, and whose login attempt writes its outcome into the shared session. Enter
 * in the name box only moves focus to the password box, while Enter in the password box or the 登录
 * button calls logIn. logIn accepts the dialog only on success, so execLogin's return tells
 * whether someone logged in.
 */
#include "ui/users/LoginDialog.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "users/UserStore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace moque::ui {

using users::UserStore;

LoginDialog::LoginDialog(moque::app::AppCore &core, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
{
    // The window keeps the form name the system knows it by.
    setObjectName(QStringLiteral("frmUserLogin"));
    setObjectName(QStringLiteral("frmUserLogin"));
    setWindowTitle(QStringLiteral("操作员切换及登录"));

    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("cbUser"));
    m_user->setEditable(true);
    // Typing a name must not add it to the list.
    m_user->setInsertPolicy(QComboBox::NoInsert);
    m_user->setMinimumWidth(200);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);

    auto *note = new QLabel(QStringLiteral("(*初始密码为空)"), this);
    note->setObjectName(QStringLiteral("lbNote"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("密  码："), m_password);
    form->addRow(QString(), note);

    m_login = new QPushButton(QStringLiteral("登录"), this);
    m_login->setObjectName(QStringLiteral("btLogin"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btCancel"));
    // Enter logs in only from the password box, which handles it itself: no
    // button may also take Enter as the dialog's default.
    m_login->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(m_login, &QPushButton::clicked, this, &LoginDialog::logIn);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginDialog::logIn);
    // Enter in the editable name box moves on to the password box instead of trying to log in with
    // no password typed.
    connect(m_user->lineEdit(), &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(); });
}

bool LoginDialog::execLogin(moque::app::AppCore &core, QWidget *parent)
{
    LoginDialog window(core, parent);
    // True only when logIn reached accept(); closing through 取消 or the title bar gives false.
    return window.exec() == QDialog::Accepted;
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising, so
    // only a show made by the application reloads the names.
    if (!event->spontaneous())
        loadUserNames();
}

void LoginDialog::loadUserNames()
{
    QStringList names;
    const bool ok = m_core.users().userNames(&names);
    // The list is refilled even when the store reports failure, with whatever names it returned,
    // and the error is shown afterwards.
    m_user->clear();
    m_user->addItems(names);
    if (!names.isEmpty())
        m_user->setCurrentIndex(0);
    if (!ok)
        m_core.dialogs().error(QStringLiteral("数据库访问出错，请确认系统的完整性未被破坏~"));
    m_password->setFocus();
}

void LoginDialog::logIn()
{
    app::Session &session = m_core.session();
    // currentText is the typed text when it matches no entry, so a name not in the list still
    // reaches the store.
    const UserStore::Login result = m_core.users().login(m_user->currentText(), m_password->text());
    if (result.result == UserStore::LoginResult::Success) {
        session.currentUserName = result.userName;
        session.currentRoleName = result.roleName;
        m_password->clear();
        accept();
        return;
    }
    // An empty name leaves the session as it was and only sends focus back to the name box.
    if (result.result == UserStore::LoginResult::EmptyName) {
        m_core.dialogs().info(UserStore::loginFailureText(result.result));
        m_user->setFocus();
        return;
    }
    // Every other failure logs out whoever was current, so a failed switch never keeps the
    // previous operator.
    session.currentUserName.clear();
    session.currentRoleName.clear();
    m_core.dialogs().warning(UserStore::loginFailureText(result.result), QStringLiteral("提示"));
    m_password->setFocus();
    // The wrong password is selected so the next keystroke replaces it.
    m_password->selectAll();
}

} // namespace moque::ui
