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

#include "client/Velmora.Connection.h"
#include "client/Velmora.View.h"
#include "dashboard/PanelFigures.h"
#include "dashboard/PanelWidgets.h"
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
    PanelWidgets panel; // section pictures, figure and percentage labels, Label4

    // --- service connection and the two balance views ---
    TVelmoraConnection Connection;
    TVelmoraView rvBalancete;  // records of the calculation date, one per store
    TVelmoraView rvBalancete2; // records of the comparison date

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
    // The refresh: loads the calculation date and, in comparison mode, the comparison date,
    // then fills the panel. Wait label and cursor are restored also when it fails.
    void dataUpdate();
    // Loads the records of fDate into xTable and filters them to the selected store.
    void getData(Date fDate, TVelmoraView& xTable);
    // Applies the store filter of the radio group's position to xTable.
    void getFilter(TVelmoraView& xTable);
    // "cd = 'CODE'" for a store position (quotes doubled), empty for no store.
    static std::string storeFilterText(int position);

    // --- panel ---
    void fillPanel();
    // The text of one figure: the field of rvBalancete, or in comparison mode that field
    // minus the same field of rvBalancete2.
    std::string figureText(std::string_view field, bool comparing) const;
    void Limpe();
    void LimpePerc();
    void colourFigures();
    // What the panel shows for the views' current records (no widget touched).
    PanelFigures panelFigures() const;
    TFigureLabel* figureLabel(std::string_view name) const; // figure or percentage label

    // --- event handlers ---
    void Dt1Change();
    void Dt1Exit();
    void Dt2Change();
    void SpeedButton2Click();
    void eLojasClick();
    void SpeedButton1Click();
    void btnClick();

    // --- drill-down openers ---
    void Label3Click();
    void Label5Click();
    void Label7Click();
    void Label6Click();
    void Label9Click();
    void Label8Click();
    void Label15Click();
    void Label14Click();
    void Label26Click();
    void Label30Click();
    void Label36Click();
    void Label43Click();
    void Label59Click();
    void Label83Click();
    void Label99Click();
    void Label85Click();
    void Label106Click();
    void Label116Click();
    void Label117Click();
    void Label120Click();
    void Label121Click();
    // The period a drill-down covers (route date texts): simple mode from the first day of
    // the calculation month ("2019-9-01"), comparison mode from the day after the comparison
    // date; both to the calculation date.
    static std::pair<std::string, std::string> detailPeriod(Date calculation, Date comparison,
                                                            bool comparing);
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
    void connectPanelLinks();
    void openDetail(const std::string& kind);
    // Shows or hides the wait label, painting it at once (the work that follows blocks).
    void showWait(const QString& text);
    void hideWait();
};

} // namespace sorvane
