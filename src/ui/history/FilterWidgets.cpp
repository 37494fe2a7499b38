/*
 * Small builders for filter controls, plus a marker that colours a filter's edit area to show
 * whether it is part of the current query.
 */
#include "ui/history/FilterWidgets.h"

#include <QComboBox>
#include <QLabel>

namespace moque::ui {

void markInUse(QWidget *filter, bool inUse)
{
    if (!filter)
        return;
    QPalette p = filter->palette();
    // The Base role is the background of the box's text area.
    p.setColor(QPalette::Base, inUse ? QColor(Qt::yellow) : QColor(Qt::white));
    filter->setPalette(p);
}

QLabel *filterLabel(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

QComboBox *editableCombo(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // With NoInsert, typed text is never added to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(12);
    return c;
}

} // namespace moque::ui
