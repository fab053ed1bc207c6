// The message inside an .emlx file: the bytes its first line counts, never the property
// list after them; a count that does not fit loses no message.

#include "builder/message/EmlxReader.h"

#include "builder/message/HeaderFields.h"
#include "tests/MemoryBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string PropertyList(int Flags) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n\t<key>flags</key>\n\t<integer>" +
           std::to_string(Flags) + "</integer>\n</dict>\n</plist>\n";
}

const std::string Message = "Subject: very simple\nFrom: a@example.org\n\nmessage Foot\n";
const std::string XmlMessage = "Subject: xml\n\n<?xml version=\"1.0\"?>\n<plist>not this one\n";

struct TCase {
    std::string Name;
    std::string File;
    std::string Message;
    TEmlxFault Fault;
    bool HasList;
};

std::string Counted(const std::string& Text, std::size_t Count) {
    return std::to_string(Count) + "\n" + Text;
}

} // namespace

TEST(EmlxReader, GivesTheCountedBytesOrTheBytesBeforeTheList) {
    const std::string List = PropertyList(17);
    const std::vector<TCase> Cases = {
        {"counted", Counted(Message + List, Message.size()), Message, TEmlxFault::None, true},
        {"padded count", std::to_string(Message.size()) + "       \n" + Message + List, Message,
         TEmlxFault::None, true},
        {"CR LF count", std::to_string(Message.size()) + "\r\n" + Message + List, Message,
         TEmlxFault::None, true},
        {"list line in the message", Counted(XmlMessage + List, XmlMessage.size()), XmlMessage,
         TEmlxFault::None, true},
        {"blank lines before the list", Counted(Message + "\n\r\n" + List, Message.size()), Message,
         TEmlxFault::None, true},
        {"no list", Counted(Message, Message.size()), Message, TEmlxFault::None, false},
        {"nothing counted", Counted(List, 0), "", TEmlxFault::None, true},
        {"count past the end", Counted(Message + List, Message.size() + List.size() + 1), Message,
         TEmlxFault::LengthPastEnd, true},
        {"count past the end, a list line in the message",
         Counted(XmlMessage + List, XmlMessage.size() + List.size() + 10), XmlMessage,
         TEmlxFault::LengthPastEnd, true},
        {"count past the end, no list", Counted(Message, Message.size() + 1), Message,
         TEmlxFault::LengthPastEnd, false},
        {"count past the end, a list line that begins none",
         Counted(Message + "<?xml?>\nno list\n", 1000), Message + "<?xml?>\nno list\n",
         TEmlxFault::LengthPastEnd, false},
        {"count past 64 bits", "99999999999999999999999\n" + Message + List, Message,
         TEmlxFault::LengthPastEnd, true},
        {"count short", Counted(Message + List, Message.size() - 5), Message,
         TEmlxFault::LengthShort, true},
        {"count short, no list", Counted(Message + "tail", Message.size()), Message + "tail",
         TEmlxFault::LengthShort, false},
        {"count short, the start of a list's start", Counted(Message + "<?xm", Message.size()),
         Message + "<?xm", TEmlxFault::LengthShort, false},
        {"no count", Message + List, Message, TEmlxFault::NoLengthLine, true},
        {"no count, no list", Message, Message, TEmlxFault::NoLengthLine, false},
        {"a count of letters", "12a\n" + Message, "12a\n" + Message, TEmlxFault::NoLengthLine,
         false},
        {"a count line too long", std::string(70, '1') + "\n" + Message,
         std::string(70, '1') + "\n" + Message, TEmlxFault::NoLengthLine, false},
        {"empty", "", "", TEmlxFault::NoLengthLine, false},
        {"a count alone", "0\n", "", TEmlxFault::None, false},
    };
    for (const TCase& Case : Cases)
        for (const std::size_t Step : {std::size_t{1}, std::size_t{3}, std::size_t{100000}}) {
            SCOPED_TRACE(Case.Name + ", step " + std::to_string(Step));
            TMemoryBytes File(Case.File, Step);
            TEmlxReader Reader(File, TEmlxReader::DefaultHoldLimit, 16);
            EXPECT_EQ(ReadAll(Reader, Step), Case.Message);
            EXPECT_EQ(Reader.Fault(), Case.Fault);
            EXPECT_EQ(!Reader.PropertyList().empty(), Case.HasList);
            if (Case.HasList) {
                using namespace MozillaFlag;
                EXPECT_EQ(Reader.Flags(), (TMessageFlags{Read | Marked, Replied | Forwarded}));
            }
            EXPECT_EQ(Reader.Read(nullptr, 0), 0u); // stays at the end
        }
}

TEST(EmlxReader, HoldsBackNoMoreThanItsLimit) {
    // Past the limit, held bytes are message again, in their place.
    const std::string Long = "Subject: x\n\n<?xml" + std::string(200, 'x') + "\nrest\n";
    const std::string List = "<?xml version=\"1.0\"?>\n<plist><dict></dict></plist>\n";
    for (const std::string& File :
         {Counted(Long + List, Long.size()), Counted(Long + List, Long.size() + 5000)}) {
        TMemoryBytes Bytes(File, 7);
        TEmlxReader Reader(Bytes, 64, 16);
        EXPECT_EQ(ReadAll(Reader, 5), Long);
    }
    // A list longer than the limit is not found when the count does not fit: the message
    // keeps it, and nothing is lost.
    const std::string LongList = PropertyList(1);
    TMemoryBytes Bytes(Counted(Message + LongList, 5000), 7);
    TEmlxReader Reader(Bytes, 64, 16);
    EXPECT_EQ(ReadAll(Reader, 5), Message + LongList);
    EXPECT_TRUE(Reader.PropertyList().empty());
}

TEST(EmlxReader, FaultTextsSayWhatWasDone) {
    EXPECT_EQ(EmlxFaultText(TEmlxFault::None), TTextId::Verbatim);
    for (const TEmlxFault Fault :
         {TEmlxFault::NoLengthLine, TEmlxFault::LengthPastEnd, TEmlxFault::LengthShort})
        EXPECT_TRUE(Pattern(TLanguage::English, EmlxFaultText(Fault))
                        .ends_with("; read up to its property list"));
}
