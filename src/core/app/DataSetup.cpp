#include "app/DataSetup.h"

#include "app/DefaultPictures.h"
#include "common/WholeFile.h"
#include "settings/IniFile.h"
#include "store/Database.h"
#include "store/DefaultData.h"
#include "store/PendingFiles.h"
#include "store/Schema.h"
#include "store/TextSearch.h"
#include "store/WriteTransaction.h"
#include "templates/TemplatePicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <cctype>

namespace moque::app {

// Setting up the data directory is the store's work, with the pictures drawn on top.
using namespace store;

namespace {

// Making a new data directory takes well under a second; a program waits this long for another one doing it.
constexpr int lockWaitMs = 60000;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Draws the background pictures of the new data file's templates from their
// print items. Missing pictures only cost the user a plain form, so failures
// here never fail the setup; the first one is told.
QString writeTemplatePictures(const QString &dataFile, const QString &imageDir)
{
    const QString connection = QStringLiteral("pictures-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dataFile);
        // Pictures can wait for the next start: do not sit out another program's lock here.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=200"));
        if (db.open()) {
            error = templates::writeMissingPictures(db, imageDir);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

// Pictures of a template import that a kill interrupted are put in place, or
// removed, before any picture is found missing and drawn anew.
void finishInterruptedImports(const QString &dataFile, const QString &imageDir)
{
    const QString connection = QStringLiteral("pending-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dataFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Database::busyWaitMs));
        if (db.open()) {
            PendingFiles::completeInterruptedAtStart(db, imageDir);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

QString DataSetup::createDatabaseFile(const QString &path, bool dataFile)
{
    // Only the holder of the set-up lock writes here; a start killed half-way leaves
    // the file and its journal, which must not be rolled back into the new file.
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    const QString connection = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(temp);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            {
                WriteTransaction t(db);
                error = t ? createMissingTables(db, dataFile ? dataFileTables() : packageTables()) : t.errorText();
                if (error.isEmpty() && dataFile)
                    error = DefaultData::load(db);
                if (error.isEmpty() && dataFile)
                    error = makeTextSearch(db);
                if (error.isEmpty() && !t.commit())
                    error = t.errorText();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (error.isEmpty() && !QFile::rename(temp, path))
        error = QStringLiteral("cannot rename %1").arg(native(temp));
    if (!error.isEmpty()) {
        QFile::remove(temp);
        return QStringLiteral("无法创建数据文件：%1\n%2").arg(native(path), error);
    }
    return {};
}

bool DataSetup::makeFolders()
{
    QDir root;
    for (const QString &folder : QStringList{m_dir.root(), m_dir.root() + QStringLiteral("Data"), m_dir.imageDir(),
                                  m_dir.cacheDir()}) {
        if (!root.mkpath(folder) || !QFileInfo(folder).isWritable()) {
            m_error = QStringLiteral("无法写入数据目录：%1\n请确认该目录存在并且当前用户有写入权限。").arg(native(folder));
            return false;
        }
    }
    return true;
}

namespace {
const char defaultConfigIni[] = "[Info]\nnm=墨雀\n\n[FM_MAIN]\nTOOLBARMAIN=1\n\n[Config]\n\n";
// Printer models the calibration window offers as a start. No shift is known
// for a printer nobody has measured: the presets say how to set the paper
// guide, and the user's own test page gives the offsets. Section names
// ignore letter case: the list and the presets share one section.
const char calibrationPresets[] =
    "[PrinterWeKnow]\n"
    "printers=EPSON LQ-630K,EPSON LQ-730K,OKI 5100F,映美 FP-620K,得实 DS-1100II\n"
    "default.EPSON LQ-630K.x=0\ndefault.EPSON LQ-630K.y=0\n"
    "default.EPSON LQ-630K.board=挡板推到最左，票据左边靠挡板\ndefault.EPSON LQ-630K.d=纵向\n"
    "default.EPSON LQ-630K.img=Image/sys_exZX.jpg\n"
    "default.EPSON LQ-730K.x=0\ndefault.EPSON LQ-730K.y=0\n"
    "default.EPSON LQ-730K.board=挡板推到最左，票据左边靠挡板\ndefault.EPSON LQ-730K.d=纵向\n"
    "default.EPSON LQ-730K.img=Image/sys_exZX.jpg\n"
    "default.OKI 5100F.x=0\ndefault.OKI 5100F.y=0\n"
    "default.OKI 5100F.board=挡板对准刻度0，票据左边靠挡板\ndefault.OKI 5100F.d=纵向\n"
    "default.OKI 5100F.img=Image/sys_exZX.jpg\n"
    "default.映美 FP-620K.x=0\ndefault.映美 FP-620K.y=0\n"
    "default.映美 FP-620K.board=挡板推到最左，票据左边靠挡板\ndefault.映美 FP-620K.d=纵向\n"
    "default.映美 FP-620K.img=Image/sys_exZX.jpg\n"
    "default.得实 DS-1100II.x=0\ndefault.得实 DS-1100II.y=0\n"
    "default.得实 DS-1100II.board=挡板对准刻度0，票据左边靠挡板\ndefault.得实 DS-1100II.d=纵向\n"
    "default.得实 DS-1100II.img=Image/sys_exZX.jpg\n";

// The Config.ini of a new data directory.
QByteArray newConfigIni()
{
    return QByteArray(defaultConfigIni) + calibrationPresets;
}
} // namespace

bool DataSetup::writeConfigIni()
{
    if (QFileInfo::exists(m_dir.configIni()))
        return true;
    return WholeFile::writeBytes(m_dir.configIni(), newConfigIni(), &m_error);
}

void DataSetup::rebuildEmptyConfigIni()
{
    // Earlier versions left Config.ini empty on a full disk, and a machine that
    // lost power may leave it zero-filled. Such a file holds no settings and gets
    // those of a new directory; any other lines in it stay above them. A file
    // that holds settings stays exactly as it is.
    const QString path = m_dir.configIni();
    settings::IniFile ini(path);
    if (!ini.readError().isEmpty()) {
        noteFailure(QStringLiteral("无法读取设置文件：%1（%2）").arg(native(path), ini.readError()));
        return;
    }
    const QStringList sections = ini.sections();
    if (std::any_of(sections.begin(), sections.end(), [&](const QString &s) { return !ini.keys(s).isEmpty(); }))
        return;
    QFile file(path);
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0' || std::isspace(uchar(c)); }))
        bytes.clear();
    else if (!bytes.endsWith('\n'))
        bytes += '\n';
    QString error;
    WholeFile::writeBytes(path, bytes + newConfigIni(), &error);
    noteFailure(error);
}

void DataSetup::noteFailure(const QString &message)
{
    if (m_notice.isEmpty())
        m_notice = message;
}

bool DataSetup::isComplete() const
{
    if (m_withDataFile && !QFileInfo(m_dir.dataFile()).isFile())
        return false;
    for (const QString &file : {m_dir.packageSkeleton(), m_dir.configIni()})
        if (!QFileInfo(file).isFile())
            return false;
    return QFileInfo(m_dir.imageDir()).isDir() && QFileInfo(m_dir.cacheDir()).isDir();
}

bool DataSetup::createMissingFiles()
{
    if (m_withDataFile && !QFileInfo::exists(m_dir.dataFile())) {
        m_error = createDatabaseFile(m_dir.dataFile(), true);
        if (!m_error.isEmpty())
            return false;
        m_createdDataFile = true;
    }
    if (!QFileInfo::exists(m_dir.packageSkeleton())) {
        m_error = createDatabaseFile(m_dir.packageSkeleton(), false);
        if (!m_error.isEmpty())
            return false;
    }
    return writeConfigIni();
}

void DataSetup::drawMissingPictures()
{
    // Pictures cut short or never drawn (a start killed while drawing them) are drawn again.
    if (!QFileInfo(m_dir.imageDir()).isWritable())
        return;
    if (m_withDataFile)
        finishInterruptedImports(m_dir.dataFile(), m_dir.imageDir());
    noteFailure(app::DefaultPictures::writeMissing(m_dir.imageDir()));
    if (m_withDataFile)
        noteFailure(writeTemplatePictures(m_dir.dataFile(), m_dir.imageDir()));
}

bool DataSetup::prepare(bool withDataFile)
{
    m_withDataFile = withDataFile;
    m_error.clear();
    m_notice.clear();
    m_createdDataFile = false;
    // A complete directory needs no writing, so a read-only one still opens.
    if (!isComplete()) {
        if (!makeFolders())
            return false;
        // Programs starting together on a new directory: one makes the files, the
        // others wait for it and then use what it made. A lock left by a program that
        // died is taken over.
        QLockFile lock(m_dir.root() + QStringLiteral("Data/.setup.lock"));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(lockWaitMs)) {
            m_error = QStringLiteral("数据目录正被另一个程序初始化，请稍后再试：%1").arg(native(m_dir.root()));
            return false;
        }
        if (!createMissingFiles())
            return false;
    }
    rebuildEmptyConfigIni();
    drawMissingPictures();
    return true;
}

} // namespace moque::app
