#pragma once
// What a run converts, listed before it starts: each folder's .eml files and its subfolders
// from one enumeration of the folder, in name order (filesystem/NameOrder.h). The progress
// total is counted from these lists and the walk converts exactly them, so the two agree
// even when the tree changes meanwhile, and no folder is listed twice.

#include "builder/WalkGuards.h"

#include <cstdint>
#include <string>
#include <vector>

struct TSourceFolder {
    // A subfolder the walk must not enter (a link back up the trail, the target), and why.
    struct TSkipped {
        std::string Path;
        std::string Reason;
    };

    std::string Path;                      // the top one as given, the others by CombinePath
    std::vector<std::string> FileNames;    // the .eml files, bare names
    std::vector<TSkipped> Skipped;         // in name order
    std::vector<TSourceFolder> Subfolders; // the ones to walk, in name order
};

enum class TListDepth { FolderOnly, WholeTree };

// Lists Dir, and with WholeTree every folder below it that Trail lets the walk enter.
// Raises the listing's errors.
TSourceFolder ListSourceTree(const std::string& Dir, TListDepth Depth, TFolderTrail& Trail);

// The .eml files of Folder and of every folder below it.
std::int32_t CountEmlFiles(const TSourceFolder& Folder);
