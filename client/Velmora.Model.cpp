/*
 * Maps model objects to and from JSON through the field list a class gives in Fields(). Writing
 * and reading hand that list different visitors: one emits a member per field, the other finds the
 * matching member and converts it. Arrays recurse, as their elements are models that go through
 * WriteJson or FromJson themselves. Reading assigns field by field, so when a value raises
 * EModelMappingError, fields visited earlier keep their new values.
 */
#include "client/Velmora.Model.h"

#include <cstdio>

#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"

namespace sorvane {

namespace {

class WriteVisitor : public TFieldVisitor {
public:
    explicit WriteVisitor(json::Writer& w) : w_(w) {}
    void Field(std::string_view Name, bool& Value) override { w_.key(JsonMemberName(Name)).value(Value); }
    void Field(std::string_view Name, int& Value) override { w_.key(JsonMemberName(Name)).value(Value); }
    void Field(std::string_view Name, double& Value) override { w_.key(JsonMemberName(Name)).value(Value); }
    void Field(std::string_view Name, std::string& Value) override {
        w_.key(JsonMemberName(Name)).value(std::string_view(Value));
    }
    void Field(std::string_view Name, DateTime& Value) override {
        w_.key(JsonMemberName(Name)).value(FormatIsoUtc(Value));
    }
    void Field(std::string_view Name, TArrayModel& Value, const TModelFactory&) override {
        w_.key(JsonMemberName(Name)).beginArray();
        for (const auto& item : Value) {
            // An empty pointer is written as null so that the later elements keep their positions.
            if (item) {
                item->WriteJson(w_);
            } else {
                w_.null();
            }
        }
        w_.endArray();
    }

private:
    json::Writer& w_;
};

// Never returns, so code after a check may dereference its optional without testing it again.
[[noreturn]] void misfit(std::string_view name, const json::Value& v, std::string_view type) {
    throw EModelMappingError("O membro \"" + std::string(name) + "\" (" +
                             std::string(json::typeName(v.type())) + ") não cabe no campo do tipo " +
                             std::string(type));
}

class ReadVisitor : public TFieldVisitor {
public:
    explicit ReadVisitor(const json::Value& object) : members_(object.members()) {}

    // An absent or null member leaves the field as it was, so defaults set by the class survive.
    // The texts true and false count in any letter case; a number such as 1 is refused.
    void Field(std::string_view Name, bool& Value) override {
        auto v = find(Name);
        if (!v || v->isNull()) return;
        if (v->isBool()) {
            Value = v->getBool();
        } else if (v->isString() && equalsIgnoringAsciiCase(v->getString(), "true")) {
            Value = true;
        } else if (v->isString() && equalsIgnoringAsciiCase(v->getString(), "false")) {
            Value = false;
        } else {
            misfit(Name, *v, "Boolean");
        }
    }
    void Field(std::string_view Name, int& Value) override {
        auto v = find(Name);
        if (!v || v->isNull()) return;
        if (v->isNumber()) {
            const auto i = v->getInteger();
            // The range is checked before the cast, which would otherwise change the value:
            // 2147483648 is refused.
            if (!i || *i < INT32_MIN || *i > INT32_MAX) misfit(Name, *v, "Integer");
            Value = static_cast<int>(*i);
        } else if (v->isString()) {
            const auto i = parseInteger(v->getString());
            if (!i) misfit(Name, *v, "Integer");
            Value = *i;
        } else {
            misfit(Name, *v, "Integer");
        }
    }
    void Field(std::string_view Name, double& Value) override {
        auto v = find(Name);
        if (!v || v->isNull()) return;
        if (v->isNumber()) {
            Value = v->getDouble();
        } else if (v->isString()) {
            // A decimal sent as text is read with a point and no thousand separator, whatever the
            // regional settings are.
            RegionalSettings point;
            point.decimalSeparator = ".";
            point.thousandSeparator = "";
            const auto d = parseDecimal(v->getString(), point);
            if (!d) misfit(Name, *v, "Double");
            Value = *d;
        } else {
            misfit(Name, *v, "Double");
        }
    }
    void Field(std::string_view Name, std::string& Value) override {
        auto v = find(Name);
        if (!v) return;
        // Unlike in the other overloads, null is not skipped here: like a number or boolean, it
        // replaces the field with what text() gives.
        if (v->isArray() || v->isObject()) misfit(Name, *v, "string");
        Value = v->text();
    }
    void Field(std::string_view Name, DateTime& Value) override {
        auto v = find(Name);
        if (!v || v->isNull()) return;
        if (!v->isString()) misfit(Name, *v, "TDateTime");
        const auto dt = parseIsoDateTime(v->getString());
        if (!dt) misfit(Name, *v, "TDateTime");
        Value = *dt;
    }
    void Field(std::string_view Name, TArrayModel& Value, const TModelFactory& NewElement) override {
        auto v = find(Name);
        if (!v || v->isNull()) return;
        if (!v->isArray()) misfit(Name, *v, "TArrayModel");
        // Elements are collected apart and moved in at the end, so one that fails leaves the old
        // array in place; on success the old elements are replaced, not added to.
        TArrayModel items;
        for (const auto& element : v->elements()) {
            auto item = NewElement ? NewElement() : std::make_unique<TModel>();
            item->FromJson(element);
            items.push_back(std::move(item));
        }
        Value = std::move(items);
    }

private:
    std::optional<json::Value> find(std::string_view property) const {
        // The first match wins when two member names differ only in case, such as Code and code.
        for (const auto& m : members_) {
            if (equalsIgnoringAsciiCase(m.name, property)) return m.value;
        }
        return std::nullopt;
    }
    std::vector<json::Value::Member> members_;
};

} // namespace

void TModel::Fields(TFieldVisitor&) {}

void TModel::WriteJson(json::Writer& Writer) const {
    Writer.beginObject();
    WriteVisitor visitor(Writer);
    // The visitor only reads the fields.
    const_cast<TModel*>(this)->Fields(visitor);
    Writer.endObject();
}

std::string TModel::ToJsonString() const {
    json::Writer w;
    WriteJson(w);
    return w.take();
}

void TModel::FromJson(const json::Value& Object) {
    if (!Object.isObject())
        throw EModelMappingError("Um registro do tipo " + std::string(json::typeName(Object.type())) +
                                 " não pode preencher um objeto");
    ReadVisitor visitor(Object);
    Fields(visitor);
}

std::string JsonMemberName(std::string_view PropertyName) {
    std::string out(PropertyName);
    // Just the first letter changes, so TIMEStamp becomes tIMEStamp; an empty name or one starting
    // outside A-Z is returned as it is.
    if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z') out[0] = static_cast<char>(out[0] - 'A' + 'a');
    return out;
}

std::string FormatIsoUtc(DateTime Value) {
    const Date d = dateOf(Value);
    // Counted in milliseconds: 37230500 gives 10 hours, 620 % 60 = 20 minutes, 37230 % 60 = 30
    // seconds and 500 milliseconds. The Z is fixed text and nothing here shifts the time, so Value
    // must already be UTC.
    const auto t = timeOf(Value).count();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()),
                  static_cast<long long>(t / 3600000), static_cast<long long>(t / 60000 % 60),
                  static_cast<long long>(t / 1000 % 60), static_cast<long long>(t % 1000));
    return buf;
}

} // namespace sorvane
