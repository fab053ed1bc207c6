// The conversion plan both front ends take: the order of its steps and what each front end
// is asked and shown, where it stops and with which message, the dry run, and what the
// engine is handed. Every service is a fake: no file is read or written.

#include "app/ConversionPlan.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/PathRules.h"
#include "profile/ThunderbirdProfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Records every call of the plan, in order, as one line each.
class TRecordingFront : public TConversionFront {
public:
    std::vector<std::string> Calls;
    bool AddAnswer = true;

    void RootNameSettled(const std::string& Name) override { Calls.push_back("name " + Name); }
    bool AddLocalFolders(const std::string& ProfileDir) override {
        Calls.push_back("add? " + ProfileDir);
        return AddAnswer;
    }
    void RunStarting() override { Calls.push_back("start"); }
    void Line(const TUserLine& Line, TRunLine Kind) override {
        Calls.push_back((Kind == TRunLine::Always ? "always " : "log ") +
                        Line.In(TLanguage::English));
    }
    void Progress(std::int32_t Current, std::int32_t Total, const std::string& Path,
                  std::uint64_t BytesRead) override {
        Calls.push_back("progress " + std::to_string(Current) + "/" + std::to_string(Total) + " " +
                        Path + " " + std::to_string(BytesRead));
    }
    void RunEnded() noexcept override { Calls.push_back("end"); }
};

// Services that answer as a test says, and note what the engine was handed.
struct TFakeWorld {
    std::optional<std::string> DefaultTarget;
    std::optional<std::string> DefaultProfile; // one without Local Folders
    std::optional<std::string> ProfileWithoutLocalFolders;
    TMailStore Store = TMailStore::Mbox;
    std::optional<std::string> Hint = "restart Thunderbird";
    // The service that raises: "default target", "name", "add", "run", or "stop" (the run
    // was asked to stop).
    std::string Raises;
    std::vector<std::string> Asked;
    std::vector<std::string> NamesWanted;
    std::string BuiltSource;
    TMailboxOptions Built;

    TConversionServices Services() {
        TConversionServices S;
        S.DefaultTargetDir = [this] {
            Asked.push_back("default target");
            if (Raises == "default target")
                throw EQuillmereError("no profile list");
            return DefaultTarget;
        };
        S.DefaultProfileWithoutLocalFolders = [this] {
            Asked.push_back("default profile");
            return DefaultProfile;
        };
        S.RootName = [this](const std::string& Target, const std::string& Wanted) {
            NamesWanted.push_back(Wanted);
            if (Raises == "name")
                throw EQuillmereError("Invalid characters in path.");
            TRootNameStep Step{Wanted + "-1", std::nullopt, std::nullopt};
            if (Wanted == "bad")
                Step.Reason = VerbatimText("the reason");
            if (Wanted == "Inbox")
                Step.Note = VerbatimText("why another name");
            static_cast<void>(Target);
            return Step;
        };
        S.ProfileWithoutLocalFolders = [this](const std::string&) {
            return ProfileWithoutLocalFolders;
        };
        S.AddLocalFolders = [this](const std::string& Profile) {
            Asked.push_back("add " + Profile);
            if (Raises == "add")
                throw EQuillmereError("prefs.js cannot be replaced");
            return TAddedLocalFolders{Profile + "/Mail/Local Folders", std::nullopt};
        };
        S.MailStore = [this](const std::string&) {
            Asked.push_back("store");
            return Store;
        };
        S.RestartHint = [this](const std::string& Target) {
            Asked.push_back("hint " + Target);
            return Hint ? std::optional(VerbatimText(*Hint)) : std::nullopt;
        };
        S.BuildMailboxes = [this](const std::string& Source, const TMailboxOptions& Options,
                                  const TLogCallback& Log, const TProgressCallback& Progress) {
            BuiltSource = Source;
            Built = Options;
            Log(VerbatimText("Starting"));
            Progress(1, 1, "a.eml", 0);
            if (Raises == "run")
                throw EQuillmereError("disk full");
            if (Raises == "stop")
                throw ERunStopped();
            Log(TUserText{TTextId::RunCompleted, {}});
        };
        return S;
    }
};

TConversionRequest Typed(const std::string& Name = "Converted") {
    TConversionRequest Request;
    Request.Source = "src";
    Request.Target = "out";
    Request.RootName = Name;
    return Request;
}

} // namespace

TEST(ConversionPlan, TakesItsStepsInOrder) {
    TFakeWorld World;
    World.ProfileWithoutLocalFolders = "/home/ann/p";
    World.Store = TMailStore::Maildir;
    TRecordingFront Front;
    TConversionRequest Request = Typed("Inbox");
    Request.ReadMark = TReadMark::MarkRead;

    const TConversionResult Result = RunConversionPlan(Request, World.Services(), Front);

    EXPECT_EQ(Result.End, TConversionEnd::Completed);
    EXPECT_EQ(Result.RestartHint, "restart Thunderbird");
    EXPECT_THAT(Result.Message, IsEmpty());
    EXPECT_THAT(
        Front.Calls,
        ElementsAre(
            "name Inbox-1", "add? /home/ann/p", "start",
            "always " + AddedLocalFoldersText({"/home/ann/p/Mail/Local Folders", std::nullopt})
                            .In(TLanguage::English),
            "log why another name",
            "log Thunderbird keeps one file per message in this profile (maildir): writing one "
            "file per message.",
            "log Starting", "progress 1/1 a.eml 0", "log Thunderbird mailbox build completed.",
            "end"));
    EXPECT_THAT(World.Asked, ElementsAre("add /home/ann/p", "store", "hint out"));
    EXPECT_EQ(World.BuiltSource, "src");
    EXPECT_TRUE(World.Built.Recursive);
    EXPECT_EQ(World.Built.OutputDir, "out");
    EXPECT_EQ(World.Built.RootMailboxName, "Inbox-1");
    EXPECT_EQ(World.Built.RootFolderName, "Inbox"); // the name typed, for the renamed line
    EXPECT_EQ(World.Built.Store, TMailStore::Maildir);
    EXPECT_EQ(World.Built.ReadMark, TReadMark::MarkRead);
}

// Where the plan stops, what it has asked and shown by then, and what the user is told.
TEST(ConversionPlan, StopsAtTheStepThatFails) {
    struct TCase {
        const char* Name;
        std::optional<std::string> Target; // none: the default
        std::string RootName;
        std::string Raises;
        bool HasProfileWithoutLocalFolders;
        bool AddAnswer;
        TConversionEnd End;
        std::string Message;
        std::vector<std::string> Calls;
    };
    const std::string Settled = "name Converted-1";
    const std::vector<TCase> Cases = {
        {"no target and no profile",
         std::nullopt,
         "Converted",
         "",
         false,
         true,
         TConversionEnd::NoTarget,
         "",
         {}},
        {"the profile list cannot be read",
         std::nullopt,
         "Converted",
         "default target",
         false,
         true,
         TConversionEnd::TargetFailed,
         "no profile list",
         {}},
        {"the name step raises",
         "out",
         "Converted",
         "name",
         false,
         true,
         TConversionEnd::NameFailed,
         "Invalid characters in path.",
         {}},
        {"the name is refused",
         "out",
         "bad",
         "",
         false,
         true,
         TConversionEnd::NameRefused,
         "Root Folder name is invalid: the reason",
         {"name bad-1"}},
        {"Local Folders are not to be added",
         "out",
         "Converted",
         "",
         true,
         false,
         TConversionEnd::LocalFoldersDeclined,
         "",
         {Settled, "add? /home/ann/p"}},
        {"adding Local Folders fails",
         "out",
         "Converted",
         "add",
         true,
         true,
         TConversionEnd::LocalFoldersFailed,
         "prefs.js cannot be replaced",
         {Settled, "add? /home/ann/p"}},
        {"the run fails",
         "out",
         "Converted",
         "run",
         false,
         true,
         TConversionEnd::RunFailed,
         "disk full",
         {Settled, "start", "log Starting", "progress 1/1 a.eml 0", "end"}},
        {"the run is stopped",
         "out",
         "Converted",
         "stop",
         false,
         true,
         TConversionEnd::Stopped,
         "Stopped: nothing was written.",
         {Settled, "start", "log Starting", "progress 1/1 a.eml 0", "end"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TFakeWorld World;
        World.DefaultTarget = std::nullopt;
        World.Raises = Case.Raises;
        if (Case.HasProfileWithoutLocalFolders)
            World.ProfileWithoutLocalFolders = "/home/ann/p";
        TRecordingFront Front;
        Front.AddAnswer = Case.AddAnswer;
        TConversionRequest Request = Typed(Case.RootName);
        Request.Target = Case.Target;

        const TConversionResult Result = RunConversionPlan(Request, World.Services(), Front);

        EXPECT_EQ(Result.End, Case.End);
        EXPECT_EQ(Result.Message, Case.Message);
        EXPECT_EQ(Result.RestartHint, std::nullopt);
        EXPECT_EQ(Front.Calls, Case.Calls);
        EXPECT_EQ(World.BuiltSource.empty(),
                  Case.End != TConversionEnd::RunFailed && Case.End != TConversionEnd::Stopped)
            << "the engine runs only once every step before it passed";
    }
}

// Without a typed target: the default profile's Local Folders, or the Local Folders directory
// that a profile without them would get (the Local Folders step follows for it).
TEST(ConversionPlan, TakesTheDefaultTarget) {
    TFakeWorld World;
    World.DefaultTarget = "/home/ann/p/Mail/Local Folders";
    TRecordingFront Front;
    TConversionRequest Request = Typed();
    Request.Target = std::nullopt;
    EXPECT_EQ(RunConversionPlan(Request, World.Services(), Front).End, TConversionEnd::Completed);
    EXPECT_EQ(World.Built.OutputDir, "/home/ann/p/Mail/Local Folders");
    EXPECT_THAT(World.Asked,
                ElementsAre("default target", "store", "hint " + *World.DefaultTarget));

    TFakeWorld Fresh;
    Fresh.DefaultProfile = "/home/ann/fresh";
    Fresh.ProfileWithoutLocalFolders = "/home/ann/fresh";
    TRecordingFront FreshFront;
    EXPECT_EQ(RunConversionPlan(Request, Fresh.Services(), FreshFront).End,
              TConversionEnd::Completed);
    EXPECT_EQ(Fresh.Built.OutputDir, CombinePath("/home/ann/fresh", LocalFoldersSubPath()));
    EXPECT_EQ(FreshFront.Calls.at(1), "add? /home/ann/fresh");
}

// Without a typed name the main folder is named after the source folder, adjusted as a child
// folder's name is; the engine is told the folder's own name for its "Renamed folder" line.
TEST(ConversionPlan, NamesTheMainFolderAfterTheSource) {
    TFakeWorld World;
    TRecordingFront Front;
    TConversionRequest Request = Typed();
    Request.RootName = std::nullopt;
    Request.Source = CombinePath("mail", "Sent #2026");
    EXPECT_EQ(RunConversionPlan(Request, World.Services(), Front).End, TConversionEnd::Completed);
    EXPECT_EQ(World.Built.RootFolderName, "Sent #2026");
    ASSERT_EQ(World.NamesWanted.size(), 1u);
    EXPECT_EQ(World.NamesWanted[0], "Sent _2026"); // "#" is no character of a folder name
    EXPECT_EQ(World.Built.RootMailboxName, World.NamesWanted[0] + "-1");
}

// A store asked for is taken as it is: the profile is not asked and no maildir line is shown.
TEST(ConversionPlan, TakesTheStoreAskedFor) {
    TFakeWorld World;
    World.Store = TMailStore::Mbox;
    TRecordingFront Front;
    TConversionRequest Request = Typed();
    Request.Store = TMailStore::Maildir;
    EXPECT_EQ(RunConversionPlan(Request, World.Services(), Front).End, TConversionEnd::Completed);
    EXPECT_EQ(World.Built.Store, TMailStore::Maildir);
    EXPECT_THAT(World.Asked, ElementsAre("hint out"));
    for (const std::string& Call : Front.Calls)
        EXPECT_EQ(Call.find("maildir"), std::string::npos) << Call;
}

// A preview adds no Local Folders but says it would, claims no completed run and hints no
// restart.
TEST(ConversionPlan, DryRunChangesNothingOutsideTheEngine) {
    TFakeWorld World;
    World.ProfileWithoutLocalFolders = "/home/ann/p";
    TRecordingFront Front;
    TConversionRequest Request = Typed();
    Request.DryRun = true;

    const TConversionResult Result = RunConversionPlan(Request, World.Services(), Front);

    EXPECT_EQ(Result.End, TConversionEnd::Completed);
    EXPECT_EQ(Result.RestartHint, std::nullopt);
    EXPECT_THAT(World.Asked, ElementsAre("store"));
    EXPECT_THAT(Front.Calls, ElementsAre("name Converted-1", "add? /home/ann/p", "start",
                                         "always " + LocalFoldersWouldBeAddedText("/home/ann/p"),
                                         "log Starting", "progress 1/1 a.eml 0", "end"));
}
