#pragma once
// A group of radio items with one index, -1 when no item is selected: the store picker.
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

#include <vector>

namespace sorvane {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    // One radio button per item, named "eLojasItem<i>".
    TRadioGroup(const QStringList& items, QWidget* parent);
    int itemIndex() const;
    // Selects the item (any value outside the items clears the selection); emits nothing.
    void setItemIndex(int index);
    int count() const { return int(buttons_.size()); }
    QRadioButton* item(int index) const;

signals:
    // The user chose an item.
    void itemClicked(int index);

private:
    QButtonGroup* group_ = nullptr;
    std::vector<QRadioButton*> buttons_;
};

} // namespace sorvane
