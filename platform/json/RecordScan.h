#pragma once
// One pass over an answer's text for the loaders of large record lists: the records of the
// array at a path of member names are handed to a reader one by one as their text is read —
// each as its members with their content (ScalarMember) and where their strings stand in the
// text (as StringPositions gives them) — with no parsed document in between. What remains of
// the answer, the array left empty, comes back as a small text for the usual parse, which
// checks everything around the records as it always does.
//
// Only the plain form records take is read here: objects whose members are strings, numbers,
// booleans and null, in valid UTF-8. Anything else ends the scan without a result (a nested
// value, an escape that is no character, a number beyond the quick forms, text that is no
// JSON, a record the reader refuses): the caller then parses the whole text as usual, which
// reads or refuses it as it always has, so the scan never changes what an answer means.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace sorvane::json {

// One record as the scan read it; valid during RecordReader::take only.
struct ScannedRecord {
    const std::vector<ScalarMember>& members; // in text order
    // Per member: the position in the text of its string's first byte when the string stands
    // there unchanged, else StringPositions::kNone (see StringPositions).
    const std::vector<std::uint32_t>& positions;
    bool sameNames;    // the member names are those of the record before, in the same order
    std::size_t after; // where the record's text ends
};

class RecordReader {
public:
    virtual ~RecordReader() = default;
    // The array is found: its records follow. text is the whole answer, which positions and
    // the members' strings point into (strings that had escapes point elsewhere); at is the
    // array's place in it; before: the top object's members written ahead of the path whose
    // values are numbers, booleans, null or strings, all without escapes (valid during the call).
    virtual void begin(const std::shared_ptr<const std::string>& text, std::size_t at,
                       const std::vector<ScalarMember>& before) = 0;
    // One record. False ends the scan without a result.
    virtual bool take(const ScannedRecord& record) = 0;
};

// The room a reader makes for an array's records once a sample of them is read: the count the
// answer states ahead of them (an integer member of a given name) where it is plausible — at
// most twice what the rest of the text holds if the records are as long as the sample — else
// that estimate and a little more. Room costs little until rows are written into it.
class RecordRoom {
public:
    static constexpr int kSample = 256; // records read before the room is worked out

    void begin(std::size_t textSize, std::size_t at, const std::vector<ScalarMember>& before,
               std::string_view countName);
    // The records to make room for once `taken` records are read, the last ending at after; 0
    // when nothing is to be done then.
    int roomAfter(int taken, std::size_t after) const;

private:
    std::size_t text_ = 0, at_ = 0;
    std::int64_t stated_ = -1;
};

// The answer parsed without the records' content (an empty array in their place), once every
// record went to reader; nullopt when the text is not in the form read here (the reader may
// have taken some records then). path: member names from the top object to the array; an
// empty name stands for the object's first member. A text of 4 GiB or more is not scanned.
std::optional<Value> scanRecords(const std::shared_ptr<const std::string>& text,
                                 const std::vector<std::string>& path, RecordReader& reader);

} // namespace sorvane::json
