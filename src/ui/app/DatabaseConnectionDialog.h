#pragma once

#include "app/DatabaseChoice.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace moque {
class Dialogs;
}

namespace moque::settings {
class UserSettings;
}

namespace moque::ui {

// 工具 → 数据库连接: where this PC keeps its data, the data directory's own
// data file or the office's server, kept in Config.ini (never a password).
// The choice takes effect when the program starts again.
class DatabaseConnectionDialog : public QDialog
{
    Q_OBJECT
public:
    DatabaseConnectionDialog(settings::UserSettings &settings, Dialogs &dialogs, const QString &dataInUse,
                             QWidget *parent = nullptr);

    // The choice as the controls show it.
    app::DatabaseChoice choice() const;
    // True once a choice other than the one the dialog opened with was saved.
    bool changed() const { return m_changed; }

    QRadioButton *dataFileButton() const { return m_dataFile; }
    QRadioButton *serverButton() const { return m_server; }
    QLineEdit *hostEdit() const { return m_host; }
    QSpinBox *portBox() const { return m_port; }
    QLineEdit *databaseEdit() const { return m_database; }
    QLineEdit *userEdit() const { return m_user; }
    QPushButton *testButton() const { return m_test; }
    QLabel *testResult() const { return m_testResult; }

    void accept() override;

private:
    void showChoice(const app::DatabaseChoice &choice);
    void enableServerParts();
    void testConnection();

    settings::UserSettings &m_settings;
    Dialogs &m_dialogs;
    app::DatabaseChoice m_saved;
    bool m_changed = false;
    QRadioButton *m_dataFile = nullptr;
    QRadioButton *m_server = nullptr;
    QLineEdit *m_host = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_testResult = nullptr;
};

} // namespace moque::ui
