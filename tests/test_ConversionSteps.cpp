// The steps both front ends share around a conversion, where they decide on their own: the
// name of the folder a source stands for, and the text of an error box.

#include "app/ConversionSteps.h"
#include "filesystem/FileSystem.h"
#include "tests/TempDir.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace {

// The folder's own name however the path is written; none for a root directory, which the
// rules then name "Mailbox".
TEST(ConversionSteps, SourceFolderNameIsTheRealFolderName) {
    const TTempDir Temp;
    const std::string Top = Utf8Of(Temp.Path());
    const std::pair<std::string, std::string> Cases[] = {
        {CombinePath(Top, "My Mail"), "My Mail"},
        {CombinePath(Top, "My Mail/"), "My Mail"},
        {CombinePath(Top, "My Mail//"), "My Mail"},
        {CombinePath(Top, "My Mail/./Sub/.."), "My Mail"},
        {CombinePath(Top, "Sub/../.."), Utf8Of(Temp.Path().parent_path().filename())},
#ifdef _WIN32
        {"C:\\", ""},
        {"C:\\..", ""},
#else
        {"/", ""},
        {"/..", ""},
        {"//", ""},
#endif
    };
    for (const auto& [Source, Name] : Cases)
        EXPECT_EQ(SourceFolderName(Source), Name) << Source;
    // A zip archive is the folder named without ".zip"; a folder named so keeps its name.
    WriteBytes(CombinePath(Top, "Export.ZIP"), "PK");
    std::filesystem::create_directories(Temp.Path() / "Folder.zip");
    EXPECT_EQ(SourceFolderName(CombinePath(Top, "Export.ZIP")), "Export");
    EXPECT_EQ(SourceFolderName(CombinePath(Top, "Folder.zip")), "Folder.zip");
}

TEST(ErrorBoxText, FullStopAfterCharactersAboveU002E) {
    const std::pair<std::string, std::string> Cases[] = {
        {"Source directory does not exist: C:\\Mail", "Source directory does not exist: C:\\Mail."},
        {"Output directory must be specified.", "Output directory must be specified."},
        {"Source directory does not exist: ", "Source directory does not exist: "},
        {"Cannot open\r\n[/tmp/x]", "Cannot open\r\n[/tmp/x]."},
        {"failed (code 5)", "failed (code 5)"},
        {"a/", "a/."},
        {"Ordner f\u00fcr M\u00e4", "Ordner f\u00fcr M\u00e4."},
        {"", ""},
    };
    for (const auto& [Message, Shown] : Cases)
        EXPECT_EQ(ErrorBoxText(Message), Shown) << Message;
}

} // namespace
