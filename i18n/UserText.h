#pragma once
// A text for a person to read, in the window's catalogue: an identifier and the values
// that fill its placeholders ("%1" to "%9"), rendered in one language. The catalogue
// holds every text a person reads in the window: captions, hints, menu, the About panel,
// the status line, the message boxes and the lines of the log. The command line renders
// the texts it shares with the window in English, whatever the locale: scripts read it.

#include "i18n/Language.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class TTextId {
    Verbatim, // "%1": a text that comes finished, as the engine's errors do
    // The window's fixed texts.
    MainFolderCaption,
    MainFolderHint,
    SourceDirCaption,
    SourceDirHint,
    TargetDirCaption,
    TargetDirHint,
    BrowseCaption,
    MarkReadCaption,
    MarkReadHint,
    ReadyStatus,
    ConvertCaption,
    StopCaption,
    HeaderLine,
    MenuExit,
    MenuAbout,
    CloseCaption,
    Copyright,
    VersionLine, // "Software version: %1"
    HowToSource,
    HowToTarget,
    HowToConvert,
    PickSourceTitle,
    PickTargetTitle,
    ButtonOk, // the message boxes' buttons, where the toolkit does not name them itself
    ButtonYes,
    ButtonNo,
    // The status line during a run: "%1 / %2: %3", file number, total, file name.
    ProgressStatus,
    // The window's errors.
    UnexpectedError,
    WindowNotCreated,
    FolderDialogFailed,
    FolderWithoutPath,
    // A profile without Local Folders (%1: its directory): what the window says and asks.
    NoLocalFoldersOffer,
    NoLocalFoldersCloseThunderbird,
    NoLocalFoldersQuestion,
    NoLocalFoldersDeclined,
    // The steps around a run, which the command line shows in English.
    NoLocalFolders,          // the words the command line's own advice follows
    LocalFoldersAdded,       // %1: the profile's directory
    LocalFoldersAddedBackup, // %1: the profile's directory, %2: the backup's name
    SpecialFolderName,       // %1: the name asked for, %2: the name used
    MaildirTarget,
    RootNameRefused, // %1: the reason, one of the four below
    NameEmpty,
    NameCharacter, // %1: the character
    NameEndsWithDotOrSpace,
    NameReserved,
    ThunderbirdRunning,
    Stopped,
    // The engine's log lines (TUserLine): a line's first part names what happened, the
    // parts after it add the optional fields. Paths, names and the system's reasons are
    // values, never translated.
    RunStart,     // %1: the root folder's name, %2: the .eml files
    FieldMaildir, // the start line's and the summary's optional fields
    FieldAppleMail,
    FieldMboxFile,
    FieldMboxFiles,
    FieldMboxMessages,
    FieldEmlxLengthFaults,
    FieldMissingParts,
    FieldUnreadable,
    Summary,
    RunCompleted,
    RunCompletedButUnreadableOne, // %1: the folders that could not be read
    RunCompletedButUnreadableMany,
    NothingFound,
    NothingFoundButUnreadableOne,
    NothingFoundButUnreadableMany,
    NotConverted, // followed by KindCount, OtherFile(s), with ListComma between
    KindCount,    // %1: the count, %2: the file ending (".msg")
    OtherFile,
    OtherFiles,
    ListComma,
    RemovedDeadStaging,
    RenamedFolder,
    ZipNameRead, // %2: one of the three readings below
    ZipNameMarkedUtf8,
    ZipNameUnmarkedUtf8,
    ZipNameCp437,
    RootTakenDuringRun,
    SkippedUnreadableFolder, // %1: the system's reason
    SkippedFolder,           // %1: the walk's reason
    NoMaildirMessagesIn,
    NoAppleMessagesIn,
    NoEmlFilesIn,
    CreatingMailbox, // followed by what it is made from: the Creating* parts below
    CreatingMaildir,
    CreatingApple,
    CreatingEml,
    CreatingAnd,
    CreatingIn,
    CreatingMboxFile,
    CreatingAndMboxFile,
    CreatedMailbox,
    LongPath,
    MalformedCannotRead,        // %1: one of the Noun* texts
    MalformedCannotReadBecause, // %2: the archive's reason
    MalformedMissingHeaders,
    NounEml,
    NounMaildir,
    NounApple,
    NounMbox,
    NounMboxFile,
    MboxMessageNumber, // after a line that names an mbox file: which message
    AttachmentMissing,
    EmlxLengthMismatch, // %1: one of the three faults below
    EmlxNoLengthLine,
    EmlxLengthPastEnd,
    EmlxLengthShort,
    MboxRead,
    WithoutFrom, // followed by a DatedBy* part for a message without a Date:, then AtPath
    WithoutDate,
    WithoutFromOrDate,
    DatedByEnvelope,
    DatedByFile,
    DatedByConversion,
    AtPath,
    SkippedLinesBeforeHeader,
    ClearedDeletedFlag,
    Count // not a text: the number of identifiers
};

// A value for a placeholder: a text as it is, a count, which each language writes in its
// own way (FormatCount), or a text of the catalogue without values of its own (a kind of
// message in the engine's lines).
using TTextValue = std::variant<std::string, std::int64_t, TTextId>;

struct TUserText {
    TTextId Id = TTextId::Verbatim;
    std::vector<TTextValue> Values;

    std::string In(TLanguage Language) const;
    bool operator==(const TUserText&) const = default;
};

// A finished text, the same in every language.
TUserText VerbatimText(std::string Text);

// A line made of parts, rendered one after the other: how the engine reports what happened
// (its log lines), the first part naming the event, the others adding its optional fields
// (", Maildir=120"). The front ends render it: the command line in English, the window in
// the user's language.
struct TUserLine {
    std::vector<TUserText> Parts;

    TUserLine() = default;
    // A line of one part, as most are: taken wherever a line is (Log(Text)), so not explicit.
    // cppcheck-suppress noExplicitConstructor
    TUserLine(TUserText Text) { Parts.push_back(std::move(Text)); }
    // What the line reports: its first part's identifier; Verbatim for an empty line.
    TTextId Kind() const { return Parts.empty() ? TTextId::Verbatim : Parts.front().Id; }
    std::string In(TLanguage Language) const;
    bool operator==(const TUserLine&) const = default;
};

// Line with each text value shown as it is safe to show (VisibleText): a path or name from
// the file system may hold other bytes, control characters or a bidirectional override.
TUserLine WithVisibleValues(TUserLine Line);

// The text of Id in Language with Values put in: Text(TLanguage::German, TTextId::ReadyStatus).
std::string Text(TLanguage Language, TTextId Id, std::initializer_list<TTextValue> Values = {});

// The catalogue's pattern of Id in Language; English where Language has none.
std::string_view Pattern(TLanguage Language, TTextId Id);
// Pattern with "%1" to "%9" replaced by Values[0] to Values[8] and "%%" by "%". A
// placeholder without a value stays as it is.
std::string FillPattern(std::string_view Pattern, const std::vector<std::string>& Values);
// A count as Language writes it: English as the program always wrote it (12345), German
// 12.345, French 12 345 (a narrow no-break space), Spanish 1234 and 12.345, Japanese 12,345.
std::string FormatCount(TLanguage Language, std::int64_t Count);

// One line of a language's table.
struct TCatalogueEntry {
    TTextId Id;
    std::string_view Text;
};
// The table of a language with a catalogue (CatalogueLanguages); empty for Pseudo, whose
// texts are made from English (PseudoText).
std::span<const TCatalogueEntry> CatalogueOf(TLanguage Language);
// English made 40 % longer: "[Śóúŕçé Ðíŕéçţóŕý: ĺóŕéɱ]", its placeholders, line breaks and
// "&" access keys kept.
std::string PseudoText(std::string_view English);
