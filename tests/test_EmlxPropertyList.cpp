// The flags in the property list of an Apple Mail .emlx file.

#include "builder/message/EmlxPropertyList.h"

#include "builder/message/HeaderFields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<plist version=\"1.0\">\n";

std::string List(const std::string& Dictionary) {
    return Head + "<dict>\n" + Dictionary + "</dict>\n</plist>\n";
}

} // namespace

TEST(EmlxPropertyList, ReadsTheFlagsOfTheOutermostDictionary) {
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> Cases = {
        {List("\t<key>date-received</key>\n\t<integer>1641261501</integer>\n"
              "\t<key>flags</key>\n\t<integer>8623750145</integer>\n"),
         8623750145ull},
        {List("<key>flags</key><integer> 17 </integer><key>subject</key><string>x</string>"), 17},
        {List("<key>remote-id</key><string>flags</string><key>flags</key><integer>5</integer>"), 5},
        // Nested values are walked over: their "flags" keys are not the message's.
        {List("<key>x</key><dict><key>flags</key><integer>9</integer></dict>"
              "<key>y</key><array><integer>1</integer><true/></array>"
              "<key>flags</key><integer>4</integer>"),
         4},
        {List("<key>x</key><dict><key>flags</key><integer>9</integer></dict>"), std::nullopt},
        {List("<!-- <key>flags</key><integer>3</integer> --><key>flags</key>"
              "<integer>2</integer>"),
         2},
        {List("<key>flags</key><string>3</string>"), std::nullopt},
        {List("<key>flags</key><integer>-3</integer>"), std::nullopt},
        {List("<key>flags</key><integer>0x10</integer>"), std::nullopt},
        {List("<key>flags</key><integer>99999999999999999999</integer>"), std::nullopt},
        {List("<key>flags</key><true/><key>other</key><integer>1</integer>"), std::nullopt},
        {List("<key/><integer>1</integer>"), std::nullopt},
        {List(""), std::nullopt},
        {Head + "<dict><key>flags</key><integer>7</integer>", 7}, // cut off after the value
        {Head + "<dict><key>flags</key><integer>7", std::nullopt},
        {"<dict><key>flags</key><integer>7</integer></dict>", 7}, // no plist around it
        {"", std::nullopt},
        {"<<<>>></", std::nullopt},
    };
    for (const auto& [Text, Value] : Cases) {
        SCOPED_TRACE(Text);
        EXPECT_EQ(EmlxFlagsValue(Text), Value);
    }
}

TEST(EmlxPropertyList, FlagBitsGiveReadAnsweredFlaggedForwarded) {
    using namespace MozillaFlag;
    constexpr unsigned All = Read | Replied | Marked | Forwarded;
    const auto SetOnly = [](unsigned Set) { return TMessageFlags{Set, All & ~Set}; };
    EXPECT_EQ(EmlxFlagsOf(std::nullopt), TMessageFlags{});
    EXPECT_EQ(EmlxFlagsOf(0), SetOnly(0));
    EXPECT_EQ(EmlxFlagsOf(1), SetOnly(Read));
    EXPECT_EQ(EmlxFlagsOf(1u << 2), SetOnly(Replied));
    EXPECT_EQ(EmlxFlagsOf(1u << 4), SetOnly(Marked));
    EXPECT_EQ(EmlxFlagsOf(1u << 8), SetOnly(Forwarded));
    // Deleted, encrypted, recent, draft, redirected, the attachment count and the bits
    // above 32 set nothing.
    EXPECT_EQ(EmlxFlagsOf(0b10'1110'1010 | (0x3Full << 10) | (1ull << 40)), SetOnly(0));
    EXPECT_EQ(EmlxFlagsOf(8623750145ull), SetOnly(Read));
}
