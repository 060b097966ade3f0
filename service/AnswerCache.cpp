/*
 * Keeps finished answers in memory for one data stamp at a time, under a byte budget. Both find
 * and keep first empty the cache if the stamp differs, all under one mutex.
 */
#include "service/AnswerCache.h"

#include <algorithm>

#include "service/Balance.h"
#include "service/Database.h"

namespace sorvane::service {

// Rows with ano_mes 5 and 7 give {2, 12}; an empty table gives {0, 0} through COALESCE.
DataStamp storedDataStamp(Connection& db) {
    auto& st = db.prepared("SELECT COUNT(*), COALESCE(SUM(ano_mes),0) FROM meses");
    DataStamp stamp;
    if (st.step()) stamp = {st.integer(0), st.integer(1)};
    st.reset();
    return stamp;
}

std::string TimedBody::at(std::string_view time) const {
    std::string out = body;
    // Overwrites as many characters as it inserts, so later positions still hold.
    for (std::size_t p : timeAt)
        if (p != kStoredTime) out.replace(p, time.size(), time); // a stored time stays
    return out;
}

// Callers must hold mutex_.
void AnswerCache::dropAllUnlessStamp(const DataStamp& stamp) {
    if (stamp == stamp_) return;
    stamp_ = stamp;
    bodies_.clear();
    order_.clear();
    bytes_ = 0;
}

std::shared_ptr<const TimedBody> AnswerCache::find(const DataStamp& stamp, const std::string& key) {
    std::lock_guard lock(mutex_);
    dropAllUnlessStamp(stamp);
    const auto it = bodies_.find(key);
    return it == bodies_.end() ? nullptr : it->second;
}

void AnswerCache::keep(const DataStamp& stamp, const std::string& key,
                       std::shared_ptr<const TimedBody> body) {
    std::lock_guard lock(mutex_);
    dropAllUnlessStamp(stamp);
    const std::size_t size = body->body.size();
    // A second entry for a key would put it in order_ twice.
    if (size > budget_ / 4 || bodies_.count(key)) return;
    bodies_.emplace(key, std::move(body));
    order_.push_back(key);
    bytes_ += size;
    // Drops the oldest kept first; the new body, at most a quarter of the budget, survives.
    while (bytes_ > budget_) {
        const auto oldest = bodies_.find(order_.front());
        bytes_ -= oldest->second->body.size();
        bodies_.erase(oldest);
        order_.pop_front();
    }
}

} // namespace sorvane::service
