#pragma once
// The flags a message carries in the lines other programs write, as Thunderbird's flags
// (MozillaFlag in HeaderFields.h), and the X-Mozilla-Status line that gives them to
// Thunderbird, which reads flags from that line alone (of other programs' lines only
// "Status:" R or O, as Read).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a source tells of a message's flags (MozillaFlag bits): each flag known to be set,
// known to be clear, or not told (neither). The one form every source gives its flags in:
// other programs' lines here, a Maildir file name (MaildirInfo.h), an emlx property list
// (EmlxPropertyList.h). A message of which nothing is told is written as it came.
struct TMessageFlags {
    unsigned Set = 0;
    unsigned Cleared = 0;
    bool Told() const { return (Set | Cleared) != 0; }
    // Tells Flag as set or clear.
    void Tell(unsigned Flag, bool IsSet) {
        (IsSet ? Set : Cleared) |= Flag;
        (IsSet ? Cleared : Set) &= ~Flag;
    }
    // Both told: a flag one of them sets is set.
    TMessageFlags& operator|=(const TMessageFlags& Other) {
        Set |= Other.Set;
        Cleared = (Cleared | Other.Cleared) & ~Set;
        return *this;
    }
    friend bool operator==(const TMessageFlags&, const TMessageFlags&) = default;
};

// Collects the flags from a message's header fields, handed over one at a time:
// - "Status:" and "X-Status:" (mbox(5), as mutt, Python's mailbox and Evolution write them;
//   their letters count in either field): R Read, A Replied, F Marked; "Status:" with O and
//   no R is unread; other letters set nothing;
// - "X-Gmail-Labels:" (Google Takeout), a list of labels split at commas outside double
//   quotes, encoded words decoded: a label for opened mail is Read, one for unread mail is
//   unread, and "Starred" is Marked, in the languages of the table in MessageFlags.cpp. A message
//   with both, or neither, keeps its read state as its other lines tell it.
class TFlagFields {
public:
    // Value may still be folded. True when the field is one of them.
    bool Take(std::string_view Name, std::string_view Value);
    TMessageFlags Flags() const;

private:
    bool FStatusRead = false; // R in either field
    bool FStatusOld = false;  // O in Status:
    unsigned FSet = 0;        // of the other letters
    bool FOpenedLabel = false;
    bool FUnreadLabel = false;
};

// The labels of an X-Gmail-Labels value, in order.
std::vector<std::string> GmailLabels(std::string_view Value);

// The X-Mozilla-Status line of a message with these flags: StatusLine, the message's own
// line, changed (ChangeStatusFlags: its other flags kept), or "X-Mozilla-Status: " and the
// flags set when it has none. Never Expunged. Thunderbird puts its line first in the header,
// right after the separator line; so does the writer.
std::string MozillaStatusLine(const TMessageFlags& Flags,
                              std::optional<std::string_view> StatusLine = std::nullopt);
