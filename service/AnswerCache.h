#pragma once
// Answers made from the stored data (balances by date, detail rows by kind, store and period),
// kept while the stored data stay the same. The demo data only ever grow by whole months, so
// the stored data are known by their stamp (see storedDataStamp); the first request seeing a
// new stamp drops every kept answer.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace sorvane::service {

class Connection;

// What identifies the stored data: the months stored (their number and the sum of their indices).
struct DataStamp {
    std::int64_t months = 0;
    std::int64_t indexSum = 0;
    friend bool operator==(const DataStamp&, const DataStamp&) = default;
};
DataStamp storedDataStamp(Connection& db);

// A finished answer body, with where its clock-time texts ("hh:mm:ss") stand so that each
// answer carries the time it is sent.
struct TimedBody {
    std::string body;
    std::vector<std::size_t> timeAt;
    // The body with every clock-time text replaced by `time` (as formatTime writes it).
    std::string at(std::string_view time) const;
};

class AnswerCache {
public:
    // Keeps bodies up to `budgetBytes` in all; a body larger than a quarter of it is not kept.
    explicit AnswerCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

    // The body kept under `key` if it was made from data of this stamp; null otherwise. A
    // stamp other than the one the kept bodies were made from drops them all.
    std::shared_ptr<const TimedBody> find(const DataStamp& stamp, const std::string& key);
    // Keeps a body made from data of `stamp`; past the budget the oldest kept are dropped.
    void keep(const DataStamp& stamp, const std::string& key, std::shared_ptr<const TimedBody> body);

private:
    void dropAllUnlessStamp(const DataStamp& stamp);
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::mutex mutex_;
    DataStamp stamp_;
    std::unordered_map<std::string, std::shared_ptr<const TimedBody>> bodies_;
    std::deque<std::string> order_; // keys in the order they were kept
};

} // namespace sorvane::service
