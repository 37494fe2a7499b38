/*
 * Lets the user choose whether this PC keeps its data in the local data file or on an office
 * server, and saves that choice into the user settings file on OK. The constructor rereads the
 * settings and reads the saved DatabaseChoice into m_saved. It builds the controls and shows the
 * saved choice through showChoice. Toggling the server button re-runs enableServerParts, which
 * greys the address fields and the test button when the data file is chosen. testConnection and
 * accept both build a DatabaseChoice from the controls with choice() and stop at the first problem
 * it reports.
 */
#include "ui/app/DatabaseConnectionDialog.h"

#include "app/OfficeServer.h"
#include "common/Dialogs.h"
#include "settings/UserSettings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace moque::ui {

DatabaseConnectionDialog::DatabaseConnectionDialog(settings::UserSettings &settings, Dialogs &dialogs,
                                                   const QString &dataInUse, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_dialogs(dialogs)
{
    // Other windows may have written the file since it was read.
    m_settings.reread();
    // m_saved stays as read for the dialog's whole life; accept compares the edited choice against
    // it to set changed().
    m_saved = app::DatabaseChoice::read(m_settings.file());
    setObjectName(QStringLiteral("frmDatabaseConnection"));
    setWindowTitle(QStringLiteral("数据库连接"));
    auto *layout = new QVBoxLayout(this);

    auto *inUse = new QLabel(QStringLiteral("本次运行的数据：") + dataInUse, this);
    inUse->setWordWrap(true);
    layout->addWidget(inUse);

    auto *placeBox = new QGroupBox(QStringLiteral("本机的数据保存在"), this);
    auto *placeLayout = new QVBoxLayout(placeBox);
    m_dataFile = new QRadioButton(QStringLiteral("本机数据文件"), placeBox);
    m_dataFile->setObjectName(QStringLiteral("optDataFile"));
    m_server = new QRadioButton(QStringLiteral("办公室数据库"), placeBox);
    m_server->setObjectName(QStringLiteral("optOfficeServer"));
    placeLayout->addWidget(m_dataFile);
    placeLayout->addWidget(m_server);
    layout->addWidget(placeBox);

    auto *form = new QFormLayout;
    m_host = new QLineEdit(this);
    m_host->setObjectName(QStringLiteral("txtHost"));
    m_host->setPlaceholderText(QStringLiteral("如 192.168.1.20"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("txtPort"));
    // The range keeps choice() within the TCP port range, so it never yields 0 or a port above
    // 65535; a stored port outside it is clamped when showChoice sets it.
    m_port->setRange(1, 65535);
    m_database = new QLineEdit(this);
    m_database->setObjectName(QStringLiteral("txtDatabase"));
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("txtUser"));
    m_user->setPlaceholderText(QStringLiteral("空着即用本机登录名"));
    form->addRow(QStringLiteral("服务器地址(&H)："), m_host);
    form->addRow(QStringLiteral("端口(&P)："), m_port);
    form->addRow(QStringLiteral("数据库名(&D)："), m_database);
    form->addRow(QStringLiteral("用户名(&U)："), m_user);
    layout->addLayout(form);

    auto *passwordNote = new QLabel(QStringLiteral("密码不保存在本软件中：请写在本机用户的 ~/.pgpass 文件"
                                                   "或 PostgreSQL 的服务文件里。"),
                                    this);
    passwordNote->setWordWrap(true);
    layout->addWidget(passwordNote);

    m_test = new QPushButton(QStringLiteral("测试连接(&T)"), this);
    m_test->setObjectName(QStringLiteral("btTest"));
    // With autoDefault off, the test button never becomes the dialog's default, so Enter in a line
    // edit still presses OK.
    m_test->setAutoDefault(false);
    m_testResult = new QLabel(this);
    m_testResult->setObjectName(QStringLiteral("lblTestResult"));
    m_testResult->setWordWrap(true);
    // Lets the user select, and so copy, an error message from the connection test.
    m_testResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(m_test, 0, Qt::AlignTop);
    testRow->addWidget(m_testResult, 1);
    layout->addLayout(testRow);

    auto *note = new QLabel(QStringLiteral("更改在软件重新启动后生效。"), this);
    layout->addWidget(note);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The toggled signal is connected only after this call, so checking a radio button here does
    // not run enableServerParts; showChoice runs it itself.
    showChoice(m_saved);
    connect(m_server, &QRadioButton::toggled, this, &DatabaseConnectionDialog::enableServerParts);
    connect(m_test, &QPushButton::clicked, this, &DatabaseConnectionDialog::testConnection);
    setMinimumWidth(460);
}

void DatabaseConnectionDialog::showChoice(const app::DatabaseChoice &choice)
{
    (choice.onServer ? m_server : m_dataFile)->setChecked(true);
    m_host->setText(choice.host);
    m_port->setValue(choice.port);
    m_database->setText(choice.database);
    m_user->setText(choice.user);
    // Needed because the toggled connection may not exist yet when this runs from the constructor.
    enableServerParts();
}

void DatabaseConnectionDialog::enableServerParts()
{
    // Reads the button rather than a signal argument, so the toggled signal and showChoice can
    // both call it, and it runs on both checking and unchecking.
    const bool server = m_server->isChecked();
    for (QWidget *part : {static_cast<QWidget *>(m_host), static_cast<QWidget *>(m_port),
                          static_cast<QWidget *>(m_database), static_cast<QWidget *>(m_user),
                          static_cast<QWidget *>(m_test)})
        part->setEnabled(server);
    // Clears the result so an old test message does not stay beside greyed controls; choosing the
    // server keeps it.
    if (!server)
        m_testResult->clear();
}

app::DatabaseChoice DatabaseConnectionDialog::choice() const
{
    app::DatabaseChoice c;
    c.onServer = m_server->isChecked();
    c.host = m_host->text().trimmed();
    c.port = m_port->value();
    c.database = m_database->text().trimmed();
    c.user = m_user->text().trimmed();
    return c;
}

void DatabaseConnectionDialog::testConnection()
{
    const app::DatabaseChoice c = choice();
    // A non-empty problem text replaces any test result and no connection is attempted.
    if (const QString problem = c.problem(); !problem.isEmpty()) {
        m_testResult->setText(problem);
        return;
    }
    m_testResult->setText(QStringLiteral("正在连接 %1 …").arg(c.address().displayName()));
    // Paints the label at once, because the connection test below blocks the event loop and a
    // queued update would appear only after it returned.
    m_testResult->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The returned text, success or failure, replaces the connecting line, and the wait cursor is
    // restored straight after.
    m_testResult->setText(app::OfficeServer::testConnection(c.address()));
    QApplication::restoreOverrideCursor();
}

void DatabaseConnectionDialog::accept()
{
    // OK validates and saves before closing; each failure returns without closing, so the user's
    // edits stay in the controls.
    const app::DatabaseChoice c = choice();
    if (const QString problem = c.problem(); !problem.isEmpty()) {
        m_dialogs.warning(problem);
        return;
    }
    c.writeTo(m_settings.file());
    // CallerTells leaves reporting a failed write to this dialog, which shows writeError and stays
    // open.
    if (!m_settings.flush(settings::UserSettings::OnFailure::CallerTells)) {
        m_dialogs.error(m_settings.writeError());
        return;
    }
    // Set only after a successful write, e.g. pressing OK without edits writes the same choice and
    // leaves changed() false.
    m_changed = !(c == m_saved);
    QDialog::accept();
}

} // namespace moque::ui
