/*
 * Fills the designer's item page from an ItemProperties value and turns each user edit into one
 * propertyEdited signal carrying the property, its new value and whether the item must be redrawn.
 * load and showPlace set m_loading around their widget updates, so the change signals those
 * updates raise are dropped rather than sent back as edits. The two switch check boxes also show
 * or hide their dependent fields. The getters let the owner read groups of values to apply as a
 * single step.
 */
#include "ui/designers/ItemPropertyPanel.h"

#include "ui/designers/DesignerWidgets.h"
#include "ui_ItemPropertyPanel.h"

namespace moque::ui {

using design::ItemProperty;

namespace {

// Selects the text in a combo box, adding it when the list lacks it.
void showInCombo(QComboBox *combo, const QString &text)
{
    // A font the list lacks, such as one not installed here, is put first so that the item's
    // stored name still shows and stays selected.
    int i = combo->findText(text);
    if (i < 0) {
        combo->insertItem(0, text);
        i = 0;
    }
    combo->setCurrentIndex(i);
}

} // namespace

ItemPropertyPanel::ItemPropertyPanel(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::ItemPropertyPanel>())
{
    m_ui->setupUi(this);
    const QStringList fonts = installedFonts();
    m_ui->cbFontName->addItems(fonts);
    m_hasFonts = !fonts.isEmpty();
    // The button ids 0, 1 and 2 are the align values that are sent and that load reads back.
    m_align.addButton(m_ui->rbAlignLeft, 0);
    m_align.addButton(m_ui->rbAlignCenter, 1);
    m_align.addButton(m_ui->rbAlignRight, 2);
    // Both switches start off, under the captions the .ui gives them.
    const QString breakCaption = m_ui->ckMutiLineOn->text();
    const QString evenCaption = m_ui->ckWidthAveOn->text();
    // Each show call rewrites its switch's caption while hiding the fields, so the saved captions
    // are put back right after.
    showLineBreak(false);
    showEvenWidth(false);
    m_ui->ckMutiLineOn->setText(breakCaption);
    m_ui->ckWidthAveOn->setText(evenCaption);
    connectEdits();
}

ItemPropertyPanel::~ItemPropertyPanel() = default;

void ItemPropertyPanel::connectEdits()
{
    // Spin boxes emit valueChanged for every setValue too, so each handler checks m_loading to
    // tell a user edit from a load.
    const auto number = [this](QSpinBox *box, ItemProperty property) {
        connect(box, &QSpinBox::valueChanged, this, [this, property](int v) {
            if (!m_loading)
                Q_EMIT propertyEdited(property, v, true);
        });
    };
    number(m_ui->edtCtlX, ItemProperty::X);
    number(m_ui->edtCtlY, ItemProperty::Y);
    number(m_ui->edtCtlW, ItemProperty::Width);
    number(m_ui->edtCtlH, ItemProperty::Height);
    number(m_ui->edtFontSize, ItemProperty::FontSize);
    number(m_ui->edtLineH, ItemProperty::LineHeight);
    number(m_ui->edtFontSizeBreak, ItemProperty::BreakFontSize);
    // These two are stored as text: empty means the switch is off.
    const auto numberText = [this](QSpinBox *box, ItemProperty property) {
        connect(box, &QSpinBox::valueChanged, this, [this, property](int v) {
            if (!m_loading)
                Q_EMIT propertyEdited(property, QString::number(v), true);
        });
    };
    numberText(m_ui->edtBreakNum, ItemProperty::BreakNum);
    numberText(m_ui->edtAveWidth, ItemProperty::FitParam);
    // activated fires only on a user choice, unlike currentIndexChanged, so showInCombo inserting
    // a font during load sends nothing.
    connect(m_ui->cbFontName, &QComboBox::activated, this, [this](int i) {
        if (!m_loading)
            Q_EMIT propertyEdited(ItemProperty::FontName, m_ui->cbFontName->itemText(i), true);
    });
    const auto flag = [this](QCheckBox *box, ItemProperty property) {
        connect(box, &QCheckBox::toggled, this, [this, property](bool on) {
            if (!m_loading)
                Q_EMIT propertyEdited(property, on ? 1 : 0, true);
        });
    };
    flag(m_ui->ckBold, ItemProperty::Bold);
    flag(m_ui->ckItalic, ItemProperty::Italic);
    flag(m_ui->ckUnderLine, ItemProperty::Underline);
    // idToggled fires for the button turned off as well as the one turned on; only the latter is
    // told, so one choice gives one signal.
    connect(&m_align, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && !m_loading)
            Q_EMIT propertyEdited(ItemProperty::Align, QString::number(id), true);
    });
    // The default value is sent once, when editing finishes, and with redraw false.
    connect(m_ui->edtDefaultValue, &QLineEdit::editingFinished, this, [this] {
        if (!m_loading)
            Q_EMIT propertyEdited(ItemProperty::DefaultValue, m_ui->edtDefaultValue->text(), false);
    });
    // The fields are shown or hidden even while loading; only the signal is held back.
    connect(m_ui->ckMutiLineOn, &QCheckBox::toggled, this, [this](bool on) {
        showLineBreak(on);
        if (!m_loading)
            Q_EMIT lineBreakToggled(on);
    });
    connect(m_ui->ckWidthAveOn, &QCheckBox::toggled, this, [this](bool on) {
        showEvenWidth(on);
        if (!m_loading)
            Q_EMIT evenWidthToggled(on);
    });
    connect(m_ui->btSaveItem, &QPushButton::clicked, this, &ItemPropertyPanel::saveItemRequested);
    connect(m_ui->btTestText, &QPushButton::clicked, this, &ItemPropertyPanel::testTextRequested);
}

void ItemPropertyPanel::showLineBreak(bool on)
{
    m_ui->ckMutiLineOn->setText(on ? QStringLiteral("需换行,超过     汉字换行打印.") : QStringLiteral("无需换行打印."));
    // The count, line height and break font size fields and their two labels appear only while
    // breaking is on.
    for (QWidget *w : {static_cast<QWidget *>(m_ui->edtBreakNum), static_cast<QWidget *>(m_ui->edtLineH),
                       static_cast<QWidget *>(m_ui->edtFontSizeBreak), static_cast<QWidget *>(m_ui->lbLineH),
                       static_cast<QWidget *>(m_ui->lbFontSizeBreak)})
        w->setVisible(on);
}

void ItemPropertyPanel::showEvenWidth(bool on)
{
    m_ui->ckWidthAveOn->setText(on ? QStringLiteral("需等宽打印,") : QStringLiteral("无需等宽打印."));
    m_ui->edtAveWidth->setVisible(on);
    m_ui->lbAveWidth->setVisible(on);
}

void ItemPropertyPanel::load(const design::ItemProperties &p)
{
    // m_loading must be set before the first setValue and cleared only after the last, or each
    // change would be sent as an edit.
    m_loading = true;
    m_ui->edtCtlX->setValue(p.x);
    m_ui->edtCtlY->setValue(p.y);
    m_ui->edtCtlW->setValue(p.width);
    m_ui->edtCtlH->setValue(p.height);
    showInCombo(m_ui->cbFontName, p.fontName);
    m_ui->edtFontSize->setValue(p.fontSize);
    m_ui->ckBold->setChecked(p.bold);
    m_ui->ckItalic->setChecked(p.italic);
    m_ui->ckUnderLine->setChecked(p.underline);
    m_ui->ckMutiLineOn->setChecked(p.breakOn);
    // Called directly because setChecked emits no toggled when the state is unchanged, which would
    // leave the caption and fields as the previous item had them.
    showLineBreak(p.breakOn);
    m_ui->edtBreakNum->setValue(p.breakNum);
    m_ui->edtFontSizeBreak->setValue(p.breakFontSize);
    m_ui->edtLineH->setValue(p.lineHeight);
    m_ui->ckWidthAveOn->setChecked(p.widthAveOn);
    showEvenWidth(p.widthAveOn);
    m_ui->edtAveWidth->setValue(p.fitParam);
    m_ui->edtTestText->setEditText(p.testText);
    m_ui->edtDefaultValue->setText(p.defaultValue);
    (p.align == 1 ? m_ui->rbAlignCenter : p.align == 2 ? m_ui->rbAlignRight : m_ui->rbAlignLeft)->setChecked(true);
    m_loading = false;
}

void ItemPropertyPanel::showPlace(QPoint tenths)
{
    // Same guard as load, so dragging an item does not send its place back as an edit on every
    // move.
    m_loading = true;
    m_ui->edtCtlX->setValue(tenths.x());
    m_ui->edtCtlY->setValue(tenths.y());
    m_loading = false;
}

void ItemPropertyPanel::setStep(int tenths)
{
    // Only the four place and size boxes change step; a step of 10 moves 1 mm per arrow press.
    for (QSpinBox *s : {m_ui->edtCtlX, m_ui->edtCtlY, m_ui->edtCtlW, m_ui->edtCtlH})
        s->setSingleStep(tenths);
}

void ItemPropertyPanel::setMaximumY(int tenths)
{
    m_ui->edtCtlY->setMaximum(tenths);
}

QList<std::pair<ItemProperty, QVariant>> ItemPropertyPanel::placeValues() const
{
    return {{ItemProperty::Y, m_ui->edtCtlY->value()},
            {ItemProperty::X, m_ui->edtCtlX->value()},
            {ItemProperty::Width, m_ui->edtCtlW->value()},
            {ItemProperty::Height, m_ui->edtCtlH->value()}};
}

QList<std::pair<ItemProperty, QVariant>> ItemPropertyPanel::breakValues() const
{
    // BreakNum goes as text, as its change handler sends it; the other two go as numbers.
    return {{ItemProperty::BreakNum, QString::number(m_ui->edtBreakNum->value())},
            {ItemProperty::BreakFontSize, m_ui->edtFontSizeBreak->value()},
            {ItemProperty::LineHeight, m_ui->edtLineH->value()}};
}

QString ItemPropertyPanel::evenWidth() const
{
    return QString::number(m_ui->edtAveWidth->value());
}

QString ItemPropertyPanel::testText() const
{
    return m_ui->edtTestText->currentText();
}

} // namespace moque::ui
