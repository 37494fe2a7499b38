#pragma once

#include "print/BillRenderer.h"
#include "print/PrintDevice.h"
#include "templates/PrintItem.h"
#include "templates/TemplateRow.h"


#include <QRectF>

#include <functional>
#include <memory>

namespace moque {
class Dialogs;
}

namespace moque::app {

class AppCore;

// The steps of one print job on one device: prepare reads the template
// (offsets, orientation, paper, print items, printable fields) once; begin
// opens the job; any number of bills are sent, with a new page between them;
// finish ends the job, abort abandons it. The program prints through
// app::printBills (BillPrinting.h), which takes these steps in their order.
class PrintJob
{
public:
    PrintJob(AppCore &core, print::PrintDevice &device);
    ~PrintJob();

    // Shows the printer set-up before the job when the option asks for it, starting
    // on the template's orientation (true: landscape); false when cancelled.
    using PrinterSetup = std::function<bool(bool landscape)>;
    void setPrinterSetup(PrinterSetup setup) { m_printerSetup = std::move(setup); }
    // Decides, before anything is sent, whether to print when the printer's paper
    // cannot hold the form; true prints anyway. Without one the user is asked.
    using PaperShort = std::function<bool(const print::PaperFit &fit)>;
    void setPaperShort(PaperShort decide) { m_paperShort = std::move(decide); }

    // Reads the template; false (with the system's message) when it cannot be printed.
    bool prepare(int templateId, const QString &templateName = {});
    // Opens the job with the copy count (below 1 means 1; a waybill makes at most 50) and an optional title.
    // A printer is first set up with the form's paper; when its paper cannot hold
    // the form and printing anyway is declined, nothing is opened or said.
    bool begin(int copies, const QString &title = {});
    // The title a printer's queue shows for the job: the prepared template and
    // which bills it prints (a bill's number, or how many); empty parts are left out.
    QString titleFor(const QString &bills) const;
    // Where the template's values print on the page, in millimetres.
    QRectF printedArea() const;
    // Renders one bill onto the open page (repeating it for each copy when the
    // device does not make copies). The currency code moves amount codes into their box.
    bool send(const print::ValueSource &values, const QString &moneyCode = {});
    // A new page for the next bill; on failure the job is abandoned.
    bool newPage();
    // Ends the job: false when it did not reach the printer or the file.
    bool finish();
    void abort();

    // The preview draws the bill at an offset of its own: the one being typed, or none.
    void setWholeOffset(int xMove, int yMove)
    {
        m_template.xMove = xMove;
        m_template.yMove = yMove;
    }

    const templates::TemplateRow &templateRow() const { return m_template; }
    const QList<templates::DictionaryField> &printableFields() const { return m_fields; }
    const templates::PrintItemSet &items() const { return m_items; }

private:
    void fail(const QString &message);
    void failDevice();
    void setReady(bool ready);

    AppCore &m_core;
    Dialogs &m_dialogs;
    print::PrintDevice &m_device;
    bool m_ready = false;
    bool m_open = false;
    bool m_pageUsed = false;
    int m_copies = 1;
    templates::TemplateRow m_template;
    templates::PrintItemSet m_items;
    QList<templates::DictionaryField> m_fields;
    print::KindRules m_rules;
    int m_moneyCellWidth = 0;
    std::unique_ptr<print::ItemRenderer> m_renderer;
    PrinterSetup m_printerSetup;
    PaperShort m_paperShort;
};

} // namespace moque::app
