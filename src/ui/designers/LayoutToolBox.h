#pragma once

#include "design/PrintLayout.h"

#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace moque::ui {

// The print designer's tools above the property pages: the step and the
// moves, the scale, the zoom, the picture, the test print, undo and redo,
// and the paper size.
class LayoutToolBox : public QWidget
{
    Q_OBJECT
public:
    explicit LayoutToolBox(QWidget *parent = nullptr);

    int step() const;
    void setStep(int tenths);
    void showRatios(double x, double y);
    // Centimetres from the template's 0.1 mm.
    void showPaper(int widthTenths, int heightTenths);
    QString paperWidth() const;
    QString paperHeight() const;
    // Undo and redo sit in the window's top row.
    QPushButton *undoButton() const { return m_undo; }
    QPushButton *redoButton() const { return m_redo; }

Q_SIGNALS:
    void stepChanged(int tenths);
    void moveRequested(design::MoveDirection direction);
    void calculateRequested();
    void zoomChanged(int percent);
    void transparentToggled(bool on);
    void browseRequested();
    void testPrintRequested();
    void undoRequested();
    void redoRequested();
    void savePaperRequested();

private:
    void addSteps(QGridLayout *grid);
    void addMoves(QGridLayout *grid);
    void setZoom(const QString &text);

    QSpinBox *m_step = nullptr;
    QLabel *m_stepText = nullptr;
    QLineEdit *m_ratioX = nullptr;
    QLineEdit *m_ratioY = nullptr;
    QComboBox *m_zoom = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_redo = nullptr;
    QLineEdit *m_paperWidth = nullptr;
    QLineEdit *m_paperHeight = nullptr;
    int m_zoomPercent = 100;
};

} // namespace moque::ui
