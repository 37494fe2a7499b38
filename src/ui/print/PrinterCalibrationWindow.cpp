/*
 * A dialog for fitting a printer's overall print offset and direction. Choosing a model fills the
 * preset fields and overwrites the editable X, Y, board and direction values. At start, a stored
 * user calibration then replaces them. "Test page" prints a calibration page. "Apply" writes the
 * offsets to all templates, stores the user values and, when storing succeeds, makes the printer
 * the default.
 */
#include "ui/print/PrinterCalibrationWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "design/TemplateOffset.h"
#include "design/TestPages.h"
#include "settings/Options.h"
#include "ui/print/TestPagePrint.h"
#include "ui_PrinterCalibrationWindow.h"

#include <QImageReader>

namespace moque::ui {

namespace {
const QString portrait = QStringLiteral("纵向");
const QString landscape = QStringLiteral("横向");

// Plain integer parsing of the trimmed text: " 12 " gives 12; "1.5" and non-numbers give 0.
int tenthsOf(const QString &text)
{
    return text.trimmed().toInt();
}
} // namespace

PrinterCalibrationWindow::PrinterCalibrationWindow(app::AppCore &core, const QStringList &printers,
                                                   const QString &printer, PrinterSelector setDefaultPrinter,
                                                   QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_calibration(core.settings().file(), core.db())
    , m_setDefaultPrinter(std::move(setDefaultPrinter))
    , m_ui(std::make_unique<Ui::PrinterCalibrationWindow>())
{
    m_ui->setupUi(this);
    m_ui->edtX->setRange(design::offsetRange::moveMin, design::offsetRange::moveMax);
    m_ui->edtY->setRange(design::offsetRange::moveMin, design::offsetRange::moveMax);
    m_ui->cbPrinter->addItems(printers);

    connect(m_ui->cbPrinterModel, &QComboBox::currentIndexChanged, this, &PrinterCalibrationWindow::modelChosen);
    connect(m_ui->btTestPage, &QPushButton::clicked, this, &PrinterCalibrationWindow::printTestPage);
    connect(m_ui->btApply, &QPushButton::clicked, this, &PrinterCalibrationWindow::apply);
    connect(m_ui->btExit, &QPushButton::clicked, this, &QDialog::close);

    // A given printer is fixed: the combo selects it and cannot be changed.
    if (!printer.isEmpty()) {
        m_ui->cbPrinter->setCurrentText(printer);
        m_ui->cbPrinter->setEnabled(false);
    }
    {
        // Blocked so that filling the list does not run modelChosen once for each added model.
        const QSignalBlocker block(m_ui->cbPrinterModel);
        m_ui->cbPrinterModel->addItems(m_calibration.knownModels());
    }
    m_ui->cbPrinterModel->setCurrentIndex(0);
    // The first added item is already current, so setCurrentIndex(0) emits nothing; modelChosen
    // must be called directly.
    modelChosen();
    const design::UserCalibration use = m_calibration.userCalibration();
    // Stored values apply only when a model was saved. A blank X or Y keeps the preset, and a
    // direction other than 纵向 or 横向 is ignored.
    if (!use.model.isEmpty()) {
        m_ui->edtModelName->setText(use.model);
        m_ui->edtBoard->setText(use.board);
        if (!use.x.trimmed().isEmpty())
            m_ui->edtX->setValue(tenthsOf(use.x));
        if (!use.y.trimmed().isEmpty())
            m_ui->edtY->setValue(tenthsOf(use.y));
        if (use.direction == portrait || use.direction == landscape)
            m_ui->cbDirection->setCurrentText(use.direction);
    }
}

PrinterCalibrationWindow::~PrinterCalibrationWindow() = default;

void PrinterCalibrationWindow::modelChosen()
{
    const design::CalibrationPreset preset = m_calibration.preset(m_ui->cbPrinterModel->currentText());
    m_ui->edtPresetX->setText(preset.x);
    m_ui->edtPresetY->setText(preset.y);
    m_ui->edtPresetBoard->setText(preset.board);
    m_ui->edtPresetDirection->setText(preset.direction);
    m_ui->imgPreset->clear();
    // A missing or unreadable picture leaves the image blank; a readable one is scaled to fit 200
    // by 150, keeping its aspect ratio.
    if (!preset.picture.trimmed().isEmpty()) {
        const QImage image = QImageReader(m_core.dir().root() + preset.picture).read();
        if (!image.isNull())
            m_ui->imgPreset->setPixmap(
                QPixmap::fromImage(image.scaled(QSize(200, 150), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    m_ui->edtX->setValue(tenthsOf(preset.x));
    m_ui->edtY->setValue(tenthsOf(preset.y));
    m_ui->edtBoard->setText(preset.board);
    if (preset.direction == portrait || preset.direction == landscape)
        m_ui->cbDirection->setCurrentText(preset.direction);
    // The model name is reset to the printer name each time a model is chosen.
    m_ui->edtModelName->setText(m_ui->cbPrinter->currentText());
}

QString PrinterCalibrationWindow::direction() const
{
    return m_ui->cbDirection->currentText();
}

void PrinterCalibrationWindow::printTestPage()
{
    // Declining the board question prints nothing.
    if (!m_core.dialogs().ask(QStringLiteral("你确认打印机的挡板调为“") + m_ui->edtBoard->text()
                                  + QStringLiteral("”了吗？\n点击 是打印测试页，点击否调节挡板！"),
                              QStringLiteral("提示"), Dialogs::Icon::Question))
        return;
    print::PageSetup setup;
    // Only 横向 prints landscape; any other direction text prints portrait.
    setup.landscape = direction() == landscape;
    setup.title = QStringLiteral("打印调整测试页");
    // With no printer listed the page goes where bills go.
    const QString chosen = m_ui->cbPrinter->currentText();
    ui::printTestPage(m_core.dialogs(), chosen.isEmpty() ? m_core.session().billPrinterName : chosen,
                      QStringLiteral("打印调整测试页.pdf"), setup,
                      [](print::Canvas &canvas) { design::drawCalibrationPage(canvas); });
}

void PrinterCalibrationWindow::apply()
{
    if (!m_core.dialogs().ask(QStringLiteral("你确认对所有单据应用该设置吗？\r请在打印测试前调整好挡板！-")
                                  + m_ui->edtBoard->text(),
                              QStringLiteral("提示"), Dialogs::Icon::Question))
        return;
    QString message;
    // The message from writing the templates is shown first, then reused for the storing step.
    m_calibration.applyToAllTemplates(m_ui->edtX->value(), m_ui->edtY->value(), direction(), message);
    m_core.dialogs().info(message);
    // A failed write still keeps the user's values.
    design::UserCalibration use;
    use.model = m_ui->edtModelName->text();
    use.printerName = m_ui->cbPrinter->currentText();
    use.x = QString::number(m_ui->edtX->value());
    use.y = QString::number(m_ui->edtY->value());
    use.direction = direction();
    use.board = m_ui->edtBoard->text();
    // On failure, the default printer is left unchanged; an empty model name gets focus so it can
    // be filled in.
    if (!m_calibration.storeUserCalibration(use, message)) {
        m_core.dialogs().info(message);
        if (use.model.trimmed().isEmpty())
            m_ui->edtModelName->setFocus();
        return;
    }
    // The option is written before the selector runs, as in the bill-printer dialog.
    m_core.options().setConfigByname(settings::option::defaultPrinter, use.printerName);
    if (m_setDefaultPrinter)
        m_setDefaultPrinter(use.printerName);
    m_core.dialogs().info(message);
}

} // namespace moque::ui
