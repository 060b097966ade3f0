#pragma once
// "Filtrar por valores..." on Qt: a modal dialog over the detail window with a search box, the
// check box "(Selecionar tudo)" (partly checked when only some of the values shown are), the
// checklist of the column's values with their counts, and Ok / Cancelar. Space toggles the
// current value, Enter confirms, Esc cancels. Beyond the list's limit it shows the checklist's
// message instead of the list. The dialog only edits the checklist; Ok asks `confirm` to apply
// it and stays open with an error box when that gives a reason.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "detail/model/ValueChecklist.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace sorvane {

class ChecklistItems;

class ValueChecklistDialog : public QDialog {
    Q_OBJECT
public:
    using Confirm = std::function<std::optional<std::string>()>;
    ValueChecklistDialog(ValueChecklist& list, Confirm confirm, QWidget* parent = nullptr);
    ~ValueChecklistDialog() override;

private:
    void searchChanged(const QString& text);
    void selectAllClicked();
    void showSelectAll();
    void confirmChoice();

    ValueChecklist& list_;
    Confirm confirm_;
    ChecklistItems* items_ = nullptr;
    QLineEdit* search_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    QListView* view_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace sorvane
