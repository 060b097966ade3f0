#pragma once
// Everything one detail window shows and does, without widgets: the kinds' tables, the load
// of an answer (caption, bound table, total line), the column menus' choice, sorting and the
// AutoFilter's conditions with their description. A front end binds its widgets to this and
// forwards the user's events; texts are UTF-8.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "detail/model/DetailRequest.h"
#include "detail/model/DetailTables.h"
#include "detail/model/FilterOperators.h"
#include "detail/model/ValueChecklist.h"
#include "platform/json/Json.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {

class TVelmoraConnection;
class TDB;
struct TRecordScan;

// How the rows loaded compare with the figure the detail was opened from.
enum class Reconciliation {
    None,   // no figure to compare with (another kind of value, comparison mode, no answer)
    Agrees, // the total of the rows equals the figure to the cent
    Differs // the service's figure and its own rows disagree
};

class DetailModel {
public:
    DetailModel(); // one empty table per kind, none bound
    ~DetailModel();
    DetailModel(const DetailModel&) = delete;
    DetailModel& operator=(const DetailModel&) = delete;

    // ---- Loading -------------------------------------------------------------------------
    // The figure clicked, for a detail whose total must equal it (set before the load); nullopt
    // for a figure that is another kind of value.
    void setPanelFigure(std::optional<PanelFigure> figure) { figure_ = std::move(figure); }
    // Requests the rows of kind FModel (any letter case) for store FCD and the period FDate1 ..
    // FDate2 through FConnection's request layer and loads the answer. A failed request
    // loads nothing and leaves its reason in loadError(). Raises EDetailLoadError (or the
    // JSON reader's error) for malformed data.
    void fetch(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
               std::string_view FDate2, TVelmoraConnection& FConnection);
    // Loads an answer already at hand: the kind's title becomes the caption (also for an
    // empty rows array); rows replace the kind's table, which is bound, and the total line is
    // written. An empty rows array binds nothing (the billing kind aside, whose empty table is
    // bound with a zero total). No answer, or "success" not true: nothing changes but
    // loadError(), which says the answer is not the service's.
    void load(std::string_view FModel, const std::optional<json::Value>& response);
    // What fetch does once the answer's text has arrived: db checks its envelope while the rows
    // are read from the text in one pass (raises as ParseResponse does).
    void receive(std::string_view FModel, TDB& db, std::string text);

    // The kind's title once its loader ran; empty before (the opener's caption stands).
    const std::string& title() const { return title_; }
    // The memory table of a kind (every kind has one from the start), or nullptr.
    TMemTable* table(std::string_view kind) const;
    TMemTable* boundTable() const { return bound_; }              // the rows the grid shows, or nullptr
    const std::string& totalLine() const { return totalLine_; }   // "Total: 12.345,60"; empty before a load
    const std::string& filterLine() const { return filterLine_; } // "FILTRO: ..."; empty without filter
    // Beside the total line, after a load that had its answer, for a figure set to compare:
    // "Confere com o painel" or "Diferença de 1.234,56 em relação ao painel (614.359,51)"
    // (the rows' total minus the figure, then the figure); empty otherwise.
    Reconciliation reconciliation() const { return reconciliation_; }
    const std::string& reconcileLine() const { return reconcileLine_; }
    // While a filter is on, the total line's sums over the visible rows and their count:
    // "Filtrado: 12.345,67 em 83 de 422 linhas" ("Filtrado: Total Lucro: … | Total Venda: … em
    // …" for two sums); empty without filter.
    const std::string& subtotalLine() const { return subtotalLine_; }
    // Why the last load brought no rows, in Portuguese (the request layer's reason); empty
    // after a load that had its answer. A window shows it where the total line stands.
    const std::string& loadError() const { return loadError_; }

    // ---- Column menus and sorting --------------------------------------------------------
    // A click on a column's title: CurrentField becomes its field and the menu of its type is
    // returned. None (CurrentField unchanged) without a bound table or for a column outside it.
    DetailMenu selectColumn(int column);
    const std::string& currentField() const { return currentField_; }
    std::string filterMenuCaption() const; // "Filtro de " + CurrentField
    // Sorts the bound table by CurrentField (descending: "Field:D") and moves to its first row.
    void sort(bool descending);

    // ---- AutoFilter ----------------------------------------------------------------------
    // An operator item was picked: CurrentOperator becomes its code and the bound table moves
    // to its first visible row. Returns the operator (its inputs say what the panel shows).
    const FilterOperator& openFilter(int code);
    int currentOperator() const { return currentOperator_; } // -1 before any
    // The panel's Label4: CurrentField, a blank and the item's label text.
    std::string filterHeading(std::string_view label) const;
    // Ok: the condition of CurrentOperator on CurrentField joined to the expression, the
    // filter switched on and the description written. Returns the reason, in Portuguese, when
    // the typed values cannot make a condition or the table refuses the expression: then
    // nothing changes (the panel stays open). nullopt when done or when there is nothing to
    // filter.
    std::optional<std::string> applyFilter(const FilterInput& in);
    // Limpar Filtro: filter off, expression and description empty; the sort stays.
    void clearFilter();

    // ---- Filter by values ----------------------------------------------------------------
    // "Filtrar por valores..." on CurrentField: the checklist of its values among the rows that
    // the conditions on the other columns let through, as a spreadsheet lists them; a value
    // starts checked when the filter in force shows it. nullptr without a bound table.
    std::unique_ptr<ValueChecklist> openValueChecklist();
    // Ok of the checklist: its condition replaces the conditions on its column (the checklist is
    // that column's filter) and is joined to the others by "and"; every value chosen leaves the
    // column unfiltered. Returns the reason, in Portuguese, when nothing can be filtered (nothing
    // chosen, too many values); then nothing changes.
    std::optional<std::string> applyValueChecklist(const ValueChecklist& list);

private:
    struct Condition {
        std::string field; // the column it is on
        std::string text;  // as it stands in the expression
        bool operator==(const Condition&) const = default;
    };
    // Makes the conditions the table's filter ("and" between them), or returns why the table
    // refuses them (the filter in force stays).
    std::optional<std::string> setConditions(std::vector<Condition> conditions);
    std::vector<std::uint32_t> rowsUnderOtherConditions(std::string_view field);

    void bind(TMemTable* table);
    // load, for an answer whose rows are in the kind's table already, read while its text was
    // scanned (scannedSums: their sums; the answer holds their array empty). An answer that is
    // not the service's then leaves the kind's table empty.
    void load(std::string_view FModel, const std::optional<json::Value>& response,
              const std::vector<double>* scannedSums);
    void loadScanned(std::string_view FModel,
                     const std::function<std::optional<json::Value>(TRecordScan*)>& answer);
    void reconcile(const DetailKind& kind, const std::vector<double>& sums);
    void updateSubtotal();

    std::vector<std::unique_ptr<TMemTable>> tables_; // in the order of detailKinds()
    TMemTable* bound_ = nullptr;
    const DetailKind* boundKind_ = nullptr;
    std::optional<PanelFigure> figure_;
    Reconciliation reconciliation_ = Reconciliation::None;
    std::string reconcileLine_;
    std::string subtotalLine_;
    std::string title_;
    std::string totalLine_;
    std::string filterLine_;
    std::string loadError_;
    std::string currentField_;
    int currentOperator_ = -1;
    std::vector<Condition> conditions_; // the filter expression's, in order
};

} // namespace sorvane
