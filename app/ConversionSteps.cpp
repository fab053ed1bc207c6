#include "app/ConversionSteps.h"

#include "app/FolderNameRules.h"
#include "builder/walk/MailboxNames.h"
#include "builder/walk/ZipFolders.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/PathRules.h"
#include "filesystem/Platform.h"
#include "filesystem/UserLocale.h"
#include "profile/FileVersion.h"
#include "profile/ThunderbirdLock.h"
#include "profile/ThunderbirdProfile.h"
#include "profile/ThunderbirdStore.h"
#include "text/AsciiText.h"

#include <vector>

std::optional<std::string> DefaultTargetDir() {
    std::string Found = TrimBlanksAndControls(FindThunderbirdLocalFolders());
    if (Found.empty() || !DirectoryExists(Found))
        return std::nullopt;
    return Found;
}

std::optional<std::string> DefaultProfileWithoutLocalFolders() {
    std::string Profile = TrimBlanksAndControls(FindThunderbirdDefaultProfile());
    if (Profile.empty() || !LacksLocalFolders(Profile))
        return std::nullopt;
    return Profile;
}

std::string NoLocalFoldersText(const std::string& ProfileDir) {
    return Text(TLanguage::English, TTextId::NoLocalFolders, {ProfileDir});
}

TUserText AddedLocalFoldersText(const TAddedLocalFolders& Added) {
    if (Added.Backup)
        return {TTextId::LocalFoldersAddedBackup,
                {Added.Directory, ExtractFileName(*Added.Backup)}};
    return {TTextId::LocalFoldersAdded, {Added.Directory}};
}

TAddedLocalFolders AddLocalFolders(const std::string& ProfileDir) {
    return AddLocalFoldersAccount(ProfileDir, SystemClock());
}

TRootNameStep SettleRootName(const std::string& TargetDir, const std::string& Wanted) {
    TRootNameStep Step;
    Step.Name = MakeUniqueRootName(TargetDir, Wanted);
    if ((Step.Reason = FolderNameRefusal(Step.Name)))
        return Step;
    // The name the unique-name step tested: a stamp for a special name is explained, since
    // nothing in the target shows why the name was taken.
    if (const std::string Written = SanitizeMailboxName(Wanted);
        IsThunderbirdSpecialFolderName(Written))
        Step.Note = SpecialFolderNameLine(Written, Step.Name);
    return Step;
}

std::string SourceFolderName(const std::string& Source) {
    // Below the root only: a drive ("C:") is no folder name.
    const TPathLevels Levels =
        NativePathRules::PathLevels(AbsolutePath(Source), TDotNames::Resolved);
    if (Levels.Names.empty())
        return std::string();
    const std::string& Name = Levels.Names.back();
    // A zip archive stands for the folder named without ".zip".
    if (IsZipName(Name) && FileExists(Source))
        return Name.substr(0, Name.size() - 4);
    return Name;
}

TUserText SpecialFolderNameLine(const std::string& Special, const std::string& Used) {
    return {TTextId::SpecialFolderName, {Special, Used}};
}

std::string RootNameRefusedText(const TUserText& Reason, TLanguage Language) {
    return Text(Language, TTextId::RootNameRefused, {Reason.In(Language)});
}

std::optional<TUserText> RestartHint(const std::string& TargetDir) {
    // A running Thunderbird does not notice new folders until it is restarted; without the
    // hint the user finds nothing and believes the conversion failed.
    if (IsThunderbirdUsingTarget(TargetDir))
        return TUserText{TTextId::ThunderbirdRunning, {}};
    return std::nullopt;
}

std::string ErrorBoxText(const std::string& RawMessage) {
    std::string Message = VisibleMessage(RawMessage);
    // In UTF-8 the last byte of a character outside ASCII is above 0x7F, so one comparison
    // of the last byte decides for every character.
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.')
        return Message + '.';
    return Message;
}

TLanguage UserLanguage() {
    return LanguageOfLocaleName(UserLocaleName());
}

std::optional<std::string> HomeFolder() {
    return ReadEnvironmentVariable("HOME");
}

std::string ReadTypedPath(const std::string& Typed, const std::optional<std::string>& Home) {
    return NativePathRules::NormaliseTypedPath(NativePathRules::ExpandHomeFolder(Typed, Home));
}

std::string ProgramVersion() {
    return GetFileVersionString(RunningExecutablePath());
}

TMailStore StoreOfTarget(const std::string& TargetDir) {
    return MailStoreOfTarget(TargetDir) == TProfileStore::Maildir ? TMailStore::Maildir
                                                                  : TMailStore::Mbox;
}
