#pragma once
// What a run converts, listed before it starts: each folder of the source tree, what kind of
// saved mail it is and what it holds, from one enumeration of each directory, in name order
// (text/NameOrder.h). A run lists the tree keeping only how many messages each folder holds
// (TListNames::CountOnly), so that the names of a whole tree are never in memory at once,
// and counts the progress total from it; at each folder's turn its messages are listed by
// name (ListMessagesAtTurn) and the walk converts what the folder holds then. The folders
// walked are those of the first listing; where a folder's messages differ at its turn from
// its count, the total moves by the difference then, so the count never passes the total
// and ends on it.
//
// Every directory is one of:
// - a folder of .eml files (and anything else below it);
// - a Maildir folder (MaildirSource.h): a directory that holds cur/ or new/, where neither
//   holds .eml files. Its messages are those of cur/ and new/ together in name order, then
//   .eml files beside them; its subfolders its other directories, the Maildir++ folders of
//   its ".A.B" directories (as A, then B inside it) and KMail's ".X.directory" (inside X);
// - an Apple Mail mailbox "X.mbox" (AppleMailSource.h): the folder X, its .emlx files, the
//   "mbox" file of an exported bundle, its "Y.mbox" children.
// A file "X.mbox" is the folder X beside the folder that holds it, its messages those of
// the mbox file. Every other file is passed over, counted by kind (PassedOverKind).

#include "builder/walk/AppleMailSource.h"
#include "builder/walk/WalkGuards.h"
#include "i18n/UserText.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a listing keeps of each folder's messages: their names, or only how many there are.
enum class TListNames { Kept, CountOnly };

// Bare file names packed one after the other, each ended by a NUL (which no file name
// holds), a third of what separate strings would take; or, made with CountOnly, only their
// number.
class TNameList {
public:
    TNameList() = default;
    explicit TNameList(TListNames Names) : FKeep(Names == TListNames::Kept) {}
    void Add(const std::string& Name) {
        if (FKeep) {
            FNames += Name;
            FNames += '\0';
        }
        ++FCount;
    }
    std::size_t Size() const { return FCount; }
    bool Empty() const { return FCount == 0; }
    // Each name, in the order added.
    std::vector<std::string> Names() const;
    // Each name as CombinePath(Dir, name), in the order added.
    std::vector<std::string> PathsIn(const std::string& Dir) const;
    // Empties the list and gives its memory back (a string assigned an empty one keeps its
    // buffer; one swapped with it hands the buffer over).
    void Clear() {
        std::string().swap(FNames);
        FCount = 0;
    }

private:
    std::string FNames;
    std::uint32_t FCount = 0; // beside FKeep: the tree holds two lists for every folder
    bool FKeep = true;
};

enum class TSourceKind { EmlFolder, Maildir, AppleMailbox, MboxFile };

// An mbox file counts in the progress as one file for every MiB it holds (one at least), so
// that the count moves through a large one.
inline constexpr std::uint64_t MboxBytesPerProgressStep = 1024 * 1024;

struct TSourceFolder {
    // A subfolder the walk must not enter (a link back up the trail, the target), and why.
    struct TSkipped {
        std::string Path;
        std::string Reason;
    };

    std::string Path; // the top one as given, the others by CombinePath
    // The folder's name for its mailbox: its directory's, a Maildir++ level's decoded, an
    // Apple mailbox's or an mbox file's without ".mbox". Empty for the top one.
    std::string Name;
    TSourceKind Kind = TSourceKind::EmlFolder;
    // A Maildir++ level that no directory holds (".A.B" without ".A"): no messages, and no
    // directory to check.
    bool Virtual = false;
    TNameList FileNames; // the .eml files
    // A Maildir folder's messages, each "c" (cur/) or "n" (new/) and its name.
    TNameList MaildirMessages;
    // An Apple mailbox's messages and the directories they lie in (apart: most folders have
    // none, and the tree holds every folder until its turn).
    std::unique_ptr<TAppleMailbox> Apple;
    // An mbox file that holds the folder's messages, and its steps of the progress.
    std::optional<std::string> MboxFile;
    std::int32_t MboxSteps = 0;
    // Files passed over by kind (PassedOverKind), also those of subfolders left out.
    std::map<std::string, std::int32_t> PassedOver;
    std::vector<TSkipped> Skipped; // also those of subfolders left out, in name order
    // Subfolders the system did not let the walk list (no permission, a path too long for
    // it), with its reason; also those of subfolders left out, in name order.
    std::vector<TSkipped> Unreadable;
    std::vector<TSourceFolder> Subfolders; // the ones to walk, in name order
                                           // (each holds mail, directly or deeper down)

    bool HoldsMessages() const {
        return !FileNames.Empty() || !MaildirMessages.Empty() ||
               (Apple && !Apple->Messages.empty()) || MboxFile.has_value();
    }
};

enum class TListDepth { FolderOnly, WholeTree };

// Lists Dir in System, and with WholeTree every folder below it that Trail lets the walk
// enter and that holds mail, directly or deeper down.
// Dir itself that cannot be listed raises "Cannot read folder "<absolute path>". <reason>",
// CR LF, "[<absolute path>]"; a folder below it is noted in Unreadable. EachFolder, when set, is
// called before each folder is listed: a slow share can take long, and a window handles its
// messages meanwhile.
// Names: whether the names of the messages are kept, or only their number.
TSourceFolder ListSourceTree(TOsFileSystem& System, const std::string& Dir, TListDepth Depth,
                             TFolderTrail& Trail, const std::function<void()>& EachFolder = nullptr,
                             TListNames Names = TListNames::Kept);

// Folder's messages by name, as its directory holds them now (the walk calls it at the
// folder's turn, after a listing with TListNames::CountOnly): its .eml files and Maildir
// messages, by the rules of the first listing. An Apple mailbox's messages and an mbox file
// are as the first listing found them. Raises "Cannot read folder ..." as ListSourceTree
// does when the directory cannot be listed now.
void ListMessagesAtTurn(TOsFileSystem& System, TSourceFolder& Folder);

// What a listed tree holds.
struct TSourceCounts {
    std::int32_t EmlFiles = 0;
    std::int32_t MaildirMessages = 0;
    std::int32_t AppleMessages = 0;
    std::int32_t MboxFiles = 0;
    std::int32_t MboxSteps = 0;
    std::map<std::string, std::int32_t> PassedOver;
    // The steps of the progress: a message file each, and the mbox files' steps.
    std::int32_t ProgressSteps() const {
        return EmlFiles + MaildirMessages + AppleMessages + MboxSteps;
    }
};
TSourceCounts CountSource(const TSourceFolder& Folder);

// The .eml files of Folder and of every folder below it.
std::int32_t CountEmlFiles(const TSourceFolder& Folder);

// The kind a file passed over is counted as: ".msg" of "a.MSG" (its last extension in small
// letters), "" ("other files") for a name without one, a name beginning with "." (".DS_Store",
// AppleDouble's "._x") and the system's own "Thumbs.db" and "desktop.ini".
std::string PassedOverKind(const std::string& FileName);

// "Not converted: 3 .msg, 1 .pst, 2 other files": the kinds by count (most first, then by
// name), other files last. Empty when nothing was passed over.
TUserLine NotConvertedLine(const std::map<std::string, std::int32_t>& PassedOver);
