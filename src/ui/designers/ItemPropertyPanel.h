#pragma once

#include "design/ItemProperty.h"
#include "design/PrintLayout.h"

#include <QButtonGroup>
#include <QList>
#include <QPoint>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <utility>

namespace Ui {
class ItemPropertyPanel;
}

namespace moque::ui {

// The print designer's page for one selected item (ItemPropertyPanel.ui):
// shows its properties and tells each edit as a typed property. Nothing is
// told while the panel loads an item.
class ItemPropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ItemPropertyPanel(QWidget *parent = nullptr);
    ~ItemPropertyPanel() override;

    // False when no font face could be listed.
    bool hasFonts() const { return m_hasFonts; }

    void load(const design::ItemProperties &properties);
    // The place of an item being dragged, in 0.1 mm; told to no one.
    void showPlace(QPoint tenths);
    // The arrows of the place boxes move by the designer's step.
    void setStep(int tenths);
    void setMaximumY(int tenths);

    // "【保存项目设置】": the place and size as one step.
    QList<std::pair<design::ItemProperty, QVariant>> placeValues() const;
    // Ticking "需换行": the break settings as one step.
    QList<std::pair<design::ItemProperty, QVariant>> breakValues() const;
    // The character pitch written when even spreading is ticked.
    QString evenWidth() const;
    QString testText() const;

Q_SIGNALS:
    // One property edited; `redraw` when the item's look changed.
    void propertyEdited(design::ItemProperty property, const QVariant &value, bool redraw);
    void lineBreakToggled(bool on);
    void evenWidthToggled(bool on);
    void saveItemRequested();
    void testTextRequested();

private:
    void connectEdits();
    void showLineBreak(bool on);
    void showEvenWidth(bool on);

    std::unique_ptr<Ui::ItemPropertyPanel> m_ui;
    QButtonGroup m_align;
    bool m_loading = false;
    bool m_hasFonts = false;
};

} // namespace moque::ui
