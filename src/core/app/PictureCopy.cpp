/*
 * Copies template pictures into a target that is either a data directory's image folder or a
 * server database's stored pictures, reading them from a source of either kind. begin() has to run
 * first. For a folder target it completes interrupted pending writes and creates m_files. For any
 * target it fills m_taken with every picture name already there and every ImgFile the target's
 * CKTypeTable names, all in lower case. Callers then decide names with nameTaken, targetHolds,
 * freeName and reserve, store bytes with write(), and finish with commit() inside their own
 * transaction.
 */
#include "app/PictureCopy.h"

#include "store/PendingFiles.h"
#include "store/WriteTransaction.h"
#include "templates/StoredPictures.h"
#include "templates/TemplatePicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace moque::app {

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

PictureCopy::PictureCopy(const DataPlace &from, QSqlDatabase source, const DataPlace &to, QSqlDatabase target)
    : m_from(from), m_source(source), m_to(to), m_target(target)
{
}

PictureCopy::~PictureCopy() = default;

bool PictureCopy::begin(QString *error)
{
    if (!m_to.isServer()) {
        if (!store::PendingFiles::completeInterrupted(m_target, m_to.dir().imageDir(), error))
            return false;
        m_files = std::make_unique<store::PendingFiles>(m_target, m_to.dir().imageDir());
        // Every file already in the target folder counts as taken. Names are compared in lower
        // case, so names differing only in case count as one.
        for (const QString &name : QDir(m_to.dir().imageDir()).entryList(QDir::Files))
            m_taken.insert(name.toLower());
    } else {
        for (const QString &name : templates::StoredPictures(m_target).names())
            m_taken.insert(templates::pictureFileName(name).toLower());
    }
    QSqlQuery q(m_target);
    if (!q.exec(QStringLiteral("select ImgFile from CKTypeTable where ImgFile is not null"))) {
        *error = store::errorMessage(m_target, q.lastError());
        return false;
    }
    while (q.next())
        m_taken.insert(templates::pictureFileName(q.value(0).toString()).toLower());
    return true;
}

QByteArray PictureCopy::sourcePicture(const QString &imgFile) const
{
    const QString name = templates::pictureFileName(imgFile);
    if (name.isEmpty())
        return {};
    return m_from.isServer() ? templates::StoredPictures(m_source).picture(imgFile)
                             : fileBytes(QDir(m_from.dir().imageDir()).filePath(name));
}

bool PictureCopy::nameTaken(const QString &imgFile) const
{
    return m_taken.contains(templates::pictureFileName(imgFile).toLower());
}

bool PictureCopy::targetHolds(const QString &imgFile, const QByteArray &bytes) const
{
    const QString name = templates::pictureFileName(imgFile);
    // A name written during this copy is compared with the bytes written, not read back from the
    // target.
    if (const auto written = m_written.constFind(name.toLower()); written != m_written.cend())
        return *written == bytes;
    const QByteArray held = m_to.isServer() ? templates::StoredPictures(m_target).picture(imgFile)
                                            : fileBytes(QDir(m_to.dir().imageDir()).filePath(name));
    // An empty or unreadable target picture never counts as holding the bytes, even when the
    // source bytes are empty too.
    return !held.isEmpty() && held == bytes;
}

QString PictureCopy::freeName(const QString &imgFile) const
{
    const QFileInfo info(templates::pictureFileName(imgFile));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Tries _2, _3 and so on before the suffix until a name is free. With logo.jpg and logo_2.jpg
    // taken, the result is logo_3.jpg; a name with no suffix, such as logo, gets logo_2.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1_%2%3").arg(info.completeBaseName()).arg(n).arg(suffix);
        if (!m_taken.contains(candidate.toLower()))
            return candidate;
    }
}

void PictureCopy::reserve(const QString &imgFile)
{
    m_taken.insert(templates::pictureFileName(imgFile).toLower());
}

bool PictureCopy::clearTarget(QString *error)
{
    if (!m_to.isServer())
        return true;
    *error = templates::StoredPictures(m_target).clear();
    return error->isEmpty();
}

bool PictureCopy::write(const QString &imgFile, const QByteArray &bytes, QString *error)
{
    const QString name = templates::pictureFileName(imgFile);
    // An empty name, or one already written during this copy, counts as done without being written
    // again.
    if (name.isEmpty() || m_written.contains(name.toLower()))
        return true;
    if (m_to.isServer()) {
        *error = templates::StoredPictures(m_target).put(imgFile, bytes);
        if (!error->isEmpty())
            return false;
    } else if (!m_files->add(name, bytes)) {
        *error = m_files->errorText();
        return false;
    }
    m_taken.insert(name.toLower());
    m_written.insert(name.toLower(), bytes);
    return true;
}

bool PictureCopy::commit(store::WriteTransaction &transaction, QString *error)
{
    // A folder target commits through its pending files together with the transaction; a server
    // target commits the transaction alone.
    const bool done = m_files ? m_files->commit(transaction) : transaction.commit();
    if (!done)
        *error = m_files ? m_files->errorText() : transaction.errorText();
    return done;
}

} // namespace moque::app
