#include "app/FolderNameRules.h"

#include "builder/walk/MailboxNames.h"
#include "builder/walk/TargetNames.h"
#include "filesystem/FileSystem.h"
#include "filesystem/OsFileSystem.h"
#include "filesystem/PathRules.h"
#include "text/AsciiText.h"

#include <array>
#include <string_view>

namespace {

// Tested in this order: the first one found in the name is the one the message names.
constexpr std::array<char, 11> ForbiddenCharacters = {'\\', '/', ':', '*', '?', '"',
                                                      '<',  '>', '|', ';', '\0'};

// Only a to z match either case; every other character, full-width letters included, only
// itself.
bool IsReservedDeviceName(const std::string& Name) {
    return WindowsPathRules::IsDeviceName(Name, WindowsPathRules::TDeviceNames::Typed);
}

// Measured with Thunderbird 153 in both stores: at the top of Local Folders these names, in
// any case of A to Z, become Thunderbird's own folders; Outbox, Spam, Archive and the like
// stay ordinary folders.
constexpr std::array<std::string_view, 8> SpecialFolderNames = {
    "Inbox", "Trash", "Sent", "Drafts", "Templates", "Archives", "Unsent Messages", "Junk"};
} // namespace

std::optional<TUserText> FolderNameRefusal(const std::string& Name) {
    if (IsAllBlankOrControl(Name))
        return TUserText{TTextId::NameEmpty, {}};
    for (char Forbidden : ForbiddenCharacters) {
        if (Name.find(Forbidden) != std::string::npos)
            return TUserText{TTextId::NameCharacter, {std::string(1, Forbidden)}};
    }
    if (Name.back() == '.' || Name.back() == ' ')
        return TUserText{TTextId::NameEndsWithDotOrSpace, {}};
    if (IsReservedDeviceName(Name))
        return TUserText{TTextId::NameReserved, {}};
    return std::nullopt;
}

bool ValidateFolderName(const std::string& Name, std::string& Message) {
    const std::optional<TUserText> Refusal = FolderNameRefusal(Name);
    Message = Refusal ? Refusal->In(TLanguage::English) : std::string();
    return !Refusal;
}

bool IsThunderbirdSpecialFolderName(const std::string& Name) {
    for (std::string_view Special : SpecialFolderNames)
        if (EqualsIgnoringAsciiCase(Name, Special))
            return true;
    return false;
}

std::string MakeUniqueRootName(const std::string& TargetDir, const std::string& Name,
                               const TClock& Clock) {
    std::string Reason;
    if (!ValidateFolderName(Name, Reason))
        return Name; // refused by the caller, with a message that names what the user typed
    // Cleaned first: " CON" or "NUL<TAB>" would be written as a device's name. Refused by the
    // caller too, rather than adjusted as a folder's name is: the user typed a device.
    std::string Trimmed = TrimMailboxName(Name);
    if (IsReservedDeviceName(Trimmed))
        return Trimmed;
    // The name the builder will write: only that one can replace an earlier run's output.
    std::string Written = SanitizeMailboxName(Name);
    // Also the staging directory of a running conversion under that name.
    const TTargetNames Names(NativeOsFileSystem(), TargetDir);
    if (!IsThunderbirdSpecialFolderName(Written) && Names.IsFree(Written))
        return Written;
    return Names.Stamped(Written, Clock.LocalNow()); // a stamped name is none of Thunderbird's own
}

std::string MakeUniqueRootName(const std::string& TargetDir, const std::string& Name) {
    return MakeUniqueRootName(TargetDir, Name, SystemClock());
}
