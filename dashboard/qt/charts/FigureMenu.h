#pragma once
// The context menu of a figure of the panel (a right click; the left click keeps opening the
// detail): "Evolução nos últimos 13 meses" for the selected store (not offered without one) and
// "Comparar lojas". Each opens its chart window, owned by the dashboard window.
#include <QPoint>

class QMenu;
class QWidget;

namespace sorvane {

class DashboardModel;

// Pops the menu up at `globalPos` (without waiting) and returns it; it frees itself once closed.
// `model` holds the side bar's inputs of the moment.
QMenu* popupFigureMenu(QWidget* dashboard, DashboardModel& model, int panelRow, const QPoint& globalPos);

} // namespace sorvane
