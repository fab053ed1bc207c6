#pragma once
// Finding, in one pass over a block of text, the lines that need no work of their own in a
// mailbox: the bulk of a message. Such a line begins with no ">From " escaping to apply and
// holds no CR or LF but its own line break.
//
// Where the processor has 16-byte vectors (SSE2 on x86-64), the break search looks at 16
// bytes at a time; elsewhere it looks at one byte at a time and gives the same answers.

#include <cstddef>
#include <string_view>

// The position of the first CR or LF in Text at or after From; Text.size() when none.
std::size_t FindLineBreak(std::string_view Text, std::size_t From);

// Whether the line that starts at LineStart surely needs no ">" put before it: it does not
// match ^>*"From ". False also when the text ends before that can be told.
bool IsPlainLineStart(std::string_view Text, std::size_t LineStart);

// The length of the longest start of Text made of whole plain lines that each end in CR LF
// and hold no other CR or LF: lines already in mailbox form. Text begins at a line start.
std::size_t CrLfLinesLength(std::string_view Text);
