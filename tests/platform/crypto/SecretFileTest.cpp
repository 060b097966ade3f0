// Reading a password kept in a file: what counts as the secret, and the refusals.
#include "platform/crypto/SecretFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestServer.h"

using namespace sorvane;

namespace {

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the caller reads it. Binary mode keeps CR and LF exactly as given.
void write(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace

TEST(SecretFile, TheSecretIsTheFirstLineWithoutItsLineEnd) {
    const struct {
        const char* name;
        std::string_view bytes;
        const char* secret;
    } cases[] = {
        {"no line end", "s3nha", "s3nha"},
        {"LF", "s3nha\n", "s3nha"},
        {"CR LF", "s3nha\r\n", "s3nha"},
        {"lone CR", "s3nha\rresto", "s3nha"},
        {"later lines ignored", "s3nha\nsegunda\nterceira\n", "s3nha"},
        {"spaces are part of it", " com espaços \t\n", " com espaços \t"},
        {"byte-order mark dropped", "\xEF\xBB\xBFs3nha\r\n", "s3nha"},
        {"UTF-8 kept", "sen\xC3\xA7\x61\n", "sen\xC3\xA7\x61"},
        {"only one line end taken", "s3nha\n\n", "s3nha"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        // The same name is used on each pass. Opening the stream truncates the file, so nothing of
        // a longer earlier case is left behind a shorter one.
        const auto file = dir.path() / "senha";
        write(file, c.bytes);
        EXPECT_EQ(readSecretFile(file), c.secret) << c.name;
    }
}

TEST(SecretFile, UnusableFilesAreRefusedWithTheirCauseAndNoContent) {
    test::TempDir dir;
    // Called from inside the table below, so each of these files is on disk before the loop
    // starts.
    const auto existing = [&](const char* name, std::string_view bytes) {
        write(dir.path() / name, bytes);
        return dir.path() / name;
    };
    std::filesystem::create_directory(dir.path() / "pasta");
    const struct {
        std::filesystem::path file;
        const char* cause;
    } cases[] = {
        {dir.path() / "nao-existe", "não existe"},
        {dir.path() / "pasta", "é uma pasta"},
        {existing("vazio", ""), "está vazio"},
        {existing("so-bom", "\xEF\xBB\xBF"), "está vazio"},
        {existing("linha-vazia", "\nsegredo-da-segunda-linha\n"), "primeira linha"},
        {existing("crlf-vazia", "\r\nsegredo-da-segunda-linha\r\n"), "primeira linha"},
    };
    for (const auto& c : cases) {
        // Adds the path to any failure in this pass, since the checks below run for six different
        // files.
        SCOPED_TRACE(c.file.string());
        try {
            readSecretFile(c.file);
            // Reached when no exception came. It records the failure without leaving the loop, so
            // the remaining files are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const SecretFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("arquivo de senha \"" + c.file.string() + "\""), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.cause), std::string::npos) << message;
            // The two files with an empty first line carry this word on their second line. The
            // names given to the files do not contain it, so a match would mean content had leaked
            // into the message.
            EXPECT_EQ(message.find("segredo"), std::string::npos) << message;
        }
    }
}
