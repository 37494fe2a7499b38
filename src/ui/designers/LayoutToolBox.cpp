/*
 * Builds the print designer's tool panel as one grid and turns its controls into signals. It keeps
 * no layout data of its own beyond the current zoom. The constructor fills rows 0 and 1 through
 * addSteps and addMoves, then adds the ratio, zoom, picture, test print and paper rows. Undo and
 * redo are created but left out of the grid, so the owner places them through undoButton and
 * redoButton. The step is held in tenths of a millimetre, paper sizes are shown in centimetres,
 * and typed zoom values are normalised in setZoom before zoomChanged is emitted.
 */
#include "ui/designers/LayoutToolBox.h"

#include "ui/designers/DesignerWidgets.h"
#include "ui/dialogs/CommandButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace moque::ui {

using design::MoveDirection;

LayoutToolBox::LayoutToolBox(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    addSteps(grid);
    addMoves(grid);

    // Both ratio fields are read-only: they only display what showRatios writes, four decimals
    // each.
    m_ratioX = new QLineEdit(this);
    m_ratioX->setObjectName(QStringLiteral("edtRatioX"));
    m_ratioX->setReadOnly(true);
    m_ratioY = new QLineEdit(this);
    m_ratioY->setObjectName(QStringLiteral("edtRatioY"));
    m_ratioY->setReadOnly(true);
    QPushButton *calculate = commandButton(QStringLiteral("计算"), QStringLiteral("btCalc"), this);
    grid->addWidget(new QLabel(QStringLiteral("毫米/像数比X:"), this), 2, 0);
    grid->addWidget(m_ratioX, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y:"), this), 2, 2);
    grid->addWidget(m_ratioY, 2, 3);
    grid->addWidget(calculate, 3, 3);
    connect(calculate, &QPushButton::clicked, this, &LayoutToolBox::calculateRequested);

    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    // Typed zoom values are accepted, but NoInsert keeps them out of the list. Index 2 is "100",
    // which matches the initial m_zoomPercent, so no zoomChanged is needed at start.
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_zoom->addItems({QStringLiteral("150"), QStringLiteral("120"), QStringLiteral("100"), QStringLiteral("80"),
                      QStringLiteral("50")});
    m_zoom->setCurrentIndex(2);
    grid->addWidget(new QLabel(QStringLiteral("缩放%:"), this), 3, 0);
    grid->addWidget(m_zoom, 3, 1);
    // Picking an item and finishing a typed edit both go through setZoom, which ignores a repeat
    // of the current percent.
    connect(m_zoom, &QComboBox::activated, this, [this](int i) { setZoom(m_zoom->itemText(i)); });
    connect(m_zoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { setZoom(m_zoom->currentText()); });

    auto *transparent = new QCheckBox(QStringLiteral("透明底色"), this);
    transparent->setObjectName(QStringLiteral("ckTransparent"));
    connect(transparent, &QCheckBox::toggled, this, &LayoutToolBox::transparentToggled);
    QPushButton *browse = commandButton(QStringLiteral("浏览"), QStringLiteral("btBrowse"), this);
    connect(browse, &QPushButton::clicked, this, &LayoutToolBox::browseRequested);
    QPushButton *testPrint = commandButton(QStringLiteral("打印测试"), QStringLiteral("btTestPrint"), this);
    connect(testPrint, &QPushButton::clicked, this, &LayoutToolBox::testPrintRequested);
    grid->addWidget(transparent, 4, 0);
    grid->addWidget(browse, 4, 1);
    grid->addWidget(testPrint, 4, 3);

    // These two buttons are not added to the grid; the designer window places them itself.
    m_undo = commandButton(QStringLiteral("撤销"), QStringLiteral("btUndo"), this);
    m_redo = commandButton(QStringLiteral("重做"), QStringLiteral("btRedo"), this);
    connect(m_undo, &QPushButton::clicked, this, &LayoutToolBox::undoRequested);
    connect(m_redo, &QPushButton::clicked, this, &LayoutToolBox::redoRequested);

    m_paperWidth = new QLineEdit(this);
    m_paperWidth->setObjectName(QStringLiteral("edtPWidth"));
    m_paperHeight = new QLineEdit(this);
    m_paperHeight->setObjectName(QStringLiteral("edtPHeight"));
    QPushButton *savePaper = commandButton(QStringLiteral("【保存票据设置】"), QStringLiteral("btSavePaper"), this);
    connect(savePaper, &QPushButton::clicked, this, &LayoutToolBox::savePaperRequested);
    grid->addWidget(new QLabel(QStringLiteral("底图宽(厘米):"), this), 6, 0);
    grid->addWidget(m_paperWidth, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("长(厘米):"), this), 6, 2);
    grid->addWidget(m_paperHeight, 6, 3);
    // The save button spans columns 2 and 3 under the two size fields, and grid row 5 stays empty.
    grid->addWidget(savePaper, 7, 2, 1, 2);
}

void LayoutToolBox::addSteps(QGridLayout *grid)
{
    // The step range is 1 to 100 in tenths of a millimetre, that is 0.1 mm to 10 mm. The default 5
    // matches the "0.5mm" label below.
    m_step = designSpinBox("StepLenth", 1, 100, this);
    m_step->setValue(5);
    m_stepText = new QLabel(QStringLiteral("0.5mm"), this);
    m_stepText->setObjectName(QStringLiteral("lbStepLenth"));
    auto *steps = new QHBoxLayout;
    steps->addWidget(new QLabel(QStringLiteral("步长:"), this));
    steps->addWidget(m_step);
    steps->addWidget(m_stepText);
    for (const int mm : {1, 2, 3, 5, 10}) {
        auto *quick = commandButton(QString::number(mm), QStringLiteral("btStep%1").arg(mm), this);
        quick->setFlat(true);
        quick->setMaximumWidth(28);
        // Each quick button gives whole millimetres: the "3" button calls setStep(30), so the
        // label shows "3mm".
        connect(quick, &QPushButton::clicked, this, [this, mm] { setStep(10 * mm); });
        steps->addWidget(quick);
    }
    grid->addLayout(steps, 0, 0, 1, 4);
    // This is connected only after setValue(5), so building the box emits no stepChanged.
    connect(m_step, &QSpinBox::valueChanged, this, &LayoutToolBox::setStep);
}

void LayoutToolBox::addMoves(QGridLayout *grid)
{
    // One row of four direction buttons, filled left to right into columns 0 to 3 of grid row 1.
    const struct
    {
        const char *name;
        const char *caption;
        MoveDirection direction;
    } moves[] = {{"btUp", "上移", MoveDirection::Up},
                 {"btDown", "下移", MoveDirection::Down},
                 {"btLeft", "左移", MoveDirection::Left},
                 {"btRight", "右移", MoveDirection::Right}};
    int column = 0;
    for (const auto &move : moves) {
        QPushButton *b = commandButton(QString::fromUtf8(move.caption), QLatin1String(move.name), this);
        const MoveDirection d = move.direction;
        // The clicked button is disabled while moveRequested is emitted, so it cannot fire again
        // until the handlers return.
        connect(b, &QPushButton::clicked, this, [this, b, d] {
            b->setEnabled(false);
            Q_EMIT moveRequested(d);
            b->setEnabled(true);
        });
        grid->addWidget(b, 1, column++);
    }
}

int LayoutToolBox::step() const
{
    return m_step->value();
}

// Takes tenths of a millimetre, from the spin box and the quick buttons alike.
void LayoutToolBox::setStep(int tenths)
{
    // Setting a different value re-enters setStep through valueChanged. The inner call finds the
    // values equal, so the recursion stops after one level.
    if (m_step->value() != tenths)
        m_step->setValue(tenths);
    // Dividing by 10.0 gives millimetres: 5 shows "0.5mm" and 100 shows "10mm".
    m_stepText->setText(QString::number(tenths / 10.0) + QStringLiteral("mm"));
    Q_EMIT stepChanged(tenths);
}

void LayoutToolBox::showRatios(double x, double y)
{
    // Fixed four decimals, so 0.3 shows as "0.3000".
    m_ratioX->setText(QString::number(x, 'f', 4));
    m_ratioY->setText(QString::number(y, 'f', 4));
}

void LayoutToolBox::showPaper(int widthTenths, int heightTenths)
{
    // Tenths of a millimetre divided by 100 give centimetres, so 2100 shows as "21".
    m_paperWidth->setText(QString::number(widthTenths / 100.0));
    m_paperHeight->setText(QString::number(heightTenths / 100.0));
}

QString LayoutToolBox::paperWidth() const
{
    // Returned unparsed, exactly as typed.
    return m_paperWidth->text();
}

QString LayoutToolBox::paperHeight() const
{
    return m_paperHeight->text();
}

void LayoutToolBox::setZoom(const QString &text)
{
    // zoomOf turns the text into a percent. When that number reads differently from the trimmed
    // text, the box is rewritten to show the percent actually used.
    const int zoom = design::PrintLayout::zoomOf(text);
    if (QString::number(zoom) != text.trimmed())
        m_zoom->setEditText(QString::number(zoom));
    // An unchanged percent emits nothing, so re-choosing the current item or confirming the same
    // text causes no relayout.
    if (zoom == m_zoomPercent)
        return;
    m_zoomPercent = zoom;
    Q_EMIT zoomChanged(zoom);
}

} // namespace moque::ui
