#pragma once
// The figure panel's widgets, built from the panel table: the six section pictures drawn by
// the program, the 145 figure labels, the 21 percentage labels and the "(%)" note, all placed
// on the scroll box's client.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>

#include <array>

#include "dashboard/PanelTable.h"

namespace sorvane {

QColor toQColor(Rgb c);

// The panel's font: Calibri, with its metric match Carlito where Calibri is not installed.
QFont panelFont(int pointSize, unsigned emphasis = kPlain);

// One section picture (index into panelPictures()) at its design size: heading bars with the
// white bold titles, alternating white and light grey bands, captions with their indentation,
// blue bold "Total Geral" captions, bold captions of bold figures.
QImage drawSectionPicture(int picture);

// A label whose right edge stays where it was put whatever the width of its text, with a tag
// number and, for the linked figures, a click signal.
class TFigureLabel : public QLabel {
    Q_OBJECT
public:
    TFigureLabel(QWidget* parent, int right, int top, int height);
    // Sets the text and keeps the right edge in place.
    void setCaption(const QString& text);
    void setFontColour(QColor c);
    QColor fontColour() const;
    int tag() const { return tag_; }
    void setTag(int tag);
    int rightEdge() const { return right_; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int right_, top_, height_;
    int tag_ = 0;
    bool pressed_ = false;
};

struct PanelWidgets {
    std::array<QLabel*, 6> pictures{};                         // in panelPictures() order
    std::array<TFigureLabel*, kPanelRowCount> figures{};       // in panelRows() order
    std::array<TFigureLabel*, kPercentageCount> percentages{}; // lf1..lf12, sa1..sa9
    QLabel* Label4 = nullptr;                                  // "(%)" after Endividamento
};

// Builds the panel on `content` (the scroll box's client), sized to the five columns. Figure
// labels show their names and percentage labels "(50%)" until the first fill.
PanelWidgets buildPanel(QWidget* content);

} // namespace sorvane
