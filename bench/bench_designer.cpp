// Measures the print layout designer: opening it over a template with 150
// print items, offscreen, until every item is drawn on the canvas.

#include "BenchSetup.h"
#include "app/AppCore.h"
#include "app/FontSetup.h"
#include "ui/designers/LayoutCanvas.h"
#include "ui/designers/PrintLayoutDesigner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// The CheckTypeID shared by the CKTypeTable row and every ckControl row; the designer is opened on
// it.
constexpr int kTemplate = 900;
constexpr int kItems = 150;

// A waybill-sized template on the default waybill's picture with 150 items in a grid.
bool makeTemplate(QSqlDatabase db)
{
    // Inserts one template row, then for each item a NameDict row and a ckControl row, joined by
    // the names ZD000 to ZD149. One query object is reused and prepared again before each insert,
    // and the first failure returns false with the transaction left uncommitted.
    QSqlQuery q(db);
    db.transaction();
    q.prepare(QStringLiteral("insert into CKTypeTable (CheckTypeID,TypeName,TypeFirstName,TypeDescribe,PWidth,PHeight,"
                             "ImgFile,Visiable) values (?,?,?,?,?,?,?,?)"));
    q.addBindValue(kTemplate);
    q.addBindValue(QStringLiteral("测量单（大量项目）"));
    q.addBindValue(QStringLiteral("测量单"));
    q.addBindValue(QStringLiteral("大量项目"));
    q.addBindValue(2300);
    q.addBindValue(1270);
    q.addBindValue(QStringLiteral("kdd1.jpg"));
    q.addBindValue(QStringLiteral("启用"));
    if (!q.exec())
        return false;
    // Items sit in a grid of 10 columns 220 apart and rows 80 apart. Item 23 lands at x = 50 +
    // 3·220 = 710, y = 40 + 2·80 = 200. The 150 items fill 15 rows, the last at y = 1160, inside
    // the 1270 height, and the 200 width stays under the 220 step.
    for (int i = 0; i < kItems; ++i) {
        const QString name = QStringLiteral("ZD%1").arg(i, 3, 10, QLatin1Char('0'));
        q.prepare(QStringLiteral("insert into NameDict (CheckTypeName,CtlName,CtlLabel,CtlData,PrintItem,ShowOrd) "
                                 "values (?,?,?,?,1,?)"));
        q.addBindValue(QStringLiteral("测量单"));
        q.addBindValue(name);
        q.addBindValue(QStringLiteral("项目%1").arg(i));
        // Every fifth item breaks into lines, every seventh spreads its characters.
        q.addBindValue(i % 5 == 0 ? QStringLiteral("广东省深圳市南山区科技园南区高新南七道") : QStringLiteral("测试%1").arg(i));
        q.addBindValue(i);
        if (!q.exec())
            return false;
        q.prepare(QStringLiteral("insert into ckControl (CheckTypeID,CtlName,CtlCName,CtlX,CtlY,CtlW,CtlH,CtlLH,"
                                 "CtlFontName,CtlFontSize,BreakNum,FitParam) values (?,?,?,?,?,?,?,?,?,?,?,?)"));
        q.addBindValue(kTemplate);
        q.addBindValue(name);
        q.addBindValue(QStringLiteral("项目%1").arg(i));
        q.addBindValue(50 + (i % 10) * 220);
        q.addBindValue(40 + (i / 10) * 80);
        q.addBindValue(200);
        q.addBindValue(50);
        q.addBindValue(45);
        q.addBindValue(i % 2 ? QStringLiteral("宋体") : QStringLiteral("黑体"));
        q.addBindValue(10);
        // BreakNum is set only on every fifth item and FitParam only on every seventh; the other
        // items get an empty string.
        q.addBindValue(i % 5 == 0 ? QStringLiteral("6") : QString());
        q.addBindValue(i % 7 == 0 ? QStringLiteral("35") : QString());
        if (!q.exec())
            return false;
    }
    return db.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApp bench(argc, argv);
    // Font substitutions are installed before any designer is built, so the canvas measures text
    // with them.
    moque::app::installFontSubstitutions();
    QTextStream out(stdout);
    moque::app::AppCore &core = bench.core;
    if (!bench.open() || !makeTemplate(core.db())) {
        out << "failed to prepare the data" << Qt::endl;
        return 1;
    }
    // Each of the three rounds builds a new designer, which is destroyed at the end of the loop
    // body, so the later rounds show the time without one-time start-up costs.
    for (int round = 1; round <= 3; ++round) {
        QElapsedTimer t;
        t.start();
        moque::ui::PrintLayoutDesigner designer(core, kTemplate);
        designer.resize(1400, 900);
        designer.show();
        // processEvents delivers the show and layout events. The repaint then paints at once, so
        // the elapsed time includes drawing every item.
        QCoreApplication::processEvents();
        designer.canvas()->repaint();
        const qint64 ms = t.elapsed();
        // The item and label counts are printed so a run that loaded fewer than 150 items can be
        // seen.
        out << "open the print layout designer with " << designer.canvas()->itemCount() << " items ("
            << designer.canvas()->labelNames().size() << " labels), round " << round << ": " << ms
            << " ms (target under 300 ms)" << Qt::endl;
    }
    return 0;
}
