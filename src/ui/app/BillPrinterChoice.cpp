#include "ui/app/BillPrinterChoice.h"

#include "app/AppCore.h"
#include "app/Session.h"
#include "common/Dialogs.h"
#include "print/PdfPrintDevice.h"
#include "settings/Options.h"
#include "ui/app/WindowNavigator.h"
#include "ui/print/BillPrinterDialog.h"
#include "ui/print/KeptPrinters.h"
#include "ui/print/SystemPrintDevice.h"

#include <QPrinter>
#include <QWidget>

namespace moque::ui {

BillPrinterChoice::BillPrinterChoice(app::AppCore &core, QWidget *parent)
    : QObject(parent)
    , m_core(core)
    , m_parent(parent)
{
}

void BillPrinterChoice::readInstalled()
{
    m_printers = billPrinterNames();
    setDefaultPrinter(m_core.options().getConfigByname(settings::option::defaultPrinter));
}

void BillPrinterChoice::setDefaultPrinter(const QString &name)
{
    const int index =
        app::choosePrinter(m_printers, name, m_core.options().getConfigByname(settings::option::defaultPrinter));
    if (index < 0)
        return;
    m_current = index;
    m_core.session().billPrinterName = m_printers[index];
}

void BillPrinterChoice::setInstalled(const QStringList &names)
{
    m_printers = names;
    m_current = -1;
    m_core.session().billPrinterName.clear();
}

void BillPrinterChoice::setUpPrinter()
{
    Dialogs &dialogs = m_core.dialogs();
    if (m_printers.isEmpty()) {
        dialogs.error(QStringLiteral("没有检测到任何打印机驱动，无法设置,如果是新添加的打印机，请重新打开软件！"));
        return;
    }
    // The dialog opens on the printer the next bill goes to; the PDF printer has no
    // settings of its own, so the dialog then starts on its own choice.
    QString printer = jobPrinterName(m_core.session().billPrinterName);
    if (printer == print::PdfPrintDevice::printerName)
        printer.clear();
    if (!printer.isEmpty() && !KeptPrinters::session().printer(printer).isValid()) {
        dialogs.info(QStringLiteral("打开打印机设置对话框出错，请确认打印机是否可用！"));
        return;
    }
    printer = KeptPrinters::session().setUp(printer, m_parent, QStringLiteral("确定"));
    m_core.session().printerReady = !printer.isEmpty();
    // A printer chosen in the dialog is the bill printer for the rest of the session.
    const int index = int(m_printers.indexOf(printer));
    if (index >= 0) {
        m_current = index;
        m_core.session().billPrinterName = m_printers[index];
    }
}

void BillPrinterChoice::openLockPrinter(WindowNavigator &navigator)
{
    BillPrinterDialog window(m_core.options(), m_core.dialogs(), m_printers,
                             [this](const QString &name) { setDefaultPrinter(name); }, m_parent);
    navigator.connectBillPrinter(window);
    window.exec();
}

} // namespace moque::ui
