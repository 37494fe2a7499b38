#pragma once

#include "batch/ColumnMatching.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

class ImportFileBox;
class ImportOptionsBox;

// The recipient import ("墨雀软件-收、发件人资料导入"): reads a spreadsheet's
// first row as titles, matches them to the items by the stored aliases, lets
// the user correct every match and imports the rows into the batch print list
// or the address book, with the duplicate checks and the import log. The
// target is fixed by whoever opens the window.
class RecipientImportWindow : public QDialog
{
    Q_OBJECT
public:
    RecipientImportWindow(moque::app::AppCore &core, batch::ImportTarget target, QWidget *parent = nullptr);

    batch::ImportTarget target() const { return m_target; }
    // Whether an import stored at least one row (the lists behind reload then).
    bool importedAny() const { return m_importedAny; }

    // The columns the match boxes hold now, with the order number and member
    // ID found by the automatic matching.
    batch::ColumnMapping currentMapping() const;

Q_SIGNALS:
    // Rows went into the target's table.
    void imported();

protected:
    void done(int result) override;

private:
    QGroupBox *buildCommonMatches();
    QGroupBox *buildTargetMatches();
    QLayout *buildCommands();
    QComboBox *addMatchBox(QGridLayout *grid, int index, int perRow, const QString &item, const QString &label,
                           const char *name);

    void browse();
    void openFile(const QString &path);
    void loadSheet(int index);
    void fillBoxes();
    void matchAutomatically();
    void applyPartyTypeFixed();
    void showUnmatched();
    void selectColumn(QComboBox *box, int column);
    void startImport();
    void openLog();
    void openAliasEditor();

    moque::app::AppCore &m_core;
    batch::MatchColumnStore m_aliasStore;
    const batch::ImportTarget m_target;
    QString m_fileName;
    QStringList m_sheetNames;
    QList<batch::SheetTitle> m_titles;
    // Found by the automatic matching only: they have no box.
    batch::ColumnMapping m_hiddenMatches;
    QHash<QString, QComboBox *> m_boxes;
    bool m_importedAny = false;
    bool m_stopRequested = false;

    ImportFileBox *m_fileBox = nullptr;
    ImportOptionsBox *m_optionsBox = nullptr;
    QComboBox *m_partyType = nullptr;
    QCheckBox *m_partyTypeFixed = nullptr;
    QCheckBox *m_orderIdOn = nullptr;
    QCheckBox *m_memberIdOn = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_log = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_unmatched = nullptr;
};

} // namespace moque::ui
