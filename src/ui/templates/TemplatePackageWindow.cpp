/*
 * Moves bill templates between this program and package files, with one page for importing and an
 * optional page for exporting. Each page pairs a source list with a chosen list, filled by the
 * move buttons. On the import page the source is the entries of the opened package, held in
 * m_package. On the export page it is the catalog's templates that are not yet chosen. The import
 * runs PackageImporter on the chosen names and the export runs PackageExporter, each showing
 * progress as done/total and a summary when finished. Double-clicking an entry previews its
 * picture in a viewer that deletes itself when closed.
 */
#include "ui/templates/TemplatePackageWindow.h"

#include "app/AppCore.h"
#include "app/AppVersion.h"
#include "common/Dialogs.h"
#include "common/WholeFile.h"
#include "templates/TemplateCatalog.h"
#include "ui/designers/ImageViewer.h"
#include "ui/dialogs/CommandButton.h"
#include "ui/grid/GridOperations.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace moque::ui {

namespace {

const QString packageFilter = QStringLiteral("墨雀票据包(*.tpk)");
// The picture size passed to every preview viewer.
const QSize previewSize(750, 400);

QListWidget *entryList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    // Single selection keeps moveOne to exactly the current row.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The two lists with the move buttons between them.
QHBoxLayout *transferRow(QListWidget *from, QListWidget *to, const std::array<QPushButton *, 3> &buttons)
{
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *b : buttons)
        moves->addWidget(b);
    moves->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(from, 1);
    row->addLayout(moves);
    row->addWidget(to, 1);
    return row;
}

} // namespace

TemplatePackageWindow::TemplatePackageWindow(moque::app::AppCore &core, bool importOnly, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
{
    setObjectName(QStringLiteral("frmBillImportExport"));
    setWindowTitle(QStringLiteral("导入、导出票据格式"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcMain"));
    m_pages->addTab(buildImportPage(), QStringLiteral("导入票据格式"));
    // Without the export page m_installedList stays null, and reloadInstalledList checks for that.
    if (!importOnly) {
        m_pages->addTab(buildExportPage(), QStringLiteral("导出票据格式"));
        reloadInstalledList();
    }

    auto *close = commandButton(QStringLiteral("完成退出(&X)"), QStringLiteral("btnClose"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(bottom);
    resize(720, 480);
    // The saved size is restored once here, unlike windows that restore it on each show.
    loadWindowSize(this, m_core.settings());
}

TemplatePackageWindow::~TemplatePackageWindow() = default;

QWidget *TemplatePackageWindow::buildImportPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsImport"));
    m_importFile = new QLineEdit(QStringLiteral("请选择票据包文件"), page);
    m_importFile->setObjectName(QStringLiteral("edtImportBillsFile"));
    m_importFile->setReadOnly(true);
    m_importBrowse = commandButton(QStringLiteral("浏览.."), QStringLiteral("btnImpBrowse"), page);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("1.票据包："), page));
    fileRow->addWidget(m_importFile, 1);
    fileRow->addWidget(m_importBrowse);

    m_packageList = entryList(QStringLiteral("lstImpFrom"), page);
    m_importList = entryList(QStringLiteral("lstImpSel"), page);
    m_importOne = commandButton(QStringLiteral("->"), QStringLiteral("btnImpAdd"), page);
    m_importAll = commandButton(QStringLiteral("->>"), QStringLiteral("btnImpAddAll"), page);
    m_importClear = commandButton(QStringLiteral("X"), QStringLiteral("btnImpClear"), page);

    m_updateOld = new QCheckBox(QStringLiteral("更新旧版本单据"), page);
    m_updateOld->setObjectName(QStringLiteral("ckUpdateBill"));
    // The update box is ticked before its connection exists, so the twin keeps its default of
    // unticked, which is already the opposite.
    m_updateOld->setChecked(true);
    // The hidden twin always holds the opposite.
    m_keepOld = new QCheckBox(QStringLiteral("保留旧版本"), page);
    m_keepOld->setObjectName(QStringLiteral("ckNewBill"));
    m_keepOld->setVisible(false);
    connect(m_updateOld, &QCheckBox::toggled, m_keepOld, [this](bool on) { m_keepOld->setChecked(!on); });
    m_importProgress = new QLabel(page);
    m_importProgress->setObjectName(QStringLiteral("lblImpProgress"));
    m_import = commandButton(QStringLiteral("3.开始导入(&D)"), QStringLiteral("btnImport"), page);
    auto *commands = new QHBoxLayout;
    commands->addWidget(m_updateOld);
    commands->addWidget(m_keepOld);
    commands->addWidget(m_importProgress, 1);
    commands->addWidget(m_import);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fileRow);
    layout->addWidget(new QLabel(QStringLiteral("2.选择要导入的票据（双击查看图片）："), page));
    layout->addLayout(transferRow(m_packageList, m_importList, {m_importOne, m_importAll, m_importClear}));
    layout->addLayout(commands);
    // The import commands stay disabled until a package with entries has been opened.
    setImportCommandsEnabled(false);

    connect(m_importBrowse, &QPushButton::clicked, this, &TemplatePackageWindow::chooseImportFile);
    connect(m_importOne, &QPushButton::clicked, this, [this] {
        moveOne(m_packageList, m_importList);
        // Import is possible only while the chosen list has entries, so the button follows each
        // move.
        m_import->setEnabled(m_importList->count() > 0);
    });
    connect(m_importAll, &QPushButton::clicked, this, [this] {
        moveAll(m_packageList, m_importList);
        m_import->setEnabled(m_importList->count() > 0);
    });
    connect(m_importClear, &QPushButton::clicked, this, [this] {
        m_importList->clear();
        // With the chosen list empty, reloading the package list brings every entry back to the
        // source side.
        reloadPackageList();
        m_import->setEnabled(false);
    });
    connect(m_import, &QPushButton::clicked, this, &TemplatePackageWindow::startImport);
    connect(m_packageList, &QListWidget::itemDoubleClicked, this, &TemplatePackageWindow::previewPackageEntry);
    connect(m_importList, &QListWidget::itemDoubleClicked, this, &TemplatePackageWindow::previewPackageEntry);
    return page;
}

QWidget *TemplatePackageWindow::buildExportPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsExport"));
    m_installedList = entryList(QStringLiteral("listExpExists"), page);
    m_exportList = entryList(QStringLiteral("ListExpSel"), page);
    auto *one = commandButton(QStringLiteral("->"), QStringLiteral("btnExpAdd"), page);
    auto *all = commandButton(QStringLiteral("->>"), QStringLiteral("btnExpAddAll"), page);
    auto *clear = commandButton(QStringLiteral("X"), QStringLiteral("btnExpClear"), page);

    m_exportFile = new QLineEdit(page);
    m_exportFile->setObjectName(QStringLiteral("edtExportFolder"));
    m_exportFile->setReadOnly(true);
    auto *browse = commandButton(QStringLiteral("2.浏览.."), QStringLiteral("btnExpBrowse"), page);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("导出到："), page));
    fileRow->addWidget(m_exportFile, 1);
    fileRow->addWidget(browse);

    m_exportProgress = new QLabel(page);
    m_exportProgress->setObjectName(QStringLiteral("lblExpProgress"));
    m_export = commandButton(QStringLiteral("3.开始导出(&D)"), QStringLiteral("btnExport"), page);
    // Export is enabled only after chooseExportFile accepts a file name.
    m_export->setEnabled(false);
    auto *commands = new QHBoxLayout;
    commands->addWidget(m_exportProgress, 1);
    commands->addWidget(m_export);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("1.选择要导出的票据（双击查看图片）："), page));
    layout->addLayout(transferRow(m_installedList, m_exportList, {one, all, clear}));
    layout->addLayout(fileRow);
    layout->addLayout(commands);

    // These moves leave the export button as it is, since it depends on the target file, not on
    // the list.
    connect(one, &QPushButton::clicked, this, [this] { moveOne(m_installedList, m_exportList); });
    connect(all, &QPushButton::clicked, this, [this] { moveAll(m_installedList, m_exportList); });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_exportList->clear();
        // The chosen list is emptied first, so the reload lists every catalog template again.
        reloadInstalledList();
        m_export->setEnabled(false);
    });
    connect(browse, &QPushButton::clicked, this, &TemplatePackageWindow::chooseExportFile);
    connect(m_export, &QPushButton::clicked, this, &TemplatePackageWindow::startExport);
    connect(m_installedList, &QListWidget::itemDoubleClicked, this, &TemplatePackageWindow::previewInstalledEntry);
    connect(m_exportList, &QListWidget::itemDoubleClicked, this, &TemplatePackageWindow::previewInstalledEntry);
    return page;
}

void TemplatePackageWindow::setImportCommandsEnabled(bool enabled)
{
    for (QPushButton *b : {m_import, m_importOne, m_importAll, m_importClear})
        b->setEnabled(enabled);
}

void TemplatePackageWindow::moveOne(QListWidget *from, QListWidget *to)
{
    if (from->count() == 0)
        return;
    // Without a current row the first entry moves. The taken item is re-parented to the target
    // list, not copied.
    const int row = from->currentRow() >= 0 ? from->currentRow() : 0;
    to->addItem(from->takeItem(row));
}

void TemplatePackageWindow::moveAll(QListWidget *from, QListWidget *to)
{
    // Always taking row 0 keeps the source order in the target.
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
}

// Returns the item texts in list order, so names reach the importer and exporter as listed.
QStringList TemplatePackageWindow::texts(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

void TemplatePackageWindow::chooseImportFile()
{
    const QString file = m_core.dialogs().openFileName(QStringLiteral("选择票据包"), packageFilter);
    // A cancelled dialog disables the import commands, while the package already open stays open.
    if (file.isEmpty()) {
        setImportCommandsEnabled(false);
        return;
    }
    // A name that isPackageName rejects only clears the path field and shows the hint. The lists
    // and the open package are left unchanged.
    if (!templates::PackageReader::isPackageName(file)) {
        m_importFile->clear();
        m_core.dialogs().info(QStringLiteral("请选择标准的墨雀票据包，例如：中国银行进账单.tpk"));
        return;
    }
    m_importFile->setText(file);
    // Both lists and the progress text are cleared before opening, so nothing from a previous
    // package remains.
    m_packageList->clear();
    m_importList->clear();
    m_importProgress->clear();
    if (!m_package.open(file)) {
        setImportCommandsEnabled(false);
        // An open failure is also stored in the settings under ERROR / LASTERROR and written out
        // at once, before the warning appears.
        m_core.settings().file().setValue(QStringLiteral("ERROR"), QStringLiteral("LASTERROR"), m_package.errorText());
        m_core.settings().flush();
        m_core.dialogs().warning(m_package.errorText());
        return;
    }
    if (m_package.entries().isEmpty()) {
        setImportCommandsEnabled(false);
        m_core.dialogs().info(QStringLiteral("抱歉,墨雀从包里找不到可用于导入的票据！"));
        return;
    }
    reloadPackageList();
    // The first entry is moved over, so a package can be imported right away.
    moveOne(m_packageList, m_importList);
    setImportCommandsEnabled(true);
}

void TemplatePackageWindow::reloadPackageList()
{
    m_packageList->clear();
    // Without an open package the source list just stays empty.
    if (m_package.isOpen())
        m_packageList->addItems(m_package.fullNames());
}

void TemplatePackageWindow::startImport()
{
    const QStringList names = texts(m_importList);
    // The importer never runs without names.
    if (names.isEmpty()) {
        m_core.dialogs().info(QStringLiteral("请选择要导入的票据！"));
        return;
    }
    templates::PackageImporter importer(m_core.db(), m_core.dialogs(), m_core.dir(), &m_core.settings());
    const templates::TransferCount count =
        importer.importTemplates(m_package, names, m_updateOld->isChecked(), [this](int done, int total) {
            m_importProgress->setText(QStringLiteral("%1/%2").arg(done).arg(total));
        });
    // Only an import that stored at least one template reloads the installed list, announces the
    // change and emits templatesImported. The summary is shown in every case.
    if (count.done > 0) {
        reloadInstalledList();
        m_core.templateChanges().announce();
        Q_EMIT templatesImported();
    }
    m_core.dialogs().info(templates::PackageImporter::summaryText(count));
}

void TemplatePackageWindow::reloadInstalledList()
{
    if (!m_installedList)
        return;
    m_installedList->clear();
    templates::TemplateCatalog &catalog = m_core.catalog();
    // Templates already chosen for export are left out, so no name appears in both lists.
    const QStringList chosen = texts(m_exportList);
    for (const templates::TemplateRow &row : catalog.allTemplates())
        if (!chosen.contains(row.fullName))
            m_installedList->addItem(row.fullName);
}

void TemplatePackageWindow::chooseExportFile()
{
    // The dialog proposes a name derived from the templates chosen so far.
    const QString file = m_core.dialogs().saveFileName(
        QStringLiteral("导出票据包"), templates::PackageExporter::proposedFileName(texts(m_exportList)), packageFilter);
    if (file.isEmpty()) {
        m_export->setEnabled(false);
        return;
    }
    // The check only looks for ".tpk" anywhere in the name, ignoring case. For example, "天地达.TPK"
    // passes.
    if (!file.contains(QLatin1String(".tpk"), Qt::CaseInsensitive)) {
        m_exportFile->clear();
        m_export->setEnabled(false);
        m_core.dialogs().info(QStringLiteral("请选择或输入标准的票据包，例如：顺风快递07.tpk、天地达.tpk"));
        return;
    }
    m_exportFile->setText(file);
    m_export->setEnabled(true);
}

void TemplatePackageWindow::startExport()
{
    // The file was checked when it was chosen. Here only the chosen names are checked.
    const QStringList names = texts(m_exportList);
    if (names.isEmpty()) {
        m_core.dialogs().info(QStringLiteral("还没有选择要导出的票据格式！"));
        return;
    }
    templates::PackageExporter exporter(m_core.db(), m_core.dialogs(), m_core.dir(), app::getAppVersion(2),
                                        &m_core.settings());
    const templates::TransferCount count =
        exporter.exportTemplates(names, m_exportFile->text(), nullptr, [this](int done, int total) {
            m_exportProgress->setText(QStringLiteral("%1/%2").arg(done).arg(total));
        });
    m_core.dialogs().info(templates::PackageExporter::summaryText(count));
}

void TemplatePackageWindow::previewPackageEntry(QListWidgetItem *item)
{
    // A preview needs an open package and a valid place for the picture file.
    if (!item || !m_package.isOpen() || !m_previews.isValid())
        return;
    // Every preview writes the same file, so each double-click overwrites the last picture.
    const QString path = m_previews.filePath(QStringLiteral("preview.jpg"));
    QString error;
    // The entry's picture bytes are written out whole, and a write error is shown instead of a
    // viewer.
    if (!WholeFile::writeBytes(path, m_package.pictureBytes(item->text()), &error)) {
        m_core.dialogs().warning(error);
        return;
    }
    auto *viewer = new ImageViewer(m_core.catalog(), m_core.dir().imageDir(), this);
    // The viewer is not modal and deletes itself when closed, so several previews can stay open at
    // once.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(QStringLiteral("墨雀软件-模板图片查看【") + item->text() + QStringLiteral("】"));
    viewer->loadPicture(path, previewSize);
    viewer->show();
}

void TemplatePackageWindow::previewInstalledEntry(QListWidgetItem *item)
{
    if (!item)
        return;
    templates::TemplateCatalog &catalog = m_core.catalog();
    const std::optional<templates::TemplateRow> row = catalog.templateByFullName(item->text());
    auto *viewer = new ImageViewer(m_core.catalog(), m_core.dir().imageDir(), this);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // A catalog row with a picture file name is loaded from the image folder, with the name
    // appended directly. Otherwise the viewer looks the picture up by the full name itself.
    if (row && !row->imageFile.trimmed().isEmpty()) {
        viewer->setWindowTitle(QStringLiteral("墨雀软件-模板图片查看【") + item->text() + QStringLiteral("】"));
        viewer->loadPicture(m_core.dir().imageDir() + row->imageFile, previewSize);
    } else {
        viewer->loadPictureByFullName(item->text());
    }
    viewer->show();
}

void TemplatePackageWindow::done(int result)
{
    // The package is closed before the window goes, on every way of closing.
    m_package.close();
    saveWindowSize(this, m_core.settings());
    QDialog::done(result);
}

} // namespace moque::ui
