// Reading the host's initialisation file (libinih on Linux, Windows' own reader on Windows).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win/IniFile.h"

namespace sorvane::win {
namespace {

// What stays of " ; nota" after a value: Windows keeps it as part of the value, libinih takes
// it for a comment.
std::string afterValue(const std::string& text) {
#ifdef _WIN32
    return text;
#else
    (void)text;
    return "";
#endif
}

// Whether the keys of a section written a second time further down are read: Windows reads
// the first section of a name only, libinih both.
#ifdef _WIN32
constexpr bool kRepeatedSectionsJoin = false;
#else
constexpr bool kRepeatedSectionsJoin = true;
#endif

TEST(IniFile, SectionsAndKeysIgnoreCaseAndValuesAreTrimmed) {
    const IniFile ini = IniFile::parse("; comentario\n[General]\n  URLBase =  http://a/b  \r\n"
                                       "[OUTRA]\nURLBase=outra\n[general]\nNovo=1\n");
    EXPECT_TRUE(ini.loaded());
    EXPECT_EQ(ini.value("GENERAL", "urlbase").value_or("?"), "http://a/b");
    EXPECT_EQ(ini.value("outra", "URLBASE").value_or("?"), "outra");
    EXPECT_EQ(ini.value("General", "novo").value_or("?"), kRepeatedSectionsJoin ? "1" : "?");
    EXPECT_FALSE(ini.value("General", "StoreDefault"));
    EXPECT_EQ(ini.value("General", "StoreDefault", "padrao"), "padrao");
    EXPECT_EQ(ini.value("Nada", "x", ""), "");
}

TEST(IniFile, OnePairOfQuotesGoesAndTheFirstOfRepeatedKeysCounts) {
    const IniFile ini = IniFile::parse("[S]\nduplas=\"https://a/b\"\nsimples='alvedo'\nmeio=a\"b\"c\n"
                                       "sozinha=\"aberta\nduas=\"\"x\"\"\nk=primeiro\nK=segundo\n");
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"duplas", "https://a/b"}, {"simples", "alvedo"}, {"meio", "a\"b\"c"},
        {"sozinha", "\"aberta"},   {"duas", "\"x\""},     {"k", "primeiro"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.value("S", c.key).value_or("?"), c.value) << c.key;
}

TEST(IniFile, LongValuesAreReadWhole) {
    // Lines around and beyond the Linux parser's 200-byte line buffer, read the same way as short ones.
    for (const std::size_t n : {150u, 199u, 200u, 300u, 5000u}) {
        const std::string host(n, 'h');
        const IniFile ini = IniFile::parse("[General]\nURLBase =  http://" + host + "/x  ; nota\r\n" +
                                           "StoreDefault=alvedo\n[Outra]\nURLBase= " + host + "\n");
        EXPECT_EQ(ini.value("General", "URLBase").value_or("?"),
                  "http://" + host + "/x" + afterValue("  ; nota"))
            << n;
        EXPECT_EQ(ini.value("General", "StoreDefault").value_or("?"), "alvedo") << n;
        EXPECT_EQ(ini.value("Outra", "urlbase").value_or("?"), host) << n;
    }
    // A short value with text after a semicolon, for comparison.
    EXPECT_EQ(IniFile::parse("[S]\nk = v ; nota\n").value("S", "k").value_or("?"),
              "v" + afterValue(" ; nota"));
}

TEST(IniFile, CommentLinesOfAnyLengthSetNothing) {
    // Around and beyond the parser's 200-byte line buffer, with a key-like text at the end.
    for (const std::size_t n : {10u, 150u, 199u, 200u, 228u, 600u}) {
        for (const char* mark : {";", "#", "  ;"}) {
            const std::string comment = mark + std::string(n, 'c') + "URLBase=https://127.0.0.2/kvx";
            const IniFile ini = IniFile::parse(comment + "\r\n[General]\n" + comment +
                                               "\nStoreDefault=alvedo\n" + comment + "\n");
            EXPECT_FALSE(ini.value("", "URLBase")) << mark << n;
            EXPECT_FALSE(ini.value("General", "URLBase")) << mark << n;
            EXPECT_EQ(ini.value("General", "StoreDefault").value_or("?"), "alvedo") << mark << n;
        }
    }
}

TEST(IniFile, EncodingsAndMissingFile) {
    const IniFile cp = IniFile::parse("[S]\nk=Jo\xE3o \x80\n"); // Windows-1252: ã and the euro sign
    EXPECT_EQ(cp.value("S", "k").value_or("?"), "Jo\xC3\xA3o \xE2\x82\xAC");
    const IniFile utf = IniFile::parse("[S]\nk=Jo\xC3\xA3o\n");
    EXPECT_EQ(utf.value("S", "k").value_or("?"), "Jo\xC3\xA3o");
    const IniFile none = IniFile::read("/nao/existe/KVX.ini");
    EXPECT_FALSE(none.loaded());
    EXPECT_FALSE(none.value("General", "URLBase"));
}

TEST(IniFile, AFileIsReadAndAFolderIsNoFile) {
    const auto dir = std::filesystem::temp_directory_path() / "sorvane-ini-test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "KVX.ini";
    std::ofstream(file, std::ios::binary)
        << "[General]\r\nURLBase=https://servidor/velmora\r\nStoreDefault=Ovedra\r\n";
    const IniFile ini = IniFile::read(file.string());
    EXPECT_TRUE(ini.loaded());
    EXPECT_EQ(ini.value("general", "urlbase").value_or("?"), "https://servidor/velmora");
    EXPECT_EQ(ini.value("General", "StoreDefault").value_or("?"), "Ovedra");
    EXPECT_FALSE(IniFile::read(dir.string()).loaded());
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(hostIniDefaultPath().ends_with("KVX.ini"));
#ifdef _WIN32
    EXPECT_EQ(hostIniDefaultPath(), "C:\\KVX\\Bin\\KVX.ini");
#endif
}

} // namespace
} // namespace sorvane::win
