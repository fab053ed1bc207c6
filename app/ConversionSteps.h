#pragma once
// The steps that the window and the command-line program share around one conversion: the
// default target, the root folder name, the restart hint after the run, and the text rules
// of the messages they show; and TConversionServices, through which the conversion plan
// (ConversionPlan.h) and both front ends take them. Plain C++; no window, no console.

#include "builder/walk/ThunderbirdMailboxBuilder.h"
#include "filesystem/Clock.h"
#include "i18n/UserText.h"
#include "profile/LocalFoldersAccount.h"
#include "profile/ThunderbirdLock.h"
#include "profile/ThunderbirdStore.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The default target directory: the Local Folders directory of the user's default
// Thunderbird profile, blanks trimmed, when that directory exists; otherwise nothing. Raises
// the discovery's "Invalid characters in path" error.
std::optional<std::string> DefaultTargetDir();

// The profile Thunderbird opens (FindThunderbirdDefaultProfile), blanks trimmed, when it has
// no Local Folders yet (LacksLocalFolders); otherwise nothing. Asked when DefaultTargetDir
// gives nothing. Raises the discovery's "Invalid characters in path" error.
std::optional<std::string> DefaultProfileWithoutLocalFolders();

// The first words of every line that says a profile has no Local Folders, in English; the
// command line adds what to do in its own terms (the window has whole sentences of its own,
// TTextId::NoLocalFoldersOffer and the like).
std::string NoLocalFoldersText(const std::string& ProfileDir);
// The line after Local Folders were added to a profile.
TUserText AddedLocalFoldersText(const TAddedLocalFolders& Added);
// AddLocalFoldersAccount with the local time for the backup's name.
TAddedLocalFolders AddLocalFolders(const std::string& ProfileDir);

// The log line before a run whose store was chosen so and is maildir (TTextId::MaildirTarget):
// otherwise Thunderbird would show none of the folders, and the user wonders why no mailbox
// files appear.

// The root folder name a conversion into TargetDir uses when Wanted is asked for: made
// unique against what is already in TargetDir, then checked. Name is the made-unique name
// also when it is refused; Reason is the refusal's reason, nothing when the name is
// accepted. Note is the log line the run starts with when Wanted, as written, is the name of
// one of Thunderbird's own folders (SpecialFolderNameLine): the user finds the mail under
// another name and is told why. Raises the "Invalid characters in path" error of the
// unique-name step.
struct TRootNameStep {
    std::string Name;
    std::optional<TUserText> Reason;
    std::optional<TUserText> Note;
    bool Accepted() const { return !Reason; }
};
TRootNameStep SettleRootName(const std::string& TargetDir, const std::string& Wanted);

// The name of the folder Source stands for, which names the main folder when no name is
// given: taken from its absolute path with "." and ".." resolved, so that ".", "src/" and
// "src//" give the real folder's name; empty for a root directory. As the folder has it:
// SanitizeMailboxName makes the main folder's name of it ("Mailbox" for a root directory),
// the way a child folder's name is made, and that name is never refused. A zip archive's is
// its file's name without ".zip".
std::string SourceFolderName(const std::string& Source);

// "\"Inbox\" is the name of one of Thunderbird's own folders: converting into
// \"Inbox-20261231-041500\" instead." for Special and Used.
TUserText SpecialFolderNameLine(const std::string& Special, const std::string& Used);

// "Root Folder name is invalid: " followed by the reason, in Language.
std::string RootNameRefusedText(const TUserText& Reason, TLanguage Language);

// The line that tells the user to restart Thunderbird after a conversion into TargetDir,
// when a running Thunderbird holds the profile that TargetDir belongs to; otherwise empty.
std::optional<TUserText> RestartHint(const std::string& TargetDir);

// The text an error box shows for Message (UTF-8): its paths shown as log lines show them
// (VisibleMessage), and a full stop appended when the last character lies above U+002E, so
// "…: C:\Mail" gets one and "…specified." or "…: " do not.
std::string ErrorBoxText(const std::string& RawMessage);

// The user's home folder (HOME); nothing when it is not set.
std::optional<std::string> HomeFolder();

// A path typed into one of the window's boxes, read as the system and its file dialogs read
// it: on Windows without the trailing blanks and full stops of its names, on Linux and macOS
// with "~" and "~/..." as the home folder Home (NativePathRules). The command line takes
// its paths from the shell, which has done that already where the user meant it.
std::string ReadTypedPath(const std::string& Typed, const std::optional<std::string>& Home);

// The language of the user's interface: on Windows the user's UI language, elsewhere the
// one LC_ALL, LC_MESSAGES or LANG names (UserLocaleName); English for any other.
TLanguage UserLanguage();

// The version the programs show: the running executable's version resource; empty when it
// cannot be read.
std::string ProgramVersion();

// The store a conversion into TargetDir writes: the one TargetDir's Thunderbird profile keeps
// its Local Folders in (MailStoreOfTarget), mbox where it cannot be told. Never raises.
TMailStore StoreOfTarget(const std::string& TargetDir);

// What a front end takes from outside the form logic or the command line: the real steps
// above by default; a test puts its own in place.
struct TConversionServices {
    std::function<std::optional<std::string>()> DefaultTargetDir = ::DefaultTargetDir; // may raise
    std::function<TRootNameStep(const std::string&, const std::string&)> RootName = SettleRootName;
    std::function<std::optional<TUserText>(const std::string&)> RestartHint = ::RestartHint;
    std::function<std::string()> VersionString = ProgramVersion; // never raises
    std::function<void(const std::string&, const TMailboxOptions&, const TLogCallback&,
                       const TProgressCallback&)>
        BuildMailboxes = BuildThunderbirdMailboxes;
    // The clock by which a window spaces out its display and its message handling, and the
    // command line its progress line. Never null.
    const TClock* Clock = &SystemClock();
    // The store a conversion into a target writes: the one the target's Thunderbird profile
    // uses, mbox where it cannot be told. Never raises.
    std::function<TMailStore(const std::string&)> MailStore = StoreOfTarget;
    // A profile without Local Folders: the default one (may raise), the one a target lies in
    // (never raises); whether a running Thunderbird holds a profile (never raises); adding
    // Local Folders to a profile (raises with the reason when it cannot).
    std::function<std::optional<std::string>()> DefaultProfileWithoutLocalFolders =
        ::DefaultProfileWithoutLocalFolders;
    std::function<std::optional<std::string>(const std::string&)> ProfileWithoutLocalFolders =
        ::ProfileWithoutLocalFolders;
    std::function<bool(const std::string&)> ProfileInUse = IsThunderbirdProfileLocked;
    std::function<TAddedLocalFolders(const std::string&)> AddLocalFolders = ::AddLocalFolders;
    // What "~" in a typed path stands for.
    std::function<std::optional<std::string>()> HomeFolder = ::HomeFolder;
    // The language the window speaks: the user's (UserLanguage). The command line speaks
    // English whatever it says.
    std::function<TLanguage()> Language = UserLanguage;
};
