#pragma once

#include "design/PrinterCalibration.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class PrinterCalibrationWindow;
}

namespace moque::app {
class AppCore;
}

namespace moque::ui {

// The printer calibration window ("frmPrinterParam"): presets per printer
// model from the settings file, a test page, and the user's offsets and
// orientation applied to every template at once.
class PrinterCalibrationWindow : public QDialog
{
    Q_OBJECT
public:
    using PrinterSelector = std::function<void(const QString &)>;

    // With a printer given, that installed printer is chosen and locked.
    PrinterCalibrationWindow(app::AppCore &core, const QStringList &printers, const QString &printer,
                             PrinterSelector setDefaultPrinter, QWidget *parent = nullptr);
    ~PrinterCalibrationWindow() override;

private:
    void modelChosen();
    void printTestPage();
    void apply();
    QString direction() const;

    app::AppCore &m_core;
    design::PrinterCalibration m_calibration;
    PrinterSelector m_setDefaultPrinter;
    std::unique_ptr<Ui::PrinterCalibrationWindow> m_ui;
};

} // namespace moque::ui
