// The flags of a Maildir message's file name.

#include "builder/walk/MaildirInfo.h"

#include "builder/message/HeaderFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each flag said to be set, said to be clear, or not told.
enum TSaid { U, S, N };

struct TSaidFlags {
    TSaid Read, Replied, Marked, Forwarded;
    TMessageFlags Flags() const {
        TMessageFlags Flags;
        const auto Put = [&Flags](unsigned Flag, TSaid Said) {
            if (Said != U)
                Flags.Tell(Flag, Said == S);
        };
        Put(MozillaFlag::Read, Read);
        Put(MozillaFlag::Replied, Replied);
        Put(MozillaFlag::Marked, Marked);
        Put(MozillaFlag::Forwarded, Forwarded);
        return Flags;
    }
};

} // namespace

TEST(MaildirInfo, NamesGiveTheirFlags) {
    struct TCase {
        std::string Name;
        TMaildirSubdir Subdir;
        TSaidFlags Flags; // Read, Replied, Marked, Forwarded
    };
    const std::vector<TCase> Cases = {
        {"1378731701.H58419P6671.host,S=6894:2,", TMaildirSubdir::Cur, {N, N, N, N}},
        {"1378732793.H58419P6672.host,S=24522:2,RS", TMaildirSubdir::Cur, {S, S, N, N}},
        {"1378388419.M1P2.host:2,FRS", TMaildirSubdir::Cur, {S, S, S, N}},
        {"1.M1.host:2,P", TMaildirSubdir::Cur, {N, N, N, S}},
        {"1.M1.host:2,DFPRST", TMaildirSubdir::Cur, {S, S, S, S}},
        // Trashed and draft set nothing; small letters are Dovecot's keywords.
        {"1.M1.host:2,DT", TMaildirSubdir::Cur, {N, N, N, N}},
        {"1.M1.host:2,Sab", TMaildirSubdir::Cur, {S, N, N, N}},
        {"1.M1.host:2,sfrp", TMaildirSubdir::Cur, {N, N, N, N}},
        // The separators of Windows: mbsync's ";", offlineimap's and Evolution's "!".
        {"1.M1.host;2,S", TMaildirSubdir::Cur, {S, N, N, N}},
        {"1.M1.host!2,FS", TMaildirSubdir::Cur, {S, N, S, N}},
        // The last separator counts; an earlier one is part of the unique name.
        {"1.a:b!c;2,R", TMaildirSubdir::Cur, {N, S, N, N}},
        {"1.M1.host:2,S;3", TMaildirSubdir::Cur, {U, U, U, U}},
        // No info, the experimental form, another version: nothing said.
        {"1378731701.H58419P6671.host", TMaildirSubdir::Cur, {U, U, U, U}},
        {"1.M1.host:1,S", TMaildirSubdir::Cur, {U, U, U, U}},
        {"1.M1.host:3,S", TMaildirSubdir::Cur, {U, U, U, U}},
        {"1.M1.host:2S", TMaildirSubdir::Cur, {U, U, U, U}},
        {"", TMaildirSubdir::Cur, {U, U, U, U}},
        // In new/ a message that no reader has seen is unread; an info there still counts.
        {"1378731701.H58419P6671.host", TMaildirSubdir::New, {N, U, U, U}},
        {"1.M1.host:1,S", TMaildirSubdir::New, {N, U, U, U}},
        {"1.M1.host:2,FS", TMaildirSubdir::New, {S, N, S, N}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(MaildirFlagsOf(Case.Name, Case.Subdir), Case.Flags.Flags());
    }
}

TEST(MaildirInfo, TheInfoIsTheTextAfterTheLastSeparator) {
    EXPECT_EQ(MaildirInfoOf("1.M1.host,S=10956:2,STln"), "2,STln");
    EXPECT_EQ(MaildirInfoOf("x!1,exp"), "1,exp");
    EXPECT_EQ(MaildirInfoOf("x:2,"), "2,");
    EXPECT_FALSE(MaildirInfoOf("x:2").has_value());
    EXPECT_FALSE(MaildirInfoOf("x").has_value());
}
