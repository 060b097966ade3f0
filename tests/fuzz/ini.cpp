// The host's initialisation file and the reduction of its URLBase to the service host.
// Property: comment lines ("; ..." or "# ..." of any length, anywhere) change nothing: every
// key of the file reads the same with them, text inside them never becomes a key, and the
// service host and store taken from the file stay the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/format/Text.h"
#include "platform/win/IniFile.h"
#include "shell/Config.h"

using namespace sorvane;

namespace {

constexpr const char* kPlanted = "PlantedKey";

[[noreturn]] void fail(const char* what, const std::string& a, const std::string& b) {
    std::fprintf(stderr, "property failed: %s\n--- without comments:\n%s\n--- with comments:\n%s\n", what,
                 a.c_str(), b.c_str());
    std::abort();
}

std::string trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t\r") - first + 1));
}

// The (section, key) pairs the lines of a text could name, as a reader would see them.
std::vector<std::pair<std::string, std::string>> namedKeys(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::istringstream lines(text);
    std::string line, section;
    while (std::getline(lines, line)) {
        const std::string body = trimmed(line);
        if (body.empty() || body[0] == ';' || body[0] == '#') continue;
        if (body[0] == '[') {
            section = trimmed(std::string_view(body).substr(1, body.find(']') - 1));
            continue;
        }
        const std::size_t delimiter = body.find_first_of("=:");
        if (delimiter != std::string::npos) keys.emplace_back(section, trimmed(body.substr(0, delimiter)));
    }
    return keys;
}

std::string commentLine(FuzzedDataProvider& in) {
    std::string text = in.ConsumeBool() ? ";" : "#";
    // Often longer than the parser's line buffer, with a key of its own inside.
    text += std::string(in.ConsumeIntegralInRange<std::size_t>(0, 600), in.ConsumeBool() ? ' ' : 'c');
    text += std::string(kPlanted) + "=planted ";
    std::string tail = in.ConsumeRandomLengthString(64);
    for (char& c : tail)
        if (c == '\n' || c == '\r') c = ' ';
    return text + tail;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::size_t commentCount = in.ConsumeIntegralInRange<std::size_t>(1, 4);
    std::vector<std::string> comments;
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < commentCount; ++i) {
        comments.push_back(commentLine(in));
        places.push_back(in.ConsumeIntegral<std::uint16_t>());
    }
    const std::string plain = in.ConsumeRemainingBytesAsString();
    if (asciiLower(plain).find(asciiLower(kPlanted)) != std::string::npos) return 0; // keys ignore case

    // The comments go in before lines of the text, at places taken modulo its line count.
    std::vector<std::string> lines;
    std::istringstream split(plain);
    for (std::string line; std::getline(split, line);)
        lines.push_back(line);
    std::vector<std::vector<std::string>> before(lines.size() + 1);
    for (std::size_t i = 0; i < comments.size(); ++i)
        before[places[i] % before.size()].push_back(comments[i]);
    std::string commented;
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        for (const std::string& c : before[i])
            commented += c + "\r\n";
        if (i < lines.size()) commented += lines[i] + "\n";
    }

    const win::IniFile a = win::IniFile::parse(plain);
    const win::IniFile b = win::IniFile::parse(commented);
    std::vector<std::string> sections = {"", "General"};
    for (const auto& [section, key] : namedKeys(plain)) {
        if (a.value(section, key) != b.value(section, key)) fail("a key reads differently", plain, commented);
        sections.push_back(section);
    }
    for (const std::string& section : sections)
        if (b.value(section, kPlanted)) fail("a comment's text became a key", plain, commented);

    const auto hostOf = [](const win::IniFile& ini) {
        return serviceHostFor(ini.value("General", "URLBase"), "https://localhost/kvx") + "\n" +
               storeKeyFor(ini.value("General", "StoreDefault", ""));
    };
    if (hostOf(a) != hostOf(b)) fail("the service host or store differs", plain, commented);
    // The host is a part of the address, without "/" or a port.
    const std::string address = a.value("General", "URLBase", "");
    const std::string host = reduceHostName(address);
    if (host.find('/') != std::string::npos || host.find(':') != std::string::npos ||
        address.find(host) == std::string::npos)
        fail("the host is not a part of the address", address, host);
    return 0;
}
