/*
 * Turns an answer of the service into a bound table with its title, total line and comparison with
 * the panel's figure, then sorts and filters that table for a window. Rows arrive either while the
 * answer's text is scanned or from the parsed answer, and both paths end in the private load,
 * which writes the lines. Filters are held as a list of conditions, each tied to its column; the
 * operator panel and the value checklist both build a new list and hand it to setConditions, which
 * derives the table's expression from it. Sorting and filtering need a bound table and a selected
 * column first.
 */
#include "detail/model/DetailModel.h"

#include <cmath>
#include <functional>

#include "client/Velmora.Connection.h"
#include "client/Velmora.DB.h"
#include "detail/model/DetailLoader.h"
#include "detail/model/FilterDescription.h"
#include "detail/model/FilteredTotal.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
#include "protocol/Routes.h"

namespace sorvane {

namespace {

// The reasons a load can give itself; a failed request gives the request layer's own.
constexpr const char* kNotConnected = "Sem conexão com o serviço";
constexpr const char* kNotTheServicesAnswer = "Resposta inválida do serviço";

constexpr std::string_view kAgrees = "Confere com o painel";

// Amounts in cents, so that sums of many rows compare as the texts shown compare.
long long cents(double value) {
    // Rounding hides the binary remainder of a sum: 0.1 + 0.2 is held as 0.30000000000000004 and
    // gives 30, the same as 0.3.
    return std::llround(value * 100.0);
}

} // namespace

DetailModel::DetailModel() {
    const std::vector<DetailKind>& kinds = detailKinds();
    tables_.reserve(kinds.size());
    // One table for each kind, at the same index: table() finds a kind's position in detailKinds()
    // and uses it here, so the two orders must not diverge.
    for (const DetailKind& kind : kinds)
        tables_.push_back(std::make_unique<TMemTable>(detailFieldDefs(kind)));
}

DetailModel::~DetailModel() = default;

void DetailModel::fetch(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
                        std::string_view FDate2, TVelmoraConnection& FConnection) {
    const std::string route = protocol::detailRoute(FModel, FCD, FDate1, FDate2);
    TDB* db = FConnection.FDB();
    if (!db) {
        // load resets loadError_ and writes its general reason, so the more exact one has to be
        // assigned after it.
        load(FModel, std::nullopt);
        loadError_ = kNotConnected;
        return;
    }
    loadScanned(FModel, [&](TRecordScan* scan) { return db->Get(route, true, scan); });
    // Only a load that failed takes the request layer's reason; one that had its answer keeps
    // loadError_ empty whatever LastError holds.
    if (!loadError_.empty() && !db->LastError().empty()) loadError_ = db->LastError();
}

void DetailModel::receive(std::string_view FModel, TDB& db, std::string text) {
    // text can be moved out because loadScanned calls this function exactly once, with or without
    // a scan.
    loadScanned(FModel, [&](TRecordScan* scan) { return db.ParseResponse(std::move(text), scan); });
}

void DetailModel::loadScanned(std::string_view FModel,
                              const std::function<std::optional<json::Value>(TRecordScan*)>& answer) {
    // The rows are written into the kind's table while the answer's text is scanned.
    const std::string routeName = asciiLower(FModel);
    const DetailKind* kind = findDetailKind(routeName);
    if (!kind) {
        // Without a kind there is no table to scan into, but the answer is still fetched and its
        // envelope checked by load.
        load(FModel, answer(nullptr));
        return;
    }
    TMemTable& t = *table(kind->name);
    DetailRowsScan rows(*kind, t);
    TRecordScan scan;
    scan.Path = {"data", routeName};
    scan.Reader = &rows;
    const TJSONValue response = answer(&scan);
    // Ends the writing before load looks at the table, and gives its controls back. If answer
    // raises instead, the destructor of rows does the same. The sums count only when the scan went
    // through.
    std::vector<double> sums = rows.finish();
    if (!scan.Scanned) {
        // If the records were never reached, the table still holds an earlier load's rows, and a
        // failed request must leave them alone.
        if (rows.began()) t.emptyTable(); // what a scan that stopped wrote: the parsed answer loads anew
        load(FModel, response);
        return;
    }
    load(FModel, response, &sums);
}

void DetailModel::load(std::string_view FModel, const std::optional<json::Value>& response) {
    load(FModel, response, nullptr);
}

void DetailModel::load(std::string_view FModel, const std::optional<json::Value>& response,
                       const std::vector<double>* scannedSums) {
    const std::string routeName = asciiLower(FModel);
    // Cleared before detailRows, which can raise: a malformed answer then leaves no reason or
    // comparison from the load before.
    loadError_.clear();
    reconciliation_ = Reconciliation::None;
    reconcileLine_.clear();
    const DetailKind* kind = findDetailKind(routeName);
    const std::optional<json::Value> rows = detailRows(response, routeName);
    if (!rows) {
        if (scannedSums && kind)
            table(kind->name)->emptyTable(); // rows of an answer that is not the service's
        loadError_ = kNotTheServicesAnswer;
        return;
    }
    if (!kind) return;
    title_ = kind->title;
    TMemTable& t = *table(kind->name);
    // After a scan the response carries its rows array empty, so only the table can tell whether
    // rows came.
    const bool empty = scannedSums ? t.storedRowCount() == 0 : rows->size() == 0;
    if (empty && !kind->loadWhenEmpty) {
        // No rows sum to zero: a figure that is not zero is still a difference to be seen.
        reconcile(*kind, std::vector<double>(kind->sums.size(), 0.0));
        return;
    }
    // A bad row raises here, before the binding, the total line and the comparison are touched.
    const std::vector<double> sums = scannedSums ? *scannedSums : loadDetailRows(*kind, *rows, t);
    bind(&t);
    boundKind_ = kind;
    totalLine_ = formatTotalLine(*kind, sums);
    reconcile(*kind, sums);
    updateSubtotal();
}

void DetailModel::reconcile(const DetailKind& kind, const std::vector<double>& sums) {
    if (!figure_) return;
    // sums runs parallel to kind.sums, so the index of the matching member picks its total. With
    // no match the result stays None, as load set it.
    for (std::size_t i = 0; i < kind.sums.size() && i < sums.size(); ++i) {
        if (kind.sums[i].member != figure_->member) continue;
        // Rows of 1000.00 against a figure of 1200.50 give 100000 - 120050 = -20050, shown as
        // -200.50 in the pattern: negative means the rows fall short of the panel.
        const long long difference = cents(sums[i]) - cents(figure_->value);
        if (difference == 0) {
            reconciliation_ = Reconciliation::Agrees;
            reconcileLine_ = kAgrees;
        } else {
            reconciliation_ = Reconciliation::Differs;
            reconcileLine_ = "Diferença de " + formatPattern(kTotalPattern, double(difference) / 100.0) +
                             " em relação ao painel (" + formatPattern(kTotalPattern, figure_->value) + ")";
        }
        return;
    }
}

void DetailModel::updateSubtotal() {
    subtotalLine_ = bound_ && boundKind_ ? filteredTotalLine(*boundKind_, *bound_) : std::string();
}

TMemTable* DetailModel::table(std::string_view kind) const {
    const std::vector<DetailKind>& kinds = detailKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (equalsIgnoringAsciiCase(kinds[i].name, kind)) return tables_[i].get();
    return nullptr;
}

void DetailModel::bind(TMemTable* t) {
    bound_ = t;
    if (t) t->first();
}

DetailMenu DetailModel::selectColumn(int column) {
    if (!bound_ || column < 0 || column >= bound_->fieldCount()) return DetailMenu::None;
    const TFieldDef& def = bound_->fieldDef(column);
    currentField_ = def.name;
    return menuForType(def.type);
}

std::string DetailModel::filterMenuCaption() const {
    return "Filtro de " + currentField_;
}

void DetailModel::sort(bool descending) {
    if (!bound_ || currentField_.empty()) return;
    bound_->setIndexFieldNames(descending ? currentField_ + ":D" : currentField_);
    bound_->first();
}

const FilterOperator& DetailModel::openFilter(int code) {
    const FilterOperator& op = filterOperator(code);
    currentOperator_ = code;
    if (bound_) bound_->first();
    return op;
}

std::string DetailModel::filterHeading(std::string_view label) const {
    std::string heading = currentField_;
    heading += ' ';
    heading += label;
    return heading;
}

std::optional<std::string> DetailModel::applyFilter(const FilterInput& in) {
    if (!bound_ || currentOperator_ < 0) return std::nullopt;
    // A value that cannot make a condition is refused before the expression changes.
    if (std::optional<std::string> problem = checkFilterInput(currentOperator_, currentField_, in))
        return problem;
    // Works on a copy, so a refusal leaves conditions_ as it was. A second condition on the same
    // column is added, not swapped in: at least 100 and then at most 500 keeps the rows from 100
    // to 500.
    std::vector<Condition> conditions = conditions_;
    conditions.push_back({currentField_, buildCondition(currentOperator_, currentField_, in)});
    return setConditions(std::move(conditions));
}

// Needs a bound table, which both callers check. Controls are off throughout, so the grid never
// shows the unfiltered rows in between.
std::optional<std::string> DetailModel::setConditions(std::vector<Condition> conditions) {
    std::string expression;
    for (const Condition& c : conditions)
        expression = appendCondition(expression, c.text);
    const bool wasFiltered = bound_->filtered();
    bound_->disableControls();
    try {
        bound_->setFiltered(false);
        bound_->setFilter(expression); // the filter in force stays when this is refused
    } catch (const EMemTableError& e) {
        bound_->setFiltered(wasFiltered);
        bound_->enableControls();
        return std::string(e.what());
    }
    // Reached only once the table has accepted the expression, which keeps the list, the
    // description and the table's filter in step.
    conditions_ = std::move(conditions);
    filterLine_ = expression.empty() ? std::string() : filterCaption(expression);
    bound_->setFiltered(!expression.empty());
    bound_->enableControls();
    // Counts visible rows, so it must follow the switch of the filter.
    updateSubtotal();
    return std::nullopt;
}

void DetailModel::clearFilter() {
    if (bound_) {
        bound_->disableControls();
        bound_->setFiltered(false);
        bound_->setFilter("");
        bound_->enableControls();
    }
    conditions_.clear();
    filterLine_.clear();
    subtotalLine_.clear();
}

// Gives row ids, not positions. With conditions on columns A and B, asking for B evaluates A's
// alone. Needs a bound table.
std::vector<std::uint32_t> DetailModel::rowsUnderOtherConditions(std::string_view field) {
    std::string others;
    bool own = false;
    for (const Condition& c : conditions_) {
        if (equalsIgnoringAsciiCase(c.field, field))
            own = true;
        else
            others = appendCondition(others, c.text);
    }
    auto visibleRows = [this] {
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(bound_->recordCount()));
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<std::uint32_t>(bound_->visibleRowId(static_cast<int>(i)));
        return rows;
    };
    // No condition on this column means the filter in force already is the others', and the table
    // need not be touched.
    if (!own) return visibleRows();
    // The table evaluates the other conditions for a moment; its grid is not told, and the rows
    // shown (a part of these) and the current row stay as they were.
    const std::string inForce = bound_->filter();
    const bool wasFiltered = bound_->filtered();
    bound_->disableControls();
    std::vector<std::uint32_t> rows;
    try {
        bound_->setFiltered(false);
        bound_->setFilter(others);
        bound_->setFiltered(!others.empty());
        rows = visibleRows();
    } catch (...) {
        bound_->setFiltered(false);
        bound_->setFilter(inForce);
        bound_->setFiltered(wasFiltered);
        bound_->enableControls();
        throw;
    }
    bound_->setFiltered(false);
    bound_->setFilter(inForce);
    bound_->setFiltered(wasFiltered);
    bound_->enableControls();
    return rows;
}

std::unique_ptr<ValueChecklist> DetailModel::openValueChecklist() {
    if (!bound_ || currentField_.empty()) return nullptr;
    const int field = bound_->findFieldIndex(currentField_);
    // currentField_ outlives a load of another kind, so it may name a column the bound table
    // lacks.
    if (field < 0) return nullptr;
    const std::vector<std::uint32_t> rows = rowsUnderOtherConditions(currentField_);
    std::vector<std::uint8_t> shown;
    // The visible rows are a part of rows, so equal counts mean the same set and shown stays
    // empty. If 120 rows pass the other conditions and 40 are visible, 40 entries become 1. It is
    // indexed by row id, hence sized by the stored rows.
    if (static_cast<int>(rows.size()) != bound_->recordCount()) {
        shown.assign(static_cast<std::size_t>(bound_->storedRowCount()), 0);
        for (int i = 0; i < bound_->recordCount(); ++i)
            shown[static_cast<std::size_t>(bound_->visibleRowId(i))] = 1;
    }
    return std::make_unique<ValueChecklist>(*bound_, field, rows, shown);
}

std::optional<std::string> DetailModel::applyValueChecklist(const ValueChecklist& list) {
    if (!bound_) return std::nullopt;
    const ChecklistChoice choice = list.choice();
    if (!choice.problem.empty()) return choice.problem;
    std::vector<Condition> conditions;
    // Goes by the list's own column, not currentField_, which may have changed since the list was
    // opened. The new condition joins at the end: with A and B filtered, a new choice on A gives
    // B, then A.
    for (const Condition& c : conditions_)
        if (!equalsIgnoringAsciiCase(c.field, list.fieldName())) conditions.push_back(c);
    if (!choice.everything) conditions.push_back({list.fieldName(), choice.condition});
    if (conditions == conditions_) return std::nullopt; // every value, and the column was not filtered
    return setConditions(std::move(conditions));
}

} // namespace sorvane
