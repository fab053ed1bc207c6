// Header lines as Thunderbird reads them: the charset parameters of a Content-Type value.

#include "builder/HeaderFields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(HeaderFields, RelabelsOnlyCharsetParametersThatNameUtf16) {
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {" text/plain; charset=utf-16", " text/plain; charset=utf-8"},
        {" text/plain;charset=\"UTF-16LE\";format=flowed",
         " text/plain;charset=\"utf-8\";format=flowed"},
        {" text/plain; Charset = unicode ; x=y", " text/plain; Charset = utf-8 ; x=y"},
        {" text/plain;\n\tcharset=utf-16BE", " text/plain;\n\tcharset=utf-8"},
        {" text/plain; charset=utf-16; charset=utf-16be",
         " text/plain; charset=utf-8; charset=utf-8"},
        // Quoted text is no parameter, also after a quoted value.
        {" text/plain; charset=\"unicode\"; name=\"a;charset=utf-16;b\"",
         " text/plain; charset=\"utf-8\"; name=\"a;charset=utf-16;b\""},
        {" text/plain; name=\"a\\\";charset=utf-16\"", ""},
        {" text/plain; charset=utf-8", ""},
        {" text/plain; charset=utf-16x", ""},
        {" text/plain; xcharset=utf-16", ""},
        {" charset=utf-16", ""}, // the media type, not a parameter
        {" text/plain; charset", ""},
    };
    for (const auto& [Value, Relabelled] : Cases) {
        SCOPED_TRACE(Value);
        std::string Text = Value;
        EXPECT_EQ(RelabelUtf16Charset(Text), !Relabelled.empty());
        EXPECT_EQ(Text, Relabelled.empty() ? Value : Relabelled);
    }
}
