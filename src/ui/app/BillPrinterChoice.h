#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

class WindowNavigator;

// The printer the session's bills go to, among the installed ones: the locked
// bill printer, else the system's default, else the one chosen in the printer
// dialog; the session's billPrinterName follows it.
class BillPrinterChoice : public QObject
{
    Q_OBJECT
public:
    // Dialogs it opens sit over parent.
    BillPrinterChoice(app::AppCore &core, QWidget *parent);

    // Lists the installed printers and chooses the locked one.
    void readInstalled();
    // Selects the bill printer by name (or the stored option); see choosePrinter.
    void setDefaultPrinter(const QString &name);
    QStringList installed() const { return m_printers; }
    // A new printer list forgets the printer chosen from the old one.
    void setInstalled(const QStringList &names);
    int currentIndex() const { return m_current; }

    // 打印机设置: the printer dialog on the printer the next bill goes to.
    void setUpPrinter();
    // 锁定/匹配票据打印机: the bill-printer window, its calibration opened by the navigator.
    void openLockPrinter(WindowNavigator &navigator);

private:
    app::AppCore &m_core;
    QWidget *m_parent;
    QStringList m_printers;
    int m_current = -1;
};

} // namespace moque::ui
