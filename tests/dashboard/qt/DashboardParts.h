/*
 * Looks up the widgets of a built TFormPrincipal once, by type and object name, and hands them to
 * the tests as plain pointers. The form keeps ownership, so a DashboardParts may be used only
 * while its form lives.
 */
#pragma once
// The components of a dashboard window, found by their object names as the tests reach them.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>

#include <stdexcept>

#include "dashboard/qt/TRadioGroup.h"
#include "dashboard/qt/UPrincipal.h"

namespace sorvane::test {

// findChild searches the whole tree below the form and gives null for a wrong name or type;
// throwing turns that into a named failure instead of a null dereference later.
template <class T> T* partOf(const QWidget& form, const char* name) {
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    if (!w) throw std::logic_error(std::string("no component ") + name);
    return w;
}

// Members bear the widgets' object names unchanged.
struct DashboardParts {
    explicit DashboardParts(const TFormPrincipal& form)
        : Panel4(partOf<QWidget>(form, "Panel4")), btn(partOf<QToolButton>(form, "btn")),
          SpeedButton1(partOf<QToolButton>(form, "SpeedButton1")),
          SpeedButton2(partOf<QToolButton>(form, "SpeedButton2")),
          lblAguarde(partOf<QLabel>(form, "lblAguarde")), Label141(partOf<QLabel>(form, "Label141")),
          Panel1(partOf<QWidget>(form, "Panel1")), Dt1(partOf<QDateEdit>(form, "Dt1")),
          Dt2(partOf<QDateEdit>(form, "Dt2")), Dt2Check(partOf<QCheckBox>(form, "Dt2Check")),
          eLojas(partOf<TRadioGroup>(form, "eLojas")), Panel2(partOf<QWidget>(form, "Panel2")),
          SCContent(partOf<QWidget>(form, "SCContent")) {}

    QWidget* Panel4;
    QToolButton* btn;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QLabel* lblAguarde;
    QLabel* Label141;
    QWidget* Panel1;
    QDateEdit* Dt1;
    QDateEdit* Dt2;
    QCheckBox* Dt2Check;
    TRadioGroup* eLojas;
    QWidget* Panel2;
    QWidget* SCContent;
};

} // namespace sorvane::test
