/*
 * Holds the Lua code that turns a manifest table into _AddFiles calls. Load walks the table in
 * order and hands plain entries to HandleMask, where "-ui/old*" becomes an exclusion of the prefix
 * "ui/old". DoAddFiles passes each name back to GetNextFile, which must answer the empty text to
 * end the loop. AsAtlas returns a function, so its atlas opens only when Load reaches that entry;
 * ipairs skips the table's name field.
 */
#include "engine/ui/AssetLoaderSupport.h"

namespace KW50
{

// A const at namespace scope is private to its source file by default; the extern declarations in
// the included header make both constants visible to other files.
const char* const kAssetLoaderSupportChunkName = "assetloadersupport.lua";

// "file" and "exclude" are globals so that a manifest's own functions can read them.
const char* const kAssetLoaderSupportChunk = R"lua(
-- Adds (or removes) every file that begins with the mask, one name at a time.
function DoAddFiles(mask, exclude, recursive)
    file = ""
    repeat
        file = GetNextFile(mask, file, recursive)
        if file ~= "" then
            _AddFiles(file, exclude, false)
        end
    until file == ""
end

-- A trailing "*" only says "everything below"; masks are prefixes anyway.
function CleanFiles(mask)
    if string.sub(mask, -1) == "*" then
        return string.sub(mask, 1, -2)
    end
    return mask
end

function Add(mask)
    DoAddFiles(CleanFiles(mask), false, false)
end

function AddTree(mask)
    DoAddFiles(CleanFiles(mask), false, true)
end

function Exclude(mask)
    DoAddFiles(CleanFiles(mask), true, false)
end

function ExcludeTree(mask)
    DoAddFiles(CleanFiles(mask), true, true)
end

-- A manifest entry that packs the images of the table t into one atlas, named by t.name.
function AsAtlas(t)
    local name = t.name or ""
    return function()
        _StartAtlas(name)
        Load(t)
        _EndAtlas()
    end
end

-- A plain string entry: a recursive mask, or with a leading "-" a recursive exclusion.
function HandleMask(mask)
    exclude = false
    if string.sub(mask, 1, 1) == "-" then
        mask = string.sub(mask, 2)
        exclude = true
    end
    if string.sub(mask, -1) == "*" then
        mask = string.sub(mask, 1, -2)
    end
    DoAddFiles(mask, exclude, true)
end

-- Tables nest, functions run (atlas groups, SetFlags calls, custom code), anything else is a mask.
function Load(t)
    for _, entry in ipairs(t) do
        local kind = type(entry)
        if kind == "table" then
            Load(entry)
        elseif kind == "function" then
            entry()
        else
            HandleMask(entry)
        end
    end
end
)lua";

} // namespace KW50
