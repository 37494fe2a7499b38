/*
 * Builds six fixed top-level nodes and turns a click into a Choice for the address book window.
 * refresh sets the first four captions again and rebuilds the children of the region and
 * other-group branches from the store; nodeClicked derives the filter from the node's caption and
 * its backslash-joined path.
 */
#include "ui/refdata/AddressGroupTree.h"

#include "refdata/Person.h"
#include "refdata/PersonStore.h"

namespace moque::ui {

namespace {

const QString byRegion = QStringLiteral("[按地区分组]");
const QString byOther = QStringLiteral("[按其他分组]");

// Joins captions from the root down with backslashes, e.g. "浙江" under [按地区分组] gives "[按地区分组]\浙江".
QString nodePath(const QTreeWidgetItem *item)
{
    QStringList parts;
    for (; item; item = item->parent())
        parts.prepend(item->text(0));
    return parts.join(QLatin1Char('\\'));
}

} // namespace

AddressGroupTree::AddressGroupTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvGroup"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMinimumWidth(5);
    setMaximumWidth(400);
    for (const QString &caption : {refdata::groupAll, refdata::partyOwn, refdata::partyPartner,
                                   refdata::groupDefaultIssuer, byRegion, byOther})
        addTopLevelItem(new QTreeWidgetItem(QStringList{caption}));

    connect(this, &QTreeWidget::itemClicked, this, &AddressGroupTree::nodeClicked);
}

void AddressGroupTree::refresh(const refdata::PersonStore &persons)
{
    const QStringList captions = {refdata::groupAll, refdata::partyOwn, refdata::partyPartner,
                                  refdata::groupDefaultIssuer};
    for (int i = 0; i < captions.size(); ++i)
        topLevelItem(i)->setText(0, captions[i]);
    // Indices 4 and 5 depend on the order the constructor adds the top-level nodes.
    const QList<QPair<int, QStringList>> branches = {{4, persons.loadPersonTableProvinceList()},
                                                     {5, persons.loadPersonTableGroupList()}};
    for (const auto &[index, values] : branches) {
        QTreeWidgetItem *node = topLevelItem(index);
        // takeChildren detaches the old children and qDeleteAll frees them, so repeated refreshes
        // do not pile nodes up.
        qDeleteAll(node->takeChildren());
        for (const QString &v : values)
            node->addChild(new QTreeWidgetItem(QStringList{v}));
    }
    expandAll();
}

void AddressGroupTree::selectTopLevel(const QString &caption)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->text(0) == caption) {
            setCurrentItem(topLevelItem(i));
            return;
        }
    }
}

void AddressGroupTree::nodeClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    Choice choice;
    const bool topLevel = !item->parent();
    const QString caption = item->text(0);
    if (topLevel && (caption == refdata::partyPartner || caption == refdata::partyOwn))
        choice.typeFilter = caption;
    else if (topLevel && caption == refdata::groupDefaultIssuer)
        choice.group = refdata::groupDefaultIssuer;
    choice.path = nodePath(item);
    const QString regionPrefix = byRegion + QLatin1Char('\\');
    const QString otherPrefix = byOther + QLatin1Char('\\');
    // Examples: "[按地区分组]\浙江" gives keyword "浙江", "[按其他分组]\客户" gives group "客户"; a node that set no
    // type or group, such as 全部, passes its whole path as the group.
    if (choice.path == byRegion || choice.path == byOther)
        choice.lists = false;
    else if (choice.path.startsWith(regionPrefix))
        choice.keyword = choice.path.mid(regionPrefix.size());
    else if (choice.path.startsWith(otherPrefix))
        choice.group = choice.path.mid(otherPrefix.size());
    else if (choice.typeFilter.isEmpty() && choice.group.isEmpty())
        choice.group = choice.path;
    Q_EMIT chosen(choice);
}

} // namespace moque::ui
