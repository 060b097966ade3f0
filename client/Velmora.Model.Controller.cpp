#include "client/Velmora.Model.Controller.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/format/RegionalSettings.h"
#include "platform/format/Text.h"

namespace sorvane {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, TControllerFactory> classes; // by ASCII-lower-case name
};

Registry& registry() {
    static Registry r;
    return r;
}

std::string nowStamp() {
    const DateTime dt = now();
    const Date d = dateOf(dt);
    const auto t = timeOf(dt).count() / 1000;
    const auto& rs = regionalSettings();
    char date[16], time[16];
    std::snprintf(date, sizeof date, "%02u", static_cast<unsigned>(d.month()));
    std::string out = date + rs.dateSeparator;
    std::snprintf(date, sizeof date, "%02u", static_cast<unsigned>(d.day()));
    out += date + rs.dateSeparator;
    std::snprintf(date, sizeof date, "%04d", static_cast<int>(d.year()));
    out += date;
    std::snprintf(time, sizeof time, "%02lld", static_cast<long long>(t / 3600));
    out += std::string(" ") + time + rs.timeSeparator;
    std::snprintf(time, sizeof time, "%02lld", static_cast<long long>(t / 60 % 60));
    out += time + rs.timeSeparator;
    std::snprintf(time, sizeof time, "%02lld", static_cast<long long>(t % 60));
    return out + time;
}

} // namespace

TController::TController() : TController("Velmora.Model.Controller") {}

TController::TController(std::string_view UnitName) : TimeStamp(nowStamp()) {
    const auto first = UnitName.find('.');
    if (first != std::string_view::npos) {
        const auto rest = UnitName.substr(first + 1);
        DataType = asciiLower(rest.substr(0, rest.find('.')));
    }
}

void TController::Fields(TFieldVisitor& Visitor) {
    Visitor.Field("Success", Success);
    Visitor.Field("Code", Code);
    Visitor.Field("Message", Message);
    Visitor.Field("TimeStamp", TimeStamp);
    Visitor.Field("Count", Count);
    Visitor.Field("Offset", Offset);
    Visitor.Field("Limit", Limit);
    Visitor.Field("DataType", DataType);
    Visitor.Field("Data", Data, [this] { return NewModel(); });
}

std::unique_ptr<TModel> TController::NewModel() const {
    return std::make_unique<TModel>();
}

void TController::CollectionToDataSet(TMemTable&) {
    throw EAbstractError("CollectionToDataSet não é oferecido por " + std::string("TController"));
}

void RegisterControllerClass(std::string ClassName, TControllerFactory Factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.classes[asciiLower(ClassName)] = std::move(Factory);
}

void UnregisterControllerClass(std::string_view ClassName) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.classes.erase(asciiLower(ClassName));
}

std::unique_ptr<TController> CreateController(std::string_view ClassName) {
    TControllerFactory factory;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        if (auto it = r.classes.find(asciiLower(ClassName)); it != r.classes.end()) factory = it->second;
    }
    if (factory) {
        if (auto made = factory()) return made;
    }
    return std::make_unique<TController>();
}

std::string ControllerClassName(std::string_view ModelName) {
    const std::string n(ModelName);
    return "Velmora." + n + ".Controller.T" + n + "Controller";
}

std::string Capitalize(std::string_view Text) {
    std::string out = asciiLower(Text);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

} // namespace sorvane
