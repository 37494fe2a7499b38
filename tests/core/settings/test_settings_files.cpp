// The INI files of the data directory: Config.ini through IniFile and
// UserSettings, Debug.ini through DebugLog, and the installation record.

#include "settings/IniFile.h"
#include "settings/UserSettings.h"
#include "support/TestData.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace moque;
using settings::IniFile;

namespace {

using test::readAll;
using test::writeFile;

} // namespace

class TestSettingsFiles : public QObject
{
    Q_OBJECT

private:
    // Every file produced by file() lives here. QTemporaryDir removes the folder and its files
    // when this object is destroyed.
    QTemporaryDir m_dir;
    // The counter runs across every slot and data row of the single test object. Each call
    // therefore gets a new name, f1.ini, f2.ini and so on, even when the contents are equal.
    int m_fileNo = 0;

    // A new file name in the test's folder, with the given content when not empty.
    QString file(const QByteArray &content = {})
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.ini").arg(++m_fileNo));
        // Empty content leaves the file uncreated. The "no file" and "missing" rows rely on this
        // to reach the paths for a missing file.
        if (!content.isEmpty())
            writeFile(path, content);
        return path;
    }

private Q_SLOTS:
    // --- IniFile ---

    void namesCompareWithoutCase_data()
    {
        // The rows spell the section and key in other letter cases and with blanks around them.
        // Every spelling must find the one entry in the file.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("as written") << "Config" << "KDDView_DBLOPEN";
        QTest::newRow("upper case") << "CONFIG" << "KDDVIEW_DBLOPEN";
        QTest::newRow("lower case") << "config" << "kddview_dblopen";
        QTest::newRow("blanks around") << " Config " << " kddview_dblopen ";
    }
    void namesCompareWithoutCase()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        const QString path = file("[Config]\nKDDView_DBLOPEN=1\n");
        IniFile ini(path);
        QVERIFY(ini.contains(section, key));
        QCOMPARE(ini.value(section, key), QStringLiteral("1"));
        // The write goes through the row's spelling. The byte comparison below shows that the
        // existing key was replaced, kept its original spelling, and was not added a second time.
        ini.setValue(section, key, QStringLiteral("0"));
        QVERIFY(ini.flush());
        // One key, spelled as it was.
        QCOMPARE(readAll(path), QByteArray("[Config]\nKDDView_DBLOPEN=0\n"));
    }

    void writingKeepsTheRestOfTheFile()
    {
        const QByteArray before = "; settings of the bill printer\n"
                                  "[Info]\n"
                                  "nm=墨雀\n"
                                  "\n"
                                  "[Config]\n"
                                  "# written by hand\n"
                                  "KDDView_DBLOPEN=1\n"
                                  "Other = spaced value \n"
                                  "\n"
                                  "[FM_MAIN]\n"
                                  "TOOLBARMAIN=1\n";
        const QString path = file(before);
        IniFile ini(path);
        // Three writes: an existing key in another case, a new key in an existing section named in
        // another case, and a section the file lacks.
        ini.setValue(QStringLiteral("config"), QStringLiteral("kddview_dblopen"), QStringLiteral("0"));
        ini.setValue(QStringLiteral("CONFIG"), QStringLiteral("NewKey"), QStringLiteral("新值"));
        ini.setValue(QStringLiteral("TFMCHECKKDD"), QStringLiteral("FormWidth"), QStringLiteral("800"));
        QVERIFY(ini.flush());
        // Comment lines, hash lines and blank lines stay in place. NewKey goes after the last key
        // of Config, ahead of the blank line. The new section is added at the end after a blank
        // line, spelled as given. "Other = spaced value " comes back as "Other=spaced value",
        // although it was never set.
        const QByteArray after = "; settings of the bill printer\n"
                                 "[Info]\n"
                                 "nm=墨雀\n"
                                 "\n"
                                 "[Config]\n"
                                 "# written by hand\n"
                                 "KDDView_DBLOPEN=0\n"
                                 "Other=spaced value\n"
                                 "NewKey=新值\n"
                                 "\n"
                                 "[FM_MAIN]\n"
                                 "TOOLBARMAIN=1\n"
                                 "\n"
                                 "[TFMCHECKKDD]\n"
                                 "FormWidth=800\n";
        QCOMPARE(readAll(path), after);
        // Blanks around the key and the value are trimmed on reading, so Other reads as "spaced
        // value".
        QCOMPARE(IniFile(path).value(QStringLiteral("Config"), QStringLiteral("Other")), QStringLiteral("spaced value"));
    }

    // Lines the file does not understand stay as they were.
    void oddLinesAreKept()
    {
        // "=no key" has an empty key and "just text" has no '=', so neither becomes an entry.
        // "A=1=2" splits at the first '=' and gives the value "1=2".
        const QByteArray before = "[Config]\n=no key\njust text\nA=1=2\n";
        const QString path = file(before);
        IniFile ini(path);
        QCOMPARE(ini.value(QStringLiteral("Config"), QStringLiteral("A")), QStringLiteral("1=2"));
        QCOMPARE(ini.keys(QStringLiteral("Config")), QStringList{QStringLiteral("A")});
        ini.setValue(QStringLiteral("Config"), QStringLiteral("B"), QStringLiteral("2"));
        QVERIFY(ini.flush());
        // The odd lines are written back exactly as read, and B is added after the last key of
        // Config.
        QCOMPARE(readAll(path), QByteArray("[Config]\n=no key\njust text\nA=1=2\nB=2\n"));
    }

    void chineseValuesAreUtf8Text()
    {
        // The file does not exist yet. The inner scope ends the IniFile before its bytes are read.
        const QString path = file();
        {
            IniFile ini(path);
            ini.setValue(QStringLiteral("Info"), QStringLiteral("nm"), QStringLiteral("墨雀"));
            ini.setValue(QStringLiteral("打印机"), QStringLiteral("名称"), QStringLiteral("办公室（二楼）"));
            QVERIFY(ini.flush());
        }
        const QByteArray bytes = readAll(path);
        // The output is UTF-8 with no byte order mark, a blank line between sections, and a
        // Chinese section name and key stored as given.
        QCOMPARE(bytes, QStringLiteral("[Info]\nnm=墨雀\n\n[打印机]\n名称=办公室（二楼）\n").toUtf8());
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        const IniFile again(path);
        QCOMPARE(again.value(QStringLiteral("INFO"), QStringLiteral("NM")), QStringLiteral("墨雀"));
        QCOMPARE(again.value(QStringLiteral("打印机"), QStringLiteral("名称")), QStringLiteral("办公室（二楼）"));
    }

    void encodingsAreRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The GB18030 encoder produces the GBK bytes that the first row's name refers to. That row
        // also uses CRLF line breaks.
        QStringEncoder gbk("GB18030");
        QTest::newRow("GBK") << QByteArray(gbk.encode(QStringLiteral("[Info]\r\nnm=墨雀票据\r\n")));
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF[Info]\nnm=墨雀票据\n");
        // No line break after the last line: the final key must still be read.
        QTest::newRow("UTF-8, CRLF, no last line break")
            << QStringLiteral("[Info]\r\nnm=墨雀票据").toUtf8();
    }
    void encodingsAreRead()
    {
        QFETCH(QByteArray, bytes);
        const QString path = file(bytes);
        IniFile ini(path);
        // All three encodings and both kinds of line break read as the same value.
        QCOMPARE(ini.value(QStringLiteral("Info"), QStringLiteral("nm")), QStringLiteral("墨雀票据"));
        // Written back, the file is UTF-8.
        ini.setValue(QStringLiteral("Info"), QStringLiteral("x"), QStringLiteral("1"));
        QVERIFY(ini.flush());
        QCOMPARE(IniFile(path).value(QStringLiteral("Info"), QStringLiteral("nm")), QStringLiteral("墨雀票据"));
        // Once written back, the text is UTF-8 whatever encoding the file had before, and nm
        // survives the re-encoding.
        QVERIFY(readAll(path).contains(QStringLiteral("墨雀票据").toUtf8()));
    }

    void reloadDropsUnsavedChanges()
    {
        const QString path = file("[Config]\nA=1\n");
        IniFile ini(path);
        ini.setValue(QStringLiteral("Config"), QStringLiteral("A"), QStringLiteral("2"));
        ini.setValue(QStringLiteral("Config"), QStringLiteral("B"), QStringLiteral("3"));
        QVERIFY(ini.isModified());
        // reload rereads the file and discards A=2 and the new key B. It clears isModified and
        // writes nothing, as the unchanged bytes show.
        ini.reload();
        QVERIFY(!ini.isModified());
        QCOMPARE(ini.value(QStringLiteral("Config"), QStringLiteral("A")), QStringLiteral("1"));
        QVERIFY(!ini.contains(QStringLiteral("Config"), QStringLiteral("B")));
        QCOMPARE(readAll(path), QByteArray("[Config]\nA=1\n"));
    }

    void lineBreakInValueStaysOnOneLine()
    {
        const QString path = file();
        IniFile ini(path);
        // The value holds a CRLF and a bare LF. Written as is, these would start a new line and a
        // new section.
        ini.setValue(QStringLiteral("ERROR"), QStringLiteral("LASTERROR"), QStringLiteral("第一行\r\n[Injected]\nX=1"));
        QVERIFY(ini.flush());
        const IniFile again(path);
        QVERIFY(!again.contains(QStringLiteral("Injected"), QStringLiteral("X")));
        // Each line-break character becomes one space: "\r\n" gives two spaces and "\n" gives one.
        // The value stays on one line and no Injected section appears.
        QCOMPARE(again.value(QStringLiteral("ERROR"), QStringLiteral("LASTERROR")), QStringLiteral("第一行  [Injected] X=1"));
    }

    void removeAndDefaults()
    {
        const QString path = file("[S]\nA=1\nB=2\n");
        IniFile ini(path);
        // The given default comes back for a missing key and also for a missing section.
        QCOMPARE(ini.value(QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("默认")), QStringLiteral("默认"));
        QCOMPARE(ini.value(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("d")), QStringLiteral("d"));
        // remove matches "s" and "a" without regard to case, and marks the file modified.
        ini.remove(QStringLiteral("s"), QStringLiteral("a"));
        QVERIFY(ini.isModified());
        QCOMPARE(ini.keys(QStringLiteral("S")), QStringList{QStringLiteral("B")});
        QVERIFY(ini.flush());
        // A successful flush clears isModified.
        QVERIFY(!ini.isModified());
        QCOMPARE(readAll(path), QByteArray("[S]\nB=2\n"));
        // Writing a value the file already holds changes nothing.
        ini.setValue(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("2"));
        // Because isModified stays false, an equal value needs no flush.
        QVERIFY(!ini.isModified());
    }

    void missingAndUnwritableFiles()
    {
        IniFile missing(m_dir.filePath(QStringLiteral("nothing-here.ini")));
        // A missing file reads as empty, so every lookup returns its default.
        QCOMPARE(missing.value(QStringLiteral("Info"), QStringLiteral("nm"), QStringLiteral("d")), QStringLiteral("d"));
        IniFile unwritable(m_dir.filePath(QStringLiteral("no-such-folder/Config.ini")));
        unwritable.setValue(QStringLiteral("Info"), QStringLiteral("nm"), QStringLiteral("x"));
        // The parent folder does not exist, so flush fails. The change stays pending, with
        // isModified still true, and could be flushed again later.
        QVERIFY(!unwritable.flush());
        QVERIFY(unwritable.isModified());
    }

    // --- UserSettings over Config.ini ---

    void toolbar_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("visible");
        // Only the exact value "1" shows the toolbar. A missing file or key defaults to visible,
        // while "yes" and an empty value hide it.
        QTest::newRow("no file") << QByteArray() << true;
        QTest::newRow("no key") << QByteArray("[FM_MAIN]\n") << true;
        QTest::newRow("1") << QByteArray("[FM_MAIN]\nTOOLBARMAIN=1\n") << true;
        QTest::newRow("0") << QByteArray("[FM_MAIN]\nTOOLBARMAIN=0\n") << false;
        QTest::newRow("other case") << QByteArray("[fm_Main]\nToolBarMain=0\n") << false;
        QTest::newRow("yes is not 1") << QByteArray("[FM_MAIN]\nTOOLBARMAIN=yes\n") << false;
        QTest::newRow("empty") << QByteArray("[FM_MAIN]\nTOOLBARMAIN=\n") << false;
    }
    void toolbar()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, visible);
        settings::UserSettings s(file(content));
        QCOMPARE(s.toolbarVisible(), visible);
    }

    void toolbarIsWritten()
    {
        const QString path = file();
        settings::UserSettings s(path);
        // setToolbarVisible writes at once, as a fresh IniFile and a fresh UserSettings both see
        // "0" with no flush called here.
        s.setToolbarVisible(false);
        QCOMPARE(IniFile(path).value(QStringLiteral("FM_MAIN"), QStringLiteral("TOOLBARMAIN")), QStringLiteral("0"));
        QVERIFY(!settings::UserSettings(path).toolbarVisible());
        s.setToolbarVisible(true);
        QCOMPARE(IniFile(path).value(QStringLiteral("FM_MAIN"), QStringLiteral("TOOLBARMAIN")), QStringLiteral("1"));
    }

    void formSize_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("current");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("expected");
        const QSize screen(1366, 768);
        // Width and height are handled apart. Each stored number replaces the current size and is
        // capped at the screen. For example, width 3000 becomes 1366 while height 600 is kept, and
        // height 5000 becomes 768.
        QTest::newRow("stored") << QByteArray("[TFMCHECKKDD]\nFormWidth=900\nFormHeight=600\n") << QSize(500, 400)
                                << screen << QSize(900, 600);
        QTest::newRow("wider than screen") << QByteArray("[TFMCHECKKDD]\nFormWidth=3000\nFormHeight=600\n")
                                           << QSize(500, 400) << screen << QSize(1366, 600);
        QTest::newRow("taller than screen") << QByteArray("[TFMCHECKKDD]\nFormWidth=900\nFormHeight=5000\n")
                                            << QSize(500, 400) << screen << QSize(900, 768);
        QTest::newRow("missing") << QByteArray() << QSize(500, 400) << screen << QSize(500, 400);
        QTest::newRow("height missing") << QByteArray("[TFMCHECKKDD]\nFormWidth=900\n") << QSize(500, 400) << screen
                                        << QSize(900, 400);
        // A value that is not a number keeps the current size for that side only: width stays 500
        // while the stored height 600 is used.
        QTest::newRow("not a number") << QByteArray("[TFMCHECKKDD]\nFormWidth=abc\nFormHeight=600\n")
                                      << QSize(500, 400) << screen << QSize(500, 600);
        // The form name "TfmCheckKDD" finds a section and keys written in other cases.
        QTest::newRow("section in other case") << QByteArray("[TfmCheckKDD]\nformwidth=700\nformheight=500\n")
                                               << QSize(500, 400) << screen << QSize(700, 500);
        // The cap applies even with nothing stored: a current size of 2000x1000 is cut to the
        // 1366x768 screen.
        QTest::newRow("current larger than screen") << QByteArray() << QSize(2000, 1000) << screen << screen;
    }
    void formSize()
    {
        QFETCH(QByteArray, content);
        QFETCH(QSize, current);
        QFETCH(QSize, screen);
        QFETCH(QSize, expected);
        settings::UserSettings s(file(content));
        QCOMPARE(s.loadFormSize(QStringLiteral("TfmCheckKDD"), current, screen), expected);
    }

    void formSizeIsSavedUnderUpperCaseName()
    {
        const QString path = file();
        settings::UserSettings s(path);
        // The mixed-case form name is saved under the upper-case section TFMCHECKKDD, with
        // FormWidth written before FormHeight.
        s.saveFormSize(QStringLiteral("TfmCheckKDD"), QSize(812, 634));
        const IniFile written(path);
        QCOMPARE(written.keys(QStringLiteral("TFMCHECKKDD")),
                 (QStringList{QStringLiteral("FormWidth"), QStringLiteral("FormHeight")}));
        QVERIFY(readAll(path).contains("[TFMCHECKKDD]"));
        QCOMPARE(written.value(QStringLiteral("TFMCHECKKDD"), QStringLiteral("FormWidth")), QStringLiteral("812"));
        QCOMPARE(written.value(QStringLiteral("TFMCHECKKDD"), QStringLiteral("FormHeight")), QStringLiteral("634"));
        // Read back with a lowercase name and a screen larger than the stored size, so no cap
        // applies.
        QCOMPARE(settings::UserSettings(path).loadFormSize(QStringLiteral("tfmcheckkdd"), QSize(1, 1), QSize(1920, 1080)),
                 QSize(812, 634));
    }

    void gridWidths_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("expected");
        // With nothing stored, every column gets width 40, and the list holds exactly as many
        // entries as columns asked for.
        QTest::newRow("nothing stored") << QByteArray() << 3 << QList<int>{40, 40, 40};
        // Keys are "DBGRID1.W" followed by the column index. The stored -1 and 0 come back
        // unchanged, and the missing fourth column gets 40.
        QTest::newRow("stored and hidden")
            << QByteArray("[KDDVIEW]\nDBGRID1.W0=120\nDBGRID1.W1=-1\nDBGRID1.W2=0\n") << 4
            << QList<int>{120, -1, 0, 40};
        QTest::newRow("other letter case") << QByteArray("[kddView]\ndbGrid1.w0=77\n") << 1 << QList<int>{77};
        // A key for another grid does not match, and a width that is not a number falls back to
        // 40.
        QTest::newRow("other grid") << QByteArray("[KDDVIEW]\nDBGRID2.W0=77\n") << 1 << QList<int>{40};
        QTest::newRow("not a number") << QByteArray("[KDDVIEW]\nDBGRID1.W0=wide\n") << 1 << QList<int>{40};
    }
    void gridWidths()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, columns);
        QFETCH(QList<int>, expected);
        settings::UserSettings s(file(content));
        QCOMPARE(s.loadGridWidths(QStringLiteral("KDDView"), QStringLiteral("DBGrid1"), columns), expected);
    }

    void gridWidthsAreSavedAndKeepOtherWriters()
    {
        // s reads the file here, before a second IniFile adds FromOther. Saving through s must not
        // throw away that later key.
        const QString path = file("[Config]\nA=1\n");
        settings::UserSettings s(path);
        // Another window writes the file after this one read it.
        {
            IniFile other(path);
            other.setValue(QStringLiteral("Config"), QStringLiteral("FromOther"), QStringLiteral("kept"));
            QVERIFY(other.flush());
        }
        // FromOther surviving below shows that saveGridWidths reloads the file before writing,
        // instead of writing back the copy s read at the start.
        s.saveGridWidths(QStringLiteral("KDDView"), QStringLiteral("DBGrid1"), {100, -1, 55});
        const IniFile written(path);
        QCOMPARE(written.value(QStringLiteral("Config"), QStringLiteral("FromOther")), QStringLiteral("kept"));
        QCOMPARE(written.keys(QStringLiteral("KDDVIEW")),
                 (QStringList{QStringLiteral("DBGRID1.W0"), QStringLiteral("DBGRID1.W1"), QStringLiteral("DBGRID1.W2")}));
        // The widths are written as consecutive keys under the upper-case section KDDVIEW, with
        // the grid name in upper case and in column order.
        QVERIFY(readAll(path).contains("[KDDVIEW]\nDBGRID1.W0=100\nDBGRID1.W1=-1\nDBGRID1.W2=55\n"));
        QCOMPARE(settings::UserSettings(path).loadGridWidths(QStringLiteral("kddview"), QStringLiteral("dbgrid1"), 3),
                 (QList<int>{100, -1, 55}));
    }

    // Re-opening the file writes this window's own pending changes first.
    void reopeningKeepsOwnPendingChanges()
    {
        const QString path = file("[Config]\nA=1\n");
        settings::UserSettings s(path);
        // The value is changed in s.file() without a flush. The reload inside saveGridWidths must
        // write it to disk and keep it in memory, not lose it.
        s.file().setValue(QStringLiteral("TFMCHECKKDD"), QStringLiteral("PositionX"), QStringLiteral("12"));
        s.saveGridWidths(QStringLiteral("KDDView"), QStringLiteral("DBGrid1"), {100});
        QCOMPARE(IniFile(path).value(QStringLiteral("TFMCHECKKDD"), QStringLiteral("PositionX")), QStringLiteral("12"));
        QCOMPARE(s.file().value(QStringLiteral("TFMCHECKKDD"), QStringLiteral("PositionX")), QStringLiteral("12"));
    }

    void iniConfig()
    {
        const QString path = file("[Info]\nnm=墨雀\n");
        settings::UserSettings s(path);
        // A missing key reads as a null QString.
        QCOMPARE(s.getINIConfigByname(QStringLiteral("KDDView_DBLOPEN")), QString());
        s.setINIConfigByname(QStringLiteral("KDDView_DBLOPEN"), QStringLiteral("1"));
        // setINIConfigByname writes at once into section Config. The quote and percent sign in the
        // name and value are stored literally, and the Info section is left alone.
        s.setINIConfigByname(QStringLiteral("名称'%"), QStringLiteral("值'%"));
        QCOMPARE(s.getINIConfigByname(QStringLiteral("kddview_dblopen")), QStringLiteral("1"));
        // Written at once, in section Config.
        const IniFile written(path);
        QCOMPARE(written.value(QStringLiteral("Config"), QStringLiteral("KDDView_DBLOPEN")), QStringLiteral("1"));
        QCOMPARE(written.value(QStringLiteral("Config"), QStringLiteral("名称'%")), QStringLiteral("值'%"));
        QCOMPARE(written.value(QStringLiteral("Info"), QStringLiteral("nm")), QStringLiteral("墨雀"));
        QVERIFY(!written.contains(QStringLiteral("Info"), QStringLiteral("KDDView_DBLOPEN")));
    }

    void brandWord_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("word");
        // With no file or no nm key, brandWord returns "墨雀". nm and its section are matched
        // without regard to case.
        QTest::newRow("no file") << QByteArray() << "墨雀";
        QTest::newRow("no key") << QByteArray("[Info]\nother=1\n") << "墨雀";
        QTest::newRow("own word") << QByteArray("[Info]\nnm=青鸟\n") << "青鸟";
        QTest::newRow("other case") << QByteArray("[INFO]\nNM=青鸟\n") << "青鸟";
    }
    void brandWord()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, word);
        QCOMPARE(settings::UserSettings(file(content)).brandWord(), word);
    }

    // The Config.ini of a new data directory holds the defaults the program reads.
    void configIniOfNewDirectory()
    {
        test::TestData data;
        QVERIFY(data.open());
        settings::UserSettings &s = data.core->settings();
        // A new data directory reads as the default brand word with the toolbar visible.
        QCOMPARE(s.brandWord(), QStringLiteral("墨雀"));
        QVERIFY(s.toolbarVisible());
        // The TOOLBARMAIN key is present in Config.ini, not just supplied as a default.
        QVERIFY(IniFile(data.root() + QStringLiteral("Config.ini")).contains(QStringLiteral("FM_MAIN"),
                                                                              QStringLiteral("TOOLBARMAIN")));
        // The core's UserSettings writes to the Config.ini in data.root().
        s.setINIConfigByname(QStringLiteral("KDDView_DBLOPEN"), QStringLiteral("1"));
        QCOMPARE(IniFile(data.root() + QStringLiteral("Config.ini")).value(QStringLiteral("Config"),
                                                                            QStringLiteral("KDDView_DBLOPEN")),
                 QStringLiteral("1"));
    }

    // --- Debug.ini ---

    void debugOutN()
    {
        const QString path = file();
        settings::DebugLog log(path);
        log.writeNumbered(QStringLiteral("打印"), QStringLiteral("第一次"));
        log.writeNumbered(QStringLiteral("打印"), QStringLiteral("第二次"));
        const IniFile written(path);
        // writeNumbered adds "-n" to the key and writes at once into section debug. Numbering
        // starts at 1.
        QCOMPARE(written.keys(QStringLiteral("debug")), (QStringList{QStringLiteral("打印-1"), QStringLiteral("打印-2")}));
        QCOMPARE(written.value(QStringLiteral("debug"), QStringLiteral("打印-1")), QStringLiteral("第一次"));
        QCOMPARE(written.value(QStringLiteral("debug"), QStringLiteral("打印-2")), QStringLiteral("第二次"));
    }

    // One counter for every key; write overwrites its key.
    void debugOutCounterAndOverwrite()
    {
        const QString path = file();
        settings::DebugLog log(path);
        // The counter is shared by all keys, so a gets 1 and b gets 2.
        log.writeNumbered(QStringLiteral("a"), QStringLiteral("1"));
        log.writeNumbered(QStringLiteral("b"), QStringLiteral("2"));
        log.write(QStringLiteral("c"), QStringLiteral("x"));
        log.write(QStringLiteral("c"), QStringLiteral("y"));
        const IniFile written(path);
        QCOMPARE(written.keys(QStringLiteral("debug")),
                 (QStringList{QStringLiteral("a-1"), QStringLiteral("b-2"), QStringLiteral("c")}));
        // write uses the key unchanged and overwrites its earlier value, so c ends as "y" and
        // appears only once.
        QCOMPARE(written.value(QStringLiteral("debug"), QStringLiteral("c")), QStringLiteral("y"));
    }

    // The core writes Debug.ini of its own data directory.
    void debugFileOfCore()
    {
        test::TestData data;
        QVERIFY(data.open());
        // The core's DebugLog starts counting at 1 and writes Debug.ini in data.root().
        data.core->debug().writeNumbered(QStringLiteral("k"), QStringLiteral("v"));
        QCOMPARE(IniFile(data.root() + QStringLiteral("Debug.ini")).value(QStringLiteral("debug"), QStringLiteral("k-1")),
                 QStringLiteral("v"));
    }

    // --- the installation record ---

    void installRecord()
    {
        const QString path = file("[Info]\nnm=墨雀\n");
        IniFile ini(path);
        settings::InstallRecord record(ini);
        // read returns "空" for a key missing from section NORDAPT_KX.
        QCOMPARE(record.read(QStringLiteral("RunPath")), QStringLiteral("空"));
        QCOMPARE(record.read(QStringLiteral("Version")), QStringLiteral("空"));
        // update writes RunPath, Version and FullPath into NORDAPT_KX, flushes, and returns true.
        // Other sections are left alone.
        QVERIFY(record.update(QStringLiteral("/opt/moque/"), QStringLiteral("9.28"), QStringLiteral("/opt/moque/moque")));
        {
            const IniFile written(path);
            QCOMPARE(written.value(QStringLiteral("NORDAPT_KX"), QStringLiteral("RunPath")), QStringLiteral("/opt/moque/"));
            QCOMPARE(written.value(QStringLiteral("NORDAPT_KX"), QStringLiteral("Version")), QStringLiteral("9.28"));
            QCOMPARE(written.value(QStringLiteral("NORDAPT_KX"), QStringLiteral("FullPath")),
                     QStringLiteral("/opt/moque/moque"));
            QCOMPARE(written.value(QStringLiteral("Info"), QStringLiteral("nm")), QStringLiteral("墨雀"));
        }
        // A later start from another place with another version.
        QVERIFY(record.update(QStringLiteral("/home/a/moque/"), QStringLiteral("9.29"),
                              QStringLiteral("/home/a/moque/moque")));
        const IniFile written(path);
        // A second update replaces all three values and adds no extra keys, so the section still
        // holds three keys in their first order.
        QCOMPARE(written.keys(QStringLiteral("NORDAPT_KX")),
                 (QStringList{QStringLiteral("RunPath"), QStringLiteral("Version"), QStringLiteral("FullPath")}));
        QCOMPARE(record.read(QStringLiteral("RunPath")), QStringLiteral("/home/a/moque/"));
        QCOMPARE(record.read(QStringLiteral("Version")), QStringLiteral("9.29"));
        QCOMPARE(written.value(QStringLiteral("NORDAPT_KX"), QStringLiteral("FullPath")),
                 QStringLiteral("/home/a/moque/moque"));
    }

    // Equal values are left as they are written (spelling of the key included); FullPath is always written.
    void installRecordUnchangedValues()
    {
        const QString path = file("[NORDAPT_KX]\nrunpath=/opt/moque/\nversion=9.28\nFullPath=/old/moque\n");
        IniFile ini(path);
        settings::InstallRecord record(ini);
        // read finds the lowercase key "runpath" without regard to case.
        QCOMPARE(record.read(QStringLiteral("RunPath")), QStringLiteral("/opt/moque/"));
        QVERIFY(record.update(QStringLiteral("/opt/moque/"), QStringLiteral("9.28"), QStringLiteral("/opt/moque/moque")));
        // runpath and version already hold the given values, so they keep their lowercase
        // spelling. FullPath is rewritten with the new path.
        QCOMPARE(readAll(path), QByteArray("[NORDAPT_KX]\nrunpath=/opt/moque/\nversion=9.28\nFullPath=/opt/moque/moque\n"));
    }

    void installRecordWriteFails()
    {
        IniFile ini(m_dir.filePath(QStringLiteral("missing-folder/Config.ini")));
        settings::InstallRecord record(ini);
        // The folder is missing, so the flush inside update fails and update returns false.
        QVERIFY(!record.update(QStringLiteral("/a/"), QStringLiteral("1.0"), QStringLiteral("/a/x")));
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application. The moc include builds the Q_OBJECT
// code for this .cpp class.
QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "test_settings_files.moc"
