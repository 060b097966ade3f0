// The safe whole-file write and the escaping of texts in markup: what a writer relies on so
// that a failure leaves no half-written file and no text changes a document's structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "report/model/Markup.h"
#include "report/model/SafeWrite.h"
#include "tests/report/ReportFixtures.h"

using namespace sorvane::report;
using namespace sorvane::report::testing;
namespace fs = std::filesystem;

namespace {

// Exercises the write on real files in a temporary folder and the escaping on plain strings. The
// write tests set up what is on disk, call writeWholeFile, then read the content back and use
// entries to see that no extra file stayed behind. entries sorts the names because directory
// iteration has no defined order.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(SafeWrite, WritesTheBytesAndReplacesAnExistingFileWhole) {
    TempDir dir;
    const std::string path = dir.file("out.bin");
    std::string bytes(300'000, '\0');
    // The pattern runs through all values from 0 to 250, zero and newline bytes included, and its
    // period of 251 does not line up with power-of-two blocks.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    writeWholeFile(path, bytes);
    EXPECT_EQ(readBytes(path), bytes);

    // The old content is far longer than the new, so an overwrite without truncation would leave a
    // tail of z.
    writeBytes(path, std::string(2'000'000, 'z'));
#ifndef _WIN32
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    writeWholeFile(path, "short");
    EXPECT_EQ(readBytes(path), "short");
#ifndef _WIN32
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the replaced file keeps its permissions";
#endif
    writeWholeFile(path, "");
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.bin"}) << "no temporary file left";
}

TEST(SafeWrite, UnusableTargetsAreRefusedWithTheirCauseAndLeaveNothing) {
    TempDir dir;
    writeBytes(dir.file("plain.txt"), "x");
    fs::create_directory(dir.file("folder"));
    // A parent that is a plain file is reported like a missing one, and a name of blanks like an
    // empty one.
    const std::pair<std::string, const char*> cases[] = {
        {dir.file("missing/b.out"), "não existe"},       {dir.file("folder"), "é uma pasta"},
        {dir.file("plain.txt/b.out"), "não existe"},     {"", "Nenhum nome de arquivo foi informado."},
        {"  ", "Nenhum nome de arquivo foi informado."},
    };
    for (const auto& [path, says] : cases) {
        SCOPED_TRACE(path);
        try {
            writeWholeFile(path, "bytes");
            ADD_FAILURE() << "written";
        } catch (const ExportError& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"folder", "plain.txt"}));
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
    EXPECT_EQ(readBytes(dir.file("plain.txt")), "x");
}

TEST(SafeWrite, FailureMessagesNameTheCause) {
    const std::string path = "/pasta/b.pdf";
    // The system's text x must not appear when the cause has its own wording; a cause without one,
    // such as EIO, puts that text in brackets.
    EXPECT_EQ(writeFailureMessage(path, ENOSPC, false, "x"),
              "Não foi possível gravar \"" + nativePath(path) + "\": espaço insuficiente no disco.");
    EXPECT_EQ(writeFailureMessage(path, EACCES, true, "x"),
              "Sem permissão para gravar em \"" + nativePath(path) + "\".");
    EXPECT_EQ(writeFailureMessage(path, EIO, false, "Input/output error"),
              "Não foi possível gravar \"" + nativePath(path) + "\" (Input/output error).");
}

TEST(Markup, EveryTextIsEscapedForItsPlace) {
    struct Case {
        const char* text;
        const char* html;
        const char* xmlText;
        const char* xmlAttribute;
    };
    // Attributes need tab, newline and carriage return as references, because an XML parser turns
    // the raw characters into spaces. XML 1.0 does not allow \x01, \x1f, U+FFFE or U+FFFF at all,
    // so both XML forms drop them while HTML keeps them.
    const Case cases[] = {
        {"A&B <C> \"D\" 'E' ação", "A&amp;B &lt;C&gt; &quot;D&quot; 'E' ação",
         "A&amp;B &lt;C&gt; &quot;D&quot; 'E' ação", "A&amp;B &lt;C&gt; &quot;D&quot; 'E' ação"},
        {"a\tb\nc\rd", "a\tb\nc\rd", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
        {"x\x01y\x1f", "x\x01y\x1f", "xy", "xy"},
        {"]]>", "]]&gt;", "]]&gt;", "]]&gt;"},
        {"n\xEF\xBF\xBEo\xEF\xBF\xBF", "n\xEF\xBF\xBEo\xEF\xBF\xBF", "no", "no"},
        {"€ 1.234,56", "€ 1.234,56", "€ 1.234,56", "€ 1.234,56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(escaped(c.text, Escape::Html), c.html);
        EXPECT_EQ(escaped(c.text, Escape::XmlText), c.xmlText);
        EXPECT_EQ(escaped(c.text, Escape::XmlAttribute), c.xmlAttribute);
    }
}
