#pragma once

#include "engine/foundation/str.h"

#include <set>

namespace KW50
{

// An asset name may carry option words after a "?", separated by ","
// ("uitextures/buildings/tn1x1?norotate"). The words belong to the asset kinds; these functions split,
// merge and strip them.
using TAssetOptionSet = std::set<str>;

// The name up to (not including) its first "?"; the name itself when it has none.
str StripAssetOptions(const str& name);
// Adds the option words of the name (everything after its first "?", split at every "," and every
// further "?") to the set. Empty words are skipped.
void ParseAssetOptions(const str& name, TAssetOptionSet& options);
// "?" followed by the words in set order joined with ","; the empty string for an empty set.
str JoinAssetOptions(const TAssetOptionSet& options);
// The bare name followed by the union of its options and the comma-separated words.
str AddAssetOptions(const str& name, const str& words);
// The bare name followed by its options without the comma-separated words.
str RemoveAssetOptions(const str& name, const str& words);

} // namespace KW50
