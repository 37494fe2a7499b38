// The two designers on laptop and office screens (1366 x 768 and 1600 x
// 1000): each window lies inside the screen's free area with every button
// shown whole, the print designer's item list shows a useful number of rows,
// and the form is shown whole where the screen has room for it.

#include "support/TestData.h"
#include "support/Widgets.h"
#include "ui/designers/EntryLayoutDesigner.h"
#include "ui/designers/LayoutCanvas.h"
#include "ui/designers/PrintLayoutDesigner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace moque;

namespace {

// Template 1 is the default waybill, 3 the default receipt (the widest form).
constexpr int kWaybill = 1;
constexpr int kReceipt = 3;

// The part of the widget not cut off by the widgets it lies in, in the window's coordinates.
QRect shownPart(const QWidget *widget)
{
    const QWidget *window = widget->window();
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        shown &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    return shown & window->rect();
}

// Buttons of the window that are shown but cut off by the window or by what
// they lie in. The tick boxes standing on the form's picture are part of the
// form, reached by scrolling it.
QStringList cutButtons(const QWidget *window)
{
    QStringList cut;
    const QWidget *picture = window->findChild<QWidget *>(QStringLiteral("panelImgBg"));
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (const QAbstractButton *b : buttons) {
        if (!b->isVisibleTo(window) || b->window() != window || (picture && picture->isAncestorOf(b)))
            continue;
        const QRect whole(b->mapTo(window, QPoint(0, 0)), b->size());
        if (shownPart(b) != whole)
            cut << (b->objectName().isEmpty() ? b->text() : b->objectName());
    }
    return cut;
}

// A window on the screen, opened over a main window that fills it, as the program opens the designers.
struct OnScreen
{
    QWidget main;
    explicit OnScreen(QScreen *screen)
    {
        main.setScreen(screen);
        main.setGeometry(screen->availableGeometry());
        main.show();
    }
};

} // namespace

class TestDesignersOnScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;

    static void addScreenRows()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("templateId");
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (int i = 0; i < screens.size(); ++i) {
            const QSize s = screens[i]->size();
            const QByteArray size = QByteArray::number(s.width()) + 'x' + QByteArray::number(s.height());
            QTest::newRow(size + " receipt") << i << kReceipt;
            QTest::newRow(size + " waybill") << i << kWaybill;
        }
    }

    static void checkInsideScreen(QWidget *window, QScreen *screen)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect room = screen->availableGeometry();
        QVERIFY2(room.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 on a screen of %5x%6")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(room.width())
                                .arg(room.height())));
        const QStringList cut = cutButtons(window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char(' '))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QCOMPARE(screens[0]->availableGeometry().size(), QSize(1366, 768));
        QCOMPARE(screens[1]->availableGeometry().size(), QSize(1600, 1000));
    }
    void init()
    {
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());
    }
    void cleanup() { m_data.reset(); }

    void entryDesignerFits_data() { addScreenRows(); }
    void entryDesignerFits()
    {
        QFETCH(int, screen);
        QFETCH(int, templateId);
        QScreen *on = QGuiApplication::screens()[screen];
        OnScreen main(on);
        ui::EntryLayoutDesigner designer(*m_data->core, templateId, &main.main);
        designer.show();
        checkInsideScreen(&designer, on);
        // The whole form picture is in view when the screen has room for it.
        const QWidget *picture = test::child(&designer, "panelImgBg");
        const QSize form = picture->size();
        const QRect shown = shownPart(picture);
        if (form.width() + 200 <= on->availableGeometry().width()
            && form.height() + 320 <= on->availableGeometry().height())
            QCOMPARE(shown.size(), form);
        else
            QVERIFY(shown.width() >= std::min(form.width(), 600) && shown.height() >= std::min(form.height(), 300));
    }

    void printDesignerFits_data() { addScreenRows(); }
    void printDesignerFits()
    {
        QFETCH(int, screen);
        QFETCH(int, templateId);
        QScreen *on = QGuiApplication::screens()[screen];
        OnScreen main(on);
        ui::PrintLayoutDesigner designer(*m_data->core, templateId, &main.main);
        QVERIFY(designer.isUsable());
        designer.show();
        checkInsideScreen(&designer, on);
        // The item list shows a useful number of rows.
        auto *list = test::child<QListWidget>(&designer, "lstAllCtlNames");
        QVERIFY(list->count() > 12);
        const int rowHeight = list->visualItemRect(list->item(0)).height();
        QVERIFY2(list->viewport()->height() >= 12 * rowHeight,
                 qPrintable(QString::number(list->viewport()->height() / rowHeight)));
        // The page is in view whole when the screen has room for it, else the larger part of it.
        const QRect shown = shownPart(designer.canvas());
        const QSize page = designer.canvas()->size();
        if (on->availableGeometry().width() >= 1600)
            QCOMPARE(shown.size(), page);
        else
            QVERIFY(shown.width() * 4 >= page.width() * 3 || shown.width() >= 800);
    }
};

int main(int argc, char *argv[])
{
    // The offscreen platform with a laptop screen and an office screen beside it.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [
            {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96},
            {"name": "office", "x": 1366, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96}]})")
               < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDesignersOnScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_designers_on_screen.moc"
