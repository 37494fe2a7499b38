#pragma once

#include "entry/BillKind.h"

#include <QDate>
#include <QHash>
#include <QString>

class QEvent;
class QWidget;

namespace moque::ui {

class OptionStrip;

// What one bill kind adds to the entry window beyond its field table: its
// toolbar buttons, its own controls and options, what it does as fields are
// entered and left, and what it checks, saves and reads with a bill. The
// entry window, the bill form and the field pickers call these at their steps.
class KindAids
{
public:
    virtual ~KindAids() = default;

    // Toolbar buttons of the kind, placed after 设计模式.
    virtual void addKindButtons() {}
    // Controls of the kind on the picture panel beyond its fields.
    virtual void buildKindAids() {}
    // Per-template options of the kind on the option strip.
    virtual void addStripOptions(OptionStrip *strip) { Q_UNUSED(strip) }
    // Connections made once the bill's first values are in.
    virtual void connectKindAids() {}
    // The last step of applying a template.
    virtual void applyTemplateAids() {}
    // Events of an input control beyond what every kind does with them.
    virtual void fieldEvent(const entry::BillField &field, QWidget *control, QEvent *event)
    {
        Q_UNUSED(field) Q_UNUSED(control) Q_UNUSED(event)
    }
    // Whether the kind's options let the date picker show beside the day box.
    virtual bool showsDatePicker() const { return true; }
    // Writes the date boxes as the kind writes them; false leaves them to the
    // form's own day, month and year boxes.
    virtual bool writeOwnDateBoxes(const QDate &date)
    {
        Q_UNUSED(date)
        return false;
    }
    // Checks of the kind before a save; true when it showed why not.
    virtual bool saveRefused() { return false; }
    // Whether a historic bill is asked about being saved as a new one before
    // the kind's checks run, instead of after them.
    virtual bool asksHistoryBeforeChecks() const { return false; }
    // Columns the kind saves beyond its field table.
    virtual void addKindColumns(QHash<QString, QString> &row) { Q_UNUSED(row) }
    // Opening a saved bill: what the kind reads beyond its field table, once the fields are in.
    virtual void readKindColumns(const QHash<QString, QString> &row) { Q_UNUSED(row) }
    // 新建: the kind's aids start again, after the fields are cleared.
    virtual void newBillAids() {}
    // The bill's currency code the print engine puts before amounts; none by default.
    virtual QString moneyCode() const { return {}; }
};

} // namespace moque::ui
