#pragma once

#include <QTreeWidget>

namespace moque::refdata {
class PersonStore;
}

namespace moque::ui {

// The address book's group tree: 全部, the party types, 默认出票人, the
// provinces under [按地区分组] and the groups under [按其他分组].
class AddressGroupTree : public QTreeWidget
{
    Q_OBJECT
public:
    // What a clicked node lists: a party type, a group or a region keyword.
    struct Choice
    {
        QString typeFilter;
        QString group;
        QString keyword;
        QString path; // the node's path, as the list's tab shows it
        bool lists = true; // false for the two branch heads, which only clear the filters
    };

    explicit AddressGroupTree(QWidget *parent);

    // The provinces and groups read again from the address book.
    void refresh(const refdata::PersonStore &persons);
    // Makes the top-level node of that caption current.
    void selectTopLevel(const QString &caption);

Q_SIGNALS:
    void chosen(const moque::ui::AddressGroupTree::Choice &choice);

private:
    void nodeClicked(QTreeWidgetItem *item);
};

} // namespace moque::ui
