#pragma once
// BuildThunderbirdMailboxes with the clock and locale names of its separator lines given by
// the caller (tests give fixed ones).

#include "builder/EntryClock.h"
#include "builder/ThunderbirdMailboxBuilder.h"

void RunMailboxBuild(const std::string& SourceDir, const TMailboxOptions& Options,
                     const TLogCallback& Log, const TProgressCallback& Progress,
                     const TEntryClock& Clock);
