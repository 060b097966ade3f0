/*
 * Brings a SQLite file up to date for the service in one write transaction. ensureDemoData creates
 * the schema, checks its version, reads which months are stored, upgrades older rows, generates
 * the months demoMonths asks for and adds the calculation times. The order matters: the version
 * check must pass before rows change, and the calculation times must cover the new months too. The
 * tables info and meses record what was done, so a later start generates only the absent months.
 */
#include "service/DemoData.h"

#include <set>

#include "protocol/Stores.h"
#include "service/Database.h"
#include "service/DemoReference.h"
#include "service/DemoSchema.h"
#include "service/MonthGenerator.h"

namespace sorvane::service {

using protocol::kStoreCount;

std::vector<YearMonth> demoMonths(Day today) {
    std::set<int> months;
    for (int i = YearMonth{2018, 1}.index(); i <= YearMonth{2019, 12}.index(); ++i)
        months.insert(i);
    const int now = yearMonthOf(today).index();
    // This window is 25 months long. For a day in June 2025 it runs from July 2023 to July 2025
    // and, with the 24 fixed months, gives 49; where the ranges overlap, the set keeps one of
    // each, in ascending order.
    for (int i = now - 23; i <= now + 1; ++i)
        months.insert(i);
    std::vector<YearMonth> out;
    for (int i : months)
        out.push_back(YearMonth::fromIndex(i));
    return out;
}

// Copies the names from flowTable on the first call and keeps their order; the returned reference
// stays valid until the program ends.
const std::vector<std::string>& flowAccounts() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& a : demo::flowTable())
            v.emplace_back(a.name);
        return v;
    }();
    return names;
}

const std::vector<std::string>& positionAccounts() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& a : demo::positionTable())
            v.emplace_back(a.name);
        return v;
    }();
    return names;
}

namespace {

std::string infoValue(Connection& db, const char* key) {
    auto& st = db.prepared("SELECT valor FROM info WHERE chave=?1");
    st.bind(1, std::string(key));
    // The text is copied before the reset, because SQLite's column text does not outlive it. A
    // missing key gives an empty string.
    std::string value = st.step() ? std::string(st.text(0)) : std::string();
    st.reset();
    return value;
}

void setInfoValue(Connection& db, const char* key, const std::string& value) {
    db.prepared("INSERT OR REPLACE INTO info VALUES(?1,?2)").bind(1, std::string(key)).bind(2, value).run();
}

// Brings the rows of a database made by an earlier revision of the generator to what the
// generator makes now, so that it keeps its months and agrees with a new one.
void upgradeDemoData(Connection& db) {
    const std::string stored = infoValue(db, "revisao");
    // No stored revision counts as revision 1. A database created in this same run already carries
    // the current one, so it skips the update.
    const int revision = stored.empty() ? 1 : std::stoi(stored);
    if (revision < 2) {
        // Sales of products flagged 40 000 are 40 000 sales (the generator's draws are unchanged).
        db.prepared("UPDATE itens SET categoria='40' WHERE tipo=?1 AND categoria<>'40' AND codigo IN "
                    "(SELECT codigo FROM produtos WHERE produto40='SIM')")
            .bind(1, std::int64_t(kVenda))
            .run();
    }
    if (revision != demo::kDataRevision) setInfoValue(db, "revisao", std::to_string(demo::kDataRevision));
}

// Every day of every stored month gets its calculation time (days stored before keep theirs).
void storeCalculationTimes(Connection& db, const std::set<int>& months) {
    // The primary key on data makes OR IGNORE pass over days already present, so repeating this on
    // each start adds only the absent ones.
    auto& st = db.prepared("INSERT OR IGNORE INTO calculos VALUES(?1,?2)");
    for (int index : months) {
        const YearMonth ym = YearMonth::fromIndex(index);
        const Day first = firstDayOf(ym);
        for (Day d = first; d < first + daysInMonth(ym); ++d) {
            st.bind(1, std::int64_t(d)).bind(2, std::int64_t(demo::calculationTime(d)));
            st.step();
            st.reset();
        }
    }
}

} // namespace

int ensureDemoData(const std::filesystem::path& file, Day today,
                   const std::function<void(const std::string&)>& progress) {
    Connection db(file, Connection::Mode::ReadWrite);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA synchronous=NORMAL");
    // IMMEDIATE takes the write lock before anything is read, so two processes starting together
    // cannot both find the same month absent.
    db.exec("BEGIN IMMEDIATE");
    try {
        demo::createSchema(db);
        std::string version;
        {
            auto& st = db.prepared("SELECT valor FROM info WHERE chave='versao'");
            if (st.step()) version = std::string(st.text(0));
            st.reset();
        }
        if (version.empty()) {
            demo::insertReference(db);
            db.prepared("INSERT INTO info VALUES('versao',?1)")
                .bind(1, std::to_string(demo::kSchemaVersion))
                .run();
            setInfoValue(db, "revisao", std::to_string(demo::kDataRevision));
        } else if (version != std::to_string(demo::kSchemaVersion)) {
            // Thrown inside the try, so tables just added by createSchema are rolled back too.
            throw DatabaseError("banco de dados de versão " + version + "; esta versão do serviço usa a " +
                                std::to_string(demo::kSchemaVersion));
        }
        std::set<int> have;
        {
            auto& st = db.prepared("SELECT ano_mes FROM meses");
            while (st.step())
                have.insert(int(st.integer(0)));
            st.reset();
        }
        upgradeDemoData(db);
        int generated = 0;
        for (const YearMonth& ym : demoMonths(today)) {
            if (have.count(ym.index())) continue;
            for (int s = 0; s < kStoreCount; ++s)
                demo::generateMonth(db, s, ym);
            // Commits together with the rows of all stores, so a month listed in meses is a
            // complete one.
            db.prepared("INSERT INTO meses VALUES(?1)").bind(1, std::int64_t(ym.index())).run();
            have.insert(ym.index());
            ++generated;
            if (progress && generated % 12 == 0)
                progress("dados de demonstração: " + std::to_string(generated) + " meses gerados");
        }
        storeCalculationTimes(db, have);
        db.exec("COMMIT");
        if (generated > 0) db.exec("PRAGMA optimize");
        return generated;
    } catch (...) {
        // A failing ROLLBACK, for instance when SQLite has already ended the transaction, must not
        // replace the first error, which is rethrown below.
        try {
            db.exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

} // namespace sorvane::service
