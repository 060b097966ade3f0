// The tools' shared reading of their command line and of the service address.
#include "tools/common/ConnectionOptions.h"

#include <gtest/gtest.h>

using namespace sorvane;
using namespace sorvane::tools;

// Both settings objects are named locals because the table's settings member is a reference; they
// must outlive the loop below. They differ only in servicePort, so comparing two rows with the
// same kind of host shows what the port setting adds.
TEST(ServiceAddress, EveryFormOfUrlGivesAnHttpsBaseAddress) {
    const ClientSettings none;
    ClientSettings withPort;
    withPort.servicePort = 8443;
    const struct {
        const char* url;
        const ClientSettings& settings;
        const char* address;
    } cases[] = {
        {"https://dados.exemplo/velmora/v2/ovedra", none, "https://dados.exemplo/velmora/v2/ovedra"},
        {"HTTPS://dados.exemplo/base//", none, "HTTPS://dados.exemplo/base"},
        {"  https://dados.exemplo/base \t", none, "https://dados.exemplo/base"},
        {"dados.exemplo", none, "https://dados.exemplo/velmora/v2/ovedra"},
        {"dados.exemplo", withPort, "https://dados.exemplo:8443/velmora/v2/ovedra"},
        // A port written in the value wins over the port setting.
        {"dados.exemplo:9000", withPort, "https://dados.exemplo:9000/velmora/v2/ovedra"},
        {"[::1]", withPort, "https://[::1]:8443/velmora/v2/ovedra"},
        {"[::1]:9000", withPort, "https://[::1]:9000/velmora/v2/ovedra"},
        {"dados.exemplo:9000/outra/base", withPort, "https://dados.exemplo:9000/outra/base"},
    };
    // The comparison is exact, so a row also fixes that the scheme keeps the case it was typed in
    // and that surrounding blanks and trailing slashes are dropped.
    for (const auto& c : cases)
        EXPECT_EQ(serviceAddressFor(c.url, c.settings), c.address) << c.url;

    // The four addresses with another scheme fail the https check; the empty and the blank value
    // fail earlier, since trimming leaves nothing.
    for (const char* refused : {"http://dados.exemplo/velmora/v2/ovedra", "HTTP://dados.exemplo",
                                "ftp://dados/", "file:///etc/passwd", "", "   "})
        EXPECT_THROW(serviceAddressFor(refused, none), UsageError) << refused;
}

TEST(CommandLine, OptionsFlagsAndWords) {
    constexpr OptionSpec options[] = {{"url", "ENDEREÇO", ""}, {"timeout", "MS", ""}, {"seco", "", ""}};
    // One call mixes both ways of giving a value, a flag, and words on either side of the options,
    // so an index that advances wrongly after a separate value would show up in the words.
    const auto parsed = parseArguments(
        {"get", "--url", "https://a", "--timeout=5", "--seco", "rota", "--url", "https://b"}, options);
    EXPECT_EQ(parsed.words, (std::vector<std::string>{"get", "rota"}));
    EXPECT_EQ(parsed.value("url"), "https://b"); // the last one given
    EXPECT_EQ(parsed.value("timeout"), "5");
    EXPECT_TRUE(parsed.has("seco"));
    EXPECT_FALSE(parsed.help);
    EXPECT_TRUE(parseArguments({"-h"}, options).help);

    const struct {
        std::vector<std::string> args;
        const char* message;
    } wrong[] = {
        {{"--nada"}, "Opção desconhecida: --nada."},
        {{"--url"}, "Falta o valor de --url."},
        {{"--seco=1"}, "A opção --seco não leva valor."},
    };
    // ADD_FAILURE is reached only when parsing returns normally; without it a wrong command line
    // that was accepted would pass unnoticed.
    for (const auto& w : wrong) {
        try {
            parseArguments(w.args, options);
            ADD_FAILURE() << w.message;
        } catch (const UsageError& e) {
            EXPECT_STREQ(e.what(), w.message);
            // The status decides whether runTool adds the hint to --help, so it is checked along
            // with the message.
            EXPECT_EQ(e.status(), kExitUsage);
        }
    }
}
