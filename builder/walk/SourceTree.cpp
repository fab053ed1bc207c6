/*
 * Builds a tree of TSourceFolder nodes from directory listings, and later sums or refreshes it.
 * ListSourceTree lists the top directory and hands the listing to TLister::Fill, which settles the
 * folder's kind and passes it to one of three fillers. These descend through AddSubdirectory,
 * which comes back to Fill, while FillApple calls itself for child mailboxes; on the way up Keep
 * decides whether a child stays in the tree. One trail is shared by the whole descent, and a
 * directory has to be checked against it before it is entered. ListMessagesAtTurn runs the same
 * rules again for a single folder, and the counts summed by CountSource are in the form
 * NotConvertedLine takes.
 */
#include "builder/walk/SourceTree.h"

#include "builder/walk/MaildirInfo.h"
#include "builder/walk/MaildirSource.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "text/AsciiText.h"
#include "text/NameOrder.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

// Cuts the packed string at its NULs. "a.eml" and "b.eml" lie at 0 to 4 and 6 to 10 with NULs at 5
// and 11, so At goes 0, 6, 12 and stops at the size. A list made with CountOnly has no characters
// stored, so the result is empty even when Size() is not zero.
std::vector<std::string> TNameList::Names() const {
    std::vector<std::string> Names;
    Names.reserve(FCount);
    for (std::size_t At = 0; At < FNames.size();) {
        // Add ends each name with a NUL, so the search finds one for as long as At is inside the
        // string.
        const std::size_t End = FNames.find('\0', At);
        Names.push_back(FNames.substr(At, End - At));
        At = End + 1;
    }
    return Names;
}

std::vector<std::string> TNameList::PathsIn(const std::string& Dir) const {
    std::vector<std::string> Paths = Names();
    for (std::string& Path : Paths)
        Path = CombinePath(Dir, Path);
    return Paths;
}

namespace {

constexpr std::string_view MboxEnd = ".mbox";

bool IsMboxFileName(const std::string& Name) {
    // The size test turns away a file called just ".mbox", whose folder name would be empty once
    // the ending is cut off.
    return Name.size() > MboxEnd.size() && MatchesMask(Name, "*.mbox");
}

// AppleDouble's "._x" beside x holds x's Finder data, no mail.
bool IsAppleDoubleTwin(const std::string& Name, const std::set<std::string>& Names) {
    // The twin must be in the same listing: "._a.eml" beside "a.eml" is passed over, while
    // "._a.eml" alone is still taken as a message.
    return Name.starts_with("._") && Names.contains(Name.substr(2));
}

void Pass(TSourceFolder& Folder, const std::string& FileName) {
    ++Folder.PassedOver[PassedOverKind(FileName)];
}

// The files below a folder that is no mail at all (macOS's "__MACOSX" of a zip archive),
// each counted as passed over.
void PassAllBelow(TOsFileSystem& System, TSourceFolder& Folder, const std::string& Dir,
                  std::size_t Depth = 0) {
    const TFolderListing Listing = ListFolder(System, Dir, "*");
    for (const std::string& Name : Listing.FileNames)
        Pass(Folder, Name);
    // The trail is not consulted here. The recursion ends because links are not followed (OwnKind
    // looks at the entry itself) and because the depth is bounded; files at the last level are
    // still counted, the directories in it are not entered.
    if (Depth < 32)
        for (const std::string& Name : Listing.SubdirectoryNames)
            if (System.OwnKind(CombinePath(Dir, Name)) == TOsEntryKind::Directory)
                PassAllBelow(System, Folder, CombinePath(Dir, Name), Depth + 1);
}

// Puts a listing into the form the Maildir functions take, directories before files, so that one
// enumeration of the disk serves both.
std::vector<TOsDirEntry> EntriesOf(const TFolderListing& Listing) {
    std::vector<TOsDirEntry> Entries;
    for (const std::string& Name : Listing.SubdirectoryNames)
        Entries.push_back({Name, TOsEntryKind::Directory});
    for (const std::string& Name : Listing.FileNames)
        Entries.push_back({Name, TOsEntryKind::File});
    return Entries;
}

std::int32_t MboxStepsOf(TOsFileSystem& System, const std::string& Path) {
    std::optional<std::uint64_t> Size;
    // A file that cannot be opened or measured leaves Size empty and counts as one step, so the
    // listing goes on.
    try {
        const std::unique_ptr<TOsFile> File = System.OpenFile(Path, TFileStream::TMode::OpenRead);
        Size = File->Size();
        File->Close();
    } catch (const EQuillmereError&) { // the walk reports it
    }
    // Rounds up to whole steps: 1 byte gives 1, exactly 1 MiB gives 1, one byte more gives 2. An
    // empty file gives 0, which the clamp below raises to 1.
    const std::uint64_t Steps =
        Size ? (*Size + MboxBytesPerProgressStep - 1) / MboxBytesPerProgressStep : 1;
    // The upper bound keeps the cast within 32 bits and lets one huge file take no more than a
    // quarter of the range, since the steps are added to other counts of the same width.
    return static_cast<std::int32_t>(
        std::clamp<std::uint64_t>(Steps, 1, std::numeric_limits<std::int32_t>::max() / 4));
}

// Path and MboxFile are both the file itself, as there is no directory behind such a folder.
// Because MboxFile is set, HoldsMessages is true even for an mbox file of no bytes.
TSourceFolder MboxFileFolder(TOsFileSystem& System, const std::string& Path, std::string Name) {
    TSourceFolder Folder;
    Folder.Path = Path;
    Folder.Name = std::move(Name);
    Folder.Kind = TSourceKind::MboxFile;
    Folder.MboxFile = Path;
    Folder.MboxSteps = MboxStepsOf(System, Path);
    return Folder;
}

// Everything one listing of the tree works through.
class TLister {
public:
    // System, Trail and EachFolder are kept as references, so they must outlive the lister.
    TLister(TOsFileSystem& System, TListDepth Depth, TFolderTrail& Trail,
            const std::function<void()>& EachFolder, TListNames Names)
        : FSystem(System), FDepth(Depth), FTrail(Trail), FEachFolder(EachFolder), FNames(Names) {}

    // Folder (Path set) from its listing, as the kind its listing shows.
    void Fill(TSourceFolder& Folder, TFolderListing&& Listing);

private:
    void FillEmlFolder(TSourceFolder& Folder, const TFolderListing& Listing);
    void FillMaildir(TSourceFolder& Folder, const TFolderListing& Listing,
                     std::vector<std::pair<TMaildirSubdir, TFolderListing>>&& MessageDirs);
    void FillApple(TSourceFolder& Folder);
    // The directory at Path, listed into Parent's subfolders as FolderName when it holds
    // mail.
    void AddSubdirectory(TSourceFolder& Parent, const std::string& Path,
                         const std::string& FolderName);
    // The Maildir++ folder Node of the root at Root and its children, below Parent.
    void AddPlusPlus(TSourceFolder& Parent, const TMaildirPlusPlusFolder& Node,
                     const std::string& Root);
    void Keep(TSourceFolder& Parent, TSourceFolder&& Child);
    // Of the files Names of Folder that are no .eml files, each mbox file a subfolder, the
    // others passed over. False when subfolders are not listed.
    bool AddMboxFiles(TSourceFolder& Folder, const std::vector<std::string>& Names);
    void Sort(TSourceFolder& Folder);

    TOsFileSystem& FSystem;
    TListDepth FDepth;
    TFolderTrail& FTrail;
    // May hold no function, so it is tested before each call.
    const std::function<void()>& FEachFolder;
    TListNames FNames;
};

// A folder with no mail anywhere below it would be an empty folder in Thunderbird: it is
// left out. What it skipped is still logged, and what it passed over counted, by the folder
// that holds it. Children are listed first, so a folder without messages or kept subfolders
// holds no mail at all.
void TLister::Keep(TSourceFolder& Parent, TSourceFolder&& Child) {
    if (Child.HoldsMessages() || !Child.Subfolders.empty()) {
        Parent.Subfolders.push_back(std::move(Child));
        return;
    }
    // The child is dropped after this, so its notes are moved, not copied. If the parent is left
    // out in its turn, they climb on with it until a folder is kept or the top is reached.
    for (TSourceFolder::TSkipped& Skipped : Child.Skipped)
        Parent.Skipped.push_back(std::move(Skipped));
    for (TSourceFolder::TSkipped& Unreadable : Child.Unreadable)
        Parent.Unreadable.push_back(std::move(Unreadable));
    // Counts are added to what the parent has: 2 ".txt" here and 3 there make 5, so leaving a
    // folder out changes no total.
    for (const auto& [Kind, Count] : Child.PassedOver)
        Parent.PassedOver[Kind] += Count;
}

bool TLister::AddMboxFiles(TSourceFolder& Folder, const std::vector<std::string>& Names) {
    std::vector<std::string> MboxFiles;
    // A hidden ".x.mbox" is no folder either; it is passed over like any other file whose name
    // begins with a full stop.
    for (const std::string& Name : Names)
        if (IsMboxFileName(Name) && !Name.starts_with('.'))
            MboxFiles.push_back(Name);
        else
            Pass(Folder, Name);
    // The passed over files are counted by now, but no mbox file is opened for its size when
    // subfolders are not wanted.
    if (FDepth == TListDepth::FolderOnly)
        return false;
    // These go in without Keep, as an mbox folder counts as holding messages by its MboxFile
    // alone. The name is cut by length, so "Work.mbox" becomes "Work".
    for (const std::string& Name : MboxFiles)
        Folder.Subfolders.push_back(MboxFileFolder(FSystem, CombinePath(Folder.Path, Name),
                                                   Name.substr(0, Name.size() - MboxEnd.size())));
    return true;
}

// Subfolders in the order of their names, as the names of directories came before.
void TLister::Sort(TSourceFolder& Folder) {
    // Stable, because two subfolders can share a name: a file "X.mbox" and a directory "X" both
    // become X. In a folder of .eml files the mbox file was added first and stays first.
    std::stable_sort(
        Folder.Subfolders.begin(), Folder.Subfolders.end(),
        [](const TSourceFolder& A, const TSourceFolder& B) { return NameLess(A.Name, B.Name); });
    Folder.Subfolders.shrink_to_fit(); // held until the walk is done with the folder
}

// The order of the tests decides. A name that marks an Apple mailbox wins whatever the directory
// holds, then comes Maildir, and what is left is a folder of .eml files. For an Apple mailbox the
// listing passed in is not used, since FillApple gets its own.
void TLister::Fill(TSourceFolder& Folder, TFolderListing&& Listing) {
    // Both lists are made anew in the chosen mode before anything is added; a default one would
    // keep the names.
    Folder.FileNames = TNameList(FNames);
    Folder.MaildirMessages = TNameList(FNames);
    // Without cutting the trailing delimiter, a top folder given as "X.mbox/" would have an empty
    // last part and not be seen as a mailbox.
    const std::string DirName = ExtractFileName(ExcludeTrailingPathDelimiter(Folder.Path));
    if (AppleMailboxName(DirName)) {
        Folder.Kind = TSourceKind::AppleMailbox;
        FillApple(Folder);
        return;
    }
    const std::vector<TOsDirEntry> Entries = EntriesOf(Listing);
    if (HoldsMaildir(Entries)) {
        std::vector<std::pair<TMaildirSubdir, TFolderListing>> MessageDirs;
        bool HoldsEml = false;
        // The listings of cur/ and new/ are kept and handed on, so FillMaildir need not read these
        // directories again.
        for (const TMaildirSubdir Subdir : SortMaildirFolder(Entries).MessageDirs) {
            TFolderListing Inside = ListFolder(
                FSystem, CombinePath(Folder.Path, std::string(MaildirSubdirName(Subdir))), "*");
            HoldsEml = HoldsEml || HoldsEmlFiles(EntriesOf(Inside));
            MessageDirs.emplace_back(Subdir, std::move(Inside));
        }
        // One .eml file in either directory makes the whole folder an .eml folder. cur/ and new/
        // are then walked below as ordinary subfolders, and their listings from here are dropped.
        if (!HoldsEml) {
            Folder.Kind = TSourceKind::Maildir;
            FillMaildir(Folder, Listing, std::move(MessageDirs));
            return;
        }
    }
    FillEmlFolder(Folder, Listing);
}

void TLister::FillEmlFolder(TSourceFolder& Folder, const TFolderListing& Listing) {
    const std::set<std::string> Names(Listing.FileNames.begin(), Listing.FileNames.end());
    std::vector<std::string> Others;
    // An AppleDouble twin with an .eml name goes to the others, where PassedOverKind counts it as
    // "" because of its leading full stop.
    for (const std::string& Name : Listing.FileNames)
        if (MatchesMask(Name, "*.eml") && !IsAppleDoubleTwin(Name, Names))
            Folder.FileNames.Add(Name);
        else
            Others.push_back(Name);
    if (!AddMboxFiles(Folder, Others))
        return;
    for (const std::string& Name : Listing.SubdirectoryNames) {
        // This directory must not be walked: the "._a.eml" files in it have no "a.eml" beside them
        // there, so the twin test would take them for messages.
        if (Name == "__MACOSX") {
            PassAllBelow(FSystem, Folder, CombinePath(Folder.Path, Name));
            continue;
        }
        AddSubdirectory(Folder, CombinePath(Folder.Path, Name), Name);
    }
    Sort(Folder);
}

void TLister::FillMaildir(TSourceFolder& Folder, const TFolderListing& Listing,
                          std::vector<std::pair<TMaildirSubdir, TFolderListing>>&& MessageDirs) {
    // cur/ and new/ together in the order of the names, which begin with the delivery time.
    std::vector<std::string> Messages;
    for (const auto& [Subdir, Inside] : MessageDirs)
        for (const std::string& Name : Inside.FileNames) {
            // The letter in front records which directory the file lies in, which the merged list
            // would otherwise lose.
            if (MaildirEntryKind({Name, TOsEntryKind::File}) == TMaildirEntryKind::Message)
                Messages.push_back((Subdir == TMaildirSubdir::Cur ? "c" : "n") + Name);
            else
                Pass(Folder, Name);
        }
    std::stable_sort(
        Messages.begin(), Messages.end(), [](const std::string& A, const std::string& B) {
            // Compares without that letter. With it, "c1700000002.b" would come before
            // "n1700000001.a", though the second was delivered earlier.
            return NameLess(std::string_view(A).substr(1), std::string_view(B).substr(1));
        });
    for (const std::string& Message : Messages)
        Folder.MaildirMessages.Add(Message);

    const TMaildirFolderListing Sorted = SortMaildirFolder(EntriesOf(Listing));
    for (const std::string& Name : Sorted.EmlFiles)
        Folder.FileNames.Add(Name);
    if (!AddMboxFiles(Folder, Sorted.OtherFiles))
        return;
    std::vector<std::string> PlusPlus;
    std::vector<std::pair<std::string, std::string>> KMail; // directory, folder it belongs to
    for (const std::string& Name : Sorted.DotDirectories) {
        // ".X.directory" is KMail's only when a directory X lies beside it. Without X it is
        // handled as a Maildir++ name like the other dot directories.
        const std::optional<std::string> Parent = KMailParentOf(Name);
        if (Parent && std::find(Sorted.Subfolders.begin(), Sorted.Subfolders.end(), *Parent) !=
                          Sorted.Subfolders.end())
            KMail.emplace_back(Name, *Parent);
        else
            PlusPlus.push_back(Name);
    }
    // Has to run before the KMail directories, which look for their owner among the subfolders
    // kept here.
    for (const std::string& Name : Sorted.Subfolders)
        AddSubdirectory(Folder, CombinePath(Folder.Path, Name), Name);
    // KMail's subfolders of X, in ".X.directory" beside X.
    for (const auto& [Dir, Parent] : KMail) {
        // Looked up again for each directory, since Keep below may add to the list and invalidate
        // an earlier iterator. Until Owner is used only Holder gains subfolders, so this one stays
        // valid.
        const auto Owner = std::find_if(
            Folder.Subfolders.begin(), Folder.Subfolders.end(),
            [&Parent = Parent](const TSourceFolder& Child) { return Child.Name == Parent; });
        // Holder only gathers the children; ".X.directory" itself never becomes a folder of the
        // tree.
        TSourceFolder Holder;
        Holder.Path = CombinePath(Folder.Path, Dir);
        if (std::optional<std::string> Refusal = FTrail.Refusal(Holder.Path)) {
            Folder.Skipped.push_back({Holder.Path, std::move(*Refusal)});
            continue;
        }
        const TFolderTrail::TStep Step = FTrail.Enter(Holder.Path);
        for (const std::string& Name : ListFolder(FSystem, Holder.Path, "*").SubdirectoryNames)
            AddSubdirectory(Holder, CombinePath(Holder.Path, Name), Name);
        if (Owner != Folder.Subfolders.end()) {
            for (TSourceFolder& Child : Holder.Subfolders)
                Owner->Subfolders.push_back(std::move(Child));
            // X was sorted when it was filled, but the children moved in were put at its end.
            Sort(*Owner);
        } else { // X itself held no mail
            // Takes X's place so that the children still appear under its name. When they hold no
            // mail either, it has no subfolders and Keep leaves it out.
            TSourceFolder Named;
            Named.Path = CombinePath(Folder.Path, Parent);
            Named.Name = Parent;
            Named.Subfolders = std::move(Holder.Subfolders);
            Keep(Folder, std::move(Named));
        }
    }
    for (const TMaildirPlusPlusFolder& Node : MaildirPlusPlusTree(PlusPlus))
        AddPlusPlus(Folder, Node, Folder.Path);
    Sort(Folder);
}

// Root stays the same at every depth because Maildir++ directories lie flat beside each other:
// ".A" and ".A.B" are both in Root, and only the tree puts B inside A.
void TLister::AddPlusPlus(TSourceFolder& Parent, const TMaildirPlusPlusFolder& Node,
                          const std::string& Root) {
    // AddSubdirectory returns nothing, so a longer list is the sign that the directory was kept;
    // the new folder is then the last one.
    const std::size_t Before = Parent.Subfolders.size();
    if (Node.DirName)
        AddSubdirectory(Parent, CombinePath(Root, *Node.DirName), Node.Name);
    if (Parent.Subfolders.size() > Before) { // it holds mail: the levels below go into it
        // The reference stays valid through the loop, since the calls add to Listed's own
        // subfolders and not to Parent's.
        TSourceFolder& Listed = Parent.Subfolders.back();
        for (const TMaildirPlusPlusFolder& Child : Node.Children)
            AddPlusPlus(Listed, Child, Root);
        Sort(Listed);
        return;
    }
    // A level no directory holds, or one without mail of its own: only what lies below.
    TSourceFolder Level;
    // With only ".A.B" on disk, A has no DirName: it gets the path ".A" under Root as a mere
    // label, and B is listed from ".A.B" into it. If B holds no mail, A ends up empty and Keep
    // drops it too.
    Level.Path = CombinePath(Root, Node.DirName ? *Node.DirName : "." + Node.Name);
    Level.Name = Node.Name;
    Level.Kind = TSourceKind::Maildir;
    // Also set when the directory exists but was not kept, so ListMessagesAtTurn does not list it
    // at the folder's turn.
    Level.Virtual = true;
    for (const TMaildirPlusPlusFolder& Child : Node.Children)
        AddPlusPlus(Level, Child, Root);
    Sort(Level);
    Keep(Parent, std::move(Level));
}

void TLister::FillApple(TSourceFolder& Folder) {
    TAppleMailbox Box = ListAppleMailbox(FSystem, Folder.Path);
    for (const std::string& Path : Box.OtherFiles)
        Pass(Folder, ExtractFileName(Path));
    // The box stays in memory with its folder, so what has been used up or moved elsewhere is
    // emptied before it is stored: the other files here, the mbox path and the child paths below.
    Box.OtherFiles.clear();
    if (Box.MboxFile) {
        // Moved up into the folder, where HoldsMessages and CountSource look for an mbox file of
        // either kind.
        Folder.MboxFile = Box.MboxFile;
        Folder.MboxSteps = MboxStepsOf(FSystem, *Box.MboxFile);
        Box.MboxFile.reset();
    }
    std::vector<std::string> Children;
    Children.swap(Box.ChildMailboxes);
    Folder.Apple = std::make_unique<TAppleMailbox>(std::move(Box));
    if (FDepth == TListDepth::FolderOnly)
        return;
    for (const std::string& Path : Children) {
        const std::string Name = ExtractFileName(Path);
        TSourceFolder Child;
        Child.Path = Path;
        // Relies on every path in ChildMailboxes having a name that AppleMailboxName accepts, as
        // the result is not tested.
        Child.Name = *AppleMailboxName(Name);
        if (std::optional<std::string> Refusal = FTrail.Refusal(Child.Path)) {
            Folder.Skipped.push_back({std::move(Child.Path), std::move(*Refusal)});
            continue;
        }
        // Step must live until the end of the loop body, so that this mailbox is on the trail
        // while its own children are listed.
        const TFolderTrail::TStep Step = FTrail.Enter(Child.Path);
        if (FEachFolder)
            FEachFolder();
        Child.Kind = TSourceKind::AppleMailbox;
        FillApple(Child);
        Keep(Folder, std::move(Child));
    }
    Sort(Folder);
}

void TLister::AddSubdirectory(TSourceFolder& Parent, const std::string& Path,
                              const std::string& FolderName) {
    TSourceFolder Child;
    Child.Path = Path;
    Child.Name = FolderName;
    const std::string Name = ExtractFileName(Path);
    // A link back to a folder on the way down, or the output itself: walked, it would
    // never end.
    if (std::optional<std::string> Refusal = FTrail.Refusal(Child.Path)) {
        // Noted with the parent, because no folder is made for the refused path.
        Parent.Skipped.push_back({std::move(Child.Path), std::move(*Refusal)});
        return;
    }
    // Entered only after the refusal test, which looks for paths already on the trail. Step holds
    // the entry until the function returns, so a link further down that leads back here is
    // refused.
    const TFolderTrail::TStep Step = FTrail.Enter(Child.Path);
    if (FEachFolder)
        FEachFolder();
    TFolderListing Listing = ListFolder(FSystem, Child.Path, "*");
    if (Listing.Unreadable) {
        Parent.Unreadable.push_back({std::move(Child.Path), std::move(*Listing.Unreadable)});
        return;
    }
    // ".mbox" is cut off only when the caller passed the directory's own name, as "X.mbox" for
    // ".../X.mbox". A decoded Maildir++ name differs from its directory's and is left alone.
    if (const std::optional<std::string> AppleName = AppleMailboxName(Name);
        AppleName && FolderName == Name)
        Child.Name = *AppleName;
    Fill(Child, std::move(Listing));
    Keep(Parent, std::move(Child));
}

} // namespace

TSourceFolder ListSourceTree(TOsFileSystem& System, const std::string& Dir, TListDepth Depth,
                             TFolderTrail& Trail, const std::function<void()>& EachFolder,
                             TListNames Names) {
    // The top folder goes on the trail too, so that a link below it that leads back up is refused.
    const TFolderTrail::TStep Step = Trail.Enter(Dir);
    if (EachFolder)
        EachFolder();
    TFolderListing Listing = ListFolder(System, Dir, "*");
    if (Listing.Unreadable) {
        const std::string Full = AbsolutePathOrAsGiven(System, Dir);
        throw EQuillmereError(
            MessageWithPath("Cannot read folder \"" + Full + "\". " + *Listing.Unreadable, Full));
    }
    TSourceFolder Folder;
    Folder.Path = Dir;
    // The top folder does not go through Keep: it is returned even without any mail, and carries
    // what was skipped, unreadable or passed over below it.
    TLister(System, Depth, Trail, EachFolder, Names).Fill(Folder, std::move(Listing));
    return Folder;
}

void ListMessagesAtTurn(TOsFileSystem& System, TSourceFolder& Folder) {
    // A virtual level has no directory to rely on, and the other two kinds keep their messages
    // outside the two name lists replaced here.
    if (Folder.Virtual || Folder.Kind == TSourceKind::AppleMailbox ||
        Folder.Kind == TSourceKind::MboxFile)
        return;
    TFolderTrail Trail(System); // one folder, nothing below it entered
    TSourceFolder Now = ListSourceTree(System, Folder.Path, TListDepth::FolderOnly, Trail);
    // Only the two lists are taken over. Subfolders, kind and passed over counts stay as first
    // listed, so files are not counted twice.
    Folder.FileNames = std::move(Now.FileNames);
    Folder.MaildirMessages = std::move(Now.MaildirMessages);
}

TSourceCounts CountSource(const TSourceFolder& Folder) {
    TSourceCounts Counts;
    // A lambda cannot call itself by name, so it is given itself as Self for the descent.
    const auto Add = [&Counts](const TSourceFolder& One, const auto& Self) -> void {
        Counts.EmlFiles += static_cast<std::int32_t>(One.FileNames.Size());
        Counts.MaildirMessages += static_cast<std::int32_t>(One.MaildirMessages.Size());
        if (One.Apple)
            Counts.AppleMessages += static_cast<std::int32_t>(One.Apple->Messages.size());
        if (One.MboxFile) {
            // An mbox file of 3.5 MiB adds 1 here and 4 to the steps.
            ++Counts.MboxFiles;
            Counts.MboxSteps += One.MboxSteps;
        }
        // Folders that were left out have already handed their counts to the folder above, so the
        // sum covers their files as well.
        for (const auto& [Kind, Count] : One.PassedOver)
            Counts.PassedOver[Kind] += Count;
        for (const TSourceFolder& Subfolder : One.Subfolders)
            Self(Subfolder, Self);
    };
    Add(Folder, Add);
    return Counts;
}

std::int32_t CountEmlFiles(const TSourceFolder& Folder) {
    return CountSource(Folder).EmlFiles;
}

std::string PassedOverKind(const std::string& FileName) {
    if (FileName.starts_with('.') || EqualsIgnoringAsciiCase(FileName, "Thumbs.db") ||
        EqualsIgnoringAsciiCase(FileName, "desktop.ini"))
        return "";
    const std::size_t Dot = FileName.rfind('.');
    // "README" and "a." both end here, so a kind is either empty or a full stop with at least one
    // character after it. "a.tar.gz" goes on and gives ".gz".
    if (Dot == std::string::npos || Dot + 1 == FileName.size())
        return "";
    std::string Kind = FileName.substr(Dot);
    for (char& C : Kind)
        C = LowerAscii(C);
    return Kind;
}

TUserLine NotConvertedLine(const std::map<std::string, std::int32_t>& PassedOver) {
    std::vector<std::pair<std::string, std::int32_t>> Kinds;
    std::int32_t Others = 0;
    for (const auto& [Kind, Count] : PassedOver) {
        if (Kind.empty())
            Others += Count;
        else if (Count > 0)
            Kinds.emplace_back(Kind, Count);
    }
    if (Kinds.empty() && Others == 0)
        return {};
    // The map yields the kinds by name and the stable sort keeps that order among equal counts:
    // .msg 1, .pst 1, .txt 3 become .txt, .msg, .pst.
    std::stable_sort(Kinds.begin(), Kinds.end(),
                     [](const auto& A, const auto& B) { return A.second > B.second; });
    TUserLine Line(TUserText{TTextId::NotConverted, {}});
    const auto Put = [&Line](TUserText Part) {
        // The heading is the first part, so a comma is due only once an entry follows it. Three
        // .msg and two other files give four parts: heading, kind, comma, others.
        if (Line.Parts.size() > 1)
            Line.Parts.push_back({TTextId::ListComma, {}});
        Line.Parts.push_back(std::move(Part));
    };
    for (const auto& [Kind, Count] : Kinds)
        Put({TTextId::KindCount, {std::int64_t{Count}, Kind}});
    if (Others > 0)
        Put({Others == 1 ? TTextId::OtherFile : TTextId::OtherFiles, {std::int64_t{Others}}});
    return Line;
}
