#include "builder/walk/MaildirInfo.h"

#include "builder/message/HeaderFields.h"

std::optional<std::string_view> MaildirInfoOf(std::string_view Name) {
    const std::size_t Separator = Name.find_last_of(":;!");
    if (Separator == std::string_view::npos)
        return std::nullopt;
    const std::string_view Info = Name.substr(Separator + 1);
    if (Info.starts_with("2,") || Info.starts_with("1,"))
        return Info;
    return std::nullopt;
}

TMessageFlags MaildirFlagsOf(std::string_view Name, TMaildirSubdir Subdir) {
    TMessageFlags Flags;
    const std::optional<std::string_view> Info = MaildirInfoOf(Name);
    if (Info && Info->starts_with("2,")) {
        const std::string_view Letters = Info->substr(2);
        const auto Has = [Letters](char Letter) {
            return Letters.find(Letter) != std::string_view::npos;
        };
        Flags.Tell(MozillaFlag::Read, Has('S'));
        Flags.Tell(MozillaFlag::Replied, Has('R'));
        Flags.Tell(MozillaFlag::Marked, Has('F'));
        Flags.Tell(MozillaFlag::Forwarded, Has('P'));
    } else if (Subdir == TMaildirSubdir::New) {
        Flags.Tell(MozillaFlag::Read, false);
    }
    return Flags;
}
