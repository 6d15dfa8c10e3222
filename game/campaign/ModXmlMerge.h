#pragma once

#include "game/campaign/ModList.h"

#include <functional>

class TiXmlDocument;
class TiXmlElement;

namespace Skarvelans
{

// Loads an XML file under "assets/" into the document and merges the copy of every mod in the list
// (lowest priority first) into it. False only when the base file does not load; a mod that fails is
// logged and the next one is still merged.
bool MergeModXml(const ModList& list, TiXmlDocument& document, const KW50::str& fileName);
// Merges one mod file into the document: the two root elements must have the same name. False, with
// the change made so far kept, when the file does not load or a merge step fails.
bool MergeXmlFile(TiXmlDocument& document, const KW50::str& path);
// Merges the child elements of the mod element into the base element, steered by each child's
// "MODMERGE" command and "MODMERGEATTRIBUTE" key. Nothing a mod carries is run, only copied.
bool MergeXmlNode(TiXmlElement* base, const TiXmlElement* mod);

// MergeModXml with the active mod list: how every configuration and table loader reads its file.
bool LoadMergedXml(TiXmlDocument& document, const KW50::str& fileName);
// Loads the merged file and calls the visitor with every child element of its root that has the row name,
// in document order; a missing file visits nothing.
void ForEachMergedXmlRow(const KW50::str& fileName, const char* rowName,
                         const std::function<void(const TiXmlElement&)>& visit);

} // namespace Skarvelans
