#pragma once
// The one sequence that the window and the command line take around a conversion: the
// target, the Local Folders check, the root folder name and its note, the store and its
// maildir line, the engine's run, the restart hint, and where the sequence stops when a step
// fails. What differs between the two front ends is handed in: the request (what the user
// typed or asked for) and a TConversionFront, which answers the Local Folders question and
// takes the lines and the progress. How a stop is told (a box, an exit status) is the front
// end's.

#include "app/ConversionSteps.h"
#include "builder/walk/ThunderbirdMailboxBuilder.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct TConversionRequest {
    std::string Source;                // as typed
    std::optional<std::string> Target; // as typed; none: the default target
    // What "~" and "~/..." in Source and Target stand for where the system's file dialogs
    // read them so (ReadTypedPath): for paths typed into a box. None for paths a shell gave,
    // which has read them already where the user meant it.
    std::optional<std::string> HomeFolder;
    std::optional<std::string> RootName; // as typed; none: named after the source folder
    std::optional<TMailStore> Store;     // none: the store of the target's profile
    TReadMark ReadMark = TReadMark::AsInSource;
    // Called while the engine counts the files (TMailboxOptions::WhileCounting). May be empty.
    std::function<void()> WhileCounting;
    // A preview: the front end hands the run a file layer that writes nothing (FileSystem).
    // Local Folders are not added (a line says they would be), the engine's completion line is
    // left out, and no restart is hinted: nothing new is there for Thunderbird to notice.
    bool DryRun = false;
    // Checked by the engine (TMailboxOptions::Stop): Stop in the window, closing it, the
    // command line's stop signals. May be null.
    const TStopRequest* Stop = nullptr;
    // The file layer the engine's run works through (TMailboxOptions::FileSystem).
    TOsFileSystem* FileSystem = &NativeOsFileSystem();
    // The language of the plan's messages: the refused name, the stop, the restart hint, the
    // incomplete run's line. The lines of the run are rendered by the front end
    // (TConversionFront::Line); the errors come in English.
    TLanguage Language = TLanguage::English;
};

// Where a conversion ended. Every end but Completed stops the sequence at its step.
enum class TConversionEnd {
    Completed,
    NoTarget,             // no target given, and no Thunderbird profile to take one from
    TargetFailed,         // finding the default target raised
    NameFailed,           // the root name step raised (a path no path may be)
    NameRefused,          // the root folder name is refused
    LocalFoldersDeclined, // the target's profile has no Local Folders, and they are not added
    LocalFoldersFailed,   // adding them raised
    RunFailed,            // the engine raised; nothing of the run is in the target
    Stopped,              // the run was asked to stop (ERunStopped): nothing was written
};

struct TConversionResult {
    TConversionEnd End = TConversionEnd::Completed;
    // What the user is told of a failure (the error's text), of a refused name
    // (RootNameRefusedText) or of a stop (TTextId::Stopped); empty for the other ends.
    std::string Message;
    // Completed: the line that tells the user to restart Thunderbird, when one holds the
    // target's profile.
    std::optional<std::string> RestartHint;
    // Completed: the engine's last line when it passed over folders it could not read
    // (IsIncompleteRunLine): the conversion is incomplete.
    std::optional<std::string> Incomplete;
};

// The lines of a run: those that say what was done outside the engine, which a front end
// shows whatever else it leaves out, and the lines of the run's log.
enum class TRunLine { Always, Log };

// The target when none is typed: the Local Folders directory of the default Thunderbird
// profile; or, for a fresh profile without Local Folders (ProfileWithoutLocalFolders), the
// directory they would get there. Nothing without a profile. Raises the discovery's errors.
struct TDefaultTarget {
    std::string Dir;
    std::optional<std::string> ProfileWithoutLocalFolders;
};
std::optional<TDefaultTarget> FindDefaultTarget(const TConversionServices& Services);

// The line of a preview that would add Local Folders to the profile at ProfileDir.
std::string LocalFoldersWouldBeAddedText(const std::string& ProfileDir);

// What a front end does at the points where the window and the command line differ.
class TConversionFront {
public:
    virtual ~TConversionFront() = default;
    // The root folder name as settled: made unique, also when it is then refused.
    virtual void RootNameSettled(const std::string& Name) { static_cast<void>(Name); }
    // The target's Thunderbird profile ProfileDir has no Local Folders (NoLocalFoldersText):
    // true to add them; false once the user was told why not and what to do.
    virtual bool AddLocalFolders(const std::string& ProfileDir) = 0;
    // Every step before the run passed: the run starts. Lines and progress follow, then
    // RunEnded, however the run ends.
    virtual void RunStarting() = 0;
    // A line of the run, for the front end to render in its language: the engine's events and
    // the plan's own lines.
    virtual void Line(const TUserLine& Line, TRunLine Kind) = 0;
    virtual void Progress(std::int32_t Current, std::int32_t Total, const std::string& Path,
                          std::uint64_t BytesRead) = 0;
    virtual void RunEnded() noexcept = 0;
};

// Takes the steps for Request with Services, Front answering and showing. Errors of the
// steps (std::exception) end in the result; the user's message is their text.
TConversionResult RunConversionPlan(const TConversionRequest& Request,
                                    const TConversionServices& Services, TConversionFront& Front);
