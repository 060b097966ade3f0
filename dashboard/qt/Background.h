#pragma once
// The dark green abstract pattern behind the top bar and the side bar, drawn by the program,
// and a picture widget that shows it stretched over the whole of its parent.
#include <QImage>
#include <QWidget>

namespace sorvane {

// The pattern at `size`; the same seed gives the same picture.
QImage drawBackgroundPattern(QSize size, unsigned seed = 7);

// A stretched picture lying under its parent's other children and following its size.
class TBackgroundImage : public QWidget {
    Q_OBJECT
public:
    explicit TBackgroundImage(QWidget* parent, unsigned seed = 7);
    const QImage& picture() const { return picture_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

} // namespace sorvane
