// A cloned template prints like its source: every default template and its
// clone, printed through the program's own print path into a PDF with the
// same values, give the same words at the same places, read back in millimetres.

#include "app/FontSetup.h"
#include "app/PrintJob.h"
#include "print/PdfPrintDevice.h"
#include "support/PdfText.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "templates/PrintItemStore.h"
#include "templates/StoredPictures.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateManagement.h"

#include <QTest>

using namespace moque;

namespace {

QString millimetres(double points)
{
    return QString::number(points * 25.4 / 72, 'f', 2);
}

} // namespace

class TestTemplatesClonePrint : public QObject
{
    Q_OBJECT

    test::TestData m_data;
    QTemporaryDir m_out;

    // Each printed word as "text @ x,y mm" from the page's top-left, one page after another.
    QStringList printedWords(int templateId, const print::MapValueSource &bill)
    {
        const QString path = m_out.filePath(QStringLiteral("template%1.pdf").arg(templateId));
        print::PdfPrintDevice device(path);
        app::PrintJob job(*m_data.core, device);
        if (!job.prepare(templateId) || !job.begin(1) || !job.send(bill)
            || !job.finish())
            return {};
        QStringList words;
        for (const test::PdfPage &page : test::readPdfPages(path)) {
            words << QStringLiteral("page %1 × %2 mm").arg(millimetres(page.width), millimetres(page.height));
            for (const test::PdfWord &w : page.words)
                words << QStringLiteral("%1 @ %2,%3 mm").arg(w.text, millimetres(w.x), millimetres(w.y));
        }
        return words;
    }

private Q_SLOTS:
    void initTestCase()
    {
        app::installFontSubstitutions();
        QVERIFY(m_data.open());
        QVERIFY(m_out.isValid());
    }

    void cloneOfEveryDefaultTemplatePrintsAlike_data()
    {
        QTest::addColumn<int>("templateId");
        templates::TemplateCatalog catalog(m_data.db(), m_data.dialogs, m_data.core->store());
        for (const templates::TemplateRow &row : catalog.allTemplates())
            QTest::newRow(qPrintable(row.fullName)) << row.id;
    }

    void cloneOfEveryDefaultTemplatePrintsAlike()
    {
        QFETCH(int, templateId);
        templates::TemplateCatalog catalog(m_data.db(), m_data.dialogs, m_data.core->store());
        const QString kind = catalog.kindById(templateId);
        // Short values leave room in each box, so that an item's alignment moves its text.
        print::MapValueSource bill;
        int n = 0;
        for (const templates::DictionaryField &field : templates::PrintItemStore(m_data.db()).printableFields(kind))
            bill.set(field.name, QStringLiteral("%1号").arg(++n % 28 + 1));

        templates::TemplateManagement management(m_data.db(), m_data.dialogs, m_data.core->store(),
                                                 m_data.core->dir().imageDir());
        m_data.dialogs.inputs.enqueue(QStringLiteral("副本%1").arg(templateId));
        const int cloneId = management.cloneTemplate(templateId);
        QVERIFY2(cloneId > 0, qPrintable(m_data.dialogs.lastText()));

        const QStringList source = printedWords(templateId, bill);
        QVERIFY(source.size() > 3);
        QCOMPARE(printedWords(cloneId, bill), source);

        // The clone shows its source's picture; the office's server keeps it for every PC.
        const QString imageDir = m_data.core->dir().imageDir();
        const auto pictureOf = [&](int id) {
            return m_data.scalar(QStringLiteral("select ImgFile from CKTypeTable where CheckTypeID=?"), {id}).toString();
        };
        const QByteArray picture = test::readAll(imageDir + pictureOf(templateId));
        QVERIFY(!picture.isEmpty());
        QCOMPARE(test::readAll(imageDir + pictureOf(cloneId)), picture);
        QCOMPARE(templates::StoredPictures(m_data.db()).picture(pictureOf(cloneId)),
                 test::onServer() ? picture : QByteArray());
    }
};

QTEST_MAIN(TestTemplatesClonePrint)
#include "test_templates_clone_print.moc"
