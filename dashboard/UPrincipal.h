#pragma once
// The dashboard window: top bar with the actions, side bar with the two dates and the store,
// and the white scrolling figure panel. It lives as a borderless child filling the host's
// window and frees itself when closed.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/format/DateTime.h"

namespace sorvane {

class TBackgroundImage;

QDate toQDate(Date d);
Date fromQDate(QDate d);

// A group of radio items with one index: -1 when no item is selected.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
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
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

class TFormPrincipal : public QWidget {
    Q_OBJECT
public:
    // Builds the window as a child of `parent` (a top-level window when null), fills the
    // parent, runs FormCreate and shows it.
    explicit TFormPrincipal(QWidget* parent = nullptr);
    ~TFormPrincipal() override;

    // --- components, named as in the window design ---
    QWidget* Panel4; // top bar
    TBackgroundImage* Image8;
    QToolButton* btn;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QLabel* lblAguarde;
    QLabel* Label141;
    QWidget* Panel1; // side bar
    TBackgroundImage* Image1;
    QLabel* Label1;
    QDateEdit* Dt1;
    QLabel* Label2;
    QDateEdit* Dt2;
    QCheckBox* Dt2Check; // the check box of Dt2: ticked = comparison mode
    TRadioGroup* eLojas;
    QWidget* Panel2; // figure panel frame
    QScrollArea* SC;
    QWidget* SCContent; // the scroll box's client: figure labels and section pictures go here

    // --- state ---
    std::vector<std::string> storeKeys; // built by FormCreate
    std::string serviceUrl;             // composed by getConfig, handed to the connection

    // --- operations ---
    void FormCreate();
    // Reads the host's initialisation file into the plug-in-wide texts and composes the
    // service address.
    void getConfig();
    // Radio position of a store key in storeKeys (ignoring ASCII case), -1 when absent.
    int storeIndexOf(const std::string& key) const;
    // The refresh cycle (filled in with the balance views).
    void dataUpdate();
    void btnClick();
    // Tell the host, with the plug-in's host value, that the window opened / closed.
    void callSetLibOpen();
    void callResetLibOpen();

    Date calculationDate() const { return fromQDate(Dt1->date()); }
    Date comparisonDate() const { return fromQDate(Dt2->date()); }
    bool comparing() const { return Dt2Check->isChecked(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormClose();
    void buildTopBar();
    void buildSideBar();
    void buildFigurePanel();
};

} // namespace sorvane
