/*
 * Shows a PageSetup in a modal dialog and reads it back from the controls. The constructor fills
 * the widgets, which then hold the only copy of the state: paper size and printer name are kept as
 * item data, apart from the text shown. setup() rebuilds a PageSetup from them at any time. OK
 * leads to accept(), which tests that result and closes the dialog only when no problem is found;
 * Cancel goes straight to reject().
 */
#include "report/qt/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeF>
#include <QVBoxLayout>

#include "report/qt/QtTypes.h"

namespace sorvane::report {

namespace {

// Limits each margin on its own; whether the margins together leave room on the paper is for
// accept() to find out.
constexpr double kMaxMarginMm = 200.0;

// Makes a margin field owned by parent. Range and decimals are set before the value, because
// setValue clamps and rounds to what is in force: with the default range 150 would become 99.99.
// With one decimal, 12.34 is held as 12.3, and setup() returns that.
QDoubleSpinBox* marginBox(const char* name, double value, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0.0, kMaxMarginMm);
    box->setDecimals(1);
    box->setSingleStep(1.0);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

// Whole millimetres are shown without decimals and others with one, using the default locale's
// separator: 210 gives "210", 215.9 gives "215,9" where the comma is used.
QString mmText(double mm) {
    return QLocale().toString(mm, 'f', mm == double(qRound(mm)) ? 0 : 1);
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& setup, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Configurar página"));
    setModal(true);

    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("PaperBox"));
    // Items are added in the order of paperSizes(), since the selection below uses a position in
    // that list as the combo index. Their data is the portrait size; orientation is kept apart, in
    // the radio buttons.
    for (const PaperSize& p : paperSizes())
        paper_->addItem(
            QStringLiteral("%1 (%2 × %3 mm)")
                .arg(QString::fromUtf8(p.name), mmText(p.portrait.width), mmText(p.portrait.height)),
            QSizeF(p.portrait.width, p.portrait.height));
    const PaperSize* current = paperOf(setup.paper);
    if (current) {
        // The pointer difference is the paper's index, which holds only while paperOf points into
        // the same array that paperSizes() gives. For the third paper it is 2.
        paper_->setCurrentIndex(int(current - paperSizes().data()));
    } else {
        // A size not in the list gets an entry of its own, so that opening the dialog and pressing
        // OK returns it unchanged.
        paper_->addItem(QStringLiteral("Personalizado (%1 × %2 mm)")
                            .arg(mmText(setup.paper.width), mmText(setup.paper.height)),
                        QSizeF(setup.paper.width, setup.paper.height));
        paper_->setCurrentIndex(paper_->count() - 1);
    }

    auto* orientation = new QGroupBox(QStringLiteral("Orientação"), this);
    // Both buttons have the group box as parent, which makes them exclude each other, so setup()
    // need only ask one of them.
    portrait_ = new QRadioButton(QStringLiteral("Retrato"), orientation);
    portrait_->setObjectName(QStringLiteral("PortraitButton"));
    landscape_ = new QRadioButton(QStringLiteral("Paisagem"), orientation);
    landscape_->setObjectName(QStringLiteral("LandscapeButton"));
    (setup.landscape ? landscape_ : portrait_)->setChecked(true);
    auto* orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);

    auto* margins = new QGroupBox(QStringLiteral("Margens"), this);
    left_ = marginBox("MarginLeft", setup.margins.left, margins);
    top_ = marginBox("MarginTop", setup.margins.top, margins);
    right_ = marginBox("MarginRight", setup.margins.right, margins);
    bottom_ = marginBox("MarginBottom", setup.margins.bottom, margins);
    auto* marginsLayout = new QGridLayout(margins);
    // Screen order, two fields to a row: left and right, then top and bottom. For i = 3 the label
    // goes to row 1, column 2 and its field to column 3.
    const std::pair<const char*, QDoubleSpinBox*> boxes[] = {
        {"Esquerda:", left_}, {"Direita:", right_}, {"Superior:", top_}, {"Inferior:", bottom_}};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(boxes[i].first), margins);
        label->setBuddy(boxes[i].second);
        marginsLayout->addWidget(label, i / 2, (i % 2) * 2);
        marginsLayout->addWidget(boxes[i].second, i / 2, (i % 2) * 2 + 1);
    }

    printer_ = new QComboBox(this);
    printer_->setObjectName(QStringLiteral("PrinterBox"));
    // Empty data stands for the system's default printer: setup() then returns an empty name. As
    // the first item added it is also the current one, so an empty setup.printer needs no
    // selection.
    printer_->addItem(QStringLiteral("Impressora padrão do sistema"), QString());
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    for (const QString& name : printers)
        printer_->addItem(name, name);
    const QString chosen = toQString(setup.printer);
    if (!chosen.isEmpty()) {
        if (!printers.contains(chosen)) printer_->addItem(chosen, chosen); // not installed now, kept
        // The lookup finds an entry, as the name was either among the installed printers or has
        // just been added.
        printer_->setCurrentIndex(printer_->findData(chosen));
    }

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("ProblemLabel"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #c00000;"));
    // Stays hidden until accept() has a problem to show.
    problem_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Plain buttons, as in every other box of the program.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    for (QAbstractButton* b : buttons->buttons())
        b->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PageSetupDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Papel:"), paper_);
    form->addRow(QStringLiteral("Impressora:"), printer_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(orientation);
    layout->addWidget(margins);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
}

// Reads the controls without checking them, so the result may be a setup that accept() would
// refuse. Paper and margins are filled by position, the margins as left, top, right, bottom, and
// so depend on the field order of those structs.
PageSetup PageSetupDialog::setup() const {
    PageSetup s;
    const QSizeF paper = paper_->currentData().toSizeF();
    s.paper = {paper.width(), paper.height()};
    s.landscape = landscape_->isChecked();
    s.margins = {left_->value(), top_->value(), right_->value(), bottom_->value()};
    s.printer = toUtf8(printer_->currentData().toString());
    return s;
}

// An empty text from pageSetupProblem means the setup can be used. Otherwise the reason is shown
// and the return skips QDialog::accept, which keeps the dialog open. Margins of 120 mm left and
// right pass the fields' own limit but add up to 240 mm, too much for paper 210 mm wide.
void PageSetupDialog::accept() {
    const std::string why = pageSetupProblem(setup());
    if (!why.empty()) {
        problem_->setText(toQString(why));
        problem_->show();
        return;
    }
    QDialog::accept();
}

} // namespace sorvane::report
