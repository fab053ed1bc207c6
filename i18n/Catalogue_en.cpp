// English: the program's own texts, and what every other language falls back to.

#include "i18n/CatalogueTables.h"

namespace {

constexpr TCatalogueEntry Entries[] = {
    {TTextId::Verbatim, "%1"},
    {TTextId::MainFolderCaption, "Main Folder:"},
    {TTextId::MainFolderHint, "This will be the main folder name in Thunderbird for all "
                              "converted mail. You may leave it unchanged."},
    {TTextId::SourceDirCaption, "Source Directory:"},
    {TTextId::SourceDirHint, "Folder containing the EML files to convert."},
    {TTextId::TargetDirCaption, "Target Directory:"},
    {TTextId::TargetDirHint, "Destination folder for converted mail (best placed in "
                             "Thunderbird\u2019s Local Folders)."},
    {TTextId::BrowseCaption, "Browse"},
    {TTextId::MarkReadCaption, "Mark converted messages as read"},
    {TTextId::MarkReadHint,
     "Every converted message arrives as read in Thunderbird (placeholders for files that "
     "could not be used stay unread). Otherwise each message keeps the state its file gives "
     "it, most often unread."},
    {TTextId::ReadyStatus, "Ready: choose the source folder, then click Convert."},
    {TTextId::ConvertCaption, "Convert"},
    {TTextId::StopCaption, "Stop"},
    {TTextId::HeaderLine,
     "Automatically converts EML files into Thunderbird\u2011compatible folders."},
    {TTextId::MenuExit, "Exit"},
    {TTextId::MenuAbout, "About"},
    {TTextId::CloseCaption, "Close"},
    {TTextId::Copyright, "Copyright \u00a9 2026 The Quillmere developers. MIT License."},
    {TTextId::VersionLine, "Software version: %1"},
    {TTextId::HowToSource,
     "1. Specify source directory containing EML files and folders to import"},
    {TTextId::HowToTarget,
     "2. Choose a directory to save converted Thunderbird mailboxes (Local Folders)"},
    {TTextId::HowToConvert, "3. Click Convert button to start the conversion"},
    {TTextId::PickSourceTitle, "Select a Source folder"},
    {TTextId::PickTargetTitle, "Select an Empty Target folder"},
    {TTextId::ButtonOk, "OK"},
    {TTextId::ButtonYes, "&Yes"},
    {TTextId::ButtonNo, "&No"},
    {TTextId::ProgressStatus, "%1 / %2: %3"},
    {TTextId::UnexpectedError, "Unexpected error"},
    {TTextId::WindowNotCreated, "Cannot create the window."},
    {TTextId::FolderDialogFailed, "Cannot open the folder dialog."},
    {TTextId::FolderWithoutPath, "The chosen folder has no path in the file system."},
    {TTextId::NoLocalFoldersOffer,
     "Thunderbird's profile \"%1\" has no Local Folders, so Thunderbird would not show the "
     "converted folders: Convert offers to add them."},
    {TTextId::NoLocalFoldersCloseThunderbird,
     "Thunderbird's profile \"%1\" has no Local Folders, so Thunderbird would not show the "
     "converted folders: close Thunderbird, then press Convert to add them."},
    {TTextId::NoLocalFoldersQuestion,
     "Thunderbird's profile \"%1\" has no Local Folders, so Thunderbird would not show the "
     "converted folders.\r\n\r\nAdd Local Folders to this profile now, as Thunderbird adds "
     "them when it sets up a mail account? Its prefs.js is kept as a backup copy."},
    {TTextId::NoLocalFoldersDeclined,
     "Thunderbird's profile \"%1\" has no Local Folders, so Thunderbird would not show the "
     "converted folders: press Convert and answer Yes to add them, or choose another target."},
    {TTextId::NoLocalFolders, "Thunderbird's profile \"%1\" has no Local Folders, so "
                              "Thunderbird would not show the converted folders"},
    {TTextId::LocalFoldersAdded, "Local Folders added to Thunderbird's profile: %1"},
    {TTextId::LocalFoldersAddedBackup,
     "Local Folders added to Thunderbird's profile: %1 (the earlier prefs.js is kept as %2)"},
    {TTextId::SpecialFolderName, "\"%1\" is the name of one of Thunderbird's own folders: "
                                 "converting into \"%2\" instead."},
    {TTextId::MaildirTarget, "Thunderbird keeps one file per message in this profile "
                             "(maildir): writing one file per message."},
    {TTextId::RootNameRefused, "Root Folder name is invalid: %1"},
    {TTextId::NameEmpty, "Folder name cannot be empty."},
    {TTextId::NameCharacter, "Character \"%1\" is not allowed."},
    {TTextId::NameEndsWithDotOrSpace, "Folder name cannot end with a dot or space."},
    {TTextId::NameReserved, "This name is reserved by Windows."},
    {TTextId::ThunderbirdRunning, "Thunderbird is running: restart it to see the new folders."},
    {TTextId::Stopped, "Stopped: nothing was written."},
};

} // namespace

std::span<const TCatalogueEntry> EnglishEntries() {
    return Entries;
}
