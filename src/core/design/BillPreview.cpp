#include "design/BillPreview.h"

#include "app/AppCore.h"
#include "app/BillPrinting.h"
#include "print/ImagePrintDevice.h"

#include <optional>

namespace moque::design {

namespace {

// The engine asks for each field's value just before it draws the field: the
// texts drawn from one question to the next are that field's.
class MarkingValues : public print::ValueSource
{
public:
    struct Mark
    {
        QString name;
        qsizetype firstRect = 0;
    };

    MarkingValues(const print::ValueSource &inner, const print::ImagePrintDevice &device)
        : m_inner(inner)
        , m_device(device)
    {
    }

    print::FieldValue value(const QString &fieldName) const override
    {
        marks.append({fieldName, m_device.textRects().size()});
        return m_inner.value(fieldName);
    }

    mutable QList<Mark> marks;

private:
    const print::ValueSource &m_inner;
    const print::ImagePrintDevice &m_device;
};

// The one bill of a preview: the template's test texts, read once the template is.
class PreviewFeed : public app::BillFeed
{
public:
    explicit PreviewFeed(const print::ImagePrintDevice &device) : m_device(device) {}

    void prepared(const app::PrintJob &job) override
    {
        row = job.templateRow();
        items = job.items();
        m_tests = BillPreview::testValues(job.printableFields());
        values.emplace(m_tests, m_device);
    }

    Step next(app::BillToPrint &bill) override
    {
        if (m_sent || !values)
            return Step::End;
        m_sent = true;
        bill.values = &*values;
        return Step::Send;
    }

    bool isPrepared() const { return values.has_value(); }

    templates::TemplateRow row; // as read, before the preview's own offset
    templates::PrintItemSet items;
    std::optional<MarkingValues> values;

private:
    const print::ImagePrintDevice &m_device;
    print::MapValueSource m_tests;
    bool m_sent = false;
};

} // namespace

print::MapValueSource BillPreview::testValues(const QList<templates::DictionaryField> &fields)
{
    print::MapValueSource values;
    for (const templates::DictionaryField &f : fields)
        values.set(f.name, f.testData.trimmed().isEmpty() ? f.label : f.testData);
    return values;
}

bool BillPreview::render(int templateId, int xMove, int yMove)
{
    m_items.clear();
    m_image = QImage();
    print::ImagePrintDevice device(m_dpi);
    PreviewFeed feed(device);
    app::PrintRequest request;
    request.templateId = templateId;
    request.wholeOffset = QPoint(xMove, yMove);
    // A test text the engine refuses (a malformed FitParam) is shown by the
    // job's message; the other items still show.
    const app::PrintOutcome outcome = app::printBills(m_core, device, request, feed);
    if (feed.isPrepared())
        m_row = feed.row;
    if (outcome.status == app::PrintOutcome::Status::NotStarted)
        return false;

    const MarkingValues &values = *feed.values;
    const QList<QRect> &rects = device.textRects();
    int number = 0;
    for (qsizetype i = 0; i < values.marks.size(); ++i) {
        const templates::PrintItem *item = feed.items.find(values.marks[i].name);
        if (!item || item->needPrint != 1)
            continue;
        const qsizetype end = i + 1 < values.marks.size() ? values.marks[i + 1].firstRect : rects.size();
        m_items.append({++number, item->name, rects.mid(values.marks[i].firstRect, end - values.marks[i].firstRect)});
    }
    m_image = device.image();
    return true;
}

} // namespace moque::design
