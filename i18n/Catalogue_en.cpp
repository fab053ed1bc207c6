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
    {TTextId::RunStart, "Starting Thunderbird mailbox build. Root=\"%1\", Total EML=%2"},
    {TTextId::FieldMaildir, ", Maildir=%1"},
    {TTextId::FieldAppleMail, ", AppleMail=%1"},
    {TTextId::FieldMboxFile, ", Mbox=%1 file"},
    {TTextId::FieldMboxFiles, ", Mbox=%1 files"},
    {TTextId::FieldMboxMessages, "/%1 messages"},
    {TTextId::FieldEmlxLengthFaults, ", EmlxLengthFaults=%1"},
    {TTextId::FieldMissingParts, ", MissingParts=%1"},
    {TTextId::FieldUnreadable, ", Unreadable=%1"},
    {TTextId::Summary, "Summary: Folders=%1, Mailboxes=%2, EML=%3, MalformedRead=%4, "
                       "MalformedHeaders=%5"},
    {TTextId::RunCompleted, "Thunderbird mailbox build completed."},
    {TTextId::RunCompletedButUnreadableOne, "Thunderbird mailbox build completed, but %1 folder "
                                            "could not be read: the conversion is incomplete."},
    {TTextId::RunCompletedButUnreadableMany, "Thunderbird mailbox build completed, but %1 "
                                             "folders could not be read: the conversion is "
                                             "incomplete."},
    {TTextId::NothingFound, "No EML files found in source (including subfolders). Nothing to do."},
    {TTextId::NothingFoundButUnreadableOne,
     "No EML files found in source (including subfolders), but %1 folder could not be read: "
     "the conversion is incomplete."},
    {TTextId::NothingFoundButUnreadableMany,
     "No EML files found in source (including subfolders), but %1 folders could not be read: "
     "the conversion is incomplete."},
    {TTextId::NotConverted, "Not converted: "},
    {TTextId::KindCount, "%1 %2"},
    {TTextId::OtherFile, "%1 other file"},
    {TTextId::OtherFiles, "%1 other files"},
    {TTextId::ListComma, ", "},
    {TTextId::RemovedDeadStaging, "Removed what an unfinished earlier conversion left: %1"},
    {TTextId::RenamedFolder, "Renamed folder \"%1\" to \"%2\" for Thunderbird: %3"},
    {TTextId::ZipNameRead, "Read the name \"%1\" as %2: %3"},
    {TTextId::ZipNameMarkedUtf8, "UTF-8 (marked in the archive)"},
    {TTextId::ZipNameUnmarkedUtf8, "UTF-8 (not marked, valid UTF-8)"},
    {TTextId::ZipNameCp437, "CP437 (not marked, not UTF-8)"},
    {TTextId::RootTakenDuringRun, "\"%1\" was taken in the target during the run: the converted "
                                  "folders are in \"%2\" instead."},
    {TTextId::SkippedUnreadableFolder, "Skipped folder that could not be read (%1): %2"},
    {TTextId::SkippedFolder, "Skipped folder (%1): %2"},
    {TTextId::NoMaildirMessagesIn, "No Maildir messages in: %1"},
    {TTextId::NoAppleMessagesIn, "No Apple Mail messages in: %1"},
    {TTextId::NoEmlFilesIn, "No EML files in: %1"},
    {TTextId::CreatingMailbox, "Creating mailbox \"%1\" from "},
    {TTextId::CreatingMaildir, "%1 Maildir message(s)"},
    {TTextId::CreatingApple, "%1 Apple Mail message(s)"},
    {TTextId::CreatingEml, "%1 EML file(s)"},
    {TTextId::CreatingAnd, " and "},
    {TTextId::CreatingIn, " in \"%1\""},
    {TTextId::CreatingMboxFile, "mbox file \"%1\""},
    {TTextId::CreatingAndMboxFile, " and mbox file \"%1\""},
    {TTextId::CreatedMailbox, "Created mailbox and MSF: %1"},
    {TTextId::LongPath,
     "Path longer than 259 characters, Thunderbird on Windows may not open this folder: %1"},
    {TTextId::MalformedCannotRead, "Malformed %1 (cannot read): %2"},
    {TTextId::MalformedCannotReadBecause, "Malformed %1 (cannot read, %2): %3"},
    {TTextId::MalformedMissingHeaders, "Malformed %1 (missing headers): %2"},
    {TTextId::NounEml, "EML"},
    {TTextId::NounMaildir, "Maildir message"},
    {TTextId::NounApple, "Apple Mail message"},
    {TTextId::NounMbox, "mbox message"},
    {TTextId::NounMboxFile, "mbox file"},
    {TTextId::MboxMessageNumber, ", message %1"},
    {TTextId::AttachmentMissing,
     "Attachment file missing, part %1 of the partial Apple Mail message left empty: %2"},
    {TTextId::EmlxLengthMismatch, "Apple Mail message length does not fit (%1): %2"},
    {TTextId::EmlxNoLengthLine, "the first line holds no length; read up to its property list"},
    {TTextId::EmlxLengthPastEnd, "the file ends before the length its first line gives; read up "
                                 "to its property list"},
    {TTextId::EmlxLengthShort, "the length its first line gives ends inside the message; read up "
                               "to its property list"},
    {TTextId::MboxRead, "Read %1 message(s) from mbox file: %2"},
    {TTextId::WithoutFrom, "Converted without a From: line"},
    {TTextId::WithoutDate, "Converted without a Date: line"},
    {TTextId::WithoutFromOrDate, "Converted without a From: or Date: line"},
    {TTextId::DatedByEnvelope, ", dated by the envelope line"},
    {TTextId::DatedByFile, ", dated by the file"},
    {TTextId::DatedByConversion, ", dated by the time of the conversion"},
    {TTextId::AtPath, ": %1"},
    {TTextId::SkippedLinesBeforeHeader, "Skipped %1 line(s) before the header: %2"},
    {TTextId::ClearedDeletedFlag, "Cleared deleted flag (X-Mozilla-Status): %1"},
};

} // namespace

std::span<const TCatalogueEntry> EnglishEntries() {
    return Entries;
}
