// The window's form logic behind a fake view: start-up defaults, About, Exit, Convert with
// its name step, progress, status line, log and errors, the Browse buttons, dropped folders
// and a close request during a run. No toolkit involved; runs on every platform.

#include "app/ConversionSteps.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "profile/ThunderbirdProfile.h"
#include "tests/BuilderTestSupport.h"
#include "window/FormLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using BuilderTest::TTempDir;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// The window's English texts, as they have always been.
const std::string ReadyStatus = "Ready: choose the source folder, then click Convert.";
const std::string MaildirLine =
    "Thunderbird keeps one file per message in this profile (maildir): writing one file per "
    "message.";

const char* NameOf(TComponent Which) {
    switch (Which) {
    case TComponent::edtSourceDir:
        return "edtSourceDir";
    case TComponent::edtTargetDir:
        return "edtTargetDir";
    case TComponent::edtOutputFolderName:
        return "edtOutputFolderName";
    case TComponent::chkMarkRead:
        return "chkMarkRead";
    case TComponent::btnImport:
        return "btnImport";
    case TComponent::btnSourceDir:
        return "btnSourceDir";
    case TComponent::btnTargetDir:
        return "btnTargetDir";
    case TComponent::About1:
        return "About1";
    case TComponent::About2:
        return "About2";
    default:
        return "other";
    }
}

const std::vector<TComponent> Inputs = {
    TComponent::edtSourceDir, TComponent::edtTargetDir, TComponent::edtOutputFolderName,
    TComponent::chkMarkRead,  TComponent::btnImport,    TComponent::btnSourceDir,
    TComponent::btnTargetDir, TComponent::About1,       TComponent::About2};
const std::vector<std::string> AllInputs = {"edtSourceDir", "edtTargetDir", "edtOutputFolderName",
                                            "chkMarkRead",  "btnImport",    "btnSourceDir",
                                            "btnTargetDir", "About1",       "About2"};

// Records what the logic does to the window and answers its questions.
class TFakeView : public TFormView {
public:
    struct TBox {
        bool Error = false;
        std::string Text;
        bool Question = false;
        std::vector<std::string> InputsEnabled; // at the moment the box showed
        std::vector<std::string> Log;
    };

    std::map<TComponent, std::string> Texts;
    std::map<TComponent, std::string> Hints;
    std::map<TComponent, bool> Disabled;
    std::map<TComponent, bool> Visible;
    std::map<TComponent, bool> Ticked;
    std::vector<std::string> Log;
    std::vector<int> Progress;
    std::vector<TBox> Boxes;
    std::vector<std::string> PickerTitles;
    std::optional<std::string> PickerAnswer; // empty: the user cancels
    bool QuestionAnswer = false;             // Yes or No to every question
    std::function<void()> OnProcessMessages;
    int ProcessMessagesCalls = 0;
    int TerminateCalls = 0;
    std::vector<std::size_t> LogBatches; // how many lines each append brought
    // With a clock: when the status line changed, a log batch came, messages were handled.
    const std::chrono::steady_clock::time_point* Clock = nullptr;
    std::vector<std::pair<std::string, std::chrono::milliseconds>> Timeline;

    void Record(const char* Event) {
        if (Clock)
            Timeline.emplace_back(Event, std::chrono::duration_cast<std::chrono::milliseconds>(
                                             Clock->time_since_epoch()));
    }
    std::vector<std::string> CallOrder; // "disable", "enable", "box", "build" ...

    std::vector<std::string> EnabledInputs() const {
        std::vector<std::string> Names;
        for (TComponent Input : Inputs)
            if (!Disabled.count(Input) || !Disabled.at(Input))
                Names.push_back(NameOf(Input));
        return Names;
    }
    std::string Get(TComponent Which) const {
        const auto Found = Texts.find(Which);
        return Found == Texts.end() ? std::string() : Found->second;
    }

    std::string Text(TComponent Which) const override { return Get(Which); }
    void SetText(TComponent Which, const std::string& Text) override {
        Texts[Which] = Text;
        if (Which == TComponent::lblStatus)
            Record("status");
    }
    void SetHint(TComponent Which, const std::string& Hint) override { Hints[Which] = Hint; }
    void SetEnabled(TComponent Which, bool Enabled) override {
        Disabled[Which] = !Enabled;
        if (Which == TComponent::About2)
            CallOrder.push_back(Enabled ? "enable" : "disable");
    }
    void SetVisible(TComponent Which, bool Shown) override { Visible[Which] = Shown; }
    bool Checked(TComponent Which) const override {
        return Ticked.count(Which) != 0 && Ticked.at(Which);
    }
    void SetChecked(TComponent Which, bool Checked) override { Ticked[Which] = Checked; }
    void ClearLog() override {
        Log.clear();
        CallOrder.push_back("clear log");
    }
    // The log as its lines: a text after the first starts with the line break.
    void AppendLog(const std::string& Text) override {
        std::string_view Rest = Text;
        if (!Log.empty()) {
            EXPECT_TRUE(Rest.starts_with(LogLineBreak)) << "no break before: " << Text;
            Rest.remove_prefix(std::string_view(LogLineBreak).size());
        }
        std::size_t Lines = 1;
        for (std::size_t Break; (Break = Rest.find(LogLineBreak)) != std::string_view::npos;
             ++Lines) {
            Log.emplace_back(Rest.substr(0, Break));
            Rest.remove_prefix(Break + std::string_view(LogLineBreak).size());
        }
        Log.emplace_back(Rest);
        LogBatches.push_back(Lines);
        Record("log");
    }
    void SetProgress(int Percent) override { Progress.push_back(Percent); }
    void ShowMessage(const std::string& Text) override {
        Boxes.push_back({false, Text, false, EnabledInputs(), Log});
        CallOrder.push_back("box");
    }
    void ShowErrorBox(const std::string& Text) override {
        Boxes.push_back({true, Text, false, EnabledInputs(), Log});
        CallOrder.push_back("error box");
    }
    bool AskYesNo(const std::string& Text) override {
        Boxes.push_back({false, Text, true, EnabledInputs(), Log});
        CallOrder.push_back("question");
        return QuestionAnswer;
    }
    bool PickFolder(const std::string& Title, std::string& Folder) override {
        PickerTitles.push_back(Title);
        if (!PickerAnswer)
            return false;
        Folder = *PickerAnswer;
        return true;
    }
    void ProcessMessages() override {
        ++ProcessMessagesCalls;
        Record("messages");
        if (OnProcessMessages)
            OnProcessMessages();
    }
    void Terminate() override {
        ++TerminateCalls;
        CallOrder.push_back("terminate");
    }
};

std::string Message(int Number) {
    return BuilderTest::MessageText("note " + std::to_string(Number));
}

// The system's services, but no Thunderbird profile (none without Local Folders either), a
// fixed version and no running Thunderbird, so that the tests do not depend on the user's
// machine. The clock moves on by
// a second each time it is read, as on a very slow machine: every file is shown, and the
// window's messages are handled for each file and each counted folder.
TConversionServices TestServices() {
    TConversionServices Services;
    Services.DefaultTargetDir = [] { return std::optional<std::string>(); };
    Services.VersionString = [] { return std::string("1.0.0.0"); };
    Services.RestartHint = [](const std::string&) { return std::optional<TUserText>(); };
    Services.Language = [] { return TLanguage::English; }; // whatever the test's locale
    Services.DefaultProfileWithoutLocalFolders = [] { return std::optional<std::string>(); };
    Services.ProfileWithoutLocalFolders = [](const std::string&) {
        return std::optional<std::string>();
    };
    Services.ProfileInUse = [](const std::string&) { return false; };
    Services.AddLocalFolders = [](const std::string&) -> TAddedLocalFolders {
        throw std::logic_error("no profile to add Local Folders to");
    };
    static TFakeClock Slow;
    Slow.SteadyTick = std::chrono::seconds(1);
    Services.Clock = &Slow;
    return Services;
}

class FormLogic : public ::testing::Test {
protected:
    TTempDir Work;
    TFakeView View;

    std::unique_ptr<TFormLogic> Create(TConversionServices Services = TestServices()) {
        auto Logic = std::make_unique<TFormLogic>(View, std::move(Services));
        Logic->Run([&] { Logic->FormCreate(); });
        return Logic;
    }
    void Convert(TFormLogic& Logic, const std::string& Source, const std::string& Target) {
        View.Texts[TComponent::edtSourceDir] = Source;
        View.Texts[TComponent::edtTargetDir] = Target;
        Logic.Run([&] { Logic.btnImportClick(); });
    }
    void WriteMessages(const std::string& Folder, int Count) {
        for (int I = 1; I <= Count; ++I)
            BuilderTest::WriteBytes(Work / (Folder + "/m" + std::to_string(I) + ".eml"),
                                    Message(I));
    }
};

// --- start-up ---

struct TStartUpCase {
    const char* Name;
    std::function<std::optional<std::string>()> Discovery;
    std::string ExpectedTarget;
    std::string ExpectedFolderName;
    std::string ExpectedVersion;
    std::string ExpectedError;
};

TEST_F(FormLogic, StartUpDefaults) {
    const TStartUpCase Cases[] = {
        {"no profile", [] { return std::optional<std::string>(); }, "", "Converted",
         "Software version: 1.0.0.0", ""},
        {"profile found", [] { return std::optional<std::string>("/home/ann/Local Folders"); },
         "/home/ann/Local Folders", "Converted", "Software version: 1.0.0.0", ""},
        // The discovery's error comes first; the name, its label and the version stay unset.
        {"discovery raises",
         []() -> std::optional<std::string> {
             throw EQuillmereError("Invalid characters in path");
         },
         "", "", "", "Invalid characters in path."},
    };
    for (const TStartUpCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        View = TFakeView();
        TConversionServices Services = TestServices();
        Services.DefaultTargetDir = Case.Discovery;
        const auto Logic = Create(Services);

        EXPECT_EQ(View.Get(TComponent::edtTargetDir), Case.ExpectedTarget);
        EXPECT_EQ(View.Get(TComponent::edtOutputFolderName), Case.ExpectedFolderName);
        EXPECT_EQ(View.Get(TComponent::lblOutputFolderName),
                  Case.ExpectedError.empty() ? "Main Folder:" : "");
        EXPECT_EQ(View.Get(TComponent::lblVersion), Case.ExpectedVersion);
        ASSERT_EQ(View.Boxes.size(), Case.ExpectedError.empty() ? 0u : 1u);
        if (!Case.ExpectedError.empty()) {
            EXPECT_TRUE(View.Boxes[0].Error);
            EXPECT_EQ(View.Boxes[0].Text, Case.ExpectedError);
        }
        // What comes before the discovery is done in every case.
        EXPECT_EQ(View.Get(TComponent::Form1), "Quillmere");
        EXPECT_EQ(View.Get(TComponent::lblAboutTitle), "Quillmere");
        EXPECT_EQ(View.Get(TComponent::lblSourceDir), "Source Directory:");
        EXPECT_EQ(View.Get(TComponent::lblTargetDir), "Target Directory:");
        EXPECT_EQ(View.Get(TComponent::lblStatus), ReadyStatus);
        EXPECT_EQ(View.Get(TComponent::btnImport), "Convert");
        EXPECT_EQ(View.Get(TComponent::btnSourceDir), "Browse");
        EXPECT_EQ(View.Get(TComponent::btnTargetDir), "Browse");
        EXPECT_EQ(View.Get(TComponent::btnClose), "Close");
        EXPECT_EQ(View.Get(TComponent::About1), "Exit");
        EXPECT_EQ(View.Get(TComponent::About2), "About");
        EXPECT_EQ(View.Get(TComponent::lblInstruction1), "Quillmere");
        EXPECT_EQ(View.Get(TComponent::lblInstruction2),
                  "Automatically converts EML files into Thunderbird\u2011compatible folders.");
        EXPECT_EQ(View.Get(TComponent::lblCopyright),
                  "Copyright \u00a9 2026 The Quillmere developers. MIT License.");
        EXPECT_EQ(View.Get(TComponent::Label2),
                  "1. Specify source directory containing EML files and folders to import");
        EXPECT_EQ(View.Get(TComponent::Label3),
                  "2. Choose a directory to save converted Thunderbird mailboxes (Local Folders)");
        EXPECT_EQ(View.Get(TComponent::Label1), "3. Click Convert button to start the conversion");
        EXPECT_EQ(View.Hints[TComponent::edtSourceDir],
                  "Folder containing the EML files to convert.");
        EXPECT_EQ(View.Hints[TComponent::edtTargetDir],
                  "Destination folder for converted mail (best placed in Thunderbird\u2019s Local "
                  "Folders).");
        EXPECT_EQ(View.Get(TComponent::chkMarkRead), "Mark converted messages as read");
        EXPECT_THAT(View.Hints[TComponent::chkMarkRead], ::testing::HasSubstr("as read"));
        EXPECT_FALSE(View.Checked(TComponent::chkMarkRead));
        EXPECT_FALSE(View.Visible[TComponent::pnlAbout]);
        EXPECT_FALSE(View.Visible.at(TComponent::ProgressBar1));
        EXPECT_EQ(View.EnabledInputs(), AllInputs);
    }
}

// Sets the variable that the profile discovery starts from (HOME, or APPDATA on Windows)
// for the time of one test.
class THomeOverride {
public:
    explicit THomeOverride(const std::string& Value) {
        if (const char* Old = std::getenv(Name))
            FOld = Old;
        Set(Value);
    }
    ~THomeOverride() { Set(FOld); }

private:
#ifdef _WIN32
    static constexpr const char* Name = "APPDATA";
    static void Set(const std::optional<std::string>& Value) {
        _putenv_s(Name, Value.value_or("").c_str());
    }
#else
    static constexpr const char* Name = "HOME";
    static void Set(const std::optional<std::string>& Value) {
        if (Value)
            setenv(Name, Value->c_str(), 1);
        else
            unsetenv(Name);
    }
#endif
    std::optional<std::string> FOld;
};

// The shared default-target step: the Local Folders of the default profile when that
// directory exists, otherwise nothing.
TEST_F(FormLogic, DefaultTargetIsAnExistingLocalFoldersDirectory) {
    const THomeOverride Home(Work / "home");
    const std::vector<std::string> Places = ThunderbirdDirectories();
    ASSERT_FALSE(Places.empty());
    EXPECT_EQ(DefaultTargetDir(), std::nullopt);
    BuilderTest::WriteBytes(Places.front() + "/profiles.ini",
                            "[Profile0]\nName=default\nIsRelative=1\nPath=p.default\nDefault=1\n");
    EXPECT_EQ(DefaultTargetDir(), std::nullopt) << "no Local Folders directory yet";
    const std::string LocalFolders =
        CombinePath(CombinePath(Places.front(), "p.default"), LocalFoldersSubPath());
    std::filesystem::create_directories(LocalFolders);
    EXPECT_EQ(DefaultTargetDir(), LocalFolders);

    View = TFakeView();
    TConversionServices Services = TestServices();
    Services.DefaultTargetDir = TConversionServices().DefaultTargetDir;
    Create(Services);
    EXPECT_EQ(View.Get(TComponent::edtTargetDir), LocalFolders);
}

// --- About, Exit, the switches ---

TEST_F(FormLogic, AboutPanelDisablesTheInputsUntilClosed) {
    const auto Logic = Create();
    View.Log = {"earlier line"};
    Logic->About2Click();
    EXPECT_TRUE(View.Visible[TComponent::pnlAbout]);
    EXPECT_THAT(View.EnabledInputs(), IsEmpty());
    EXPECT_FALSE(View.Disabled[TComponent::btnClose]);

    Logic->btnCloseClick();
    EXPECT_FALSE(View.Visible[TComponent::pnlAbout]);
    EXPECT_EQ(View.EnabledInputs(), AllInputs);
    EXPECT_THAT(View.Log, ElementsAre("earlier line"));

    // The switches do not count.
    Logic->ctrDisable();
    Logic->ctrDisable();
    Logic->ctrEnable();
    EXPECT_EQ(View.EnabledInputs(), AllInputs);
}

// A command that arrives while the inputs are off is not carried out: a click queued before
// the About panel opened or the run began, a message posted to a disabled control. (During
// a run Convert is Stop: see StopEndsTheRunAndLeavesTheTargetAsItWas.)
TEST_F(FormLogic, CommandsWhileTheInputsAreOffAreIgnored) {
    const std::pair<const char*, std::function<void(TFormLogic&)>> Commands[] = {
        {"Exit", [](TFormLogic& Logic) { Logic.About1Click(); }},
        {"About", [](TFormLogic& Logic) { Logic.About2Click(); }},
        {"Convert", [](TFormLogic& Logic) { Logic.btnImportClick(); }},
        {"Browse source", [](TFormLogic& Logic) { Logic.btnSourceDirClick(); }},
        {"Browse target", [](TFormLogic& Logic) { Logic.btnTargetDirClick(); }},
    };
    WriteMessages("src", 2);
    std::filesystem::create_directories(Work / "out");
    for (const auto& [Name, Command] : Commands) {
        SCOPED_TRACE(Name);
        View = TFakeView();
        const auto Logic = Create();
        View.PickerAnswer = "/picked";

        // While the About panel is shown.
        Logic->About2Click();
        View.CallOrder.clear();
        Command(*Logic);
        EXPECT_THAT(View.CallOrder, IsEmpty());
        EXPECT_TRUE(View.Visible[TComponent::pnlAbout]);
        Logic->btnCloseClick();
        if (std::string_view(Name) == "Convert")
            continue;

        // During a run.
        bool Sent = false;
        View.OnProcessMessages = [&] {
            if (!std::exchange(Sent, true))
                Command(*Logic);
        };
        View.CallOrder.clear();
        Convert(*Logic, Work / "src", Work / "out");
        EXPECT_TRUE(Sent);
        EXPECT_THAT(View.CallOrder, ElementsAre("disable", "clear log", "enable"));
        EXPECT_FALSE(View.Visible[TComponent::pnlAbout]);
        EXPECT_EQ(View.Log.back(), "Thunderbird mailbox build completed.");

        EXPECT_EQ(View.TerminateCalls, 0);
        EXPECT_THAT(View.PickerTitles, IsEmpty());
        EXPECT_EQ(View.Get(TComponent::edtSourceDir), Work / "src");
    }
    // Close does nothing while the About panel is hidden.
    const auto Logic = Create();
    View.CallOrder.clear();
    Logic->btnCloseClick();
    EXPECT_THAT(View.CallOrder, IsEmpty());
}

TEST_F(FormLogic, ExitEndsTheMessageLoopWithoutAsking) {
    const auto Logic = Create();
    Logic->About1Click();
    EXPECT_EQ(View.TerminateCalls, 1);
    EXPECT_THAT(View.Boxes, IsEmpty());
    EXPECT_TRUE(Logic->CloseQuery()); // idle: the window closes at once
}

// --- Convert ---

TEST_F(FormLogic, ConvertRunsTheBuilderAndShowsItsProgress) {
    BuilderTest::WriteBytes(Work / "src/a.eml", Message(1));
    BuilderTest::WriteBytes(Work / "src/Sub/b.eml", Message(2));
    BuilderTest::WriteBytes(Work / "src/Sub/Deeper/c.eml", Message(3));
    std::filesystem::create_directories(Work / "out");
    const auto Logic = Create();
    View.Log = {"line of an earlier run"};
    std::vector<std::string> SeenBetweenFiles;
    View.OnProcessMessages = [&] {
        const std::string Status = View.Get(TComponent::lblStatus);
        SeenBetweenFiles.push_back(std::to_string(View.Progress.back()) + " " +
                                   (Status == ReadyStatus ? "Ready" : Status) + " " +
                                   std::to_string(View.EnabledInputs().size()));
    };

    Convert(*Logic, Work / "src", Work / "out");

    // First while the three folders are counted, then for each file.
    EXPECT_THAT(SeenBetweenFiles,
                ElementsAre("0 Ready 1", "0 Ready 1", "0 Ready 1", "33 1 / 3: a.eml 1",
                            "67 2 / 3: b.eml 1", "100 3 / 3: c.eml 1"));
    EXPECT_EQ(View.Get(TComponent::btnImport), "Convert"); // Stop during the run only
    EXPECT_EQ(View.Progress.front(), 0);                   // set to 0 before the run
    EXPECT_THAT(View.Boxes, IsEmpty());
    ASSERT_FALSE(View.Log.empty());
    EXPECT_EQ(View.Log.front(),
              "Starting Thunderbird mailbox build. Root=\"Converted\", Total EML=3");
    EXPECT_EQ(View.Log.back(), "Thunderbird mailbox build completed.");
    EXPECT_EQ(View.Get(TComponent::lblStatus), "3 / 3: c.eml");
    EXPECT_EQ(View.EnabledInputs(), AllInputs);
    EXPECT_FALSE(Logic->Converting());
    EXPECT_TRUE(std::filesystem::is_regular_file(Work / "out/Converted"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Work / "out/Converted.msf"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Work / "out/Converted.sbd/Sub"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Work / "out/Converted.sbd/Sub.sbd/Deeper"));

    // A second run finds the first one's folder: a new name, written back, and a fresh log.
    Convert(*Logic, Work / "src", Work / "out");
    const std::string Used = View.Get(TComponent::edtOutputFolderName);
    EXPECT_TRUE(std::regex_match(Used, std::regex("Converted-\\d{8}-\\d{6}.*"))) << Used;
    EXPECT_EQ(View.Log.front(),
              "Starting Thunderbird mailbox build. Root=\"" + Used + "\", Total EML=3");
}

// --- a fast run: what the window shows, and how often ---

using namespace std::chrono_literals;

// The times (in ms) at which Event happened, in order.
std::vector<std::chrono::milliseconds> TimesOf(const TFakeView& View, const std::string& Event) {
    std::vector<std::chrono::milliseconds> Times;
    for (const auto& [What, When] : View.Timeline)
        if (What == Event)
            Times.push_back(When);
    return Times;
}

// A builder that reports Files files and a log line for each, the clock moving on by Step
// before each file; also Folders counted folders, the clock moving on by CountStep before
// each.
TConversionServices TimedServices(TFakeClock& Clock, int Files, std::chrono::milliseconds Step,
                                  int Folders = 0, std::chrono::milliseconds CountStep = 0ms) {
    TConversionServices Services = TestServices();
    Services.Clock = &Clock;
    Services.BuildMailboxes = [&Clock, Files, Step, Folders, CountStep](
                                  const std::string&, const TMailboxOptions& Options,
                                  const TLogCallback& Log, const TProgressCallback& Progress) {
        for (int Folder = 0; Folder < Folders; ++Folder) {
            Clock.Steady += CountStep;
            Options.WhileCounting();
        }
        Log(VerbatimText("start"));
        for (int File = 1; File <= Files; ++File) {
            Clock.Steady += Step;
            Log(VerbatimText("file " + std::to_string(File)));
            Progress(File, Files, "/src/m" + std::to_string(File) + ".eml", 0);
        }
        Log(VerbatimText("done"));
    };
    return Services;
}

std::vector<std::string> ExpectedLog(int Files) {
    std::vector<std::string> Lines{"start"};
    for (int File = 1; File <= Files; ++File)
        Lines.push_back("file " + std::to_string(File));
    Lines.push_back("done");
    return Lines;
}

// A file every millisecond: the window handles its messages every 15 ms and shows the
// progress 40 times a second, and the new log lines in batches twice a second, each
// with a showing of the progress; the end shows everything.
TEST_F(FormLogic, FastRunIsShownAFewDozenTimesASecond) {
    TFakeClock Clock;
    View.Clock = &Clock.Steady;
    const auto Logic = Create(TimedServices(Clock, 1000, 1ms));
    View.CallOrder.clear();
    View.Timeline.clear();

    Convert(*Logic, "/src", Work / "out");

    const auto Messages = TimesOf(View, "messages");
    ASSERT_FALSE(Messages.empty());
    EXPECT_LE(Messages.front(), 20ms);
    for (std::size_t I = 1; I < Messages.size(); ++I) {
        EXPECT_GE(Messages[I] - Messages[I - 1], 10ms) << I;
        EXPECT_LE(Messages[I] - Messages[I - 1], 20ms) << I;
    }
    EXPECT_GE(Messages.back(), 980ms);

    const auto Shown = TimesOf(View, "status");
    ASSERT_GE(Shown.size(), 2u);
    EXPECT_EQ(Shown.front(), 1ms); // the first file at once
    for (std::size_t I = 1; I + 1 < Shown.size(); ++I) {
        EXPECT_GE(Shown[I] - Shown[I - 1], 1000ms / 60) << I;
        EXPECT_LE(Shown[I] - Shown[I - 1], 1000ms / 30) << I;
    }
    // Log lines come in batches, each with a showing of the progress, the first at once (the
    // line before the first file with it), then at most every LogInterval, the rest at the end.
    const auto Batches = TimesOf(View, "log");
    for (const auto Batch : Batches)
        EXPECT_THAT(Shown, ::testing::Contains(Batch));
    ASSERT_GE(Batches.size(), 3u);
    EXPECT_EQ(Batches.front(), 1ms);
    EXPECT_EQ(View.LogBatches.front(), 2u);
    for (std::size_t I = 1; I + 1 < Batches.size(); ++I) {
        EXPECT_GE(Batches[I] - Batches[I - 1], LogInterval) << I;
        EXPECT_LE(Batches[I] - Batches[I - 1], LogInterval + DisplayInterval) << I;
    }
    EXPECT_LE(Batches.size(), 1000ms / LogInterval + 2);

    // The end: the last file, 100 %, every line in order, then the inputs back.
    EXPECT_EQ(View.Get(TComponent::lblStatus), "1000 / 1000: m1000.eml");
    EXPECT_EQ(View.Progress.back(), 100);
    EXPECT_EQ(View.Log, ExpectedLog(1000));
    EXPECT_THAT(View.CallOrder, ElementsAre("disable", "clear log", "enable"));
}

// A long run: the progress is shown 800 times, the bar set only when its percent changes.
TEST_F(FormLogic, LongRunSetsTheBarOnlyWhenItsPercentChanges) {
    TFakeClock Clock;
    const auto Logic = Create(TimedServices(Clock, 20000, 1ms));
    Convert(*Logic, "/src", Work / "out");
    EXPECT_EQ(View.Progress.front(), 0);
    EXPECT_EQ(View.Progress.back(), 100);
    EXPECT_TRUE(std::adjacent_find(View.Progress.begin(), View.Progress.end(),
                                   std::greater_equal<>()) == View.Progress.end())
        << ::testing::PrintToString(View.Progress);
    EXPECT_EQ(View.Get(TComponent::lblStatus), "20000 / 20000: m20000.eml");
    EXPECT_EQ(View.Log, ExpectedLog(20000));
}

// A run quicker than one showing: the first file and then the last; no messages handled.
// With a failing run, what was logged is shown before the inputs come back and the error.
TEST_F(FormLogic, ShortRunShowsItsFirstAndLastState) {
    TFakeClock Clock;
    TConversionServices Services = TimedServices(Clock, 3, 0ms);
    const auto Logic = Create(Services);
    Convert(*Logic, "/src", Work / "out");
    EXPECT_THAT(View.Progress, ElementsAre(0, 33, 100));
    EXPECT_EQ(View.Get(TComponent::lblStatus), "3 / 3: m3.eml");
    EXPECT_EQ(View.Log, ExpectedLog(3));
    EXPECT_EQ(View.ProcessMessagesCalls, 0);

    const auto Build = Services.BuildMailboxes;
    Services.BuildMailboxes = [&Build](const std::string& Source, const TMailboxOptions& Options,
                                       const TLogCallback& Log, const TProgressCallback& Progress) {
        Build(Source, Options, Log, Progress);
        throw EQuillmereError("Disk full");
    };
    View = TFakeView();
    const auto Failing = Create(Services);
    View.CallOrder.clear();
    Convert(*Failing, "/src", Work / "out");
    EXPECT_EQ(View.Get(TComponent::lblStatus), "3 / 3: m3.eml");
    EXPECT_EQ(View.Progress.back(), 100);
    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_EQ(View.Boxes[0].Log, ExpectedLog(3));
    EXPECT_THAT(View.CallOrder, ElementsAre("disable", "clear log", "enable", "error box"));
}

// Counting the files of a slow share: the window's messages are handled meanwhile, at least
// every 100 ms, although no file has been reported yet.
TEST_F(FormLogic, MessagesAreHandledWhileCounting) {
    TFakeClock Clock;
    View.Clock = &Clock.Steady;
    const auto Logic = Create(TimedServices(Clock, 0, 0ms, 200, 4ms));
    View.Timeline.clear();
    Convert(*Logic, "/src", Work / "out");
    const auto Messages = TimesOf(View, "messages");
    ASSERT_FALSE(Messages.empty());
    EXPECT_LE(Messages.front(), 100ms);
    for (std::size_t I = 1; I < Messages.size(); ++I)
        EXPECT_LE(Messages[I] - Messages[I - 1], 20ms) << I;
    EXPECT_GE(Messages.back(), 780ms);
    EXPECT_EQ(View.Get(TComponent::lblStatus), ReadyStatus);
}

// Before the first run the status line says what to do and the bar is hidden, so that no
// empty box stands under it; from the first run on the bar shows, also after the run.
TEST_F(FormLogic, BarShowsFromTheFirstRunOn) {
    WriteMessages("src", 2);
    std::filesystem::create_directories(Work / "out");
    const auto Logic = Create();
    EXPECT_EQ(View.Get(TComponent::lblStatus), ReadyStatus);
    EXPECT_FALSE(View.Visible.at(TComponent::ProgressBar1));
    std::vector<bool> BarDuringRun;
    View.OnProcessMessages = [&] {
        BarDuringRun.push_back(View.Visible[TComponent::ProgressBar1]);
    };
    Convert(*Logic, Work / "src", Work / "out");
    ASSERT_FALSE(BarDuringRun.empty());
    EXPECT_THAT(BarDuringRun, ::testing::Each(true));
    EXPECT_TRUE(View.Visible.at(TComponent::ProgressBar1));
    EXPECT_EQ(View.Get(TComponent::lblStatus), "2 / 2: m2.eml");
}

// The check box is quillmere-convert's --mark-read: ticked, every converted message arrives
// marked read; cleared, each keeps the status its file gives it. It is read when Convert is
// pressed and switched off with the other inputs during the run.
TEST_F(FormLogic, MarkReadBoxMarksEveryMessageRead) {
    WriteMessages("src", 3);
    BuilderTest::WriteBytes(Work / "src/unread.eml", "X-Mozilla-Status: 0000\r\n" + Message(4));
    for (const bool Ticked : {false, true}) {
        SCOPED_TRACE(Ticked ? "ticked" : "cleared");
        View = TFakeView();
        const std::string Target = Work / (Ticked ? "ticked" : "cleared");
        std::filesystem::create_directories(Target);
        const auto Logic = Create();
        View.SetChecked(TComponent::chkMarkRead, Ticked);
        std::vector<std::string> EnabledDuringRun;
        View.OnProcessMessages = [&] {
            if (!View.Disabled[TComponent::chkMarkRead])
                EnabledDuringRun.push_back("chkMarkRead");
        };
        Convert(*Logic, Work / "src", Target);
        EXPECT_EQ(View.Log.back(), "Thunderbird mailbox build completed.");
        EXPECT_THAT(EnabledDuringRun, IsEmpty());
        EXPECT_FALSE(View.Disabled[TComponent::chkMarkRead]);
        EXPECT_EQ(View.Checked(TComponent::chkMarkRead), Ticked); // the box keeps its state

        const std::string Mailbox = BuilderTest::ReadBytes(Target + "/Converted");
        const auto Count = [&](const std::string& Text) {
            std::size_t Found = 0;
            for (std::size_t At = 0; (At = Mailbox.find(Text, At)) != std::string::npos;
                 At += Text.size())
                ++Found;
            return Found;
        };
        EXPECT_EQ(Count("X-Mozilla-Status: 0001"), Ticked ? 4u : 0u) << Mailbox;
        EXPECT_EQ(Count("X-Mozilla-Status: 0000"), Ticked ? 0u : 1u) << Mailbox;
    }
}

TEST_F(FormLogic, ProgressRoundsHalvesToEven) {
    const std::vector<std::pair<int, std::vector<int>>> Cases = {
        {8, {12, 25, 38, 50, 62, 75, 88, 100}}, {3, {33, 67, 100}}};
    for (const auto& [Total, Expected] : Cases) {
        std::vector<int> Values;
        for (int Current = 1; Current <= Total; ++Current)
            Values.push_back(ProgressPercent(Current, Total));
        EXPECT_EQ(Values, Expected) << Total << " files";
    }
    EXPECT_EQ(ProgressStatusText(3, 8, Work / "Inbox/note.eml"), "3 / 8: note.eml");
    EXPECT_EQ(ProgressStatusText(1, 1, "note.eml"), "1 / 1: note.eml");
    // A file name is shown as the log shows it: a right-to-left override (which NTFS names
    // may hold), controls and bytes that are no UTF-8 (which only other systems' may) escaped.
    EXPECT_EQ(ProgressStatusText(1, 1,
                                 "a\xE2\x80\xAE"
                                 "fdp.eml"),
              "1 / 1: a\\u202efdp.eml");
#ifndef _WIN32
    EXPECT_EQ(ProgressStatusText(1, 1, "a\x1B[2J\n\xE9.eml"), "1 / 1: a\\x1b[2J\\x0a\\xe9.eml");
#endif
}

// A tree without messages: no progress report, the status line keeps its text.
TEST_F(FormLogic, RunWithoutMessagesLeavesBarAndStatus) {
    std::filesystem::create_directories(Work / "src");
    std::filesystem::create_directories(Work / "out");
    const auto Logic = Create();
    Convert(*Logic, Work / "src", Work / "out");
    EXPECT_THAT(View.Progress, ElementsAre(0));
    EXPECT_EQ(View.Get(TComponent::lblStatus), ReadyStatus);
    EXPECT_THAT(View.Log,
                ElementsAre("No EML files found in source (including subfolders). Nothing to do."));
    EXPECT_EQ(View.ProcessMessagesCalls, 1); // while the one folder was counted
}

// Convert refused before the run, or ended by the builder's first checks.
// Typed source and target are read as the system reads them: on Windows "out." names
// the folder "out", elsewhere a folder of exactly that name.
TEST_F(FormLogic, TypedPathsAreReadAsTheSystemReadsThem) {
    WriteMessages("src", 1);
    const auto Logic = Create();
    View.Texts[TComponent::edtOutputFolderName] = "Root";

    Convert(*Logic, Work / "src. ", Work / "out.");

#ifdef _WIN32
    EXPECT_TRUE(std::filesystem::is_regular_file(Work / "out/Root"));
    for (const auto& Entry : std::filesystem::directory_iterator(Work / ""))
        EXPECT_NE(Entry.path().filename().string(), "out.");
    EXPECT_THAT(View.Boxes, IsEmpty());
#else
    EXPECT_FALSE(std::filesystem::exists(Work / "out/Root")); // "src. " is not "src"
    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_EQ(View.Boxes[0].Text.rfind("Source directory does not exist: ", 0), 0u);
#endif
}

// "~" in a typed path is the home folder on Linux and macOS, as in their file dialogs; on
// Windows it is a name like any other.
TEST_F(FormLogic, TypedTildeIsTheHomeFolderExceptOnWindows) {
    BuilderTest::WriteBytes(Work / "home/src/a.eml", Message(1));
    TConversionServices Services = TestServices();
    Services.HomeFolder = [&] { return std::optional<std::string>(Work / "home"); };
    const auto Logic = Create(Services);
    View.Texts[TComponent::edtOutputFolderName] = "Root";

    Convert(*Logic, "~/src", "~");

#ifdef _WIN32
    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_EQ(View.Boxes[0].Text, "Source directory does not exist: ~/src.");
#else
    EXPECT_THAT(View.Boxes, IsEmpty());
    EXPECT_TRUE(std::filesystem::is_regular_file(Work / "home/Root"));
    EXPECT_EQ(View.Log.front(), "Starting Thunderbird mailbox build. Root=\"Root\", Total EML=1");
#endif
}

TEST_F(FormLogic, ConvertRefused) {
    struct TCase {
        const char* Name;
        std::string FolderName;
        std::string Source; // "fixture", "missing" or a literal text
        std::string Target; // "fixture" or a literal text
        bool Error;
        std::string Text; // %1: path of the missing source
        bool LogKept;
        std::vector<std::string> Order;
    };
    const TCase Cases[] = {
        {"refused name",
         "a;b",
         "fixture",
         "fixture",
         false,
         "Root Folder name is invalid: Character \";\" is not allowed.",
         true,
         {"box"}},
        // Said what is needed, not that an empty path is missing.
        {"empty source box",
         "Converted",
         "",
         "fixture",
         true,
         "No source folder given: choose the folder that holds your saved mail.",
         false,
         {"disable", "clear log", "enable", "error box"}},
        {"a file as the source",
         "Converted",
         "file",
         "fixture",
         true,
         "The source is a file, not a folder: %1.",
         false,
         {"disable", "clear log", "enable", "error box"}},
        {"missing source: full stop appended",
         "Converted",
         "missing",
         "fixture",
         true,
         "Source directory does not exist: %1.",
         false,
         {"disable", "clear log", "enable", "error box"}},
        {"blank target",
         "Converted",
         "fixture",
         "   ",
         true,
         "Output directory must be specified.",
         false,
         {"disable", "clear log", "enable", "error box"}},
        // The unique-name step raises for a target no path may be, before anything changes,
        // the name box included.
        {"target with a character no path may hold",
         "Converted",
         "fixture",
         "bad target",
         true,
         "Invalid characters in path.",
         true,
         {"error box"}},
    };
    BuilderTest::WriteBytes(Work / "src/a.eml", Message(1));
    std::filesystem::create_directories(Work / "out");
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        View = TFakeView();
        const auto Logic = Create();
        View.CallOrder.clear();
        View.Log = {"line of an earlier run"};
        View.Texts[TComponent::edtOutputFolderName] = Case.FolderName;
        const std::string Source = Case.Source == "fixture"   ? Work / "src"
                                   : Case.Source == "missing" ? Work / "nowhere"
                                   : Case.Source == "file"    ? Work / "src/a.eml"
                                                              : Case.Source;

        const std::string Target = Case.Target == "fixture" ? Work / "out"
                                   : Case.Target == "bad target"
                                       ? Work / "out" + std::string("\0x", 2)
                                       : Case.Target;
        Convert(*Logic, Source, Target);

        ASSERT_EQ(View.Boxes.size(), 1u);
        EXPECT_EQ(View.Boxes[0].Error, Case.Error);
        std::string Text = Case.Text;
        if (const auto At = Text.find("%1"); At != std::string::npos)
            Text.replace(At, 2, Source);
        EXPECT_EQ(View.Boxes[0].Text, Text);
        EXPECT_EQ(View.Boxes[0].InputsEnabled, AllInputs) << "inputs enabled before the box";
        EXPECT_EQ(View.CallOrder, Case.Order);
        EXPECT_EQ(View.Log, Case.LogKept ? std::vector<std::string>{"line of an earlier run"}
                                         : std::vector<std::string>{});
        EXPECT_EQ(View.Get(TComponent::edtOutputFolderName), Case.FolderName);
        EXPECT_EQ(View.EnabledInputs(), AllInputs);
        EXPECT_TRUE(std::filesystem::is_empty(Work / "out"));
    }
}

TEST_F(FormLogic, BuilderFailsMidRun) {
    // The parent folder is done before its subfolder. While the subfolder's file is
    // announced, its output directory is replaced by a plain file: the run fails there.
    BuilderTest::WriteBytes(Work / "src/first.eml", Message(1));
    BuilderTest::WriteBytes(Work / "src/Sub/second.eml", Message(2));
    std::filesystem::create_directories(Work / "out");
    const auto Logic = Create();
    View.OnProcessMessages = [&] {
        if (View.Get(TComponent::lblStatus) != "2 / 2: second.eml")
            return;
        const std::string Sbd = Work / "out/.quillmere-staging-Converted/Converted.sbd";
        std::filesystem::remove_all(Sbd);
        BuilderTest::WriteBytes(Sbd, "in the way");
    };

    Convert(*Logic, Work / "src", Work / "out");

    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_TRUE(View.Boxes[0].Error);
    EXPECT_EQ(View.Boxes[0].Text.back(), '.');
    EXPECT_EQ(View.Boxes[0].InputsEnabled, AllInputs);
    ASSERT_FALSE(View.Log.empty());
    EXPECT_EQ(View.Log.front().rfind("Starting Thunderbird mailbox build.", 0), 0u);
    EXPECT_THAT(View.Log,
                ::testing::Contains("Created mailbox and MSF: " + (Work / "out/Converted")));
    EXPECT_THAT(View.Log,
                ::testing::Not(::testing::Contains("Thunderbird mailbox build completed.")));
    EXPECT_EQ(View.Progress.back(), 100);
    EXPECT_EQ(View.Get(TComponent::lblStatus), "2 / 2: second.eml");
    EXPECT_FALSE(Logic->Converting());
}

// A typed name of one of Thunderbird's own folders is stamped, written back, and explained by
// the first log line; an ordinary name is not.
TEST_F(FormLogic, SpecialFolderNamesAreStampedAndSaidSo) {
    BuilderTest::WriteBytes(Work / "src/a.eml", Message(1));
    const auto Logic = Create();
    for (const char* Typed : {"INBOX", " Trash", "templates"}) {
        View.Texts[TComponent::edtOutputFolderName] = Typed;
        Convert(*Logic, Work / "src", Work / "out");
        const std::string Written = Typed[0] == ' ' ? Typed + 1 : Typed;
        const std::string Used = View.Get(TComponent::edtOutputFolderName);
        EXPECT_TRUE(std::regex_match(Used, std::regex(Written + "-\\d{8}-\\d{6}"))) << Used;
        ASSERT_GE(View.Log.size(), 2u);
        EXPECT_EQ(View.Log[0], "\"" + Written +
                                   "\" is the name of one of Thunderbird's own folders: "
                                   "converting into \"" +
                                   Used + "\" instead.");
        EXPECT_EQ(View.Log[1],
                  "Starting Thunderbird mailbox build. Root=\"" + Used + "\", Total EML=1");
        EXPECT_TRUE(std::filesystem::is_regular_file(Work / ("out/" + Used)));
    }
    View.Texts[TComponent::edtOutputFolderName] = "Outbox";
    Convert(*Logic, Work / "src", Work / "out");
    EXPECT_EQ(View.Get(TComponent::edtOutputFolderName), "Outbox");
    EXPECT_EQ(View.Log.front(), "Starting Thunderbird mailbox build. Root=\"Outbox\", Total EML=1");
}

// A made-unique name longer than what can be typed is written back and used whole.
TEST_F(FormLogic, UniqueNameIsWrittenBackWhole) {
    const std::string Long(45, 'n');
    BuilderTest::WriteBytes(Work / "src/a.eml", Message(1));
    std::filesystem::create_directories(Work / ("out/" + Long));
    const auto Logic = Create();
    View.Texts[TComponent::edtOutputFolderName] = Long;

    Convert(*Logic, Work / "src", Work / "out");

    // The unique-name step cuts the name to make room for the stamp within Thunderbird's
    // limit; the result is still longer than what can be typed.
    const std::string Used = View.Get(TComponent::edtOutputFolderName);
    EXPECT_GT(Used.size(), std::size_t(OutputFolderNameMaxLength));
    EXPECT_EQ(Used.rfind(std::string(39, 'n') + "-", 0), 0u) << Used;
    EXPECT_EQ(View.Log.front(),
              "Starting Thunderbird mailbox build. Root=\"" + Used + "\", Total EML=1");
    EXPECT_TRUE(std::filesystem::is_regular_file(Work / ("out/" + Used)));
}

// A typed name with a character Thunderbird refuses is adjusted, and the log says so as it
// does for every folder.
TEST_F(FormLogic, TypedNameThatTheRulesChangeIsSaidSo) {
    BuilderTest::WriteBytes(Work / "src/a.eml", Message(1));
    const auto Logic = Create();
    View.Texts[TComponent::edtOutputFolderName] = "C# Mail";

    Convert(*Logic, Work / "src", Work / "out");

    ASSERT_GE(View.Log.size(), 2u);
    EXPECT_EQ(View.Log[1],
              "Renamed folder \"C# Mail\" to \"C_ Mail\" for Thunderbird: " + (Work / "src"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Work / "out/C_ Mail"));
}

// After a run into a profile that a running Thunderbird holds, the log and the status line
// tell the user to restart it; without that nothing is added.
TEST_F(FormLogic, RestartHintAfterTheRun) {
    BuilderTest::WriteBytes(Work / "src/a.eml", Message(1));
    std::filesystem::create_directories(Work / "out");
    std::vector<std::string> AskedFor;
    TConversionServices Services = TestServices();
    bool Running = true;
    Services.RestartHint = [&](const std::string& Target) -> std::optional<TUserText> {
        AskedFor.push_back(Target);
        return Running ? std::optional(VerbatimText("restart it")) : std::nullopt;
    };
    const auto Logic = Create(Services);

    Convert(*Logic, Work / "src", Work / "out");
    ASSERT_GE(View.Log.size(), 2u);
    EXPECT_EQ(View.Log.back(), "restart it");
    EXPECT_EQ(View.Log[View.Log.size() - 2], "Thunderbird mailbox build completed.");
    EXPECT_EQ(View.Get(TComponent::lblStatus), "restart it");

    Running = false;
    Convert(*Logic, Work / "src", Work / "out");
    EXPECT_EQ(View.Log.back(), "Thunderbird mailbox build completed.");
    EXPECT_EQ(View.Get(TComponent::lblStatus), "1 / 1: a.eml");
    EXPECT_EQ(AskedFor, std::vector<std::string>(2, Work / "out"));
}

// A run that passed over folders it could not read says so in the log, as the command line
// does, and the status line keeps it in sight, also over the restart hint (which the log
// keeps).
TEST_F(FormLogic, IncompleteRunStaysInTheStatusLine) {
    const std::string Incomplete = "Thunderbird mailbox build completed, but 1 folder could not "
                                   "be read: the conversion is incomplete.";
    TConversionServices Services = TestServices();
    Services.BuildMailboxes = [&](const std::string&, const TMailboxOptions&,
                                  const TLogCallback& Log, const TProgressCallback& Progress) {
        Progress(1, 1, "a.eml", 0);
        Log(TUserText{TTextId::SkippedUnreadableFolder, {"Permission denied", "src/Locked"}});
        Log(TUserText{TTextId::RunCompletedButUnreadableOne, {1}});
    };
    Services.RestartHint = [](const std::string&) {
        return std::optional(VerbatimText("restart it"));
    };
    const auto Logic = Create(Services);

    Convert(*Logic, Work / "src", Work / "out");

    EXPECT_THAT(View.Log, ElementsAre("Skipped folder that could not be read (Permission "
                                      "denied): src/Locked",
                                      Incomplete, "restart it"));
    EXPECT_EQ(View.Get(TComponent::lblStatus), Incomplete);
}

// The run writes the store of the target's profile; the log's first line says so when it is
// maildir.
TEST_F(FormLogic, WritesTheStoreOfTheTargetsProfile) {
    std::filesystem::create_directories(Work / "out");
    for (const TMailStore Store : {TMailStore::Mbox, TMailStore::Maildir}) {
        View = TFakeView();
        std::vector<std::string> AskedFor;
        std::optional<TMailStore> Written;
        TConversionServices Services = TestServices();
        Services.MailStore = [&](const std::string& Target) {
            AskedFor.push_back(Target);
            return Store;
        };
        Services.BuildMailboxes = [&](const std::string&, const TMailboxOptions& Options,
                                      const TLogCallback& Log, const TProgressCallback&) {
            Written = Options.Store;
            Log(VerbatimText("run"));
        };
        const auto Logic = Create(Services);
        Convert(*Logic, Work / "src", Work / "out");
        EXPECT_EQ(Written, Store);
        EXPECT_EQ(AskedFor, std::vector<std::string>{Work / "out"});
        if (Store == TMailStore::Maildir)
            EXPECT_THAT(View.Log, ElementsAre(std::string(MaildirLine), "run"));
        else
            EXPECT_THAT(View.Log, ElementsAre("run"));
    }
}

// A fresh Thunderbird has a profile without Local Folders: the target box gets the
// directory they would have, and the log says that Convert offers to add them.
TEST_F(FormLogic, StartUpWithAProfileWithoutLocalFolders) {
    TConversionServices Services = TestServices();
    Services.DefaultProfileWithoutLocalFolders = [] {
        return std::optional<std::string>("/home/ann/p");
    };
    Create(Services);
    EXPECT_EQ(View.Get(TComponent::edtTargetDir),
              CombinePath("/home/ann/p", LocalFoldersSubPath()));
    EXPECT_THAT(View.Log, ElementsAre("Thunderbird's profile \"/home/ann/p\" has no Local Folders, "
                                      "so Thunderbird would not show the converted folders: "
                                      "Convert offers to add them."));
    EXPECT_THAT(View.Boxes, IsEmpty());
}

// Convert into a profile without Local Folders asks first. Yes adds them and the run says so
// first; No, a running Thunderbird or a failure to add them runs nothing, and says why.
TEST_F(FormLogic, ConvertIntoAProfileWithoutLocalFolders) {
    const std::string Missing = "Thunderbird's profile \"/home/ann/p\" has no Local Folders, so "
                                "Thunderbird would not show the converted folders";
    struct TCase {
        const char* What;
        bool Yes;
        bool Running;
        bool AddFails;
        std::vector<std::string> Boxes; // "question", "box" or "error box" and its text
        bool Added;
        bool Ran;
    };
    const std::string Question =
        Missing + ".\r\n\r\nAdd Local Folders to this profile now, as Thunderbird adds them "
                  "when it sets up a mail account? Its prefs.js is kept as a backup copy.";
    const TCase Cases[] = {
        {"yes", true, false, false, {"question: " + Question}, true, true},
        {"no", false, false, false, {"question: " + Question}, false, false},
        {"Thunderbird running",
         true,
         true,
         false,
         {"box: " + Missing + ": close Thunderbird, then press Convert to add them."},
         false,
         false},
        {"adding fails",
         true,
         false,
         true,
         {"question: " + Question, "error box: refused."},
         true,
         false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        View = TFakeView();
        View.QuestionAnswer = Case.Yes;
        std::vector<std::string> AddedTo;
        bool Ran = false;
        TConversionServices Services = TestServices();
        Services.ProfileWithoutLocalFolders = [](const std::string& Target) {
            EXPECT_EQ(Target, "/home/ann/p/Mail/Local Folders");
            return std::optional<std::string>("/home/ann/p");
        };
        Services.ProfileInUse = [&Case](const std::string&) { return Case.Running; };
        Services.AddLocalFolders = [&](const std::string& Profile) {
            AddedTo.push_back(Profile);
            if (Case.AddFails)
                throw EQuillmereError("refused");
            return TAddedLocalFolders{"/home/ann/p/Mail/Local Folders",
                                      "/home/ann/p/prefs.js.quillmere-backup-20260131-084130"};
        };
        Services.RootName = [](const std::string&, const std::string& Wanted) {
            return TRootNameStep{Wanted, std::nullopt, std::nullopt};
        };
        Services.BuildMailboxes = [&Ran](const std::string&, const TMailboxOptions&,
                                         const TLogCallback& Log, const TProgressCallback&) {
            Ran = true;
            Log(VerbatimText("run"));
        };
        const auto Logic = Create(Services);
        Convert(*Logic, Work / "src", "/home/ann/p/Mail/Local Folders");

        std::vector<std::string> Boxes;
        for (const TFakeView::TBox& Box : View.Boxes)
            Boxes.push_back(std::string(Box.Question ? "question"
                                        : Box.Error  ? "error box"
                                                     : "box") +
                            ": " + Box.Text);
        EXPECT_EQ(Boxes, Case.Boxes);
        EXPECT_EQ(AddedTo, Case.Added ? std::vector<std::string>{"/home/ann/p"}
                                      : std::vector<std::string>{});
        EXPECT_EQ(Ran, Case.Ran);
        EXPECT_EQ(View.EnabledInputs(), AllInputs);
        if (Case.Ran) {
            EXPECT_THAT(View.Log, ElementsAre("Local Folders added to Thunderbird's profile: "
                                              "/home/ann/p/Mail/Local Folders (the earlier "
                                              "prefs.js is kept as "
                                              "prefs.js.quillmere-backup-20260131-084130)",
                                              "run"));
        }
        if (!Case.Yes) {
            const std::string Line =
                Missing + ": press Convert and answer Yes to add them, or choose another target.";
            EXPECT_THAT(View.Log, ElementsAre(Line));
            EXPECT_EQ(View.Get(TComponent::lblStatus), Line);
        }
    }
}

// Each log message is one line of the log; line breaks inside it do not split it.
TEST_F(FormLogic, LogMessagesStayOneLineEach) {
    TConversionServices Services = TestServices();
    Services.BuildMailboxes = [](const std::string&, const TMailboxOptions& Options,
                                 const TLogCallback& Log, const TProgressCallback&) {
        EXPECT_TRUE(Options.Recursive);
        Log(VerbatimText(""));
        Log(VerbatimText("Cannot open\r\n[a.eml]"));
        Log(VerbatimText("one\ntwo\rthree"));
    };
    const auto Logic = Create(Services);
    std::filesystem::create_directories(Work / "out");
    Convert(*Logic, Work / "src", Work / "out");
    EXPECT_THAT(View.Log, ElementsAre("", "Cannot open [a.eml]", "one two three"));
}

// --- Browse and dropped folders ---

TEST_F(FormLogic, BrowseFillsItsBoxUnlessCancelled) {
    struct TCase {
        bool Source;
        const char* Title;
        std::optional<std::string> Answer;
    };
    const TCase Cases[] = {{true, "Select a Source folder", "/home/ann/Export"},
                           {false, "Select an Empty Target folder", "/home/ann/Mail"},
                           {true, "Select a Source folder", std::nullopt}};
    for (const TCase& Case : Cases) {
        View = TFakeView();
        const auto Logic = Create();
        const TComponent Box = Case.Source ? TComponent::edtSourceDir : TComponent::edtTargetDir;
        View.Texts[Box] = "before";
        View.PickerAnswer = Case.Answer;
        if (Case.Source)
            Logic->btnSourceDirClick();
        else
            Logic->btnTargetDirClick();
        EXPECT_THAT(View.PickerTitles, ElementsAre(Case.Title));
        EXPECT_EQ(View.Get(Box), Case.Answer.value_or("before"));
    }
}

TEST_F(FormLogic, DroppedFolderFillsTheBoxWhileIdle) {
    std::filesystem::create_directories(Work / "Export");
    BuilderTest::WriteBytes(Work / "note.eml", Message(1));
    const auto Logic = Create();
    Logic->FolderDropped(TComponent::edtSourceDir, Work / "Export");
    EXPECT_EQ(View.Get(TComponent::edtSourceDir), Work / "Export");
    Logic->FolderDropped(TComponent::edtTargetDir, Work / "note.eml"); // a file: ignored
    EXPECT_EQ(View.Get(TComponent::edtTargetDir), "");
    // A zip archive is a source, never a target.
    BuilderTest::WriteBytes(Work / "export.zip", "PK");
    Logic->FolderDropped(TComponent::edtTargetDir, Work / "export.zip");
    EXPECT_EQ(View.Get(TComponent::edtTargetDir), "");
    Logic->FolderDropped(TComponent::edtSourceDir, Work / "export.zip");
    EXPECT_EQ(View.Get(TComponent::edtSourceDir), Work / "export.zip");
    Logic->FolderDropped(TComponent::edtSourceDir, Work / "Export");
    Logic->FolderDropped(TComponent::edtOutputFolderName, Work / "Export"); // not a folder box
    EXPECT_EQ(View.Get(TComponent::edtOutputFolderName), "Converted");
    Logic->About2Click(); // inputs disabled: no drop
    Logic->FolderDropped(TComponent::edtTargetDir, Work / "Export");
    EXPECT_EQ(View.Get(TComponent::edtTargetDir), "");
}

// --- closing ---

// A close request during a run stops it as Stop does (the user asked to leave): the run
// removes what it staged, says so, the inputs come back, and the message loop is asked to
// end; the window itself does not close early.
TEST_F(FormLogic, CloseDuringRunStopsItAndThenEndsTheProgram) {
    WriteMessages("src", 3);
    BuilderTest::WriteBytes(Work / "out/Earlier", "an earlier mailbox");
    const auto Before = BuilderTest::TreeContents(Work / "out");
    const auto Logic = Create();
    std::vector<bool> CloseAnswers;
    View.OnProcessMessages = [&] {
        if (CloseAnswers.empty())
            CloseAnswers.push_back(Logic->CloseQuery());
        EXPECT_EQ(View.TerminateCalls, 0); // not while the run goes on
    };

    Convert(*Logic, Work / "src", Work / "out");

    EXPECT_THAT(CloseAnswers, ElementsAre(false));
    EXPECT_EQ(View.TerminateCalls, 1);
    EXPECT_EQ(View.Log.back(), "Stopped: nothing was written.");
    EXPECT_THAT(View.Boxes, IsEmpty());
    EXPECT_EQ(View.EnabledInputs(), AllInputs);
    EXPECT_EQ(View.Get(TComponent::lblStatus), "Stopped: nothing was written.");
    EXPECT_EQ(BuilderTest::TreeContents(Work / "out"), Before);
    EXPECT_TRUE(Logic->CloseQuery());
}

// During a run Convert is Stop, the one input that stays enabled. A click stops the run at
// the next file without a question; the target is as it was, and the button is Convert
// again. A second run then converts as usual.
TEST_F(FormLogic, StopEndsTheRunAndLeavesTheTargetAsItWas) {
    WriteMessages("src", 3);
    WriteMessages("src/Sub", 2);
    BuilderTest::WriteBytes(Work / "out/Earlier", "an earlier mailbox");
    const auto Before = BuilderTest::TreeContents(Work / "out");
    const auto Logic = Create();
    std::vector<std::string> DuringTheRun;
    View.OnProcessMessages = [&] {
        if (View.Get(TComponent::lblStatus).rfind("2 / 5: ", 0) != 0 || !DuringTheRun.empty())
            return;
        DuringTheRun = View.EnabledInputs();
        DuringTheRun.push_back(View.Get(TComponent::btnImport));
        Logic->Run([&] { Logic->btnImportClick(); }); // as a view hands a click over
    };

    Convert(*Logic, Work / "src", Work / "out");

    EXPECT_THAT(DuringTheRun, ElementsAre("btnImport", "Stop"));
    EXPECT_THAT(View.Boxes, IsEmpty());
    EXPECT_EQ(View.Log.back(), "Stopped: nothing was written.");
    EXPECT_THAT(View.Log, Not(Contains(HasSubstr("Summary:"))));
    EXPECT_EQ(View.Get(TComponent::lblStatus), "Stopped: nothing was written.");
    EXPECT_EQ(View.Get(TComponent::btnImport), "Convert");
    EXPECT_EQ(View.EnabledInputs(), AllInputs);
    EXPECT_EQ(BuilderTest::TreeContents(Work / "out"), Before);
    EXPECT_EQ(View.TerminateCalls, 0);

    View.OnProcessMessages = nullptr;
    Convert(*Logic, Work / "src", Work / "out");
    EXPECT_EQ(View.Log.back(), "Thunderbird mailbox build completed.");
    EXPECT_TRUE(BuilderTest::Exists(Work / "out/Converted.sbd/Sub"));
}

// A run that fails after the close request shows its error box as any failed run does; the
// message loop is asked to end only after the box is gone, in both views alike.
TEST_F(FormLogic, CloseDuringARunThatFailsShowsTheErrorBoxFirst) {
    WriteMessages("src", 3);
    std::filesystem::create_directories(Work / "out");
    TConversionServices Services = TestServices();
    TFormLogic* Running = nullptr;
    Services.BuildMailboxes = [&](const std::string&, const TMailboxOptions&, const TLogCallback&,
                                  const TProgressCallback&) {
        EXPECT_FALSE(Running->CloseQuery()); // the user closes the window meanwhile
        throw EQuillmereError("Stream write error");
    };
    const auto Logic = Create(Services);
    Running = Logic.get();
    View.CallOrder.clear();

    Convert(*Logic, Work / "src", Work / "out");

    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_TRUE(View.Boxes[0].Error);
    EXPECT_EQ(View.Boxes[0].Text, "Stream write error.");
    EXPECT_THAT(View.CallOrder,
                ElementsAre("disable", "clear log", "enable", "error box", "terminate"));
    EXPECT_TRUE(Logic->CloseQuery());
}

// --- the error box ---

TEST_F(FormLogic, ErrorsOfAnyHandlerReachTheErrorBox) {
    const auto Logic = Create();
    Logic->Run([] { throw EQuillmereError("Thrown by a handler"); });
    Logic->Run([] { throw 42; });
    ASSERT_EQ(View.Boxes.size(), 2u);
    EXPECT_TRUE(View.Boxes[0].Error && View.Boxes[1].Error);
    EXPECT_EQ(View.Boxes[0].Text, "Thrown by a handler.");
    EXPECT_EQ(View.Boxes[1].Text, "Unexpected error.");
}

} // namespace

// The window speaks the user's language: every text it sets comes from that language's
// catalogue, and so do the lines and messages of the steps around the run, counts written
// as the language writes them. What a program reads stays: the main folder's default name.
// The engine's lines reach the log in the window's language: the words and the counts are
// German, the paths and names stay as they are; the status line keeps the German line of a
// run that could not read everything.
TEST_F(FormLogic, ShowsTheRunsLogInTheUsersLanguage) {
    BuilderTest::WriteBytes(Work / "src/a.eml", Message(1));
    BuilderTest::WriteBytes(Work / "src/Entwürfe/b.eml", "From: f\n\nbody\n");
    BuilderTest::WriteBytes(Work / "src/Entwürfe/c.msg", "x");
    std::filesystem::create_directories(Work / "out");
    TConversionServices Services = TestServices();
    Services.Language = [] { return TLanguage::German; };
    const auto Logic = Create(Services);
    Convert(*Logic, Work / "src", Work / "out");
    EXPECT_THAT(
        View.Log,
        ElementsAre("Konvertierung in Thunderbird-Postfächer beginnt. Hauptordner=„Converted“, EML "
                    "insgesamt=2",
                    "Postfach „" + Work / "out/Converted" +
                        "“ wird erstellt aus 1 EML-Datei(en) in „" + Work / "src" + "“",
                    "Postfach und MSF erstellt: " + Work / "out/Converted",
                    "Postfach „" + Work / "out/Converted.sbd/Entwürfe" +
                        "“ wird erstellt aus 1 EML-Datei(en) in „" + Work / "src/Entwürfe" + "“",
                    "Ohne Date:-Zeile konvertiert, datiert nach der Datei: " +
                        Work / "src/Entwürfe/b.eml",
                    "Postfach und MSF erstellt: " + Work / "out/Converted.sbd/Entwürfe",
                    "Nicht konvertiert: 1 .msg",
                    "Zusammenfassung: Ordner=2, Postfächer=2, EML=2, Unlesbare Dateien=0, Fehlende "
                    "Kopfzeilen=1",
                    "", "Konvertierung in Thunderbird-Postfächer abgeschlossen."));

    // A run that passed over a folder: its last line, in German, stays in the status line.
    Services.BuildMailboxes = [](const std::string&, const TMailboxOptions&,
                                 const TLogCallback& Log, const TProgressCallback&) {
        Log(TUserText{TTextId::SkippedUnreadableFolder, {"Permission denied", "src/Gesperrt"}});
        Log(TUserText{TTextId::RunCompletedButUnreadableMany, {std::int64_t{1200}}});
    };
    const auto Incomplete = Create(Services);
    Convert(*Incomplete, Work / "src", Work / "out2");
    const std::string Last = "Konvertierung in Thunderbird-Postfächer abgeschlossen, aber 1.200 "
                             "Ordner konnten nicht gelesen werden: Die Konvertierung ist "
                             "unvollständig.";
    EXPECT_THAT(View.Log, ElementsAre("Ordner übersprungen, der nicht gelesen werden konnte "
                                      "(Permission denied): src/Gesperrt",
                                      Last));
    EXPECT_EQ(View.Get(TComponent::lblStatus), Last);
}

TEST_F(FormLogic, SpeaksTheUsersLanguage) {
    TConversionServices Services = TestServices();
    Services.Language = [] { return TLanguage::German; };
    Services.DefaultProfileWithoutLocalFolders = [] {
        return std::optional<std::string>("/home/ann/p");
    };
    const auto Logic = Create(Services);
    EXPECT_EQ(View.Get(TComponent::lblSourceDir), "Quellordner:");
    EXPECT_EQ(View.Get(TComponent::btnImport), "Konvertieren");
    EXPECT_EQ(View.Get(TComponent::About2), "Info");
    EXPECT_EQ(View.Get(TComponent::lblVersion), "Softwareversion: 1.0.0.0");
    EXPECT_EQ(View.Get(TComponent::lblStatus), Text(TLanguage::German, TTextId::ReadyStatus));
    EXPECT_EQ(View.Hints[TComponent::edtSourceDir],
              "Ordner mit den EML-Dateien, die konvertiert werden sollen.");
    EXPECT_EQ(View.Get(TComponent::edtOutputFolderName), "Converted");
    EXPECT_EQ(View.Get(TComponent::Form1), "Quillmere");
    EXPECT_THAT(View.Log, ElementsAre(HasSubstr("Das Thunderbird-Profil „/home/ann/p“")));
    // Every text the logic set is the German one of its identifier, none English.
    for (const auto& [Component, Shown] : View.Texts) {
        for (const TCatalogueEntry& Entry : CatalogueOf(TLanguage::English)) {
            if (Entry.Id != TTextId::Verbatim &&
                Entry.Text != Pattern(TLanguage::German, Entry.Id)) {
                EXPECT_NE(Shown, Entry.Text) << NameOf(Component);
            }
        }
    }

    // A refused name, a stop and the status line of a run, in German.
    View.Texts[TComponent::edtOutputFolderName] = "a:b";
    Convert(*Logic, Work / "src", Work / "out");
    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_EQ(View.Boxes[0].Text,
              "Der Name des Hauptordners ist ungültig: Das Zeichen „:“ ist nicht zulässig.");

    TConversionServices Running = TestServices();
    Running.Language = [] { return TLanguage::French; };
    Running.BuildMailboxes = [](const std::string&, const TMailboxOptions& Options,
                                const TLogCallback&, const TProgressCallback& Progress) {
        Progress(1234, 5678, "dir/note.eml", 0);
        StopIfRequested(Options.Stop);
    };
    View = TFakeView();
    const auto French = Create(Running);
    std::string Status;
    View.OnProcessMessages = [&] {
        Status = View.Get(TComponent::lblStatus);
        EXPECT_EQ(View.Get(TComponent::btnImport), "Arrêter");
        French->Run([&] { French->btnImportClick(); });
    };
    Convert(*French, Work / "src", Work / "out");
    EXPECT_EQ(Status, "1\u202f234 / 5\u202f678\u00a0: note.eml");
    EXPECT_EQ(View.Log.back(), "Arrêté\u00a0: rien n’a été écrit.");
    EXPECT_EQ(View.Get(TComponent::btnImport), "Convertir");
}
