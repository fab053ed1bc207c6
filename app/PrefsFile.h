#pragma once
// A reader of Thunderbird's preference file "prefs.js", which the program writes itself as
// lines such as
//   user_pref("mail.server.server1.directory-rel", "[ProfD]Mail/Local Folders");
// The grammar is the one Thunderbird reads:
// - statements "user_pref(", "pref(" or "sticky_pref(", a quoted name, ",", a value, ")",
//   ";"; a "pref" statement may carry the attributes "locked" and "sticky" after the value;
// - values: a quoted string, true, false or a whole number with an optional sign;
// - strings in double or single quotes, with the escapes \" \' \\ \n \r \t, \xHH and
//   \uHHHH (a surrogate pair gives one character);
// - comments "//" and "#" up to the end of the line, and "/* ... */";
// - a later statement for a name replaces an earlier one, and a user value ("user_pref")
//   wins over a default ("pref", "sticky_pref").
// A file that breaks the grammar anywhere is refused as a whole: what it says cannot be
// relied on.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class TPrefsFile {
public:
    // The largest file read, in bytes. Thunderbird's own files hold some tens of kilobytes;
    // a larger file, or one without end such as /dev/zero, counts as no file at all.
    static constexpr std::size_t MaxBytes = 4 * 1024 * 1024;

    // Parses the text of a file; nothing when it breaks the grammar.
    static std::optional<TPrefsFile> FromText(std::string_view Text);
    // Reads and parses the file at Path; nothing when it is missing, cannot be read, is
    // larger than MaxBytes or breaks the grammar. Never raises.
    static std::optional<TPrefsFile> Load(const std::string& Path);

    // The value of the string preference Name; nothing when it is missing or is no string.
    std::optional<std::string> String(const std::string& Name) const;
    // Every preference name, for the lookups that go through them all.
    template <typename TVisit> void ForEachName(TVisit Visit) const {
        for (const auto& [Name, Value] : FValues)
            Visit(Name);
    }

private:
    enum class TKind { String, Other };
    enum class TOrigin { Default, User };
    struct TValue {
        TKind Kind = TKind::Other;
        TOrigin Origin = TOrigin::Default;
        std::string Text;
    };
    friend class TPrefsParser;
    std::unordered_map<std::string, TValue> FValues;
};
