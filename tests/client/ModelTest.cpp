// Controllers, request objects and the model mapping, over the wire and directly.
#include <gtest/gtest.h>

#include <regex>

#include "platform/format/RegionalSettings.h"
#include "tests/client/ClientFixture.h"

using namespace sorvane;
using namespace sorvane::test;

namespace {

// A record class of the kind the service's write routes take.
class TProduto : public TModel {
public:
    // The defaults show up in the requests below: an untouched Preco goes out as 0 and an
    // untouched Ativo as false.
    int Id = 0;
    std::string Nome;
    double Preco = 0;
    bool Ativo = false;
    DateTime Cadastro{};
    // One list serves both writing and reading. Its order is the order of the JSON members, and
    // "Id" here is "id" on the wire.
    void Fields(TFieldVisitor& v) override {
        v.Field("Id", Id);
        v.Field("Nome", Nome);
        v.Field("Preco", Preco);
        v.Field("Ativo", Ativo);
        v.Field("Cadastro", Cadastro);
    }
};

class TProdutoController : public TController {
public:
    // With this text the controller's DataType is "produto", while a plain TController has
    // "model".
    TProdutoController() : TController("Velmora.Produto.Controller") {}
    // Supplies the empty record that an element of "data" is read into, which is why Data[0] can
    // be cast to TProduto below.
    std::unique_ptr<TModel> NewModel() const override { return std::make_unique<TProduto>(); }
};

// Keeps the class registered for one scope. The destructor also runs when an ASSERT leaves the
// test early, so the entry does not reach into other tests.
struct Registration {
    Registration() {
        RegisterControllerClass("Velmora.Produto.Controller.TProdutoController",
                                [] { return std::make_unique<TProdutoController>(); });
    }
    ~Registration() { UnregisterControllerClass("Velmora.Produto.Controller.TProdutoController"); }
};

// status 200 and code 201 differ, so a test can tell which of them fills Code. The price is text
// and must still arrive as a number.
const char* kProdutoAnswer =
    R"({"success":true,"status":200,"count":1,"code":201,"message":"ok","timestamp":"x","datatype":"PRODUTO",)"
    R"("offset":0,"limit":50,"data":[{"id":7,"nome":"Selim","preco":"99.9","ativo":true,"cadastro":"2019-09-19T10:20:30Z"}]})";

} // namespace

TEST(Controller, DefaultsAndJsonText) {
    // Installed before the controller is made, because its TimeStamp is already filled at
    // creation.
    installRegionalSettings(RegionalSettings::brazilian());
    TController c;
    EXPECT_TRUE(c.Success);
    EXPECT_EQ(c.Code, 200);
    EXPECT_EQ(c.DataType, "model");
    // Checks the shape only; the pattern cannot tell day from month.
    EXPECT_TRUE(std::regex_match(c.TimeStamp, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")))
        << c.TimeStamp;
    EXPECT_EQ(TProdutoController().DataType, "produto");
    // A fixed text replaces the time of creation so that the whole JSON can be compared. Its
    // slashes come out escaped.
    c.TimeStamp = "09/19/2019 10:20:30";
    EXPECT_EQ(c.ToJsonString(),
              R"({"success":true,"code":200,"message":"","timeStamp":"09\/19\/2019 10:20:30",)"
              R"("count":0,"offset":0,"limit":0,"dataType":"model","data":[]})");
}

TEST(Controller, RequestSerialisesMessageThenData) {
    TRequest r;
    r.Message = "Peças";
    auto p = std::make_unique<TProduto>();
    p->Id = 3;
    p->Nome = "Guidão";
    p->Preco = 10.5;
    using namespace std::chrono;
    // Ten hours after midnight UTC, written below as 10:00:00.000Z.
    p->Cadastro = sys_days(2019y / 9 / 19) + 10h;
    r.Data.push_back(std::move(p));
    EXPECT_EQ(r.ToJsonString(),
              R"({"message":"Pe\u00E7as","data":[{"id":3,"nome":"Guid\u00E3o","preco":10.5,)"
              R"("ativo":false,"cadastro":"2019-09-19T10:00:00.000Z"}]})");
}

TEST(ModelMapping, ClassNamesAndFallback) {
    EXPECT_EQ(ControllerClassName("Produto"), "Velmora.Produto.Controller.TProdutoController");
    // The first letter is raised and the rest lowered, for ASCII letters only: "éTICA" keeps its
    // first character and becomes "ética", and "1abc" has nothing to raise.
    const struct {
        const char* in;
        const char* out;
    } caps[] = {{"produto", "Produto"}, {"PRODUTO", "Produto"}, {"pRoDuTo", "Produto"}, {"", ""},
                {"1abc", "1abc"},       {"éTICA", "ética"}};
    for (const auto& c : caps)
        EXPECT_EQ(Capitalize(c.in), c.out) << c.in;

    const auto answer = *json::parse(kProdutoAnswer);
    {
        // The class is known only inside this block. The same answer is mapped again after it,
        // when only a plain controller is left to take it.
        Registration reg;
        // An empty model name leaves the choice of class to the answer's datatype.
        auto byType = TDB::ResponseToController(answer, "");
        auto* produto = dynamic_cast<TProdutoController*>(byType.get());
        ASSERT_NE(produto, nullptr) << "datatype PRODUTO finds the registered class";
        EXPECT_EQ(produto->Code, 201);
        EXPECT_EQ(produto->Message, "ok");
        EXPECT_EQ(produto->TimeStamp, "x") << "timestamp fills TimeStamp";
        EXPECT_EQ(produto->Limit, 50);
        ASSERT_EQ(produto->Data.size(), 1u);
        auto* item = dynamic_cast<TProduto*>(produto->Data[0].get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Id, 7);
        EXPECT_EQ(item->Nome, "Selim");
        EXPECT_DOUBLE_EQ(item->Preco, 99.9);
        EXPECT_TRUE(item->Ativo);
        using namespace std::chrono;
        // The answer's time has no milliseconds, unlike the form that requests are written in, and
        // is read all the same.
        EXPECT_EQ(item->Cadastro, sys_days(2019y / 9 / 19) + 10h + 20min + 30s);

        // A model name is used exactly as given: another case finds the same class here
        // only through the registry's case-blind lookup.
        EXPECT_NE(dynamic_cast<TProdutoController*>(TDB::ResponseToController(answer, "Produto").get()),
                  nullptr);
        // No class is registered for "Pedido", and the name given outweighs the datatype, which
        // would have found one.
        auto other = TDB::ResponseToController(answer, "Pedido");
        EXPECT_EQ(dynamic_cast<TProdutoController*>(other.get()), nullptr);
        EXPECT_EQ(other->Data.size(), 1u) << "a plain controller still takes the records";
    }
    auto plain = TDB::ResponseToController(answer, "");
    EXPECT_EQ(dynamic_cast<TProdutoController*>(plain.get()), nullptr);
    // The datatype is kept as the answer spells it, in capitals.
    EXPECT_EQ(plain->DataType, "PRODUTO");

    // Three answers that cannot be mapped: no datatype, a code that is not a number, and data that
    // is an object instead of an array.
    EXPECT_THROW(TDB::ResponseToController(*json::parse(R"({"success":true})"), ""), EModelMappingError);
    EXPECT_THROW(TDB::ResponseToController(*json::parse(R"({"datatype":"x","code":"abc"})"), ""),
                 EModelMappingError);
    EXPECT_THROW(TDB::ResponseToController(*json::parse(R"({"datatype":"x","data":{"l":[]}})"), ""),
                 EModelMappingError);
}

TEST(ModelMapping, ControllerOperationsOverTheWire) {
    // Has to last for the whole test, since the class is looked up anew for each answer.
    Registration reg;
    TestServer server;
    server.answerOthers({200, kProdutoAnswer});
    auto db = layerFor(server);
    std::vector<std::string> errors;
    db->OnError = [&](TDB&, const std::string& cls, const std::string& msg) {
        errors.push_back(cls + ": " + msg);
    };

    // The first call lets the datatype choose the class, the second names it.
    EXPECT_NE(dynamic_cast<TProdutoController*>(db->Get("produtos", "").get()), nullptr);
    EXPECT_NE(dynamic_cast<TProdutoController*>(db->Options("produtos", "Produto").get()), nullptr);

    TRequest request;
    request.Message = "novo";
    auto p = std::make_unique<TProduto>();
    p->Id = 9;
    p->Nome = "Pneu";
    request.Data.push_back(std::move(p));
    // The rows hold the calls without making them, so that the loop can check each request right
    // after it was sent, while it is still the server's last.
    const struct {
        const char* verb;
        std::function<std::unique_ptr<TController>()> call;
    } writes[] = {
        {"POST",
         [&] {
             // The list names fields to leave out: Id is set to 9, yet no "id" appears in the body
             // checked below.
             return db->Post("produtos", request, {"id", "cadastro"});
         }},
        {"PATCH",
         [&] {
             return db->Patch("produtos/9", request, {"id", "cadastro"});
         }},
        {"PUT",
         [&] {
             return db->Put("produtos/9", request, {"id", "cadastro"});
         }},
    };
    for (const auto& w : writes) {
        EXPECT_NE(w.call(), nullptr) << w.verb;
        const auto sent = server.lastRequest();
        EXPECT_EQ(sent.method, w.verb);
        EXPECT_EQ(sent.body, R"({"message":"novo","data":[{"nome":"Pneu","preco":0,"ativo":false}]})")
            << w.verb;
    }
    EXPECT_NE(db->Delete("produtos/9"), nullptr);
    EXPECT_TRUE(errors.empty());

    // An answer without datatype fails the mapping: OnError and no result.
    server.answerOthers({200, R"({"success":true,"status":200,"count":0})"});
    // Called directly, the mapping throws EModelMappingError; through a request the same failure
    // comes back as null, with one OnError call and the text kept in LastError.
    EXPECT_EQ(db->Get("produtos", ""), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("datatype"), std::string::npos);
    EXPECT_EQ(db->LastError(), "A resposta do serviço não informa \"datatype\".");
}
