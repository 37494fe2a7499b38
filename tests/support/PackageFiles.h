#pragma once

// Template packages made by the tests: a sound package exported by the
// program, copied and changed by SQL statements into the crafted ones.

#include "support/CraftedPictures.h"
#include "support/TestData.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace moque::test {

// Copies the package `from` to `to` and runs the statements on the copy.
inline bool craftPackage(const QString &from, const QString &to, const QStringList &statements)
{
    QFile::remove(to);
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner)
           && execOnFile(to, statements);
}

// Every row of the tables an import writes, and every file of the data
// directory but the data file and the settings (hidden ones too) with its hash:
// what an import that fails must leave as it was.
inline QStringList importedState(const TestData &data)
{
    QStringList state;
    QSqlQuery q(data.db());
    for (const char *table : {"CKTypeTable", "ckControl", "DMTable"}) {
        q.exec(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)));
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
            state << cells.join(QLatin1Char('\t'));
        }
    }
    QDirIterator files(data.tempDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.contains(QLatin1String("/Data/")) && !path.endsWith(QLatin1String(".ini")))
            state << path + QLatin1Char(' ')
                         + QString::fromLatin1(QCryptographicHash::hash(readAll(path), QCryptographicHash::Md5).toHex());
    }
    state.sort();
    return state;
}

// The bytes as an SQL blob literal.
inline QString blobLiteral(const QByteArray &bytes)
{
    return QStringLiteral("x'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

// Statements that turn a package whose first template is a waybill into one of
// `count` copies of it, named 快递单（<prefix>N） and numbered from firstId + 1,
// each with a small picture, the first `items` print items of the first one
// and a configuration entry; the first template itself is left out.
inline QStringList manyTemplates(int count, const QString &prefix, int firstId, int items = 10)
{
    const QString numbers = QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) ")
                                .arg(count);
    const QString first = QStringLiteral("(select CheckTypeID from _CKTypeTable order by rowid limit 1)");
    return {
        QStringLiteral("insert into _ckControl (CheckTypeID,CtlName,CtlCName,CtlType,CtlX,CtlY,CtlH,CtlW,CtlLH,SrcX,"
                       "SrcY,SrcH,SrcW,NeedPrint,NeedShow,CtlFontName,CtlFontSize,BreakFontSize,Bold,Italic,UnderLine,"
                       "FitParam,BreakNum,InitValue,ShowOrd,CtlFontColor,Align) %1 select %2+i,CtlName,CtlCName,"
                       "CtlType,CtlX,CtlY,CtlH,CtlW,CtlLH,SrcX,SrcY,SrcH,SrcW,NeedPrint,NeedShow,CtlFontName,"
                       "CtlFontSize,BreakFontSize,Bold,Italic,UnderLine,FitParam,BreakNum,InitValue,ShowOrd,"
                       "CtlFontColor,Align from (select * from _ckControl where CheckTypeID=%3 order by rowid limit %4),n")
            .arg(numbers)
            .arg(firstId)
            .arg(first)
            .arg(items),
        QStringLiteral("insert into _Config (DMName,DMValue,CheckTypeId) %1 select 'cfgSerial',i,%2+i from n")
            .arg(numbers)
            .arg(firstId),
        QStringLiteral("insert into _CKTypeTable (CheckTypeID,TypeName,TypeFirstName,TypeDescribe,XMove,YMove,"
                       "THeight,TWidth,HVPrint,ImgFile,Visiable,CheckBoxs,IsCommon,ShowOrd,IsDefault,PWidth,PHeight,"
                       "Img_Bytes,Ini_Text) %1 select %2+i,'快递单（%3'||i||'）',TypeFirstName,'%3'||i,XMove,YMove,"
                       "THeight,TWidth,HVPrint,ImgFile,Visiable,CheckBoxs,IsCommon,ShowOrd,'0',PWidth,PHeight,"
                       "%4,Ini_Text from _CKTypeTable,n where CheckTypeID=%5")
            .arg(numbers)
            .arg(firstId)
            .arg(prefix, blobLiteral(jpegBytes(48, 24)), first),
        QStringLiteral("delete from _ckControl where CheckTypeID not in (select CheckTypeID from _CKTypeTable "
                       "where CheckTypeID>%1)")
            .arg(firstId),
        QStringLiteral("delete from _Config where CheckTypeId<>0 and CheckTypeId<=%1").arg(firstId),
        QStringLiteral("delete from _CKTypeTable where CheckTypeID<=%1").arg(firstId),
        QStringLiteral("vacuum"),
    };
}

} // namespace moque::test
