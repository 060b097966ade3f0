/*
 * Keeps finished bodies by day for as long as the stamp of the stored months stays the same; find
 * and keep both compare the stamp under the lock before they touch the map.
 */
#include "service/BalanceCache.h"

#include <algorithm>

#include "service/Database.h"

namespace sorvane::service {

DataStamp storedDataStamp(Connection& db) {
    auto& st = db.prepared("SELECT COUNT(*), COALESCE(SUM(ano_mes),0) FROM meses");
    DataStamp stamp;
    if (st.step()) stamp = {st.integer(0), st.integer(1)};
    st.reset();
    return stamp;
}

std::string TimedBody::at(std::string_view time) const {
    std::string out = body;
    // The new time must be as long as the old one, or the later positions would no longer fit.
    for (std::size_t p : timeAt)
        out.replace(p, time.size(), time);
    return out;
}

void BalanceCache::dropAllUnlessStamp(const DataStamp& stamp) {
    if (stamp == stamp_) return;
    stamp_ = stamp;
    bodies_.clear();
    order_.clear();
}

std::shared_ptr<const TimedBody> BalanceCache::find(const DataStamp& stamp, Day day) {
    std::lock_guard lock(mutex_);
    dropAllUnlessStamp(stamp);
    const auto it = bodies_.find(day);
    return it == bodies_.end() ? nullptr : it->second;
}

void BalanceCache::keep(const DataStamp& stamp, Day day, std::shared_ptr<const TimedBody> body) {
    std::lock_guard lock(mutex_);
    dropAllUnlessStamp(stamp);
    if (capacity_ == 0) return;
    // Replacing a day's body keeps its place in order_, so each day stands there once and dropping
    // from the front matches the map.
    if (bodies_.insert_or_assign(day, std::move(body)).second) order_.push_back(day);
    while (bodies_.size() > capacity_) {
        bodies_.erase(order_.front());
        order_.pop_front();
    }
}

} // namespace sorvane::service
