// Evaluation of a parsed filter over a table's columns: each condition narrows a list of
// row ids in place, reading the column's typed values directly.
#include <algorithm>

#include "platform/memtable/Filter.h"
#include "platform/memtable/TMemTableStorage.h"

namespace sorvane {

using memtable::CmpOp;
using memtable::floorDiv;
using memtable::kMsPerDay;

namespace {

template <class Pred> void keepIf(std::vector<std::uint32_t>& rows, Pred pred) {
    std::size_t w = 0;
    for (const std::uint32_t r : rows)
        if (pred(r)) rows[w++] = r;
    rows.resize(w);
}

template <class T, class Valid, class Get>
void keepCompare(std::vector<std::uint32_t>& rows, Valid valid, Get get, CmpOp op, const T& v) {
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

template <class T, class Valid, class Get>
void keepBetween(std::vector<std::uint32_t>& rows, Valid valid, Get get, const T& lo, const T& hi) {
    keepIf(rows, [&](std::uint32_t r) {
        if (!valid(r)) return false;
        const auto x = get(r);
        return lo <= x && x <= hi;
    });
}

// Rows of `all` (in its order) that are in `a` or in `b`, both subsequences of `all`.
std::vector<std::uint32_t> unite(const std::vector<std::uint32_t>& all, const std::vector<std::uint32_t>& a,
                                 const std::vector<std::uint32_t>& b) {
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

// Rows of `all` that are not in `a` (a subsequence of `all`).
std::vector<std::uint32_t> subtract(const std::vector<std::uint32_t>& all,
                                    const std::vector<std::uint32_t>& a) {
    std::vector<std::uint32_t> out;
    out.reserve(all.size() - a.size());
    std::size_t i = 0;
    for (const std::uint32_t r : all) {
        if (i < a.size() && a[i] == r)
            ++i;
        else
            out.push_back(r);
    }
    return out;
}

} // namespace

void TMemTable::evaluate(const memtable::FilterNode& node, std::vector<std::uint32_t>& rows) const {
    using Kind = memtable::FilterNode::Kind;
    switch (node.kind) {
    case Kind::And:
        evaluate(*node.left, rows);
        evaluate(*node.right, rows);
        return;
    case Kind::Or: {
        std::vector<std::uint32_t> a = rows, b = rows;
        evaluate(*node.left, a);
        evaluate(*node.right, b);
        rows = unite(rows, a, b);
        return;
    }
    case Kind::Not: {
        std::vector<std::uint32_t> a = rows;
        evaluate(*node.left, a);
        rows = subtract(rows, a);
        return;
    }
    default:
        break;
    }
    const Column& c = *columns_[static_cast<std::size_t>(node.field)];
    const std::uint8_t* nulls = c.nulls.data();
    auto valid = [nulls](std::uint32_t r) { return nulls[r] == 0; };
    if (node.kind == Kind::IsNull) {
        keepIf(rows, [&](std::uint32_t r) { return (nulls[r] != 0) != node.negate; });
        return;
    }
    if (node.kind == Kind::Like) {
        keepIf(rows, [&](std::uint32_t r) {
            return node.like.matches(c.textAt(static_cast<int>(r))) != node.negate;
        });
        return;
    }
    const bool between = node.kind == Kind::Between;
    switch (c.type) {
    case TFieldType::Float: {
        const double* f = c.f64.data();
        auto get = [f](std::uint32_t r) { return f[r]; };
        if (between)
            keepBetween(rows, valid, get, node.num1, node.num2);
        else
            keepCompare(rows, valid, get, node.op, node.num1);
        break;
    }
    case TFieldType::Integer: {
        const std::int32_t* v = c.i32.data();
        auto get = [v](std::uint32_t r) { return static_cast<double>(v[r]); };
        if (between)
            keepBetween(rows, valid, get, node.num1, node.num2);
        else
            keepCompare(rows, valid, get, node.op, node.num1);
        break;
    }
    case TFieldType::Date:
    case TFieldType::Time: {
        const std::int32_t* v = c.i32.data();
        auto get = [v](std::uint32_t r) { return static_cast<std::int64_t>(v[r]); };
        if (between)
            keepBetween(rows, valid, get, node.key1, node.key2);
        else
            keepCompare(rows, valid, get, node.op, node.key1);
        break;
    }
    case TFieldType::DateTime: {
        const std::int64_t* v = c.i64.data();
        auto get = [v](std::uint32_t r) { return floorDiv(v[r], kMsPerDay); };
        if (between)
            keepBetween(rows, valid, get, node.key1, node.key2);
        else
            keepCompare(rows, valid, get, node.op, node.key1);
        break;
    }
    case TFieldType::String: {
        // A null text counts as empty text.
        auto any = [](std::uint32_t) { return true; };
        auto get = [&c](std::uint32_t r) { return c.textAt(static_cast<int>(r)); };
        const std::string_view lo = node.text1, hi = node.text2;
        if (between)
            keepBetween(rows, any, get, lo, hi);
        else
            keepCompare(rows, any, get, node.op, lo);
        break;
    }
    }
}

} // namespace sorvane
