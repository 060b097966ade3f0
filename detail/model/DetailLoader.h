#pragma once
// Loading a detail answer: the envelope read down to the kind's rows array, and the rows
// written into the kind's table through the table loader in one pass over each row element.
// Members are matched to fields once per answer (json::MemberLayout: rows of one answer share
// their layout; a row laid out otherwise is matched again), not looked up by name in every row.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "detail/model/DetailTables.h"
#include "platform/json/Json.h"
#include "platform/json/RecordScan.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {

// Malformed detail data: a missing member (named in the message) or a value that cannot be
// converted (the text quoted). Rows posted before the failing one stay in the table.
class EDetailLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The rows array of an answer for a route name. nullopt when the answer loads nothing: no
// answer, the empty object of a failed request, or "success" not true. Raises
// EDetailLoadError for a missing "success", "data" or rows member, or one of another type.
std::optional<json::Value> detailRows(const std::optional<json::Value>& response, std::string_view routeName);

// Replaces the table's rows by the row elements of rows (an array), each field filled from
// its member with its conversion, and returns the sums of the kind's summed members (in the
// kind's order). Raises EDetailLoadError at the first element that cannot be read; the rows
// before it stay. The table's attached controls are told once, at the end.
std::vector<double> loadDetailRows(const DetailKind& kind, const json::Value& rows, TMemTable& table);

class DetailRowWriter;

// The same load while the answer's text is scanned (the reader of a TRecordScan): each record
// is written into the table as it arrives. A record that cannot be read ends the scan (the
// answer is then parsed whole and loadDetailRows gives the reason, with the rows before it).
// finish ends the load and gives the sums; the table's controls are told then.
class DetailRowsScan final : public json::RecordReader {
public:
    DetailRowsScan(const DetailKind& kind, TMemTable& table);
    ~DetailRowsScan() override;
    DetailRowsScan(const DetailRowsScan&) = delete;
    DetailRowsScan& operator=(const DetailRowsScan&) = delete;

    void begin(const std::shared_ptr<const std::string>& text, std::size_t at,
               const std::vector<json::ScalarMember>& before) override;
    bool take(const json::ScannedRecord& record) override;
    std::vector<double> finish();
    bool began() const { return began_; } // whether the records were found (rows may be written)

private:
    const DetailKind& kind_;
    TMemTable& table_;
    std::unique_ptr<DetailRowWriter> writer_;
    json::RecordRoom room_; // the rows' room, from the answer's count
    bool began_ = false;
};

} // namespace sorvane
