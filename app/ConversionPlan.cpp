#include "app/ConversionPlan.h"

#include "builder/walk/MailboxNames.h"
#include "filesystem/FileSystem.h"
#include "filesystem/PathRules.h"
#include "profile/ThunderbirdProfile.h"

#include <exception>
#include <utility>

namespace {

TConversionResult Stop(TConversionEnd End, std::string Message = {}) {
    return {End, std::move(Message), std::nullopt, std::nullopt};
}

// The target: as typed, or the default one. Raises the discovery's errors.
std::optional<std::string> TargetOf(const TConversionRequest& Request,
                                    const TConversionServices& Services) {
    // Typed paths are read as the system reads them ("out." is "out" on Windows, "~/Mail" in
    // the home folder elsewhere).
    if (Request.Target)
        return ReadTypedPath(*Request.Target, Request.HomeFolder);
    if (std::optional<TDefaultTarget> Default = FindDefaultTarget(Services))
        return std::move(Default->Dir);
    return std::nullopt;
}

// Ends the run for the front end when it goes out of scope, however the run ends.
struct TRunScope {
    TConversionFront& Front;
    explicit TRunScope(TConversionFront& Front) : Front(Front) { Front.RunStarting(); }
    ~TRunScope() { Front.RunEnded(); }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;
};

} // namespace

std::optional<TDefaultTarget> FindDefaultTarget(const TConversionServices& Services) {
    if (std::optional<std::string> Found = Services.DefaultTargetDir())
        return TDefaultTarget{std::move(*Found), std::nullopt};
    // A fresh Thunderbird has a profile but no Local Folders: its directory-to-be is the
    // target, and the Local Folders step offers to add them.
    if (std::optional<std::string> Profile = Services.DefaultProfileWithoutLocalFolders())
        return TDefaultTarget{CombinePath(*Profile, LocalFoldersSubPath()), std::move(Profile)};
    return std::nullopt;
}

std::string LocalFoldersWouldBeAddedText(const std::string& ProfileDir) {
    return "Dry run: Local Folders would be added to Thunderbird's profile: " + ProfileDir;
}

TConversionResult RunConversionPlan(const TConversionRequest& Request,
                                    const TConversionServices& Services, TConversionFront& Front) {
    const std::string Source = ReadTypedPath(Request.Source, Request.HomeFolder);
    TMailboxOptions Options;
    Options.Recursive = true;
    Options.ReadMark = Request.ReadMark;
    Options.WhileCounting = Request.WhileCounting;
    Options.FileSystem = Request.FileSystem;
    Options.Stop = Request.Stop;

    try {
        const std::optional<std::string> Target = TargetOf(Request, Services);
        if (!Target)
            return Stop(TConversionEnd::NoTarget);
        Options.OutputDir = *Target;
    } catch (const std::exception& Error) {
        return Stop(TConversionEnd::TargetFailed, Error.what());
    }

    // A name taken from the source folder gets the adjustments a child folder's name gets,
    // and so is never refused; a typed one is checked as typed. Raises for a name or target
    // with characters no path may hold: before anything changes.
    TRootNameStep Root;
    try {
        // What the name was made from: where the rules change it, the run says so.
        Options.RootFolderName = Request.RootName ? *Request.RootName : SourceFolderName(Source);
        const std::string Wanted =
            Request.RootName ? *Request.RootName : SanitizeMailboxName(Options.RootFolderName);
        Root = Services.RootName(Options.OutputDir, Wanted);
    } catch (const std::exception& Error) {
        return Stop(TConversionEnd::NameFailed, Error.what());
    }
    Front.RootNameSettled(Root.Name);
    if (!Root.Accepted())
        return Stop(TConversionEnd::NameRefused,
                    RootNameRefusedText(*Root.Reason, Request.Language));
    Options.RootMailboxName = Root.Name;

    // Thunderbird would show nothing of a run into a profile without Local Folders.
    std::optional<TUserLine> Added;
    if (const std::optional<std::string> Profile =
            Services.ProfileWithoutLocalFolders(Options.OutputDir)) {
        if (!Front.AddLocalFolders(*Profile))
            return Stop(TConversionEnd::LocalFoldersDeclined);
        try {
            Added = Request.DryRun ? VerbatimText(LocalFoldersWouldBeAddedText(*Profile))
                                   : AddedLocalFoldersText(Services.AddLocalFolders(*Profile));
        } catch (const std::exception& Error) {
            return Stop(TConversionEnd::LocalFoldersFailed, Error.what());
        }
    }

    std::optional<std::string> Incomplete;
    {
        const TRunScope Run(Front);
        try {
            // The plan's own lines name a profile and a typed name: shown as the engine's
            // lines show paths and names.
            if (Added)
                Front.Line(WithVisibleValues(*Added), TRunLine::Always);
            // Why the main folder has another name than the one asked for, where nothing
            // shows it.
            if (Root.Note)
                Front.Line(WithVisibleValues(*Root.Note), TRunLine::Log);
            // The store: as asked, or the one the target's profile uses; no mailbox files
            // appear in a maildir profile, and the user is told why.
            if (Request.Store) {
                Options.Store = *Request.Store;
            } else {
                Options.Store = Services.MailStore(Options.OutputDir);
                if (Options.Store == TMailStore::Maildir)
                    Front.Line(TUserText{TTextId::MaildirTarget, {}}, TRunLine::Log);
            }
            Services.BuildMailboxes(
                Source, Options,
                [&Front, &Request, &Incomplete](const TUserLine& Line) {
                    if (IsIncompleteRunLine(Line))
                        Incomplete = Line.In(Request.Language);
                    if (!Request.DryRun || Line.Kind() != TTextId::RunCompleted)
                        Front.Line(Line, TRunLine::Log);
                },
                [&Front](std::int32_t Current, std::int32_t Total, const std::string& Path,
                         std::uint64_t BytesRead) {
                    Front.Progress(Current, Total, Path, BytesRead);
                });
        } catch (const ERunStopped&) {
            return Stop(TConversionEnd::Stopped, Text(Request.Language, TTextId::Stopped));
        } catch (const std::exception& Error) {
            return Stop(TConversionEnd::RunFailed, Error.what());
        }
    }

    TConversionResult Result;
    if (!Request.DryRun) {
        if (const std::optional<TUserText> Hint = Services.RestartHint(Options.OutputDir))
            Result.RestartHint = Hint->In(Request.Language);
    }
    Result.Incomplete = std::move(Incomplete);
    return Result;
}
