// The request layer against a real HTTPS server on loopback: headers, digest, envelope,
// statuses, bodies, array results and events.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/crypto/Crypto.h"
#include "tests/client/ClientFixture.h"

using namespace sorvane;
using namespace sorvane::test;
using namespace std::chrono_literals;

namespace {

// Collects the layer's callbacks as strings in one ordered list, so a test can compare which
// events came and in what order. An error becomes "error:" + class + ":" + message, a count
// becomes for example "response:7".
struct Events {
    std::vector<std::string> log;
    // The three callbacks capture this, so the object must stay alive and in place for as long as
    // the db can raise an event.
    void attach(TDB& db) {
        db.OnError = [this](TDB&, const std::string& cls, const std::string& msg) {
            log.push_back("error:" + cls + ":" + msg);
        };
        db.OnResponse = [this](TDB&, int count) { log.push_back("response:" + std::to_string(count)); };
        db.OnCancelled = [this](TDB&) { log.push_back("cancelled"); };
    }
    // Looks for the prefix at position 0, so the word "error:" inside a message does not count.
    bool hasError() const {
        for (const auto& l : log)
            if (l.rfind("error:", 0) == 0) return true;
        return false;
    }
};

} // namespace

// Sends four requests through one layer, then rebuilds each response hash from the nc and cnonce
// found in the header itself. The client nonce differs between runs, so the expected hash cannot
// be a constant.
TEST(DigestHeader, MatchesAnIndependentComputationAndCountsUp) {
    TestServer server;
    server.answerOthers({200, envelope()});
    auto db = layerFor(server);
    const std::vector<std::pair<std::string, std::string>> sent = {
        {"GET", "/"}, {"GET", "balancete/2019-9-19"}, {"OPTIONS", "x?filtro=ab&y=1"}, {"DELETE", "itens/7"}};
    for (const auto& [verb, route] : sent) {
        bool ok = false;
        if (verb == "GET") db->Get(route, true);
        if (verb == "OPTIONS") db->Options(route, true);
        if (verb == "DELETE") db->Delete(route, ok);
    }
    const auto requests = server.requests();
    // Fatal on purpose: the loop below uses the request's index to look up the verb and route in
    // sent.
    ASSERT_EQ(requests.size(), sent.size());
    // The nonce is empty and nc is the one parameter without quotes. Its eight hex digits are
    // upper case, while those of cnonce and response are lower case.
    const std::regex shape(
        R"re(^Digest username="gerente", realm="Velmora", nonce="", algorithm="MD5", uri="[^"]*", qop="auth", nc=[0-9A-F]{8}, cnonce="[0-9a-f]{32}", response="[0-9a-f]{32}"$)re");
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto header = requests[i].header("Authorization").value_or("");
        EXPECT_TRUE(std::regex_match(header, shape)) << header;
        const auto params = digestParams(header);
        // The lines below read parameters 4, 6, 7 and 8 by position, so a shorter header has to
        // stop the test here.
        ASSERT_EQ(params.size(), 9u) << header;
        const std::vector<std::string> order = {"username", "realm", "nonce",  "algorithm", "uri",
                                                "qop",      "nc",    "cnonce", "response"};
        for (std::size_t k = 0; k < order.size(); ++k) {
            EXPECT_EQ(params[k].name, order[k]);
            EXPECT_EQ(params[k].quoted, order[k] != "nc") << order[k];
        }
        const auto& [verb, route] = sent[i];
        EXPECT_EQ(requests[i].method, verb);
        EXPECT_EQ(params[4].value, route) << "the digest URI is the route as sent";
        // Eight hex digits and the terminator. The counter starts at zero: the first request
        // carries 00000000 and the fourth 00000003.
        char nc[9];
        std::snprintf(nc, sizeof nc, "%08X", static_cast<unsigned>(i));
        EXPECT_EQ(params[6].value, nc);
        const std::string ha1 = md5Hex(std::string(kUser) + ":Velmora:" + kPassword);
        const std::string ha2 = md5Hex(verb + ":" + route);
        // The two colons in a row enclose the empty nonce. The second request thus hashes
        // ha1::00000001:cnonce:auth:ha2, where ha2 covers the route without the base path.
        EXPECT_EQ(params[8].value, md5Hex(ha1 + "::" + nc + ":" + params[7].value + ":auth:" + ha2));
    }
    // A new layer starts counting again.
    auto fresh = layerFor(server);
    fresh->Get("/", true);
    EXPECT_EQ(digestParams(server.lastRequest().header("Authorization").value_or(""))[6].value, "00000000");
}

// The switch has to act on both ways to the header: the one sent with a request and the one
// GetAuthentication returns when called directly.
TEST(DigestHeader, BasicWhenSwitchedOn) {
    TestServer server;
    server.answerOthers({200, envelope()});
    auto db = layerFor(server);
    db->setBasicAuthorization(true);
    db->Get("/", true);
    EXPECT_EQ(server.lastRequest().header("Authorization"),
              "Basic " + base64Encode(std::string(kUser) + ":" + kPassword));
    EXPECT_EQ(db->GetAuthentication("x", "GET", true).find("Digest"), std::string::npos);
}

TEST(RequestLayer, SendsTheRouteAsGivenWithTheLayersHeaders) {
    TestServer server;
    server.answerOthers({200, envelope()});
    auto db = layerFor(server);
    db->Get("/", true);
    auto r = server.lastRequest();
    // The layer puts its own slash between base path and route and does not merge it with the
    // route's, so the route "/" ends in two slashes.
    EXPECT_EQ(r.target, std::string(kBasePath) + "//");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Content-Encoding"), "utf-8");
    EXPECT_TRUE(r.body.empty());
    db->Get("balancete/detalhamento/entradas/alvedo/2019-9-1/2019-9-30?x=1", true);
    EXPECT_EQ(server.lastRequest().target,
              targetOf("balancete/detalhamento/entradas/alvedo/2019-9-1/2019-9-30?x=1"));
}

// The HTTP status is 200 in each row, so the body alone decides the result. The rows show what the
// check asks for: "success" must be present, a false one needs nothing more, a true one needs an
// integer "status", and a status of 200 also needs a "count". With 404 or 300 in the body the
// count may be missing.
TEST(Envelope, EveryRowOfTheCheck) {
    // Object is the parsed answer, Empty an empty object without an error, Absent no value and no
    // error, Failure an empty object together with an error event. Text that does not parse is
    // Absent, while JSON that breaks the envelope's rules is Failure.
    enum Outcome { Object, Empty, Absent, Failure };
    const struct {
        const char* name;
        std::string body;
        Outcome outcome;
        int dataCount; // DataCount after the request (starts at -1)
        std::vector<std::string> events;
    } cases[] = {
        {"empty body", "", Empty, -1, {}},
        {"blank body", "  \r\n ", Empty, -1, {}},
        {"empty object", "{}", Empty, -1, {}},
        {"not JSON", "<html>erro</html>", Absent, -1, {}},
        {"two values", "{}{}", Absent, -1, {}},
        {"truncated", R"({"success":true,"status":200,"cou)", Absent, -1, {}},
        {"an array", "[1,2]", Failure, -1, {}},
        {"a string", "\"ok\"", Failure, -1, {}},
        {"no success", R"({"status":200,"count":1})", Failure, -1, {}},
        {"success false, nothing else", R"({"success":false})", Object, -1, {}},
        {"success true, no status", R"({"success":true,"count":1})", Failure, -1, {}},
        {"status not integer", R"({"success":true,"status":"2x","count":1})", Failure, -1, {}},
        {"status fraction", R"({"success":true,"status":200.5,"count":1})", Failure, -1, {}},
        {"status 404, no count", R"({"success":true,"status":404})", Object, -1, {}},
        {"status 300", R"({"success":"sim","status":300})", Object, -1, {}},
        {"no count", R"({"success":true,"status":200})", Failure, -1, {}},
        {"count as text",
         R"({"success":true,"status":"200","count":"7"})",
         Object,
         7,
         {"response:7", "cancelled"}},
        {"count over the limit",
         R"({"success":true,"status":200,"count":5,"data":{}})",
         Object,
         5,
         {"response:5", "cancelled"}},
        {"count at the limit", R"({"success":true,"status":201,"count":3})", Object, 3, {"response:3"}},
    };
    TestServer server;
    for (const auto& c : cases) {
        server.answerOthers({200, c.body});
        // A new layer for each row keeps the count, the last message and the callbacks of one row
        // out of the next.
        auto db = layerFor(server);
        // No row's answer has a count of -1, so finding it afterwards shows that the request never
        // stored a count.
        db->setDataCount(-1);
        // The limit itself is still allowed: count 3 gives just "response:3", while 5 and 7 are
        // followed by "cancelled". The answer is returned in either case.
        db->setDataLimit(3);
        Events events;
        events.attach(*db);
        const auto result = db->Get("x", true);
        // The table does not list error texts, so errors are checked through hasError and the
        // other events are compared exactly, order included.
        std::vector<std::string> nonError;
        for (const auto& e : events.log)
            if (e.rfind("error:", 0) != 0) nonError.push_back(e);
        switch (c.outcome) {
        case Object:
            ASSERT_TRUE(result) << c.name;
            // Parsing the body again and writing both sides with toJson compares content, not
            // spacing.
            EXPECT_EQ(result->toJson(), json::parse(c.body)->toJson()) << c.name;
            EXPECT_FALSE(events.hasError()) << c.name;
            break;
        case Empty:
            ASSERT_TRUE(result) << c.name;
            EXPECT_TRUE(result->isEmptyObject()) << c.name;
            EXPECT_FALSE(events.hasError()) << c.name;
            break;
        case Absent:
            EXPECT_FALSE(result) << c.name;
            EXPECT_FALSE(events.hasError()) << c.name;
            break;
        case Failure:
            ASSERT_TRUE(result) << c.name;
            EXPECT_TRUE(result->isEmptyObject()) << c.name << ": failure gives the empty object";
            EXPECT_TRUE(events.hasError()) << c.name;
            break;
        }
        // The body is kept as received whatever the outcome, also when it was blank, was not JSON
        // or was refused.
        EXPECT_EQ(db->LastMessage(), c.body) << c.name;
        EXPECT_EQ(db->DataCount(), c.dataCount) << c.name;
        EXPECT_EQ(nonError, c.events) << c.name;
    }
}

TEST(Envelope, PortugueseTextWrittenDirectlySurvives) {
    TDB db("https://localhost", "", "", "Velmora");
    const auto v =
        db.ParseResponse(R"({"success":true,"status":200,"count":1,"message":"Balanço de São Paulo"})");
    EXPECT_EQ(v->find("message")->getString(), "Balanço de São Paulo");
    // The byte ED followed by "d" is not valid UTF-8, and the parser is expected to replace it,
    // not refuse the answer. The literal is split because a hex escape takes in every hex digit
    // after it, so "da" would become part of \xED.
    const auto bad = db.ParseResponse("{\"success\":true,\"status\":200,\"count\":1,\"message\":\"Sa\xED"
                                      "da\"}");
    // EF BF BD is U+FFFD, the replacement character, in UTF-8. The split before "da" is needed for
    // the same reason as above.
    EXPECT_EQ(std::string(bad->find("message")->getString()), "Sa\xEF\xBF\xBD"
                                                              "da");
}

TEST(Envelope, HugeAnswerIsReadWhole) {
    // About 100 MB of records.
    std::string body = R"({"success":true,"status":200,"count":1,"data":{"lista":[)";
    const std::string record =
        R"({"id":1,"nome":"Peças e acessórios para bicicletas e motocicletas","valor":"1.234,56"},)";
    while (body.size() < (100u << 20))
        body += record;
    // The last record ends in a comma. Overwriting it with the bracket closes the list without
    // leaving a trailing comma, which would make the JSON invalid.
    body.back() = ']';
    body += "}}";
    TDB db("https://localhost", "", "", "Velmora");
    const auto v = db.ParseResponse(body);
    ASSERT_TRUE(v);
    // A record takes about 89 bytes, so 104857600 bytes hold more than 1.1 million of them. The
    // bound leaves room for small changes to the record's text.
    EXPECT_GT(v->path("data.lista")->size(), 900000u);
    EXPECT_EQ(db.LastMessage().size(), body.size());
    // Half a body must give no value at all, not the records read up to the cut.
    body.resize(body.size() / 2); // truncated in the middle
    EXPECT_FALSE(db.ParseResponse(body));
}

// The answer's text is held once: the buffer the transport filled (with room for the parser's
// padding) becomes the last message and is parsed where it is, not copied.
TEST(Envelope, TheReceivedBufferIsTheLastMessageWithoutACopy) {
    const std::string text = R"({"success":true,"status":200,"count":1,"data":{"lista":[{"id":1}]}})";
    std::string received;
    // Reserving first gives the assignment below enough room for text and padding, so the parser
    // has no need to move the text to a larger buffer.
    received.reserve(text.size() + json::parsePadding());
    received = text;
    const char* const bytes = received.data();
    TDB db("https://localhost", "", "", "Velmora");
    // The move hands over the heap buffer itself. The text is too long for a string's internal
    // storage, where a move would copy the characters and change the address.
    const auto v = db.ParseResponse(std::move(received));
    ASSERT_TRUE(v);
    EXPECT_EQ(db.LastMessage().data(), bytes);
    EXPECT_EQ(db.LastMessage(), text);
}

// The same 404 answer is sent to both verbs. Get hands the envelope to the caller and raises no
// error, while Delete turns the HTTP status into an error event, a null result and a false flag.
TEST(RequestLayer, GetToleratesStatusesDeleteFailsOn404) {
    TestServer server;
    const std::string answer = R"({"success":false,"status":404,"message":"não encontrado"})";
    server.answerOthers({404, answer});
    auto db = layerFor(server);
    Events events;
    events.attach(*db);
    const auto got = db->Get("itens/1", true);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->find("status")->text(), "404");
    EXPECT_FALSE(events.hasError());

    // Starts as true so that the false checked below must have been written by Delete.
    bool result = true;
    const auto deleted = db->Delete("itens/1", result);
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(result);
    // One entry for both requests, which also shows that the GET added none.
    ASSERT_EQ(events.log.size(), 1u);
    EXPECT_NE(events.log[0].find("EVelmoraHTTPError"), std::string::npos);
    EXPECT_NE(events.log[0].find("404"), std::string::npos);
    EXPECT_EQ(db->LastMessage(), answer)
        << "LastMessage is the GET's: the DELETE failed before its envelope check";
    EXPECT_EQ(db->Delete("itens/1"), nullptr);
}

TEST(RequestLayer, FailuresGoToOnErrorAndGiveFailureResults) {
    TestServer server;
    // The answer is held back for five seconds, far beyond the time-out set below, so each request
    // to this server fails without receiving anything.
    server.answerOthers({200, envelope(), "application/json", {}, 5s});
    auto db = layerFor(server);
    db->setTimeOut(300);
    Events events;
    events.attach(*db);
    const auto start = std::chrono::steady_clock::now();
    const auto got = db->Get("lento", true);
    // The limit lies under the server's five seconds, so passing it proves that the time-out ended
    // the wait and not the late answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isEmptyObject());
    // Each form of the call has its own failure result: an empty object for the plain one, an
    // empty array here, null for the one taking a class name, and a false flag for Post.
    const auto array = db->Get("lento", true, true);
    EXPECT_TRUE(array.isArray());
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(db->Get("lento", "Produto"), nullptr);
    bool result = true;
    EXPECT_FALSE(db->Post("lento", R"({"data":[]})", result));
    EXPECT_FALSE(result);
    // Four requests were made after attach, and each must report its failure exactly once.
    ASSERT_EQ(events.log.size(), 4u);
    for (const auto& e : events.log)
        EXPECT_NE(e.find("EVelmoraTimeoutError"), std::string::npos) << e;
    EXPECT_TRUE(db->LastMessage().empty());

    // A server whose certificate the layer does not trust is refused.
    TestServer stranger(TestServer::Options{.tls = true, .ownAuthority = true});
    stranger.answerOthers({200, envelope()});
    auto refused = TDB::Create(stranger.origin() + kBasePath, kUser, kPassword, "Velmora");
    // The layer is given the first server's authority, while the stranger's certificate comes from
    // its own, so the chain cannot be verified.
    refused->setCAFile(server.caFile().string());
    Events tls;
    tls.attach(*refused);
    EXPECT_TRUE(refused->Get("/", true)->isEmptyObject());
    ASSERT_EQ(tls.log.size(), 1u);
    EXPECT_NE(tls.log[0].find("EVelmoraTLSError"), std::string::npos);
    // The connection fails during the handshake, so no request, and with it no Authorization
    // header, reaches the stranger.
    EXPECT_EQ(stranger.requestCount(), 0u);
}

TEST(RequestLayer, RedirectsAreFollowed) {
    TestServer server;
    // Location holds a path without a host, so the layer has to resolve it against the address of
    // the first request.
    server.answer(targetOf("antigo"), {302, "", "text/plain", {{"Location", targetOf("novo")}}});
    server.answer(targetOf("novo"), {200, envelope("{\"l\":[]}", 2)});
    auto db = layerFor(server);
    const auto got = db->Get("antigo", true);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->find("count")->text(), "2");
    // The count comes from the final answer; the redirect itself has an empty body.
    EXPECT_EQ(db->DataCount(), 2);
}

// With the third argument true the caller gets the "data" array without its envelope. A missing
// "data" and an empty answer both give an empty array, but "data" of another kind is an error.
TEST(RequestLayer, ArrayResults) {
    TestServer server;
    server.answer(targetOf("lista"),
                  {200, R"({"success":true,"status":200,"count":2,"data":[{"a":1},{"a":2}]})"});
    server.answer(targetOf("semdados"), {200, R"({"success":true,"status":200,"count":0})"});
    server.answer(targetOf("objeto"), {200, R"({"success":true,"status":200,"count":0,"data":{"a":[]}})"});
    server.answer(targetOf("vazio"), {200, "{}"});
    auto db = layerFor(server);
    EXPECT_EQ(db->Get("lista", true, true).toJson(), R"([{"a":1},{"a":2}])");
    EXPECT_EQ(db->Options("lista", true, true).size(), 2u);
    EXPECT_EQ(db->Get("semdados", true, true).toJson(), "[]");
    EXPECT_EQ(db->Get("vazio", true, true).toJson(), "[]");
    // This error is thrown to the caller, unlike time-outs and refused certificates, which go to
    // OnError.
    EXPECT_THROW(db->Get("objeto", true, true), EVelmoraJSONError);
}

// The names in drop are removed from the records inside "data" and not from the top level: in the
// third row "a" is dropped and yet the outer "a" stays. "data" moves to the end, the other members
// come before it, and spaces between tokens disappear.
TEST(BodyPreparation, DropsMembersPutsDataLastAndEscapes) {
    const struct {
        const char* in;
        std::vector<std::string> drop;
        const char* out; // nullptr: refused
    } cases[] = {
        {R"({"data":[{"id":1,"nome":"a"},{"nome":"b","id":2}],"message":"x"})",
         {"id"},
         R"({"message":"x","data":[{"nome":"a"},{"nome":"b"}]})"},
        {R"({"data":[{"id":1,"n":2}],"m":"Peças/ação"})",
         {},
         R"({"m":"Pe\u00E7as\/a\u00E7\u00E3o","data":[{"id":1,"n":2}]})"},
        {"{ \"a\" : [ 1 , 2 ] ,\n \"data\" : [ ] }", {"a"}, R"({"a":[1,2],"data":[]})"},
        {R"({"data":[{"x":"\u0001"}]})", {"y"}, R"({"data":[{"x":"\u0001"}]})"},
        {R"({"message":"sem dados"})", {}, nullptr},
        {R"({"data":{"a":1}})", {}, nullptr},
        {R"({"data":[1]})", {}, nullptr},
        {R"([1])", {}, nullptr},
        {"nao e json", {}, nullptr},
    };
    for (const auto& c : cases) {
        if (c.out) {
            EXPECT_EQ(TDB::PrepareBody(c.in, c.drop), c.out) << c.in;
        } else {
            EXPECT_THROW(TDB::PrepareBody(c.in, c.drop), EVelmoraJSONError) << c.in;
        }
    }
}

TEST(RequestLayer, BodiesOfTheWriteOperations) {
    TestServer server;
    server.answerOthers(
        {200, R"({"success":true,"status":200,"count":1,"datatype":"produto","message":"gravado"})"});
    auto db = layerFor(server);
    // Starts as false so that the true expected after Post has to come from the call.
    bool result = false;
    const auto posted =
        db->Post("itens", R"({"data":[{"id":1,"nome":"Selim São"}],"message":"novo"})", result);
    EXPECT_TRUE(result);
    ASSERT_TRUE(posted);
    EXPECT_EQ(server.lastRequest().method, "POST");
    // Post runs the body through the same preparation as PrepareBody: "message" now comes before
    // "data" and "ã" is escaped. The "id" is still there, so no member is dropped in this call.
    EXPECT_EQ(server.lastRequest().body, R"({"message":"novo","data":[{"id":1,"nome":"Selim S\u00E3o"}]})");

    // A blank body is sent as an empty one. It must bypass the preparation, which would refuse it
    // as text that is not JSON.
    db->Patch("itens/1", "   ", result);
    EXPECT_TRUE(result);
    EXPECT_EQ(server.lastRequest().method, "PATCH");
    EXPECT_TRUE(server.lastRequest().body.empty());

    // Body preparation errors reach the caller before anything is sent.
    const auto before = server.requestCount();
    EXPECT_THROW(db->Post("itens", R"({"message":"x"})", result), EVelmoraJSONError);
    EXPECT_EQ(server.requestCount(), before);

    // A success other than true gives AResult false with the answer returned.
    server.answerOthers({200, R"({"success":false,"message":"recusado"})"});
    const auto refused = db->Post("itens", R"({"data":[]})", result);
    EXPECT_FALSE(result);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->find("message")->text(), "recusado");
}

TEST(RequestLayer, SaveToFileWritesLastMessageWithWindowsLineEnds) {
    TempDir dir;
    TDB db("https://localhost", "", "", "Velmora");
    // Kept even though the check then refuses it (no "success").
    EXPECT_THROW(db.ParseResponse("{\"a\":1,\n\"b\":\"S\xC3\xA3o\"\r\n}"), EVelmoraEnvelopeError);
    const auto file = dir.path() / "resposta.txt";
    {
        // The old content is longer than the new, so a save that did not truncate the file would
        // leave a visible tail. The inner block closes this stream before SaveToFile opens the
        // file.
        std::ofstream old(file);
        old << "conteudo anterior muito mais longo que o novo";
    }
    db.SaveToFile(file);
    // Binary mode keeps the line ends as they are on disk; text mode on Windows would turn them
    // back into single line feeds and hide the difference.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The lone line feed becomes CR LF, the existing CR LF is not doubled, and one more line end
    // is added after the text.
    EXPECT_EQ(ss.str(), "{\"a\":1,\r\n\"b\":\"S\xC3\xA3o\"\r\n}\r\n");
    // SaveToFile does not create a missing directory; the failure is thrown to the caller.
    EXPECT_THROW(db.SaveToFile(dir.path() / "nao-existe" / "x.txt"), std::runtime_error);
}

// Empty means no value or an object without members. An empty array, a null and an object whose
// member is null all count as content.
TEST(RequestLayer, IsEmptyJSON) {
    EXPECT_TRUE(TDB::IsEmptyJSON(std::nullopt));
    EXPECT_TRUE(TDB::IsEmptyJSON(json::parse(" { } ")));
    EXPECT_FALSE(TDB::IsEmptyJSON(json::parse("[]")));
    EXPECT_FALSE(TDB::IsEmptyJSON(json::parse(R"({"a":null})")));
    EXPECT_FALSE(TDB::IsEmptyJSON(json::parse("null")));
}

TEST(RequestLayer, LastErrorSaysWhyAnAnswerIsNoSuccess) {
    TestServer server;
    std::string longMessage;
    // The letter takes two bytes in UTF-8, so the message has 400 characters in 800 bytes and a
    // cut by bytes could split one of them.
    for (int i = 0; i < 400; ++i)
        longMessage += "\u00e9";
    const struct {
        const char* route;
        CannedAnswer answer;
        long status;
        std::string reason; // empty: a success
    } cases[] = {
        {"ok", {200, envelope()}, 200, ""},
        {"credenciais",
         {401, R"({"success":false,"status":401,"message":"Credenciais inv\u00e1lidas"})"},
         401,
         "O serviço recusou as credenciais (status 401): Credenciais inválidas"},
        {"proibido", {403, ""}, 403, "O serviço recusou as credenciais (status 403)"},
        {"erro",
         {500, R"({"success":false,"status":500,"message":"banco indispon\u00edvel\nlinha 2"})"},
         500,
         "O serviço respondeu com erro (status 500): banco indisponível linha 2"},
        {"erro-texto",
         {503, "<html>Service Unavailable</html>", "text/html"},
         503,
         "O serviço respondeu com erro (status 503); a resposta não é do serviço de dados"},
        {"recusado",
         {200, R"({"success":false,"message":"loja fechada"})"},
         200,
         "O serviço recusou o pedido: loja fechada"},
        {"recusado-mudo", {200, R"({"success":false})"}, 200, "O serviço recusou o pedido."},
        {"vazio", {200, "{}"}, 200, "O serviço respondeu sem dados (resposta vazia)."},
        {"branco", {200, " \r\n"}, 200, "O serviço respondeu sem dados (resposta vazia)."},
        {"html",
         {200, "<html>portal da rede</html>", "text/html"},
         200,
         "Resposta inválida: a resposta não é do serviço de dados"},
        {"lista", {200, "[1,2]"}, 200, "A resposta do serviço não é um objeto JSON."},
        {"sem-status", {200, R"({"success":true})"}, 200, "\"status\" ausente ou não inteiro"},
        {"bule", {418, R"({"success":true})"}, 418, "O serviço recusou o pedido (status 418)."},
        // A long message is cut at a character's end.
        {"longo",
         {500, R"({"success":false,"message":")" + longMessage + "\"}"},
         500,
         "(status 500): " +
             [] {
                 std::string s;
                 // 300 of the 400 characters are kept and the ellipsis follows directly. As the
                 // expected text also begins with the status, a cut at any other length would not
                 // match.
                 for (int i = 0; i < 300; ++i)
                     s += "\xC3\xA9";
                 return s + "…";
             }()},
    };
    for (const auto& c : cases)
        server.answer(targetOf(c.route), c.answer);
    // One layer serves the whole table, so each row also checks that its own status and reason
    // replace those of the row before.
    auto db = layerFor(server);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        db->Get(c.route, true);
        EXPECT_EQ(db->LastStatus(), c.status);
        if (c.reason.empty())
            EXPECT_EQ(db->LastError(), "");
        else
            EXPECT_NE(db->LastError().find(c.reason), std::string::npos) << db->LastError();
        // The reason may end up in front of a user, so the password must not appear in it, not
        // even after refused credentials.
        EXPECT_EQ(db->LastError().find(kPassword), std::string::npos);
    }

    // Other verbs fail on a refused status; the envelope's message still says why.
    bool result = true;
    // Get returned this 401 answer as a result, whereas Delete treats the status as an error. Both
    // must arrive at the same reason.
    db->Delete("credenciais", result);
    EXPECT_EQ(db->LastError(), "O serviço recusou as credenciais (status 401): Credenciais inválidas");
    // A transport failure leaves no status and says its cause; the next success clears it.
    db->setURLBase("https://127.0.0.1:1");
    db->Get("ok", true);
    EXPECT_EQ(db->LastStatus(), 0);
    EXPECT_NE(db->LastError().find("Conexão recusada em 127.0.0.1:1"), std::string::npos) << db->LastError();
    db->setURLBase(server.origin() + kBasePath);
    db->Get("ok", true);
    EXPECT_EQ(db->LastError(), "");
}
