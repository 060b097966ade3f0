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
    // array's place in it.
    virtual void begin(const std::shared_ptr<const std::string>& text, std::size_t at) = 0;
    // One record. False ends the scan without a result.
    virtual bool take(const ScannedRecord& record) = 0;
};

// The answer parsed without the records' content (an empty array in their place), once every
// record went to reader; nullopt when the text is not in the form read here (the reader may
// have taken some records then). path: member names from the top object to the array; an
// empty name stands for the object's first member. A text of 4 GiB or more is not scanned.
std::optional<Value> scanRecords(const std::shared_ptr<const std::string>& text,
                                 const std::vector<std::string>& path, RecordReader& reader);

} // namespace sorvane::json
