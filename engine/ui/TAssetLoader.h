#pragma once

#include "engine/foundation/str.h"

#include <memory>
#include <set>

namespace KW50
{

// Preloads a group of assets from a manifest written in Lua: a table of file masks, exclusions, per-folder
// option words and groups of images to pack into texture atlases. The manifest runs in a Lua state of its
// own; the loader collects the names, makes the assets and atlases, and holds them until it is deleted,
// which releases the whole group at once.
class TAssetLoader
{
public:
    TAssetLoader();
    TAssetLoader(const TAssetLoader&) = delete;
    TAssetLoader& operator=(const TAssetLoader&) = delete;
    virtual ~TAssetLoader();

    // Runs the manifest file in a new Lua state and, when the table name is not empty, hands the global
    // table of that name to the support script's "Load". False when the file cannot be run or the name
    // is no table.
    bool Run(const str& scriptFile, const str& tableName);
    // Closes an atlas group that a Lua error left open and makes the collected assets.
    void Start();
    // The file-table name after previous that begins with the mask (lower-cased); with recursive false
    // only the mask folder's direct children. Empty when there is none.
    virtual str GetNextFile(const str& mask, const str& previous, bool recursive);

    // --- called from the manifest through the support script ---
    // Adds (or, with exclude, removes) every file that GetNextFile enumerates for the mask, to the set of
    // the open atlas group or to the plain files. Answers 0.
    int _AddFiles(const str& mask, bool exclude, bool recursive);
    // Files added afterwards whose names begin with the prefix get the option words.
    void SetFlags(const str& prefix, const str& words);
    // Opens an atlas group; the outermost named group names the atlas.
    void _StartAtlas(const str& name);
    // Closes a group; closing the outermost one starts its atlas.
    void _EndAtlas();

    // The name with the option words of every flag prefix it begins with, longest prefix first.
    str ApplyFlags(const str& name) const;
    // Removes the entries that an animation description ("<base>.xml") loads itself: every other entry
    // that begins with the description's base name.
    static void DropCoveredFiles(std::set<str>& files);

private:
    struct TRecord;
    std::unique_ptr<TRecord> m_record;
};

} // namespace KW50
