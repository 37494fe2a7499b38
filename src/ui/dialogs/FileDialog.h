#pragma once

#include <QFileDialog>

class QTreeView;

namespace moque::ui {

// Qt's own file dialog in the program's language whatever the desktop's:
// modification times and folder types in Chinese, and the columns of the
// detail view as wide as what they show.
class FileDialog : public QFileDialog
{
public:
    // `start` is a folder or a file name to suggest, as with QFileDialog.
    FileDialog(QWidget *parent, const QString &caption, const QString &start, const QString &filter);

    // The chosen file; empty when the user cancelled.
    static QString openFileName(QWidget *parent, const QString &caption, const QString &filter);
    static QString saveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                                const QString &filter);

    // The list of files with their size, type and modification time.
    QTreeView *detailView() const { return m_detailView; }

private:
    QString chosenFile();

    QTreeView *m_detailView = nullptr;
};

} // namespace moque::ui
