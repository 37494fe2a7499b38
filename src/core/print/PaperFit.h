#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace moque::print {

struct PageSetup;

// The paper a printer will use for a job, on the page as it is turned for the
// job: its name (empty for a size of its own), the sheet, and the area the
// printer can print on, all in millimetres from the sheet's top-left corner.
struct PrinterPaper
{
    QString name;
    QSizeF size;
    QRectF printable;
};

// The paper a form asks for, in millimetres, given upright as a printer takes
// paper: a landscape form is as wide as its longer side, however its size was
// entered, and the orientation turns it.
QSizeF uprightPaper(const PageSetup &setup);
// The form as it lies on the turned page, in millimetres.
QSizeF formOnPage(const PageSetup &setup);

// Whether a printer's paper can hold a form. The form is printed from the
// sheet's top-left corner, so when the printable area is smaller than the form
// the strips of the form outside that area are lost; each is measured here.
// Given where on the page the form's values print (millimetres), strips with
// nothing to print in them are no loss: a form of the paper's own size on a
// printer with margins prints whole as long as its boxes keep off the margins.
class PaperFit
{
public:
    PaperFit(const QSizeF &form, const PrinterPaper &paper, const QRectF &printed = {});

    bool holds() const { return m_holds; }
    // The width of the form's strip that cannot be printed on each side, in millimetres.
    double left() const { return m_left; }
    double right() const { return m_right; }
    double top() const { return m_top; }
    double bottom() const { return m_bottom; }

    // What is lost, in the system's words, e.g. "纸张（A4 210×297毫米，可打印
    // 200×292毫米）小于票据（241×140毫米）：左侧 5 毫米、右侧 36 毫米、上方 2 毫米将打印不出".
    QString description() const;
    // The description as a question before printing.
    QString question() const;

private:
    QSizeF m_form;
    PrinterPaper m_paper;
    bool m_holds = true;
    double m_left = 0;
    double m_right = 0;
    double m_top = 0;
    double m_bottom = 0;
};

} // namespace moque::print
