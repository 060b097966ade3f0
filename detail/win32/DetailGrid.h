#pragma once
// DBGrid1 on Windows: a virtual report-style list view (LVS_OWNERDATA) over the visible rows of
// the bound memory table. The list view asks for the cells it paints (LVN_GETDISPINFOW), so only
// what is on screen is formatted; the even visible rows are striped (custom draw); the current
// row follows the table's and moving in the list moves the table. Columns are the table's
// fields, titled by their titles, their starting widths fitted by the shared rule.
#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>

#include "platform/memtable/TMemTable.h"

namespace sorvane {

class DetailGridActions {
public:
    virtual ~DetailGridActions() = default;
    // A click on a column's title (LVN_COLUMNCLICK, the list view's HDN_ITEMCLICK), at the
    // pointer's screen position.
    virtual void columnTitleClicked(int column, POINT screen) = 0;
};

class TDetailGrid : private TMemTableListener {
public:
    TDetailGrid(HWND parent, int id, HFONT font, DetailGridActions& actions);
    ~TDetailGrid() override;
    TDetailGrid(const TDetailGrid&) = delete;
    TDetailGrid& operator=(const TDetailGrid&) = delete;

    HWND hwnd() const { return list_; }
    HWND header() const { return ListView_GetHeader(list_); }

    // The table shown (not owned; null: no columns, no rows).
    void setTable(TMemTable* table);
    TMemTable* table() const { return table_; }

    // FitGridColumns: the columns' starting widths by the fitting rule, measured in the grid's
    // font; values that do not fit make the list scroll sideways rather than be cut.
    void fitColumns();

    // The list view's notifications, from the parent's WM_NOTIFY; nullopt when not the grid's.
    std::optional<LRESULT> notify(const NMHDR& header);

    // The column under a screen point, on the titles or in the cells; -1 for none.
    int columnAt(POINT screen) const;
    // The screen rectangle of the current row's cell in `column` (the window's top left when
    // there is no current row).
    RECT cellRect(int column) const;

    // The ground of the striped rows: the system colour of inactive window borders, unless it is
    // the window's own colour.
    static COLORREF stripeColour();

private:
    void tableChanged(TMemTable& table) override;
    void currentChanged(TMemTable& table) override;
    void tableDestroyed(TMemTable& table) override;

    void rebuildColumns();
    void showCurrentRow();
    LRESULT customDraw(NMLVCUSTOMDRAW& draw) const;
    void cellText(NMLVDISPINFOW& info);

    HWND list_ = nullptr;
    HFONT font_;
    DetailGridActions& actions_;
    TMemTable* table_ = nullptr;
    int columns_ = 0;        // columns the list view holds
    bool following_ = false; // the list is being moved to the table's row: not a user's move
    std::wstring cell_;      // the text handed to the list view last
};

} // namespace sorvane
