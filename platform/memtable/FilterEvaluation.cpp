// Evaluation of a parsed filter over a table's columns: each condition narrows a list of
// row ids in place, reading the column's typed values directly. A negation is pushed down to
// the conditions, so that a null, which meets no condition, meets no negated one either.
#include <algorithm>

#include "platform/memtable/Filter.h"
#include "platform/memtable/TMemTableStorage.h"

namespace sorvane {

using memtable::CmpOp;
using memtable::floorDiv;
using memtable::kMsPerDay;

namespace {

// Compacts the list in place: w never gets ahead of the id being read, so the order stays. From
// {2, 5, 7} with 5 refused, 7 moves to slot 1 and the list shrinks to two.
template <class Pred> void keepIf(std::vector<std::uint32_t>& rows, Pred pred) {
    std::size_t w = 0;
    for (const std::uint32_t r : rows)
        if (pred(r)) rows[w++] = r;
    rows.resize(w);
}

template <class T, class Valid, class Get>
void keepCompare(std::vector<std::uint32_t>& rows, Valid valid, Get get, CmpOp op, const T& v) {
    // The operator is chosen once a call, outside the loop over the rows. Each predicate asks
    // valid(r) first, so a row it refuses fails Ne as well as Eq.
    switch (op) {
    case CmpOp::Eq:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) == v; });
        break;
    case CmpOp::Ne:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) != v; });
        break;
    case CmpOp::Lt:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) < v; });
        break;
    case CmpOp::Le:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) <= v; });
        break;
    case CmpOp::Gt:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) > v; });
        break;
    case CmpOp::Ge:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) >= v; });
        break;
    }
}

// The comparison that holds exactly where `op` does not (for a value that is not null).
CmpOp opposite(CmpOp op) {
    switch (op) {
    case CmpOp::Eq:
        return CmpOp::Ne;
    case CmpOp::Ne:
        return CmpOp::Eq;
    case CmpOp::Lt:
        return CmpOp::Ge;
    case CmpOp::Le:
        return CmpOp::Gt;
    case CmpOp::Gt:
        return CmpOp::Le;
    case CmpOp::Ge:
        return CmpOp::Lt;
    }
    return op;
}

template <class T, class Valid, class Get>
void keepBetween(std::vector<std::uint32_t>& rows, Valid valid, Get get, const T& lo, const T& hi,
                 bool outside) {
    // Both bounds belong to the range: with 10 and 20, a 20 is kept, while `outside` keeps 9 and
    // 21. The valid test stands before the flip, so a refused row is kept in neither case.
    keepIf(rows, [&](std::uint32_t r) {
        if (!valid(r)) return false;
        const auto x = get(r);
        return (lo <= x && x <= hi) != outside;
    });
}

// Rows of `all` (in its order) that are in `a` or in `b`, both subsequences of `all`.
std::vector<std::uint32_t> unite(const std::vector<std::uint32_t>& all, const std::vector<std::uint32_t>& a,
                                 const std::vector<std::uint32_t>& b) {
    // The ids need not ascend, so both lists are matched against `all` rather than merged by
    // value. From {7, 1, 4}, a = {7, 4} and b = {1, 4} give {7, 1, 4}, with 4 taken once.
    std::vector<std::uint32_t> out;
    out.reserve(std::max(a.size(), b.size()));
    std::size_t i = 0, j = 0;
    for (const std::uint32_t r : all) {
        bool take = false;
        if (i < a.size() && a[i] == r) ++i, take = true;
        if (j < b.size() && b[j] == r) ++j, take = true;
        if (take) out.push_back(r);
    }
    return out;
}

} // namespace

// Narrows `rows` to those that meet the node, or its negation when `negated` is set; connectives
// recurse, conditions filter.
void TMemTable::evaluate(const memtable::FilterNode& node, std::vector<std::uint32_t>& rows,
                         bool negated) const {
    using Kind = memtable::FilterNode::Kind;
    // "not (a and b)" is "not a or not b"; "not (a or b)" is "not a and not b".
    const bool conjunction = (node.kind == Kind::And) != negated;
    switch (node.kind) {
    case Kind::And:
    case Kind::Or:
        if (conjunction) {
            // The right side tests only the rows the left side kept, so no copy is needed.
            evaluate(*node.left, rows, negated);
            evaluate(*node.right, rows, negated);
        } else {
            // Each side starts from the full list, as a row refused by one may be kept by the
            // other; `rows` stays untouched to give unite its order.
            std::vector<std::uint32_t> a = rows, b = rows;
            evaluate(*node.left, a, negated);
            evaluate(*node.right, b, negated);
            rows = unite(rows, a, b);
        }
        return;
    case Kind::Not:
        evaluate(*node.left, rows, !negated);
        return;
    default:
        break;
    }
    const Column& c = *columns_[static_cast<std::size_t>(node.field)];
    const memtable::NullFlags::View nulls = c.nulls.view();
    auto valid = [nulls](std::uint32_t r) { return !nulls[r]; };
    if (node.kind == Kind::IsNull) {
        // True for "is null" and for "not (is not null)", where the two negations cancel.
        const bool wantNull = node.negate == negated;
        keepIf(rows, [&](std::uint32_t r) { return nulls[r] == wantNull; });
        return;
    }
    if (node.kind == Kind::Like) {
        // Null rows are not screened out here but judged by the text that textAt gives. Two
        // negations cancel: not (x not like p) is x like p.
        keepIf(rows, [&](std::uint32_t r) {
            return node.like.matches(c.textAt(static_cast<int>(r))) != (node.negate != negated);
        });
        return;
    }
    const bool between = node.kind == Kind::Between;
    // Turning the operator over, not the result, keeps the valid test in force: not (x < 5) runs
    // as x >= 5, which a null number still fails. Between passes `negated` as `outside` instead.
    const CmpOp op = negated ? opposite(node.op) : node.op;
    switch (c.type) {
    case TFieldType::Float: {
        const double* f = c.f64.data();
        auto get = [f](std::uint32_t r) { return f[r]; };
        if (between)
            keepBetween(rows, valid, get, node.num1, node.num2, negated);
        else
            keepCompare(rows, valid, get, op, node.num1);
        break;
    }
    case TFieldType::Integer:
        c.i32.visit([&](const auto* v) {
            // A double holds every 32-bit integer exactly, so a fractional operand works: x > 2.5
            // keeps 3 and refuses 2.
            auto get = [v](std::uint32_t r) { return static_cast<double>(v[r]); };
            if (between)
                keepBetween(rows, valid, get, node.num1, node.num2, negated);
            else
                keepCompare(rows, valid, get, op, node.num1);
        });
        break;
    case TFieldType::Date:
    case TFieldType::Time:
        c.i32.visit([&](const auto* v) {
            auto get = [v](std::uint32_t r) { return static_cast<std::int64_t>(v[r]); };
            if (between)
                keepBetween(rows, valid, get, node.key1, node.key2, negated);
            else
                keepCompare(rows, valid, get, op, node.key1);
        });
        break;
    case TFieldType::DateTime: {
        const std::int64_t* v = c.i64.data();
        // The time of day drops out before the comparison, so equality with a date keeps all
        // moments of that day, and a range includes its whole last day.
        auto get = [v](std::uint32_t r) { return floorDiv(v[r], kMsPerDay); };
        if (between)
            keepBetween(rows, valid, get, node.key1, node.key2, negated);
        else
            keepCompare(rows, valid, get, op, node.key1);
        break;
    }
    case TFieldType::String: {
        // A null text counts as empty text.
        auto any = [](std::uint32_t) { return true; };
        auto get = [&c](std::uint32_t r) { return c.textAt(static_cast<int>(r)); };
        // The comparison is by bytes, so "Zebra" comes before "abc" here, unlike in the sort
        // index, which folds case.
        const std::string_view lo = node.text1, hi = node.text2;
        if (between)
            keepBetween(rows, any, get, lo, hi, negated);
        else
            keepCompare(rows, any, get, op, lo);
        break;
    }
    }
}

} // namespace sorvane
