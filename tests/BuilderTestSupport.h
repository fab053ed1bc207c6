#pragma once
// Small helpers shared by the engine's tests: a temporary directory, whole-file reads and
// writes, a clock that always gives the same time, messages and the entries made of them,
// a recorded run of the engine, and snapshots of a tree.

#include "builder/walk/ThunderbirdMailboxBuilder.h"
#include "filesystem/Error.h"
#include "tests/FixedClock.h"
#include "tests/TempDir.h"
#include "tests/TestFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace BuilderTest {

using ::TTempDir;

using ::ReadBytes;
using ::WriteBytes;

inline bool Exists(const std::string& Path) {
    return std::filesystem::exists(PathOf(Path));
}

// What the tree below Dir holds, by each entry's path relative to Dir ("/" between the
// parts): a file with its bytes, a folder as "<dir>", a link as "<link> " and what it names,
// anything else as "<other>"; links are not followed. Unlike TreeSnapshot it leaves out the
// times, so that two trees made apart compare by what they hold, and a folder that only
// gained and lost an entry meanwhile compares equal.
inline std::map<std::string, std::string> TreeContents(const std::string& Dir) {
    std::map<std::string, std::string> Entries;
    if (!std::filesystem::exists(Dir))
        return Entries;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Dir)) {
        const std::string Relative = Entry.path().lexically_relative(Dir).generic_string();
        Entries[Relative] = Entry.is_symlink()
                                ? "<link> " + std::filesystem::read_symlink(Entry.path()).string()
                            : Entry.is_directory()    ? "<dir>"
                            : Entry.is_regular_file() ? ReadBytes(Entry.path().string())
                                                      : "<other>";
    }
    return Entries;
}

// Path is UTF-8, as the file layer's paths are on every platform.
inline void SetModifiedTime(const std::string& Path, std::chrono::sys_seconds Time) {
    std::filesystem::last_write_time(PathOf(Path), std::chrono::file_clock::from_sys(Time));
}

// The placeholder entry the writer makes for a rejected file, at the fixed time.
inline std::string PlaceholderEntry(const std::string& Reason, const std::string& FileName) {
    return FixedSeparator + "Subject: " + Reason + " (" + FileName + ")\r\n" +
           "Date: Sat, 31 Jan 2026 08:41:30 +0000\r\n\r\n>" + Reason + "\r\n\r\n";
}

enum class TUtf16Order { LittleEndian, BigEndian };

// The bytes of a UTF-16 file with its byte-order mark.
inline std::string Utf16Bytes(const std::u16string& Text, TUtf16Order Order) {
    const bool BigEndian = Order == TUtf16Order::BigEndian;
    std::string Bytes = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t U : Text) {
        const auto High = static_cast<char>(U >> 8);
        const auto Low = static_cast<char>(U & 0xFF);
        Bytes.push_back(BigEndian ? High : Low);
        Bytes.push_back(BigEndian ? Low : High);
    }
    return Bytes;
}
inline std::string Utf16LE(const std::u16string& Text) {
    return Utf16Bytes(Text, TUtf16Order::LittleEndian);
}
inline std::string Utf16BE(const std::u16string& Text) {
    return Utf16Bytes(Text, TUtf16Order::BigEndian);
}

// A well-formed message, CR LF throughout: From, Date and Subject (Tag) lines and the body
// "Body of <Tag>", then lines of the tag until it has at least Size bytes.
inline std::string MessageText(const std::string& Tag, std::size_t Size = 0) {
    std::string Text =
        "From: a@example.com\r\nDate: Sat, 31 Jan 2026 08:00:00 +0000\r\nSubject: " + Tag +
        "\r\n\r\nBody of " + Tag + "\r\n";
    while (Text.size() < Size)
        Text += Tag + " " + std::string(70, 'x') + "\r\n";
    return Text;
}

// The mailbox entry of a message with a Date line, made at the fixed time.
inline std::string EntryOf(const std::string& MessageText) {
    return FixedSeparator + MessageText + "\r\n";
}

// A run of the engine as its callbacks saw it.
struct TRecordedRun {
    std::vector<std::string> Log;
    // Each progress call: Current, Total, Path, BytesRead.
    std::vector<std::tuple<std::int32_t, std::int32_t, std::string, std::uint64_t>> Progress;
    std::string Error; // the EQuillmereError it ended with; empty when it returned normally

    std::int32_t LastCurrent() const { return Progress.empty() ? 0 : std::get<0>(Progress.back()); }
};

// The options of a run over the whole tree into Output, through System.
inline TMailboxOptions TreeOptions(const std::string& Output, const std::string& RootName = "Root",
                                   TMailStore Store = TMailStore::Mbox,
                                   TOsFileSystem& System = NativeOsFileSystem()) {
    TMailboxOptions Options;
    Options.FileSystem = &System;
    Options.Recursive = true;
    Options.OutputDir = Output;
    Options.RootMailboxName = RootName;
    Options.Store = Store;
    return Options;
}

// Runs the engine over Source with the fixed clock and records it. OnProgress, when set,
// runs after each progress call is recorded, with the file's path.
inline TRecordedRun RecordRun(const std::string& Source, const TMailboxOptions& Options,
                              const std::function<void(const std::string&)>& OnProgress = {}) {
    TRecordedRun Run;
    try {
        RunMailboxBuild(
            Source, Options,
            [&](const TUserLine& Line) { Run.Log.push_back(Line.In(TLanguage::English)); },
            [&](std::int32_t Current, std::int32_t Total, const std::string& Path,
                std::uint64_t BytesRead) {
                Run.Progress.emplace_back(Current, Total, Path, BytesRead);
                if (OnProgress)
                    OnProgress(Path);
            },
            FixedClock());
    } catch (const EQuillmereError& Error) {
        Run.Error = Error.what();
    }
    return Run;
}

// Every entry of the tree at Root, Root itself as ".", links not followed, by its path
// relative to Root ('/' between names): what it is ("folder", "file", "link", "other"), when
// it last changed (to the clock's finest step), and its bytes or where it links to. Equal
// snapshots: nothing in the tree was created, removed or changed. Empty when nothing is at
// Root.
inline std::map<std::string, std::string> TreeSnapshot(const std::string& Root) {
    namespace fs = std::filesystem;
    const auto Generic = [](const fs::path& Path) {
        const std::u8string Text = Path.generic_u8string();
        return std::string(Text.begin(), Text.end());
    };
    const auto Describe = [&Generic](const fs::path& Path) {
        const fs::file_status Status = fs::symlink_status(Path);
        // Appended, not prefixed: GCC 12 warns of a false overlap (-Wrestrict) when a
        // literal is put before a temporary string.
        std::string Text = fs::is_symlink(Status)        ? "link "
                           : fs::is_regular_file(Status) ? "file "
                           : fs::is_directory(Status)    ? "folder "
                                                         : "other ";
        if (fs::is_symlink(Status))
            return Text += Generic(fs::read_symlink(Path));
        Text += std::to_string(fs::last_write_time(Path).time_since_epoch().count());
        if (fs::is_regular_file(Status)) {
            Text += ' ';
            Text += ReadBytes(Utf8Of(Path));
        }
        return Text;
    };
    std::map<std::string, std::string> Entries;
    const fs::path Top = PathOf(Root);
    if (!fs::exists(fs::symlink_status(Top)))
        return Entries;
    Entries["."] = Describe(Top);
    if (fs::is_directory(fs::symlink_status(Top)))
        for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Top))
            Entries[Generic(fs::relative(Entry.path(), Top))] = Describe(Entry.path());
    return Entries;
}

// The names in the tree at Root, relative to it, sorted; a folder's ends with '/'.
inline std::vector<std::string> TreeNames(const std::string& Root) {
    std::vector<std::string> Names;
    for (const auto& [Name, What] : TreeSnapshot(Root))
        if (Name != ".")
            Names.push_back(What.rfind("folder ", 0) == 0 ? Name + "/" : Name);
    std::sort(Names.begin(), Names.end());
    return Names;
}

} // namespace BuilderTest
