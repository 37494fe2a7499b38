// What a PC meets on the office's server: the server going away at start,
// while a bill is saved and in the middle of a save (stopped as a power cut
// would stop it, pg_ctl stop -m immediate, and started again), and templates
// another PC changes meanwhile.

#include "app/AppCore.h"
#include "app/DatabaseChoice.h"
#include "app/OfficeServer.h"
#include "app/StartConnection.h"
#include "entry/BillState.h"
#include "entry/BillStore.h"
#include "settings/IniFile.h"
#include "store/BoundQuery.h"
#include "store/ServerAddress.h"
#include "store/WriteTransaction.h"
#include "templates/TemplateCache.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateChanges.h"
#include "support/CliRun.h"
#include "support/PostgresServer.h"
#include "support/ScriptedDialogs.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace moque;

namespace {

const QString kTemplate = QStringLiteral("顺丰速运");

QHash<QString, QString> waybill(const QString &receiver)
{
    return {{QStringLiteral("收件单位"), receiver}, {QStringLiteral("模板种类"), kTemplate},
            {QStringLiteral("寄件日期"), QStringLiteral("2026-12-14")}};
}

// Saves a new bill through the save button, as the waybill window does.
bool saveNewBill(entry::BillState &state, entry::BillStore &store, Dialogs &dialogs, const QString &receiver)
{
    state.valueChanged();
    return state.saveClicked().action == entry::Decision::Action::RunSave
           && state.beginSave(dialogs, QDate::currentDate(), QDate::currentDate()).proceed
           && state.finishSave(store, waybill(receiver), dialogs);
}

// A PC of the office, with a folder of its own, working on the server.
struct OfficePc
{
    QTemporaryDir folder;
    test::ScriptedDialogs dialogs;
    app::AppCore core{store::DataDirectory(folder.path()), dialogs};

    bool openOn(const store::ServerAddress &address)
    {
        core.useServer(address);
        return core.open();
    }
};

} // namespace

class TestServerConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void aStartWithoutTheServerAsksWhatToDo_data();
    void aStartWithoutTheServerAsksWhatToDo();
    void thePcStartsWhereItChose();
    void aBillSavedWhileTheServerIsDownIsKeptAndSavedOnRetry();
    void aServerStoppedMidSaveKeepsNothingOfIt();
    void aTemplateChangedOnAnotherPcReachesThisOne();
    void theTemplateCacheFollowsAnotherPcsChange();
    void aPictureChangedOnAnotherPcReachesThisOne();

private:
    int rowsFor(QSqlDatabase db, const QString &receiver);
    // This PC's Config.ini choosing the test server.
    void chooseServer(const QString &pcFolder);
    // Another PC's write: the statements with their values, in one transaction
    // on a connection of its own; the rows they reached, -1 when one failed.
    int onAnotherPc(const QList<std::pair<QString, QVariantList>> &statements);

    std::unique_ptr<test::PostgresServer> m_server;
    std::optional<store::ServerAddress> m_address;
};

void TestServerConnection::initTestCase()
{
    m_server = std::make_unique<test::PostgresServer>();
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
    QVERIFY2(m_server->createDatabase(QStringLiteral("office")), qPrintable(m_server->errorText()));
    m_address = store::ServerAddress::parse(m_server->uri(QStringLiteral("office")));
    QVERIFY(m_address);
    app::OfficeServer office(*m_address);
    QVERIFY2(office.connect() && office.initialize(), qPrintable(office.errorText()));
}

void TestServerConnection::init()
{
    // Every test begins with the server running, whatever the last one left.
    QSqlDatabase probe = m_server->connection(QStringLiteral("probe"), QStringLiteral("office"));
    const bool running = probe.open();
    probe.close();
    probe = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    if (!running)
        QVERIFY(m_server->start());
}

int TestServerConnection::rowsFor(QSqlDatabase db, const QString &receiver)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from DataKDDTable where 收件单位 = ?"));
    q.addBindValue(receiver);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

int TestServerConnection::onAnotherPc(const QList<std::pair<QString, QVariantList>> &statements)
{
    int reached = -1;
    {
        QSqlDatabase other = m_server->connection(QStringLiteral("other-pc"), QStringLiteral("office"));
        if (other.open() && other.transaction()) {
            reached = 0;
            for (const auto &[sql, values] : statements) {
                QSqlQuery q(other);
                if (!store::execBound(q, sql, values)) {
                    reached = -1;
                    break;
                }
                reached += q.numRowsAffected();
            }
            if (reached < 0 || !other.commit())
                reached = -1;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-pc"));
    return reached;
}

void TestServerConnection::chooseServer(const QString &pcFolder)
{
    app::DatabaseChoice choice;
    choice.onServer = true;
    choice.host = m_address->host();
    choice.port = m_address->port();
    choice.database = m_address->database();
    choice.user = m_address->user();
    settings::IniFile config(pcFolder + QStringLiteral("/Config.ini"));
    choice.writeTo(config);
    QVERIFY(config.flush());
}

void TestServerConnection::aStartWithoutTheServerAsksWhatToDo_data()
{
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("onServer");

    // 重试 while the server is still down, then again once it is back.
    QTest::newRow("retry") << QList<int>{0, 0} << int(app::StartResult::Opened) << true;
    QTest::newRow("this pc's data file") << QList<int>{1} << int(app::StartResult::Opened) << false;
    QTest::newRow("quit") << QList<int>{2} << int(app::StartResult::GivenUp) << true;
    QTest::newRow("box closed") << QList<int>{-1} << int(app::StartResult::GivenUp) << true;
}

void TestServerConnection::aStartWithoutTheServerAsksWhatToDo()
{
    QFETCH(QList<int>, choices);
    QFETCH(int, result);
    QFETCH(bool, onServer);

    QTemporaryDir pc;
    chooseServer(pc.path());
    QVERIFY(m_server->stopImmediately());
    test::ScriptedDialogs dialogs;
    for (int choice : choices)
        dialogs.choices.enqueue(choice);
    // The server comes back while the second question is open.
    int asked = 0;
    dialogs.whileAsking = [&] {
        if (++asked == 2)
            QVERIFY(m_server->start());
    };

    app::AppCore core(store::DataDirectory(pc.path()), dialogs);
    QCOMPARE(core.useChosenPlace(QString()), QString());
    QVERIFY(core.onServer());
    QCOMPARE(int(app::openAsking(core)), result);
    QCOMPARE(core.onServer(), onServer);
    QCOMPARE(asked, int(choices.size()));

    const test::ScriptedDialogs::Shown &first = dialogs.shown.first();
    QCOMPARE(first.kind, QStringLiteral("choose"));
    QCOMPARE(first.caption, QStringLiteral("连接办公室数据库|重试|使用本机数据文件|退出"));
    // The user hears which server and why.
    QVERIFY2(first.text.startsWith(QStringLiteral("无法连接办公室数据库 %1:%2/office：")
                                       .arg(m_address->host())
                                       .arg(m_address->port())),
             qPrintable(first.text));
    // Only the data file chosen is made on this PC; the server's data stays on the server.
    QCOMPARE(QFileInfo::exists(core.dir().dataFile()), result == int(app::StartResult::Opened) && !onServer);
    if (result == int(app::StartResult::Opened))
        QVERIFY(core.damageFound().isEmpty());
}

void TestServerConnection::thePcStartsWhereItChose()
{
    QTemporaryDir pc;
    chooseServer(pc.path());
    test::ScriptedDialogs dialogs;
    {
        // The PC starts on the server it chose, with nothing given on the command line.
        app::AppCore core(store::DataDirectory(pc.path()), dialogs);
        QCOMPARE(core.useChosenPlace(QString()), QString());
        QVERIFY2(core.open(), qPrintable(core.errorText()));
        QCOMPARE(core.db().driverName(), QStringLiteral("QPSQL"));
        QVERIFY(!QFileInfo::exists(core.dir().dataFile()));
    }
    {
        // An address given for the run wins over the choice.
        QTemporaryDir other;
        app::AppCore core(store::DataDirectory(pc.path()), dialogs);
        QCOMPARE(core.useChosenPlace(QStringLiteral("host=%1 port=1 dbname=elsewhere").arg(other.path())), QString());
        QCOMPARE(core.dataName(), QStringLiteral("%1:1/elsewhere").arg(other.path()));
    }
    {
        // A choice left without its database is refused with what is missing.
        settings::IniFile ini(pc.path() + QStringLiteral("/Config.ini"));
        ini.setValue(QStringLiteral("Database"), QStringLiteral("Name"), QString());
        QVERIFY(ini.flush());
        app::AppCore core(store::DataDirectory(pc.path()), dialogs);
        QCOMPARE(core.useChosenPlace(QString()),
                 QStringLiteral("Config.ini 中的办公室数据库设置不完整：请填写办公室数据库的数据库名。"));
    }
}

void TestServerConnection::aBillSavedWhileTheServerIsDownIsKeptAndSavedOnRetry()
{
    OfficePc pc;
    QVERIFY2(pc.openOn(*m_address), qPrintable(pc.core.errorText()));
    app::AppCore &core = pc.core;
    test::ScriptedDialogs &dialogs = pc.dialogs;
    entry::BillStore store(core.db());
    entry::BillState first;
    first.templateChosen(kTemplate);
    QVERIFY(saveNewBill(first, store, dialogs, QStringLiteral("断线前")));

    QVERIFY(m_server->stopImmediately());
    entry::BillState state;
    state.templateChosen(kTemplate);
    QVERIFY(!saveNewBill(state, store, dialogs, QStringLiteral("断线时")));
    QVERIFY2(dialogs.lastText().startsWith(QStringLiteral("保存失败,错误信息：与办公室数据库"))
                 && dialogs.lastText().contains(QStringLiteral("连接已断开")),
             qPrintable(dialogs.lastText()));
    // The bill stays what it was in its window: unsaved, never numbered.
    QVERIFY(!state.isSaved());
    QCOMPARE(state.checkId(), -1);

    // The same save, once the server is back, goes through on the same PC without a restart.
    QVERIFY(m_server->start());
    QVERIFY(saveNewBill(state, store, dialogs, QStringLiteral("断线时")));
    QVERIFY(state.isSaved());
    QVERIFY(state.checkId() > first.checkId());
    QCOMPARE(rowsFor(core.db(), QStringLiteral("断线时")), 1);
    QCOMPARE(store.load(state.checkId())->value(QStringLiteral("收件单位")), QStringLiteral("断线时"));
}

void TestServerConnection::aServerStoppedMidSaveKeepsNothingOfIt()
{
    OfficePc pc;
    QVERIFY2(pc.openOn(*m_address), qPrintable(pc.core.errorText()));
    app::AppCore &core = pc.core;
    test::ScriptedDialogs &dialogs = pc.dialogs;
    {
        store::WriteTransaction t(core.db());
        QVERIFY(t);
        QSqlQuery q(core.db());
        q.prepare(QStringLiteral("insert into DataKDDTable (收件单位, 模板种类) values (?, ?)"));
        q.addBindValue(QStringLiteral("半截"));
        q.addBindValue(kTemplate);
        QVERIFY(q.exec());
        QVERIFY(m_server->stopImmediately());
        QVERIFY(!t.commit());
        QVERIFY2(t.errorText().contains(QStringLiteral("连接已断开")), qPrintable(t.errorText()));
    }
    QVERIFY(m_server->start());
    entry::BillStore store(core.db());
    entry::BillState state;
    state.templateChosen(kTemplate);
    QVERIFY(saveNewBill(state, store, dialogs, QStringLiteral("之后")));
    QCOMPARE(rowsFor(core.db(), QStringLiteral("半截")), 0);
    QCOMPARE(rowsFor(core.db(), QStringLiteral("之后")), 1);
}

void TestServerConnection::aTemplateChangedOnAnotherPcReachesThisOne()
{
    OfficePc pc;
    QVERIFY2(pc.openOn(*m_address), qPrintable(pc.core.errorText()));
    app::AppCore &core = pc.core;
    test::ScriptedDialogs &dialogs = pc.dialogs;
    QSignalSpy elsewhere(&core.templateChanges(), &templates::TemplateChanges::changedElsewhere);
    QSignalSpy listed(&core.templateChanges(), &templates::TemplateChanges::templatesChanged);

    // This PC's own change reaches its windows directly, not as news from elsewhere.
    QSqlQuery own(core.db());
    QVERIFY(own.exec(QStringLiteral("update ckTypeTable set TypeDescribe=TypeDescribe")));
    QTest::qWait(300);
    QCOMPARE(elsewhere.count(), 0);

    // Another PC, a program of its own, adds a template.
    QTemporaryDir otherPc;
    const QString package = otherPc.filePath(QStringLiteral("one.tpk"));
    const QStringList onServer{QStringLiteral("--data-dir"), otherPc.path(), QStringLiteral("--database"),
                               m_server->uri(QStringLiteral("office"))};
    const int id = core.catalog().defaultTemplateId(QStringLiteral("快递单"));
    QVERIFY(id > 0);
    test::CliRun run = test::runCli(onServer + QStringList{QStringLiteral("templates"), QStringLiteral("export"),
                                                          QStringLiteral("--ids"), QString::number(id),
                                                          QStringLiteral("--output"), package});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err.join(QLatin1Char('\n'))));
    QCOMPARE(elsewhere.count(), 0);
    run = test::runCli(onServer + QStringList{QStringLiteral("templates"), QStringLiteral("import"), package,
                                              QStringLiteral("--keep-old")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err.join(QLatin1Char('\n'))));
    // Within seconds this PC hears it, and its template lists are read again.
    QTRY_VERIFY_WITH_TIMEOUT(elsewhere.count() >= 1, 10000);
    QVERIFY(listed.count() >= elsewhere.count());
    QVERIFY(dialogs.shown.isEmpty());
}

void TestServerConnection::theTemplateCacheFollowsAnotherPcsChange()
{
    OfficePc pc;
    QVERIFY2(pc.openOn(*m_address), qPrintable(pc.core.errorText()));
    app::AppCore &core = pc.core;
    test::ScriptedDialogs &dialogs = pc.dialogs;
    const int id = core.catalog().defaultTemplateId(QStringLiteral("快递单"));
    templates::TemplateCache cache(core.catalog(), dialogs, core.dir());
    QSqlQuery q(core.db());
    q.prepare(QStringLiteral("select CtlName from ckControl where CheckTypeId=? and NeedShow<>0 order by ID"));
    q.addBindValue(id);
    QVERIFY(q.exec() && q.next());
    const QString field = q.value(0).toString();
    const int before = cache.openCacheFile(id)->placement(field).x;

    // Another PC moves the field on the form: once this PC hears of it, its next window shows it there.
    QVERIFY(onAnotherPc({{QStringLiteral("update ckControl set SrcX=? where CheckTypeId=? and CtlName=?"),
                          {before + 40, id, field}}})
            >= 1);
    QTRY_COMPARE_WITH_TIMEOUT(cache.openCacheFile(id)->placement(field).x, before + 40, 10000);
    // Read once, it is not read again until another PC changes templates: a
    // change of this PC's own reaches the cache as on a data file, when the
    // designer that made it rebuilds it.
    QSqlQuery own(core.db());
    own.prepare(QStringLiteral("update ckControl set SrcX=? where CheckTypeId=? and CtlName=?"));
    own.addBindValue(before + 80);
    own.addBindValue(id);
    own.addBindValue(field);
    QVERIFY(own.exec());
    QTest::qWait(300);
    QCOMPARE(cache.openCacheFile(id)->placement(field).x, before + 40);
    QVERIFY(cache.buildCheckIniFile(id));
    QCOMPARE(cache.openCacheFile(id)->placement(field).x, before + 80);
}

void TestServerConnection::aPictureChangedOnAnotherPcReachesThisOne()
{
    OfficePc pc;
    QVERIFY2(pc.openOn(*m_address), qPrintable(pc.core.errorText()));
    app::AppCore &core = pc.core;
    test::ScriptedDialogs &dialogs = pc.dialogs;
    const int id = core.catalog().defaultTemplateId(QStringLiteral("快递单"));
    const QString picture = core.catalog().templateById(id)->imageFile;
    QVERIFY(!picture.isEmpty());
    QSignalSpy elsewhere(&core.templateChanges(), &templates::TemplateChanges::changedElsewhere);

    // Another PC puts a new picture for the form.
    const QByteArray bytes = QByteArrayLiteral("\xff\xd8 another PC's scan of the form");
    QVERIFY(onAnotherPc({{QStringLiteral("delete from TemplatePicture where ImgFile=?"), {picture}},
                         {QStringLiteral("insert into TemplatePicture (ImgFile, Picture) values (?, ?)"),
                          {picture, bytes}}})
            >= 1);

    // This PC's copy of it follows within seconds, and its windows hear of it.
    const QString file = core.dir().imageDir() + picture;
    const auto fileBytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTRY_COMPARE_WITH_TIMEOUT(fileBytes(), bytes, 10000);
    QVERIFY(elsewhere.count() >= 1);
    QVERIFY(dialogs.shown.isEmpty());
}

QTEST_MAIN(TestServerConnection)
#include "test_server_connection.moc"
