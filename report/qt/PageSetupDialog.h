#pragma once
// The preview's page setup: paper, orientation, margins in millimetres and the printer, over
// the model's page description. OK keeps the dialog open, saying why, while the setup leaves
// no room to print.
#include <QDialog>

#include "report/model/PageSetup.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

namespace sorvane::report {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup& setup, QWidget* parent = nullptr);

    // What the controls hold now.
    PageSetup setup() const;

public slots:
    void accept() override;

private:
    QComboBox* paper_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QDoubleSpinBox* left_ = nullptr;
    QDoubleSpinBox* top_ = nullptr;
    QDoubleSpinBox* right_ = nullptr;
    QDoubleSpinBox* bottom_ = nullptr;
    QComboBox* printer_ = nullptr;
    QLabel* problem_ = nullptr;
};

} // namespace sorvane::report
