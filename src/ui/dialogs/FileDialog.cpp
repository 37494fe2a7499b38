#include "ui/dialogs/FileDialog.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace moque::ui {

namespace {

enum Column { Name, Size, Type, Modified };

// Qt writes the times with the desktop's locale, which may be English, and
// has no Chinese for a folder's type.
class ChineseFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == Modified)
            return QLocale(QLocale::Chinese, QLocale::China).toString(files->lastModified(source), QLocale::ShortFormat);
        if (index.column() == Type && files->isDir(source))
            return QStringLiteral("文件夹");
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

FileDialog::FileDialog(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
    : QFileDialog(parent, caption, start, filter)
{
    // The desktop's own dialog would take no proxy; Qt's is the same on every desktop.
    setOption(QFileDialog::DontUseNativeDialog);
    setProxyModel(new ChineseFileColumns(this));
    setViewMode(QFileDialog::Detail);
    resize(860, 520);
    // Qt's dialog offers no other way to its list than to look it up.
    m_detailView = findChild<QTreeView *>();
    if (m_detailView) {
        QHeaderView *header = m_detailView->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(Name, QHeaderView::Stretch);
        for (const int column : {Size, Type, Modified})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

QString FileDialog::chosenFile()
{
    if (exec() != QDialog::Accepted)
        return {};
    const QStringList files = selectedFiles();
    return files.value(0);
}

QString FileDialog::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    FileDialog dialog(parent, caption, {}, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return dialog.chosenFile();
}

QString FileDialog::saveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                                 const QString &filter)
{
    FileDialog dialog(parent, caption, suggestedName, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return dialog.chosenFile();
}

} // namespace moque::ui
