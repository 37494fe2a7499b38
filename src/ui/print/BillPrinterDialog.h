#pragma once

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

namespace moque {
class Dialogs;
}

namespace moque::settings {
class Options;
}

namespace moque::ui {

// The bill-printer window ("固定票据打印机"): fixes the printer every bill goes to.
class BillPrinterDialog : public QDialog
{
    Q_OBJECT
public:
    using PrinterSelector = std::function<void(const QString &)>;

    BillPrinterDialog(settings::Options &options, Dialogs &dialogs, const QStringList &printers,
                      PrinterSelector setDefaultPrinter, QWidget *parent = nullptr);

    QString chosenPrinter() const;
    QStringList installedPrinters() const { return m_installed; }
    PrinterSelector printerSelector() const { return m_setDefaultPrinter; }

Q_SIGNALS:
    // 校准: the calibration window opens on the chosen printer; this window closes after it.
    void calibrationRequested(const QString &printer);

private:
    void lockPrinter();
    void calibratePrinter();
    void updateButtons();

    settings::Options &m_options;
    Dialogs &m_dialogs;
    PrinterSelector m_setDefaultPrinter;
    QStringList m_installed;
    QListWidget *m_printers = nullptr;
    QPushButton *m_lock = nullptr;
    QPushButton *m_calibrate = nullptr;
};

} // namespace moque::ui
