#pragma once
// The flags a Maildir message's file name carries (cr.yp.to/proto/maildir.html): the name
// is "unique" or "unique:2,FLAGS", each capital letter after "2," one flag. On Windows,
// where ":" cannot stand in a name, mbsync writes ";" in its place and offlineimap and
// Evolution "!"; all three are read.

#include "builder/message/MessageFlags.h"

#include <optional>
#include <string_view>

enum class TMaildirSubdir { Cur, New };

// The info of Name: the text after its last ":", ";" or "!", when that text begins with
// "2," or "1," (the experimental form, which says nothing); nothing otherwise.
std::optional<std::string_view> MaildirInfoOf(std::string_view Name);

// The flags of a message file named Name in cur/ or new/: S Read, R Replied, F Marked,
// P Forwarded, each unset when its letter is missing from a "2," info; T (trashed), D
// (draft) and the small letters (Dovecot's keywords) set nothing. Without such an info a
// name says nothing, except that a message in new/, which no reader has seen, is unread.
TMessageFlags MaildirFlagsOf(std::string_view Name, TMaildirSubdir Subdir);
