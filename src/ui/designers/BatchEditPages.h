#pragma once

#include "design/PrintLayout.h"

#include <QTabWidget>

class QComboBox;
class QSpinBox;

namespace moque::ui {

// The print designer's pages for a selection of several items (pcBatch):
// font size, font face, alignment and size, even distribution.
class BatchEditPages : public QTabWidget
{
    Q_OBJECT
public:
    explicit BatchEditPages(QWidget *parent = nullptr);

Q_SIGNALS:
    void fontSizeRequested(int size);
    void fontNameRequested(const QString &fontName);
    void batchRequested(design::BatchOp op);
    // Item k of the selection goes to the first one's place + k × increment.
    void distributeRequested(bool horizontal, int increment);

private:
    QWidget *buildFontSizePage();
    QWidget *buildFontNamePage();
    QWidget *buildAlignPage();
    QWidget *buildDistributePage();
};

} // namespace moque::ui
