#pragma once

#include <QObject>

namespace moque::templates {

// Tells the open windows that templates were added, removed, hidden, enabled,
// renamed or redrawn, once the change is written: each bill window lists its
// templates afresh. The application core owns one; every window that changes
// templates announces through it.
class TemplateChanges : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void announce() { Q_EMIT templatesChanged(); }
    // Another PC of the office changed templates.
    void announceFromElsewhere()
    {
        Q_EMIT templatesChanged();
        Q_EMIT changedElsewhere();
    }

Q_SIGNALS:
    void templatesChanged();
    // After templatesChanged(), when the change came from another PC: what a
    // window shows of its template in use (places, pictures) may have changed too.
    void changedElsewhere();
};

} // namespace moque::templates
