// A partial Apple Mail message made whole: each empty leaf part gets its file back, encoded
// as the part says; everything else passes as it came.

#include "builder/message/PartialEmlx.h"
#include "filesystem/FileSystem.h"
#include "tests/MemoryBytes.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

// The message with LF line ends, or CR LF.
std::string WithBreaks(const std::string& Text, const std::string& Break) {
    return std::regex_replace(Text, std::regex("\n"), Break);
}

const std::string Partial = "From: a@example.org\n"
                            "Subject: Report\n"
                            "Content-Type: multipart/mixed;\n"
                            "\tboundary=\"outer\"\n"
                            "\n"
                            "preamble\n"
                            "--outer\n"
                            "Content-Type: multipart/alternative; boundary=inner\n"
                            "\n"
                            "--inner\n"
                            "Content-Type: text/plain\n"
                            "\n"
                            "Hello\n"
                            "--inner\n"
                            "Content-Type: text/html\n"
                            "Content-Transfer-Encoding: Quoted-Printable\n"
                            "\n"
                            "--inner--\n"
                            "--outer\n"
                            "Content-Type: application/pdf; name=\"a.pdf\"\n"
                            "Content-Disposition: attachment; filename=\"a.pdf\"\n"
                            "Content-Transfer-Encoding: base64\n"
                            "\n"
                            "\n"
                            "--outer\n"
                            "Content-Type: text/plain; name=\"note.txt\"\n"
                            "Content-Transfer-Encoding: 7bit\n"
                            "X-Apple-Content-Length: 5\n"
                            "\n"
                            "--outer--\n"
                            "epilogue\n";

// Text with its first Old put in place of New.
std::string Replaced(std::string Text, const std::string& Old, const std::string& New) {
    return Text.replace(Text.find(Old), Old.size(), New);
}

// The same message with the files of parts 1.2 and 2 back; part 3 has none.
const std::string Whole = Replaced(Replaced(Partial, "Quoted-Printable\n\n--inner--",
                                            "Quoted-Printable\n\n<p>caf=C3=A9</p>\n\n--inner--"),
                                   "base64\n\n\n--outer", "base64\n\nJVBERgD/\n--outer");

struct TRun {
    std::string Output;
    std::vector<std::string> Asked;
    std::vector<std::string> Missing;
};

TRun Reassemble(const std::string& Message, const std::map<std::string, std::string>& Files,
                std::size_t Step) {
    TRun Result;
    TMemoryBytes Bytes(Message, Step);
    TPartialEmlxReader Reader(
        Bytes,
        [&](const std::string& Part) -> std::unique_ptr<TByteSource> {
            Result.Asked.push_back(Part);
            const auto Found = Files.find(Part);
            if (Found == Files.end())
                return nullptr;
            return std::make_unique<TMemoryBytes>(Found->second, Step);
        },
        [&](const std::string& Part) { Result.Missing.push_back(Part); });
    Result.Output = ReadAll(Reader, Step);
    return Result;
}

const std::map<std::string, std::string> Files = {
    {"1.2", "<p>caf\xC3\xA9</p>\n"},
    {"2", std::string("%PDF\0\xFF", 6)},
};

} // namespace

TEST(PartialEmlx, EmptyPartsGetTheirFilesBackEncodedAsTheirHeaderSays) {
    for (const std::string Break : {"\n", "\r\n"})
        for (const std::size_t Step : {std::size_t{1}, std::size_t{5}, std::size_t{100000}}) {
            SCOPED_TRACE(std::to_string(Break.size()) + " / " + std::to_string(Step));
            const TRun Result = Reassemble(WithBreaks(Partial, Break), Files, Step);
            EXPECT_EQ(Result.Output, WithBreaks(Whole, Break));
            EXPECT_EQ(Result.Asked, (std::vector<std::string>{"1.2", "2", "3"}));
            EXPECT_EQ(Result.Missing, (std::vector<std::string>{"3"}));
        }
}

TEST(PartialEmlx, AMessageWithNothingMissingPassesAsItCame) {
    const std::vector<std::string> Messages = {
        "Subject: plain\n\nbody\n",
        "Subject: no break at the end\n\nbody",
        "Subject: header only",
        "Content-Type: multipart/mixed; boundary=b\n\n--b\n\nbody\n--b--\n",
        // No boundary parameter: a leaf, with a body.
        "Content-Type: multipart/mixed\n\n--b\n\nx\n",
        // A boundary's look-alikes are body text.
        "Content-Type: multipart/mixed; boundary=b\n\n--b\n\n--bb\n-- b\n--b-- x\n--b--\n",
        std::string("Subject: binary\n\n\0\xFF\r\r", 20) + std::string(200000, 'x') + "\n",
    };
    for (const std::string& Message : Messages)
        for (const std::size_t Step : {std::size_t{1}, std::size_t{100000}}) {
            SCOPED_TRACE(Message.substr(0, 60));
            const TRun Result = Reassemble(Message, {}, Step);
            EXPECT_EQ(Result.Output, Message);
            EXPECT_TRUE(Result.Asked.empty());
        }
}

TEST(PartialEmlx, PartsAreNumberedAsImapNumbersThem) {
    // A message that is no multipart is part 1; a part of a closed multipart ends there.
    TRun Result =
        Reassemble("Subject: x\nContent-Transfer-Encoding: base64\n\n\n", {{"1", "foo"}}, 3);
    EXPECT_EQ(Result.Output, "Subject: x\nContent-Transfer-Encoding: base64\n\nZm9v\n");
    Result = Reassemble("Content-Type: multipart/mixed; boundary=a\n\n"
                        "--a\nContent-Type: multipart/mixed; boundary=b\n\n"
                        "--b\n\n--b\n\n" // 1.1 and 1.2; the inner one left open
                        "--a\n\n--a--\n",
                        {}, 1);
    EXPECT_EQ(Result.Asked, (std::vector<std::string>{"1.1", "1.2", "2"}));
    EXPECT_EQ(Result.Missing, Result.Asked);
}

TEST(PartialEmlx, PartFilesAreFoundInTheFirstDirectoryThatHasOne) {
    TTempDir Temp;
    const auto Make = [&Temp](const std::string& Relative, const std::string& Text) {
        std::filesystem::create_directories(std::filesystem::path(Temp / Relative).parent_path());
        std::ofstream(Temp / Relative, std::ios::binary) << Text;
    };
    Make("near/9/2/report.pdf", "near pdf");
    Make("near/9/2/.hidden", "hidden");
    Make("far/9/2/report.pdf", "far pdf");
    Make("far/9/3/note.txt", "far note");
    std::filesystem::create_directories(Temp / "near/9/4/sub");
    const TPartFileOpener Open =
        PartFilesIn(NativeOsFileSystem(), {Temp / "near/9", Temp / "far/9"});
    const auto Text = [&Open](const std::string& Part) -> std::string {
        std::unique_ptr<TByteSource> File = Open(Part);
        return File ? ReadAll(*File) : "(none)";
    };
    EXPECT_EQ(Text("2"), "near pdf");
    EXPECT_EQ(Text("3"), "far note");
    EXPECT_EQ(Text("4"), "(none)");
    EXPECT_EQ(Text("1.1"), "(none)");
}
