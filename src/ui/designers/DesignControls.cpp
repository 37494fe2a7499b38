/*
 * Builds the widgets that stand for layout fields on the design picture and keeps them in step
 * with their field data. DesignShape paints either a filled line or an outlined rectangle.
 * createFieldControl picks a widget for each ControlKind, and placeFieldControl applies position,
 * size, text and visibility. DesignPicture owns a background label and two maps, widget to
 * FieldControl and name to widget, which build fills and place updates. Every created control and
 * the background get the filter object installed, so their mouse and key events reach it first;
 * highlightControl swaps their colours on selection.
 */
#include "ui/designers/DesignControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace moque::ui {

using design::ControlKind;

namespace {

// The system's colours, given as 0x00BBGGRR values.
QColor systemColor(unsigned value)
{
    // The low byte is red, the next is green and the third is blue: 0x00123456 gives red 0x56,
    // green 0x34 and blue 0x12.
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

const QColor restingEdit = systemColor(15970720);
const QColor newEdit = systemColor(15186607);
const QColor selectedRed = systemColor(255);
const QColor restingShape = systemColor(16711680);

QString background(const char *type, const QColor &color)
{
    // The style sheet is scoped to one widget class, so it colours only that class's background.
    return QStringLiteral("%1 { background-color: %2; }").arg(QLatin1String(type), color.name());
}

} // namespace

// A line defaults to black with width 1; a rectangle defaults to red with width 2.
DesignShape::DesignShape(bool line, QWidget *parent)
    : QWidget(parent), m_line(line), m_pen(line ? Qt::black : Qt::red), m_penWidth(line ? 1 : 2)
{
    // A translucent background lets the picture show through everywhere except the painted pen.
    setAttribute(Qt::WA_TranslucentBackground);
}

void DesignShape::setPen(const QColor &color, int width)
{
    m_pen = color;
    m_penWidth = width;
    update();
}

void DesignShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_line) {
        // A line fills its whole widget, which placeFieldControl makes 1 pixel thick.
        painter.fillRect(rect(), m_pen);
        return;
    }
    QPen pen(m_pen, m_penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int inset = m_penWidth / 2;
    // The rectangle is inset by half the pen width, plus one more pixel at the right and bottom,
    // because an outlined rectangle covers one pixel past its width and height. A 60×20 widget
    // with pen width 2 draws QRect(1,1,57,17).
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

DesignPicture::DesignPicture(QObject *controlFilter, QWidget *parent)
    : QWidget(parent), m_filter(controlFilter), m_background(new QLabel(this))
{
    setObjectName(QStringLiteral("panelImgBg"));
    m_background->setObjectName(QStringLiteral("bgImage"));
    m_background->setGeometry(QRect(QPoint(0, 0), m_size));
    // Mouse tracking lets the filter receive moves over the background even when no button is
    // held.
    m_background->setMouseTracking(true);
    m_background->installEventFilter(m_filter);
    setFixedSize(m_size);
}

bool DesignPicture::setPicture(const QString &file, const QSize &size)
{
    m_size = size;
    setFixedSize(m_size);
    m_background->setGeometry(QRect(QPoint(0, 0), m_size));
    const QPixmap picture(file);
    // The picture is stretched to exactly the given size. An unreadable file clears the image and
    // returns false, but the new size is still applied.
    m_background->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(m_size));
    return !picture.isNull();
}

void DesignPicture::build(const QList<design::FieldControl> &fields)
{
    // The keys are taken first and the maps cleared before deleting, so neither map ever holds a
    // deleted widget.
    const QList<const QWidget *> old = m_fields.keys();
    m_fields.clear();
    m_byName.clear();
    for (const QWidget *control : old)
        delete control;
    for (const design::FieldControl &field : fields) {
        // A field whose name control() already finds is skipped, so the first field of that name
        // keeps the widget.
        if (control(field.name))
            continue;
        QWidget *created = createFieldControl(field, this);
        // Fields of kind None produce no widget and are left out of both maps.
        if (!created)
            continue;
        created->installEventFilter(m_filter);
        m_fields.insert(created, field);
        m_byName.insert(field.name, created);
    }
}

void DesignPicture::place(const QList<design::FieldControl> &fields)
{
    for (const design::FieldControl &field : fields) {
        QWidget *shown = control(field.name);
        // Only controls already built are updated; place never creates one.
        if (!shown || !m_fields.contains(shown))
            continue;
        m_fields[shown] = field;
        placeFieldControl(shown, field);
    }
}

void DesignPicture::setOptionCaptions(const QStringList &captions)
{
    // A box the list no longer names shows its field's caption again.
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it) {
        auto *box = qobject_cast<QCheckBox *>(const_cast<QWidget *>(it.key()));
        // Only check boxes whose field name starts with DEFCHECK take part. mid(8) reads the
        // number after that prefix, so DEFCHECK3 uses captions[3].
        if (!box || !it->name.startsWith(QLatin1String("DEFCHECK")))
            continue;
        bool numbered = false;
        const int i = it->name.mid(8).toInt(&numbered);
        const QString caption = numbered && i < captions.size() ? captions[i] : QString();
        // A name with no number, an index past the list, or an empty caption falls back to the
        // field's label.
        box->setText(caption.isEmpty() ? it->label : caption);
    }
}

QWidget *DesignPicture::control(const QString &name) const
{
    // Field controls carry their field's name in capitals.
    return m_byName.value(name.toUpper());
}

const design::FieldControl *DesignPicture::field(const QWidget *control) const
{
    const auto it = m_fields.constFind(control);
    // The returned pointer points into m_fields and stays usable only until build clears the map.
    return it == m_fields.constEnd() ? nullptr : &it.value();
}

QWidget *createFieldControl(const design::FieldControl &field, QWidget *panel)
{
    // A field's initial value is shown when it has one; otherwise its label is.
    const QString shown = field.initValue.isEmpty() ? field.label : field.initValue;
    QWidget *control = nullptr;
    switch (field.kind) {
    case ControlKind::Text: {
        auto *edit = new QLineEdit(shown, panel);
        edit->setFrame(false);
        // The designer moves the box; its text is not edited here.
        edit->setReadOnly(true);
        edit->setStyleSheet(background("QLineEdit", newEdit));
        // These starting sizes are replaced by placeFieldControl at the end of this function.
        edit->resize(50, 18);
        control = edit;
        break;
    }
    case ControlKind::Shape:
        control = new DesignShape(false, panel);
        control->resize(60, 20);
        break;
    case ControlKind::Line:
        control = new DesignShape(true, panel);
        // A line gets its size only from placeFieldControl.
        break;
    case ControlKind::CheckBox:
        control = new QCheckBox(field.label, panel);
        control->resize(60, 20);
        break;
    case ControlKind::Label: {
        auto *label = new QLabel(shown, panel);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->resize(50, 16);
        control = label;
        break;
    }
    case ControlKind::None:
        return nullptr;
    }
    control->setObjectName(field.name);
    // A check box already shows its label as its text, so only the other kinds get it as a
    // tooltip, which controlText falls back to for shapes.
    if (field.kind != ControlKind::CheckBox)
        control->setToolTip(field.label);
    control->setCursor(Qt::SizeAllCursor);
    placeFieldControl(control, field);
    return control;
}

void placeFieldControl(QWidget *control, const design::FieldControl &field)
{
    control->move(field.x, field.y);
    if (field.kind == ControlKind::Line)
        control->resize(field.h < field.w ? QSize(field.w, 1) : QSize(1, field.h));
    else
        control->resize(field.w, field.h);
    const QString shown = field.initValue.isEmpty() ? field.label : field.initValue;
    // Only line edits and labels have their text refreshed here; check box text is set by
    // setOptionCaptions.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(shown);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(shown);
    // A hidden field keeps its widget and its map entries; it is only not shown.
    control->setVisible(field.shown);
}

void highlightControl(QWidget *control, bool selected)
{
    if (!control)
        return;
    if (auto *shape = qobject_cast<DesignShape *>(control)) {
        // A shape keeps its pen width, and only its colour marks the selection.
        shape->setPen(selected ? selectedRed : restingShape, shape->penWidth());
        return;
    }
    if (qobject_cast<QLineEdit *>(control)) {
        control->setStyleSheet(background("QLineEdit", selected ? selectedRed : restingEdit));
        return;
    }
    if (qobject_cast<QCheckBox *>(control)) {
        control->setStyleSheet(background("QCheckBox", selected ? selectedRed : restingEdit));
        return;
    }
    if (qobject_cast<QLabel *>(control)) {
        // A resting label is translucent with no style; a selected label becomes opaque with a red
        // background.
        control->setAttribute(Qt::WA_TranslucentBackground, !selected);
        control->setStyleSheet(selected ? background("QLabel", selectedRed) : QString());
    }
}

QString controlText(const QWidget *control)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *box = qobject_cast<const QCheckBox *>(control))
        return box->text();
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    // Shapes have no text, so their tooltip stands in; a null control gives an empty string.
    return control ? control->toolTip() : QString();
}

QString controlCaption(const QWidget *control)
{
    // Only check boxes have a caption to pass on; every other kind gives an empty string.
    if (auto *box = qobject_cast<const QCheckBox *>(control))
        return box->text();
    return {};
}

} // namespace moque::ui
