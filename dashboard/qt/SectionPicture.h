#pragma once
// One section picture of the figure panel, with the texts of the figures lying on it. The figure
// labels keep their texts, fonts, colours and places, their tool tips, cursors, clicks and menus,
// but are left out of the window's paint: the picture writes their texts over its own pixels.
// A fill then costs one paint per picture, over the figures whose text, colour or place differs
// from what the picture shows, instead of one paint per label (and none for a label that was
// cleared and written again with the same figure).
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QString>

#include <vector>

namespace sorvane {

class TFigureLabel;

class TSectionPicture : public QLabel {
    Q_OBJECT
public:
    TSectionPicture(QWidget* parent, const QImage& picture);

    // The picture writes `label` (a sibling lying on it) from now on, or no longer.
    void addFigure(TFigureLabel* label);
    void removeFigure(const TFigureLabel* label);
    // `label`'s text, colour or place may have changed; `relaidOut`: its text is laid out anew
    // (another font), so it is repainted even where the text stays. Shown once the event loop
    // gets to it, or by showChanges, whichever comes first.
    void figureChanged(const TFigureLabel* label, bool relaidOut = false);
    // Marks for repainting the places of the figures that show something else than the picture
    // last showed for them (their old and new rectangles).
    void showChanges();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Figure {
        TFigureLabel* label = nullptr;
        // What the picture shows for the label: its text, colour and rectangle (in the
        // picture's coordinates; empty while the label is hidden).
        QString text;
        QColor colour;
        QRect place;
        bool pending = false, relaidOut = false;
    };
    QRect placeOf(const TFigureLabel& label) const;

    QImage picture_;
    QImage inDeviceFormat_;       // the picture as last painted on
    std::vector<Figure> figures_; // top to bottom, as they were added
    bool scheduled_ = false;      // a showChanges is posted to the event loop
};

} // namespace sorvane
