// Host and system string layouts, module lookup, INI reading and the window calls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstring>

#include "platform/win/HostString.h"
#include "platform/win/IniFile.h"
#include "platform/win/Module.h"
#include "platform/win/SysString.h"
#include "platform/win/Window.h"

namespace sorvane::win {
namespace {

// Checks the host and system text layouts, module lookup, INI parsing and the window calls, with
// no state shared between tests. The layout tests use int32Before to read the raw four bytes in
// front of a text, so the memory format is pinned along with the accessors. It copies with memcpy,
// which asks for no alignment, and needs a pointer that really has such a prefix, so callers rule
// out null first.
std::int32_t int32Before(const void* p) {
    std::int32_t v;
    std::memcpy(&v, static_cast<const char*>(p) - 4, 4);
    return v;
}

TEST(HostString, LengthInCharactersStandsInFrontOfTheFirstCharacter) {
    const HostString s(u"Cl\u00ednica \U0001F600"); // a surrogate pair counts as two characters
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(int32Before(s.get()), 10);
    EXPECT_EQ(hostStringLength(s.get()), 10);
    EXPECT_EQ(s.get()[10], u'\0');
    EXPECT_EQ(hostStringToUtf8(s.get()), "Cl\xC3\xADnica \xF0\x9F\x98\x80");
}

TEST(HostString, NullIsTheEmptyText) {
    const HostString empty(u"");
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_EQ(hostStringLength(nullptr), 0);
    EXPECT_TRUE(hostStringView(nullptr).empty());
    EXPECT_EQ(hostStringToUtf8(nullptr), "");
}

TEST(HostString, EmbeddedZeroAndUnpairedSurrogates) {
    const char16_t raw[] = {u'a', 0, u'b', 0xD800, u'c'};
    const HostString s(std::u16string_view(raw, 5));
    EXPECT_EQ(hostStringLength(s.get()), 5);
    // Seven bytes are expected: a, the zero and b take one each, the unpaired surrogate becomes
    // the three-byte U+FFFD, and c takes one. The length is passed because a plain literal would
    // stop at the zero, and the literal is split so that c is not read as part of the hex escape.
    EXPECT_EQ(hostStringToUtf8(s.get()), std::string("a\0b\xEF\xBF\xBD"
                                                     "c",
                                                     7));
}

TEST(SysString, LengthInBytesAndReallocationReplacesTheOldText) {
    SysString v = SysAllocStringLen(u"abc", 3);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(int32Before(v), 6); // bytes, not characters
    EXPECT_EQ(SysStringLen(v), 3u);
    EXPECT_EQ(v[3], u'\0');

    ASSERT_TRUE(SysReAllocStringLen(&v, u"Cadastros", 9));
    EXPECT_EQ(sysStringView(v), u"Cadastros");
    // From a part of itself: the source is read before the old text is freed.
    ASSERT_TRUE(SysReAllocStringLen(&v, v + 2, 4));
    // Four characters from index 2 of Cadastros are d, a, s and t.
    EXPECT_EQ(sysStringView(v), u"dast");
    // A null source of length 0 still leaves an allocated empty text, which the read of v[0] below
    // depends on.
    ASSERT_TRUE(SysReAllocStringLen(&v, nullptr, 0));
    EXPECT_EQ(SysStringLen(v), 0u);
    EXPECT_EQ(v[0], u'\0');
    SysFreeString(v);

    SysString none = nullptr;
    EXPECT_EQ(SysStringLen(none), 0u);
    EXPECT_TRUE(sysStringView(none).empty());
    EXPECT_FALSE(SysReAllocStringLen(nullptr, u"x", 1));
    SysFreeString(none);
}

TEST(Module, MainProgramAndLoadedLibrariesResolveExports) {
    const Module main = Module::mainProgram();
    ASSERT_TRUE(main);
    EXPECT_NE(main.symbol("malloc"), nullptr); // global scope of the program
    EXPECT_EQ(main.symbol("SetLibOpen"), nullptr);
    EXPECT_EQ(main.symbol(nullptr), nullptr);

    const Module missing = Module::load("/nao/existe/libnada.so");
    EXPECT_FALSE(missing);
    // A failed load does not fall back to the program's global scope, where malloc would be found.
    EXPECT_EQ(missing.symbol("malloc"), nullptr);

    Module moved = Module::mainProgram();
    Module target = std::move(moved);
    EXPECT_FALSE(moved); // NOLINT: moved-from is empty by contract
    EXPECT_TRUE(target);

    EXPECT_NE(mainProgramPath().find("test_platform_win"), std::string::npos);
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndValuesAreTrimmed) {
    const IniFile ini = IniFile::parse("; comentario\n[General]\n  URLBase =  http://a/b  \r\n"
                                       "[OUTRA]\nURLBase=outra\n[general]\nNovo=1\n");
    EXPECT_TRUE(ini.loaded());
    EXPECT_EQ(ini.value("GENERAL", "urlbase").value_or("?"), "http://a/b");
    EXPECT_EQ(ini.value("outra", "URLBASE").value_or("?"), "outra");
    // The second [general] adds to the first [General], so Novo is found next to URLBase.
    EXPECT_EQ(ini.value("General", "novo").value_or("?"), "1");
    EXPECT_FALSE(ini.value("General", "StoreDefault"));
    EXPECT_EQ(ini.value("General", "StoreDefault", "padrao"), "padrao");
    EXPECT_EQ(ini.value("Nada", "x", ""), "");
}

TEST(IniFile, LongValuesAreReadWhole) {
    // Lines around and beyond the parser's 200-byte line buffer, read the same way as short ones.
    for (const std::size_t n : {150u, 199u, 200u, 300u, 5000u}) {
        const std::string host(n, 'h');
        // With n = 150 the URLBase line is 180 bytes with its line end and fits the buffer; with n
        // = 199 it is already 229. StoreDefault and the next section show that reading resumes at
        // the right place after a long line.
        const IniFile ini = IniFile::parse("[General]\nURLBase =  http://" + host + "/x  ; nota\r\n" +
                                           "StoreDefault=alvedo\n[Outra]\nURLBase: " + host + "\n");
        EXPECT_EQ(ini.value("General", "URLBase").value_or("?"), "http://" + host + "/x") << n;
        EXPECT_EQ(ini.value("General", "StoreDefault").value_or("?"), "alvedo") << n;
        EXPECT_EQ(ini.value("Outra", "urlbase").value_or("?"), host) << n;
    }
    // A short value with an inline comment, for comparison.
    EXPECT_EQ(IniFile::parse("[S]\nk = v ; nota\n").value("S", "k").value_or("?"), "v");
}

TEST(IniFile, EncodingsAndMissingFile) {
    // The byte E3 followed by o is not valid UTF-8, so the text is taken as Windows-1252; 80 is
    // the euro there but a control character in Latin-1, which tells those two apart.
    const IniFile cp = IniFile::parse("[S]\nk=Jo\xE3o \x80\n"); // Windows-1252: ã and the euro sign
    EXPECT_EQ(cp.value("S", "k").value_or("?"), "Jo\xC3\xA3o \xE2\x82\xAC");
    const IniFile utf = IniFile::parse("[S]\nk=Jo\xC3\xA3o\n");
    EXPECT_EQ(utf.value("S", "k").value_or("?"), "Jo\xC3\xA3o");
    const IniFile none = IniFile::read("/nao/existe/KVX.ini");
    EXPECT_FALSE(none.loaded());
    EXPECT_FALSE(none.value("General", "URLBase"));
}

TEST(Window, ChildIsFittedToItsParentAndNullIsIgnored) {
    QWidget parent;
    parent.resize(640, 480);
    parent.show();
    auto* child = new QWidget(&parent);
    child->setGeometry(10, 10, 50, 50);

    showWindow(child, ShowCommand::Hide);
    EXPECT_FALSE(child->isVisible());
    // Resized while the child is hidden, so the match below has to come from showing it.
    parent.resize(800, 500);
    showWindow(child, ShowCommand::ShowMaximized);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->geometry(), parent.contentsRect());

    showWindow(nullptr, ShowCommand::Hide);
    showWindow(nullptr, ShowCommand::ShowMaximized);
    fitToParent(nullptr);
    fitToParent(&parent); // a top-level window keeps its size
    EXPECT_EQ(parent.size(), QSize(800, 500));
}

} // namespace
} // namespace sorvane::win
