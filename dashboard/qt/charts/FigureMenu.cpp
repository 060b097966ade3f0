/*
 * Builds the right-click menu of a panel figure and shows it without blocking. The store choice is
 * read once, while the menu is built, and decides whether the evolution entry is enabled and which
 * tooltip it carries. Picking an entry runs later, after this function has returned, and opens the
 * matching chart window for the same panel row.
 */
#include "dashboard/qt/charts/FigureMenu.h"

#include <QMenu>

#include "dashboard/model/DashboardModel.h"
#include "dashboard/model/DashboardTexts.h"
#include "dashboard/qt/charts/ChartWindow.h"
#include "platform/ui/Dialogs.h"

namespace sorvane {

namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

QMenu* popupFigureMenu(QWidget* dashboard, DashboardModel& model, int panelRow, const QPoint& globalPos) {
    auto* menu = new QMenu(dashboard); // a child of the dashboard: gone at the latest with it
    menu->setObjectName(QStringLiteral("FigureMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);

    QAction* evolution = menu->addAction(qs(kTrendMenuItem));
    evolution->setObjectName(QStringLiteral("actionEvolucao"));
    // The evolution is one store's: without a store selected there is none to follow.
    const bool storeSelected = model.inputs().store >= 0;
    evolution->setEnabled(storeSelected);
    evolution->setToolTip(storeSelected ? QStringLiteral("Os últimos dias de 13 meses até a data do cálculo")
                                        : QStringLiteral("Escolha uma loja na barra lateral"));
    QAction* stores = menu->addAction(qs(kCompareStoresMenuItem));
    stores->setObjectName(QStringLiteral("actionCompararLojas"));
    stores->setToolTip(QStringLiteral("As oito lojas na data do cálculo, do balancete já carregado"));

    // The lambda keeps `model` by reference and runs after the return, so the model must outlive
    // the menu. With the dashboard as context object, Qt drops the connection when the dashboard
    // is destroyed. The row is copied.
    QObject::connect(evolution, &QAction::triggered, dashboard, [dashboard, &model, panelRow] {
        ui::runGuarded(dashboard, [&] { TChartWindow::openEvolution(dashboard, model, panelRow); });
    });
    QObject::connect(stores, &QAction::triggered, dashboard, [dashboard, &model, panelRow] {
        ui::runGuarded(dashboard, [&] { TChartWindow::openStoreComparison(dashboard, model, panelRow); });
    });
    menu->popup(globalPos);
    return menu;
}

} // namespace sorvane
