/*
 * Compares a form with the printable area of a printer's paper, both in millimetres, and measures
 * for each side the strip of the form that falls outside that area, then words the loss for the
 * user. uprightPaper and formOnPage turn a page setup's sizes, held in tenths of a millimetre,
 * into the paper a printer takes and the form as it lies on the turned page.
 */
#include "print/PaperFit.h"

#include "print/PrintDevice.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace moque::print {

namespace {

// Less than this is within what paper feeding and printer margins given in
// points vary by: no part of a form is lost for it.
constexpr double toleranceMm = 0.5;

// Millimetres to a tenth, without a trailing ".0".
QString mm(double value)
{
    // QString::number drops trailing zeros, so 210.04 gives "210" and 5.25 gives "5.3".
    return QString::number(std::round(value * 10) / 10);
}

QString size(const QSizeF &s)
{
    return mm(s.width()) + QStringLiteral("×") + mm(s.height()) + QStringLiteral("毫米");
}

} // namespace

QSizeF uprightPaper(const PageSetup &setup)
{
    // Tenths of a millimetre to millimetres: 2100 gives 210.
    QSizeF paper(setup.paperWidth / 10.0, setup.paperHeight / 10.0);
    // A landscape form entered as 2410×1400 becomes 140×241 upright; entered as 1400×2410 it is
    // already upright and stays.
    if (setup.landscape && paper.width() > paper.height())
        paper.transpose();
    return paper;
}

QSizeF formOnPage(const PageSetup &setup)
{
    const QSizeF paper = uprightPaper(setup);
    // Landscape turns the upright paper back, so 140×241 lies as 241×140.
    return setup.landscape ? paper.transposed() : paper;
}

PaperFit::PaperFit(const QSizeF &form, const PrinterPaper &paper, const QRectF &printed)
    : m_form(form)
    , m_paper(paper)
{
    const QRectF &area = paper.printable;
    // Holds when the area, 0.5 mm larger, is at least the form's size both ways, or when the given
    // printed rectangle lies inside the area widened by 0.5 mm on every side; a default, invalid
    // rectangle leaves only the size test.
    m_holds = (area.width() + toleranceMm >= form.width() && area.height() + toleranceMm >= form.height())
              || (printed.isValid()
                  && area.adjusted(-toleranceMm, -toleranceMm, toleranceMm, toleranceMm).contains(printed));
    if (m_holds)
        return;
    // Left and top strips are the area's offsets, kept between zero and the form's size; right and
    // bottom are the part of the form beyond the area's far edge, zero when the area reaches past
    // it. Form 241 wide, area from 5 to 205: left 5, right 36.
    m_left = std::clamp(area.left(), 0.0, form.width());
    m_top = std::clamp(area.top(), 0.0, form.height());
    m_right = std::max(0.0, form.width() - std::max(area.right(), 0.0));
    m_bottom = std::max(0.0, form.height() - std::max(area.bottom(), 0.0));
}

QString PaperFit::description() const
{
    QString paper = size(m_paper.size);
    if (!m_paper.name.isEmpty())
        paper = m_paper.name + QLatin1Char(' ') + paper;
    QStringList lost;
    const std::pair<const char16_t *, double> sides[] = {
        {u"左侧", m_left}, {u"右侧", m_right}, {u"上方", m_top}, {u"下方", m_bottom}};
    for (const auto &[side, width] : sides)
        if (mm(width) != QLatin1String("0"))
            lost << QString::fromUtf16(side) + QLatin1Char(' ') + mm(width) + QStringLiteral(" 毫米");
    return QStringLiteral("纸张（%1，可打印 %2）小于票据（%3）：%4将打印不出")
        .arg(paper, size(m_paper.printable.size()), size(m_form), lost.join(QStringLiteral("、")));
}

QString PaperFit::question() const
{
    return description() + QStringLiteral("。继续打印吗？");
}

} // namespace moque::print
