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
    for (int i = now - 23; i <= now + 1; ++i)
        months.insert(i);
    std::vector<YearMonth> out;
    for (int i : months)
        out.push_back(YearMonth::fromIndex(i));
    return out;
}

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

int ensureDemoData(const std::filesystem::path& file, Day today,
                   const std::function<void(const std::string&)>& progress) {
    Connection db(file, Connection::Mode::ReadWrite);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA synchronous=NORMAL");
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
        } else if (version != std::to_string(demo::kSchemaVersion)) {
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
        int generated = 0;
        for (const YearMonth& ym : demoMonths(today)) {
            if (have.count(ym.index())) continue;
            for (int s = 0; s < kStoreCount; ++s)
                demo::generateMonth(db, s, ym);
            db.prepared("INSERT INTO meses VALUES(?1)").bind(1, std::int64_t(ym.index())).run();
            ++generated;
            if (progress && generated % 12 == 0)
                progress("dados de demonstração: " + std::to_string(generated) + " meses gerados");
        }
        db.exec("COMMIT");
        if (generated > 0) db.exec("PRAGMA optimize");
        return generated;
    } catch (...) {
        try {
            db.exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

} // namespace sorvane::service
