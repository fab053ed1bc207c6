// The window's catalogue: every identifier has a text in every language with the same
// placeholders, the texts follow their language's conventions where a machine can tell,
// placeholders are filled, counts are written as each language writes them, and the
// pseudo-language is longer than English by 40 % with its placeholders and access keys kept.

#include "i18n/UserText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using ::testing::HasSubstr;

namespace {

// The placeholders of a pattern with how often each occurs: "%1 / %2: %3" gives 1, 2, 3.
std::multiset<char> Placeholders(std::string_view Pattern) {
    std::multiset<char> Found;
    for (std::size_t At = 0; At + 1 < Pattern.size(); ++At) {
        if (Pattern[At] == '%') {
            if (Pattern[At + 1] != '%')
                Found.insert(Pattern[At + 1]);
            ++At;
        }
    }
    return Found;
}

std::size_t Characters(std::string_view Text) {
    std::size_t Count = 0;
    for (const char C : Text)
        Count += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
    return Count;
}

// How many "&" access keys a caption holds ("&&" is a plain "&").
int AccessKeys(std::string_view Text) {
    int Count = 0;
    for (std::size_t At = 0; At < Text.size(); ++At) {
        if (Text[At] == '&') {
            if (At + 1 < Text.size() && Text[At + 1] != '&')
                ++Count;
            ++At;
        }
    }
    return Count;
}

} // namespace

TEST(Catalogue, EveryLanguageHasEveryTextOnceWithEnglishPlaceholders) {
    for (const TLanguage Language : CatalogueLanguages) {
        std::map<TTextId, int> Seen;
        for (const TCatalogueEntry& Entry : CatalogueOf(Language)) {
            ++Seen[Entry.Id];
            EXPECT_FALSE(Entry.Text.empty())
                << LanguageCode(Language) << " " << static_cast<int>(Entry.Id);
            const std::string_view English = Pattern(TLanguage::English, Entry.Id);
            EXPECT_EQ(Placeholders(Entry.Text), Placeholders(English))
                << LanguageCode(Language) << ": " << Entry.Text << "\nEnglish: " << English;
            // Line breaks are the log's and the boxes' own: as many as in English.
            EXPECT_EQ(std::count(Entry.Text.begin(), Entry.Text.end(), '\n'),
                      std::count(English.begin(), English.end(), '\n'))
                << LanguageCode(Language) << ": " << Entry.Text;
        }
        for (int Id = 0; Id < static_cast<int>(TTextId::Count); ++Id)
            EXPECT_EQ(Seen[static_cast<TTextId>(Id)], 1)
                << LanguageCode(Language) << " has text " << Id << " not exactly once";
    }
}

TEST(Catalogue, FollowsEachLanguagesConventions) {
    for (const TCatalogueEntry& Entry : CatalogueOf(TLanguage::French)) {
        const std::string Text(Entry.Text);
        // No plain space before the high punctuation, none missing inside « ».
        for (const char* Wrong : {" :", " ;", " ?", " !", "\u00ab ", " \u00bb", "\u00ab%",
                                  "%1\u00bb", "%2\u00bb", "'", "\""})
            EXPECT_THAT(Text, Not(HasSubstr(Wrong))) << Text;
        for (std::size_t At = 1; At < Text.size(); ++At) {
            // Each ":" ";" "?" "!" of a sentence has its no-break space ("%1 / %2 : %3").
            if (std::string_view(";?!").find(Text[At]) != std::string_view::npos) {
                EXPECT_TRUE(Text.substr(0, At).ends_with("\u202f")) << Text;
            }
            if (Text[At] == ':') {
                EXPECT_TRUE(Text.substr(0, At).ends_with("\u00a0")) << Text;
            }
        }
    }
    for (const TCatalogueEntry& Entry : CatalogueOf(TLanguage::German)) {
        // „…“ quotation marks; the user is "Sie", never "du".
        for (const char* Wrong : {"\"", " du ", " dein", "Du ", "Dein"})
            EXPECT_THAT(std::string(Entry.Text), Not(HasSubstr(Wrong))) << Entry.Text;
    }
    for (const TCatalogueEntry& Entry : CatalogueOf(TLanguage::Spanish)) {
        // « » quotation marks; a question opens with ¿.
        EXPECT_THAT(std::string(Entry.Text), Not(HasSubstr("\""))) << Entry.Text;
        if (Entry.Text.find('?') != std::string_view::npos) {
            EXPECT_THAT(std::string(Entry.Text), HasSubstr("\u00bf")) << Entry.Text;
        }
    }
    // Japanese shows each access key as a Latin letter in parentheses after the caption.
    for (const TTextId Caption :
         {TTextId::BrowseCaption, TTextId::MarkReadCaption, TTextId::ConvertCaption,
          TTextId::StopCaption, TTextId::MenuExit, TTextId::MenuAbout, TTextId::CloseCaption,
          TTextId::ButtonYes, TTextId::ButtonNo}) {
        const std::string_view Text = Pattern(TLanguage::Japanese, Caption);
        EXPECT_TRUE(Text.ends_with(")") && Text.substr(Text.size() - 4, 2) == "(&") << Text;
    }
    // The other languages take no access key where English has none: the window has none.
    for (const TLanguage Language : CatalogueLanguages) {
        if (Language == TLanguage::Japanese)
            continue;
        for (const TCatalogueEntry& Entry : CatalogueOf(Language))
            EXPECT_EQ(AccessKeys(Entry.Text), AccessKeys(Pattern(TLanguage::English, Entry.Id)))
                << LanguageCode(Language) << ": " << Entry.Text;
    }
}

TEST(Catalogue, FillsPlaceholdersAndWritesCountsAsEachLanguage) {
    EXPECT_EQ(Text(TLanguage::English, TTextId::ProgressStatus,
                   {std::int64_t{3}, std::int64_t{12345}, std::string("note.eml")}),
              "3 / 12345: note.eml");
    EXPECT_EQ(Text(TLanguage::French, TTextId::ProgressStatus,
                   {std::int64_t{1234}, std::int64_t{1234567}, std::string("a.eml")}),
              "1\u202f234 / 1\u202f234\u202f567\u00a0: a.eml");
    EXPECT_EQ(Text(TLanguage::German, TTextId::VersionLine, {std::string("1.0.0.0")}),
              "Softwareversion: 1.0.0.0");
    const struct {
        TLanguage Language;
        std::int64_t Count;
        const char* Written;
    } Counts[] = {
        {TLanguage::English, 1234567, "1234567"},    {TLanguage::German, 999, "999"},
        {TLanguage::German, 1234, "1.234"},          {TLanguage::German, -1234567, "-1.234.567"},
        {TLanguage::Spanish, 1234, "1234"},          {TLanguage::Spanish, 12345, "12.345"},
        {TLanguage::Japanese, 1234567, "1,234,567"}, {TLanguage::French, 0, "0"},
    };
    for (const auto& Case : Counts)
        EXPECT_EQ(FormatCount(Case.Language, Case.Count), Case.Written) << Case.Count;
    // A value is put in as it is: a "%1" inside it is not filled again.
    EXPECT_EQ(FillPattern("%1 and %2, 100%%", {"%2", "b"}), "%2 and b, 100%");
    EXPECT_EQ(FillPattern("%1 %3", {"a"}), "a %3");
    EXPECT_EQ(VerbatimText("as it is: %1").In(TLanguage::Japanese), "as it is: %1");
}

TEST(Catalogue, PseudoLanguageIsLongerWithPlaceholdersAndAccessKeysKept) {
    for (int Id = 1; Id < static_cast<int>(TTextId::Count); ++Id) {
        const std::string_view English = Pattern(TLanguage::English, static_cast<TTextId>(Id));
        const std::string_view Pseudo = Pattern(TLanguage::Pseudo, static_cast<TTextId>(Id));
        EXPECT_GE(Characters(Pseudo) * 10, Characters(English) * 14) << Pseudo;
        EXPECT_EQ(Placeholders(Pseudo), Placeholders(English)) << Pseudo;
        EXPECT_EQ(AccessKeys(Pseudo), AccessKeys(English)) << Pseudo;
        EXPECT_NE(Pseudo, English);
    }
    EXPECT_EQ(PseudoText("Stop"), "[\u015at\u00f3p \u013a]");
}
