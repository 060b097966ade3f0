/*
 * Drives the dashboard: it holds the chosen dates, store and mode, loads one balance view per date
 * over a shared connection, and passes the computed figures to a screen. open must come first,
 * since it reads the configuration and connects before the first load. After that dataUpdate
 * requests the records again, while changeStore only refilters the loaded ones. The current
 * store's key is kept in the shared plugin state, from which detail requests take it.
 */
#include "dashboard/model/DashboardModel.h"

#include <exception>
#include <stdexcept>

#include "client/Velmora.Settings.h"
#include "dashboard/model/PanelTable.h"
#include "platform/format/Text.h"
#include "shell/Config.h"
#include "shell/PluginState.h"
#include "shell/StoreTable.h"

namespace sorvane {

DashboardModel::DashboardModel()
    : calculationView_(connection_), comparisonView_(connection_), storeKeys_(sorvane::storeKeys()) {}

// Returns -1 for an unknown key; as a store position that means no store, so the filter lets every
// row pass.
int DashboardModel::storeIndexOf(std::string_view key) const {
    for (std::size_t i = 0; i < storeKeys_.size(); ++i)
        if (equalsIgnoringAsciiCase(storeKeys_[i], key)) return int(i);
    return -1;
}

void DashboardModel::open(DashboardScreen& screen, Date today) {
    inputs_.calculation = today;
    inputs_.comparison = addDays(today, -1);
    inputs_.comparing = false;
    // Shown before getConfig, which can throw, so the dates are on screen even if the
    // configuration fails.
    screen.showInputs(inputs_);
    getConfig();
    inputs_.store = storeIndexOf(asciiLower(pluginState().currentStoreKey));
    // Shown again because the store is known only after the configuration has been read.
    screen.showInputs(inputs_);
    dataUpdate(screen);
}

void DashboardModel::getConfig() {
    const HostConfig config = readHostConfig(kvxIniPath(), defaultServiceAddress());
    PluginState& state = pluginState();
    state.serviceHost = config.serviceHost;
    state.currentStoreKey = config.currentStoreKey;
    serviceUrl_ = composeServiceURL(state.serviceHost, clientSettings().servicePort);
    connection_.setURL(serviceUrl_);
    // A deployment setting that cannot be used (an unreadable password file, a bad port) is
    // reported rather than connecting without it and showing zeros.
    if (!clientSettings().problem.empty()) throw std::runtime_error(clientSettings().problem);
    // Connects last, once the address is set and the settings have passed the check.
    connection_.setConnected(true);
}

void DashboardModel::getData(Date fDate, BalanceView& xTable) {
    xTable.load(fDate);
    // The filter is applied after each load, so the view's current row belongs to the chosen
    // store.
    getFilter(xTable);
}

void DashboardModel::getFilter(BalanceView& xTable) {
    xTable.filterToStore(inputs_.store);
}

void DashboardModel::dataUpdate(DashboardScreen& screen) {
    screen.beginWait(kRefreshWaitText);
    // The destructor ends the wait on every way out, including a throw from a load.
    struct EndWait {
        DashboardScreen& screen;
        ~EndWait() { screen.endWait(); }
    } endWait{screen};
    refreshError_.clear();
    // A load whose request did not end in a success leaves its view empty; the first such
    // cause is kept.
    const auto load = [this](Date day, BalanceView& view) {
        getData(day, view);
        const TDB* layer = connection_.FDB();
        // Only an empty refreshError_ is filled, so an error from the second load does not replace
        // the first one's.
        if (refreshError_.empty() && layer) refreshError_ = layer->LastError();
    };
    try {
        load(inputs_.calculation, calculationView_);
        if (inputs_.comparing) load(inputs_.comparison, comparisonView_);
        fillPanel(screen);
    } catch (const std::exception& e) {
        // An exception replaces any cause kept so far and is passed on. If a load threw, fillPanel
        // has not run and the screen's figures are left untouched.
        refreshError_ = e.what();
        throw;
    }
}

void DashboardModel::changeStore(DashboardScreen& screen) {
    // A position outside the list leaves the stored key as it was, though the filter below still
    // uses that position.
    if (inputs_.store >= 0 && inputs_.store < int(storeKeys_.size()))
        pluginState().currentStoreKey = storeKeys_[std::size_t(inputs_.store)];
    getFilter(calculationView_);
    // Outside comparison mode this view may keep an old filter; getData sets it again on the next
    // load.
    if (inputs_.comparing) getFilter(comparisonView_);
    fillPanel(screen);
}

void DashboardModel::fillPanel(DashboardScreen& screen) {
    const PanelFigures figures = panelFigures();
    screen.clearFigures();
    screen.showFigures(figures);
}

PanelFigures DashboardModel::panelFigures() const {
    const bool comparing = inputs_.comparing;
    // Outside comparison mode zeros stand in for the second record, so rows left from an earlier
    // comparison cannot reach the figures.
    return computePanelFigures(calculationView_.current(),
                               comparing ? comparisonView_.current() : BalanceValues{}, comparing);
}

DetailRequest DashboardModel::detailRequest(std::string_view kind) const {
    auto [first, last] = detailPeriod(inputs_.calculation, inputs_.comparison, inputs_.comparing);
    return DetailRequest{std::string(kind), asciiLower(pluginState().currentStoreKey), std::move(first),
                         std::move(last), std::nullopt};
}

// row must be a valid index into panelRows(). The request is the plain one for the row's kind,
// with the panel's figure added where a reconciled member exists.
DetailRequest DashboardModel::detailRequestOfRow(int row) const {
    const PanelRow& r = panelRows()[std::size_t(row)];
    DetailRequest request = detailRequest(r.detailKind);
    // In comparison mode the figure is a difference of two balances: no sum of rows.
    const std::string_view member = reconciledMember(r.field);
    if (!inputs_.comparing && !member.empty())
        request.figure = PanelFigure{calculationView_.current().number(r.field), std::string(member)};
    return request;
}

} // namespace sorvane
