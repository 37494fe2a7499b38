#pragma once

#include "batch/ColumnMatching.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;

namespace moque {
class Dialogs;
}

namespace moque::settings {
class Options;
}

namespace moque::ui {

// 1、选择数据文件 of the recipient import: the file, its sheets, the target
// (fixed by whoever opened the import) and the help on the file's format.
class ImportFileBox : public QGroupBox
{
    Q_OBJECT
public:
    ImportFileBox(settings::Options &options, Dialogs &dialogs, batch::ImportTarget target, QWidget *parent);

    // Shows the file chosen, its sheets not yet read.
    void showFile(const QString &path);
    // The file's sheets, the first one chosen.
    void showSheets(const QStringList &names);
    int currentSheet() const;

Q_SIGNALS:
    // 【浏览Excel】
    void browseRequested();
    void sheetChosen(int index);

private:
    QLineEdit *m_file = nullptr;
    QComboBox *m_sheet = nullptr;
};

} // namespace moque::ui
