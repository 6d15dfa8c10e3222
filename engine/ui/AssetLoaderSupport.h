#pragma once

namespace KW50
{

// The Lua chunk that turns an asset manifest into calls of the asset loader: it defines "DoAddFiles",
// "CleanFiles", "Add", "AddTree", "Exclude", "ExcludeTree", "AsAtlas", "HandleMask" and "Load".
extern const char* const kAssetLoaderSupportChunk;
extern const char* const kAssetLoaderSupportChunkName;

} // namespace KW50
