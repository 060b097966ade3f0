/*
 * Keeps the button group's ids equal to the positions in buttons_, so the checked id serves
 * directly as the item index.
 */
#include "dashboard/qt/TRadioGroup.h"

#include <QVBoxLayout>

namespace sorvane {

TRadioGroup::TRadioGroup(const QStringList& items, QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)) {
    group_->setExclusive(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("eLojasItem%1").arg(i));
        group_->addButton(b, i);
        layout->addWidget(b);
        buttons_.push_back(b);
    }
    // idClicked follows clicks and not setChecked, which is why setItemIndex stays silent.
    connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::itemClicked);
}

int TRadioGroup::itemIndex() const {
    // checkedId is -1 when no button is checked.
    return group_->checkedId();
}

QRadioButton* TRadioGroup::item(int index) const {
    return index >= 0 && index < count() ? buttons_[std::size_t(index)] : nullptr;
}

void TRadioGroup::setItemIndex(int index) {
    // With eight items, 7 checks the last button, while -1 or 8 gives null and falls through to
    // clearing.
    if (QRadioButton* b = item(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; clearing needs it released for a moment.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_)
        b->setChecked(false);
    group_->setExclusive(true);
}

} // namespace sorvane
