#pragma once
// The dashboard without its widgets: the side bar's inputs, the service connection and the
// two balance views, the opening's steps on data, the refresh, the store change, what the
// panel shows and what a linked figure opens. A window implements DashboardScreen and
// forwards its events here; tests drive it without any window.
#include <string>
#include <string_view>
#include <vector>

#include "client/Velmora.Connection.h"
#include "dashboard/model/BalanceView.h"
#include "dashboard/model/DashboardScreen.h"
#include "dashboard/model/PanelFigures.h"
#include "detail/model/DetailRequest.h"

namespace sorvane {

inline constexpr std::string_view kRefreshWaitText = "Aguarde... Atualizando Dados...";
inline constexpr std::string_view kDetailWaitText = "Aguarde...";

class DashboardModel {
public:
    // The connection with its settings, not connected; both views open and empty on it; the
    // store key list built. Sends nothing.
    DashboardModel();
    DashboardModel(const DashboardModel&) = delete;
    DashboardModel& operator=(const DashboardModel&) = delete;

    TVelmoraConnection& Connection() { return connection_; }
    const TVelmoraConnection& Connection() const { return connection_; }
    BalanceView& rvBalancete() { return calculationView_; } // records of the calculation date
    BalanceView& rvBalancete2() { return comparisonView_; } // records of the comparison date

    const DashboardInputs& inputs() const { return inputs_; }
    void setInputs(const DashboardInputs& inputs) { inputs_ = inputs; }
    const std::vector<std::string>& storeKeys() const { return storeKeys_; }
    // Radio position of a store key in storeKeys() (ignoring ASCII case), -1 when absent.
    int storeIndexOf(std::string_view key) const;
    // The address getConfig composed and handed to the connection.
    const std::string& serviceUrl() const { return serviceUrl_; }

    // The opening's steps on data: the calculation date today, the comparison date yesterday
    // with its box cleared (simple mode), getConfig, the configured store selected (none when
    // it is not one of the eight), the first refresh. Errors go on to the caller.
    void open(DashboardScreen& screen, Date today);
    // Reads the host's initialisation file into the plug-in-wide texts, composes the service
    // address and connects. An unusable deployment setting raises instead of connecting.
    void getConfig();
    // Loads the records of fDate into xTable and filters them to the selected store.
    void getData(Date fDate, BalanceView& xTable);
    // Applies the store filter of the selected store to xTable.
    void getFilter(BalanceView& xTable);
    // The refresh: the calculation date and, in comparison mode, the comparison date, then
    // fillPanel, inside the screen's wait indication (ended also when it fails).
    void dataUpdate(DashboardScreen& screen);
    // Another store chosen (inputs().store already set): the current store key follows a
    // selected store, both views in use are refiltered and the panel refilled; no request.
    void changeStore(DashboardScreen& screen);
    // Clears and writes the panel from the views' current records. Everything is worked out
    // before the screen is touched, so a record that cannot be read leaves the panel as it was.
    void fillPanel(DashboardScreen& screen);
    // What the panel shows for the views' current records.
    PanelFigures panelFigures() const;
    // Why the last refresh failed, in Portuguese: the cause the request layer gives for the
    // first load that did not end in a success, or the message of the error that ended the
    // refresh; empty after a refresh whose loads all succeeded.
    const std::string& refreshError() const { return refreshError_; }

    // What a click on a figure of `kind` opens now: the current store key and the period.
    DetailRequest detailRequest(std::string_view kind) const;
    // ... and what a click on the figure of a linked panel row opens: in simple mode, with the
    // figure the detail is compared with when the figure is the sum of its rows.
    DetailRequest detailRequestOfRow(int row) const;

private:
    TVelmoraConnection connection_; // before the views, which keep a pointer to it
    BalanceView calculationView_;
    BalanceView comparisonView_;
    DashboardInputs inputs_;
    std::vector<std::string> storeKeys_;
    std::string serviceUrl_;
    std::string refreshError_;
};

} // namespace sorvane
