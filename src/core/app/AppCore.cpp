#include "app/AppCore.h"

#include "app/DataSetup.h"
#include "app/DatabaseChoice.h"
#include "common/Dialogs.h"
#include "history/HistoryStore.h"
#include "settings/IniFile.h"
#include "store/ChangeNotices.h"
#include "refdata/PersonStore.h"
#include "templates/StoredPictures.h"
#include "templates/TemplateCache.h"
#include "templates/TemplatePicture.h"
#include "templates/TemplateCatalog.h"
#include "users/UserStore.h"

#include <QDir>

namespace moque::app {

AppCore::AppCore(const store::DataDirectory &dir, Dialogs &dialogs)
    : m_dir(dir)
    , m_dialogs(dialogs)
{
}

AppCore::~AppCore() = default;

bool AppCore::open()
{
    app::DataSetup setup(m_dir);
    if (!setup.prepare(!m_server)) {
        m_error = setup.errorText();
        return false;
    }
    m_createdDataFile = setup.createdDataFile();
    // A picture or the rebuilt settings not written leave a usable program; the user still hears why.
    m_setupNotice = setup.notice();
    if (!m_setupNotice.isEmpty())
        m_dialogs.warning(m_setupNotice);
    // Each core has a connection of its own, so that tests may hold several.
    static int opened = 0;
    const QString connection = QStringLiteral("main-%1").arg(++opened);
    if (!(m_server ? m_database.openServer(*m_server, connection) : m_database.open(m_dir.dataFile(), connection))) {
        m_error = m_database.errorText();
        return false;
    }
    // Every PC takes the pictures the server keeps, and draws those of the
    // server's templates it still lacks, as a new data file's are drawn.
    if (m_server) {
        const QString fetched = templates::StoredPictures(m_database.db()).copyInto(m_dir.imageDir());
        const QString drawn = templates::writeMissingPictures(m_database.db(), m_dir.imageDir());
        const QString failed = fetched.isEmpty() ? drawn : fetched;
        if (!failed.isEmpty() && m_setupNotice.isEmpty()) {
            m_setupNotice = failed;
            m_dialogs.warning(failed);
        }
    }
    if (m_server)
        hearOtherPcs();
    // The history searches use these; a data file that lacks a column simply keeps fewer of them.
    history::ensureHistoryIndexes(m_database.db());
    m_store = std::make_unique<store::Store>(m_database.db(), m_dialogs);
    m_options = std::make_unique<settings::Options>(m_database.db());
    m_settings = std::make_unique<settings::UserSettings>(m_dir.configIni(), &m_dialogs);
    m_debug = std::make_unique<settings::DebugLog>(m_dir.debugIni());
    m_catalog = std::make_unique<templates::TemplateCatalog>(m_database.db(), m_dialogs, *m_store);
    m_people = std::make_unique<refdata::PersonStore>(m_database.db());
    m_users = std::make_unique<users::UserStore>(m_database.db());
    loadOptionFlags();
    return true;
}

QString AppCore::damageFound() const
{
    // An older data file may lack tables the upgrade adds; these nothing is filled in or printed without.
    const QString missing = store::Database::missingTable(
        m_database.db(), {QStringLiteral("CKTypeTable"), QStringLiteral("ckControl"), QStringLiteral("NameDict"),
                          QStringLiteral("configtable")});
    if (!missing.isEmpty())
        return QStringLiteral("数据文件不完整（缺少 %1 表），可能已损坏：%2").arg(missing, dataName());
    const QString problem = store::Database::integrityProblem(m_database.db());
    if (problem.isEmpty())
        return {};
    return QStringLiteral("数据文件已损坏：%1（%2）").arg(dataName(), problem);
}

QString AppCore::useServer(const QString &address)
{
    QString error;
    if (const auto parsed = store::ServerAddress::parse(address, &error))
        useServer(*parsed);
    return error;
}

void AppCore::hearOtherPcs()
{
    QSqlDatabase db = m_database.db();
    // A database made by an earlier version has no announcing triggers yet; a
    // role that may not make them leaves this PC without live updates only.
    store::ChangeNotices::announceTemplateChanges(db);
    m_notices = std::make_unique<store::ChangeNotices>(db);
    QObject::connect(m_notices.get(), &store::ChangeNotices::changedElsewhere, &m_templateChanges,
                     [this](const QString &channel) {
                         // A picture another PC changed is fetched before the windows show it;
                         // the caches are read afresh before the windows place their boxes again.
                         if (channel == store::ChangeNotices::picturesChannel()) {
                             if (const QString failed =
                                     templates::StoredPictures(m_database.db()).copyInto(m_dir.imageDir());
                                 !failed.isEmpty())
                                 m_dialogs.warning(failed);
                         }
                         templates::TemplateCache::forgetReadTemplates();
                         m_templateChanges.announceFromElsewhere();
                     });
    m_notices->listen(store::ChangeNotices::templatesChannel());
    m_notices->listen(store::ChangeNotices::picturesChannel());
}

QString AppCore::useChosenPlace(const QString &givenAddress)
{
    if (!givenAddress.isEmpty())
        return useServer(givenAddress);
    const DatabaseChoice choice = DatabaseChoice::read(settings::IniFile(m_dir.configIni()));
    if (!choice.onServer)
        return {};
    if (const QString problem = choice.problem(); !problem.isEmpty())
        return QStringLiteral("Config.ini 中的办公室数据库设置不完整：") + problem;
    useServer(choice.address());
    return {};
}

QString AppCore::dataName() const
{
    return m_server ? m_server->displayName() : QDir::toNativeSeparators(m_dir.dataFile());
}

void AppCore::loadOptionFlags()
{
    m_session.params = settings::SysParams::load(*m_options);
}

} // namespace moque::app
