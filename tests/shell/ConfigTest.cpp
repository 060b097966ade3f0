// Configuration from the host's initialisation file: host-name reduction, store-default
// aliases, defaults for a missing file or key, file encodings, and the composed address.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "shell/Config.h"
#include "shell/StoreTable.h"

namespace sorvane {
namespace {

// Deployment settings read from the given variables only.
ClientSettings settingsWith(const std::map<std::string, std::string>& env) {
    return readClientSettings([&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("sorvane-shell-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string write(const std::string& name, const std::string& bytes) const {
        const fs::path p = path_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Sets (value) or clears (nullptr) an environment variable of this process.
void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : ""); // an empty value removes the variable
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

// Sets or clears an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setEnvironment(name, value);
    }
    ~ScopedEnv() { setEnvironment(name_, old_ ? old_->c_str() : nullptr); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct HostCase {
    const char* urlBase;
    const char* host;
};

TEST(ServiceHost, ReducesAddressesToTheirHostName) {
    const HostCase cases[] = {
        {"http://kvx.example.com:8000/api/v1", "kvx.example.com"},
        {"https://kvx.example.com/", "kvx.example.com"},
        {"http://10.0.0.5/suite", "10.0.0.5"},
        {"http://kvx.example.com:8000", ""}, // nothing after the port: no "/" after the host
        {"http://kvx.example.com", ""},
        {"kvx.example.com/suite", ""}, // no "//": loses up to two characters after "/"
        {"ab/cdhost/x", "dhost"},      // the character right after the first "/" is dropped
        {"kvx.example.com", ""},       // no "/" at all
        {"", ""},
        {"/", ""},
        {"//", ""},
        {"http:///path", ""},
        {"http://h:1:2/p", "h"}, // first ":" ends the host
        {"http://usu\xC3\xA1rio.com.br/x", "usu\xC3\xA1rio.com.br"},
        {"a/\xC3\xA9host/", "host"}, // the dropped character is a whole (accented) letter
    };
    for (const HostCase& c : cases)
        EXPECT_EQ(reduceHostName(c.urlBase), c.host) << "URLBase " << c.urlBase;
}

TEST(ServiceHost, DefaultAddressWithoutSlashIsTheHostItself) {
    EXPECT_EQ(serviceHostFor(std::nullopt, "servico.local"), "servico.local");
    EXPECT_EQ(serviceHostFor(std::nullopt, "https://servico.local:9/x"), "servico.local");
    // A URLBase that is present is always reduced, even without "/".
    EXPECT_EQ(serviceHostFor(std::string("servico.local"), "outro"), "");
    EXPECT_EQ(serviceHostFor(std::string(""), "outro"), "");
}

struct StoreCase {
    const char* storeDefault;
    const char* key;
    int position;
};

TEST(StoreDefault, LowerCasesMapsAliasesAndFindsThePosition) {
    const StoreCase cases[] = {
        {"alvedo", "alvedo", 0},
        {"CICLARTE", "ciclarte", 1},
        {"OVEDRA", "velocasa", 2}, // the group's own name
        {"ovedra", "velocasa", 2},
        {"Velocasa", "velocasa", 2},
        {"corvelo", "corvelo", 3},
        {"CORV\xC3\x89LO", "corvelo", 3},         // lower-casing gives corvÉlo, whose upper case matches
        {"Corv\xC3\xA9lo", "corv\xC3\xA9lo", -1}, // corvélo is no store key
        {"corv\xC3\xA9lo", "corv\xC3\xA9lo", -1},
        {"NARDELI", "nardeli", 4},
        {"Tavessag", "tavessa", 5},
        {"TAVESSAG", "tavessa", 5},
        {"tavessa", "tavessa", 5},
        {"Olvira", "olvira", 6},
        {"CA-Tavessa", "ca-tavessa", 7},
        {"", "", -1},
        {"loja9", "loja9", -1},
        {" alvedo", " alvedo", -1},
    };
    for (const StoreCase& c : cases) {
        const std::string key = storeKeyFor(c.storeDefault);
        EXPECT_EQ(key, c.key) << "StoreDefault " << c.storeDefault;
        EXPECT_EQ(storePositionOfKey(key), c.position) << "StoreDefault " << c.storeDefault;
    }
}

TEST(ServiceUrl, HostReductionComposesTheFixedHttpsAddress) {
    EXPECT_EQ(composeServiceURL(reduceHostName("http://kvx.example.com:8000/qualquer/caminho"), std::nullopt),
              "https://kvx.example.com/velmora/v2/ovedra");
    EXPECT_EQ(composeServiceURL(reduceHostName("http://kvx.example.com:8000"), std::nullopt),
              "https:///velmora/v2/ovedra");
}

TEST(HostConfigFile, ReadsBothKeysIgnoringCase) {
    TempDir dir;
    const std::string ini = dir.write("KVX.ini", "[Outra]\r\nURLBase=http://errado/x\r\n"
                                                 "[general]\r\nurlbase = http://kvx.example.com:8000/api\r\n"
                                                 "STOREDEFAULT=Tavessag\r\n");
    const HostConfig c = readHostConfig(ini, "padrao");
    EXPECT_EQ(c.serviceHost, "kvx.example.com");
    EXPECT_EQ(c.currentStoreKey, "tavessa");
}

TEST(HostConfigFile, MissingFileOrKeysGiveTheDefaults) {
    TempDir dir;
    const HostConfig none = readHostConfig((dir.path() / "nao-existe.ini").string(), "padrao.local");
    EXPECT_EQ(none.serviceHost, "padrao.local");
    EXPECT_EQ(none.currentStoreKey, "");

    const std::string onlyStore = dir.write("a.ini", "[General]\nStoreDefault=ovedra\n");
    const HostConfig a = readHostConfig(onlyStore, "padrao.local");
    EXPECT_EQ(a.serviceHost, "padrao.local");
    EXPECT_EQ(a.currentStoreKey, "velocasa");

    const std::string onlyUrl = dir.write("b.ini", "[General]\nURLBase=http://h.com/x\n");
    const HostConfig b = readHostConfig(onlyUrl, "padrao.local");
    EXPECT_EQ(b.serviceHost, "h.com");
    EXPECT_EQ(b.currentStoreKey, "");

    // A directory where the file should be is read as an empty file.
    fs::create_directories(dir.path() / "dir.ini");
    const HostConfig d = readHostConfig((dir.path() / "dir.ini").string(), "padrao.local");
    EXPECT_EQ(d.serviceHost, "padrao.local");
}

TEST(HostConfigFile, Windows1252AndBrokenFilesAreReadWithoutCrashing) {
    TempDir dir;
    // "CORVÉLO" written by a Windows program: É is the single byte 0xC9.
    const HostConfig cp =
        readHostConfig(dir.write("cp.ini", "[General]\r\nStoreDefault=CORV\xC9LO\r\n"), "x");
    EXPECT_EQ(cp.currentStoreKey, "corvelo");
    // UTF-8 with a byte-order mark.
    const HostConfig bom =
        readHostConfig(dir.write("bom.ini", "\xEF\xBB\xBF[General]\nStoreDefault=CORV\xC3\x89LO\n"), "x");
    EXPECT_EQ(bom.currentStoreKey, "corvelo");
    // Binary garbage, zero bytes and lines without "=" are skipped.
    const char junkBytes[] = "\x00\xFF\xFE[General\nlixo\n[General]\n\x00=\nStoreDefault=olvira\n";
    const std::string junk(junkBytes, sizeof junkBytes - 1);
    const HostConfig j = readHostConfig(dir.write("junk.ini", junk), "x");
    EXPECT_EQ(j.currentStoreKey, "olvira");
    // Indented lines are keys of their own, not continuations of the previous value.
    const HostConfig ind = readHostConfig(
        dir.write("ind.ini", "[General]\nURLBase=http://h.com/x\n  StoreDefault=nardeli\n"), "x");
    EXPECT_EQ(ind.serviceHost, "h.com");
    EXPECT_EQ(ind.currentStoreKey, "nardeli");
}

TEST(HostConfigFile, FirstOccurrenceOfAKeyCounts) {
    TempDir dir;
    const HostConfig c =
        readHostConfig(dir.write("dup.ini", "[General]\nStoreDefault=alvedo\nStoreDefault=olvira\n"), "x");
    EXPECT_EQ(c.currentStoreKey, "alvedo");
}

TEST(Settings, IniPathAndDefaultServiceComeFromTheEnvironment) {
    {
        ScopedEnv ini("SORVANE_KVX_INI", "/opt/kvx/KVX.ini");
        EXPECT_EQ(kvxIniPath(), "/opt/kvx/KVX.ini");
    }
    {
        ScopedEnv ini("SORVANE_KVX_INI", nullptr);
#ifdef _WIN32
        EXPECT_EQ(kvxIniPath(), "C:\\KVX\\Bin\\KVX.ini"); // where the host keeps it
#else
        const fs::path p = kvxIniPath();
        EXPECT_EQ(p.filename(), "KVX.ini");
        EXPECT_TRUE(fs::exists(p.parent_path() / "test_shell")) << p; // beside this program
#endif
    }
    EXPECT_EQ(defaultServiceAddress(settingsWith({{"SORVANE_DEFAULT_SERVICE", "servico.interno"}})),
              "servico.interno");
    EXPECT_EQ(defaultServiceAddress(settingsWith({})), "localhost");
}

TEST(Settings, ConfiguredServiceUrlUsesFileDefaultAndPort) {
    TempDir dir;
    ScopedEnv ini("SORVANE_KVX_INI",
                  dir.write("KVX.ini", "[General]\nURLBase=http://kvx.example.com:8000/a\n").c_str());
    EXPECT_EQ(configuredServiceUrl(settingsWith({{"SORVANE_SERVICE_PORT", "9443"}})),
              "https://kvx.example.com:9443/velmora/v2/ovedra");

    ScopedEnv noFile("SORVANE_KVX_INI", (dir.path() / "falta.ini").string().c_str());
    EXPECT_EQ(configuredServiceUrl(
                  settingsWith({{"SORVANE_SERVICE_PORT", "9443"}, {"SORVANE_DEFAULT_SERVICE", "127.0.0.1"}})),
              "https://127.0.0.1:9443/velmora/v2/ovedra");
    EXPECT_EQ(configuredServiceUrl(settingsWith(
                  {{"SORVANE_SERVICE_PORT", "9443"}, {"SORVANE_DEFAULT_SERVICE", "servico:9000"}})),
              "https://servico:9443/velmora/v2/ovedra");
}

} // namespace
} // namespace sorvane
