/*
 * Loads XML files and folds the active mods' copies into them, so that loaders see one finished
 * document. MergeModXml loads the base file and hands each mod copy to MergeXmlFile, which
 * compares the roots and passes them to MergeXmlNode. That function matches each child of the mod
 * element against the base's children and carries out its command, calling itself again for nested
 * elements. The first failing step ends the merge of that mod file, and changes already made stay
 * in the document that the next mod works on.
 */
#include "game/campaign/ModXmlMerge.h"

#include "engine/foundation/XmlFiles.h"

#include <cstring>
#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kMergeAttribute[] = "MODMERGE";
constexpr char kKeyAttribute[] = "MODMERGEATTRIBUTE";

// The MODMERGE commands.
constexpr char kDeleteAll[] = "deleteall";
// Unlike "update", this accepts several matches and treats none as success.
constexpr char kUpdateAll[] = "updateall";
constexpr char kInsert[] = "insert";
constexpr char kReplace[] = "replace";
constexpr char kReplaceIfExists[] = "replaceifexists";
constexpr char kInsertReplace[] = "insertreplace";
constexpr char kDelete[] = "delete";
constexpr char kUpdate[] = "update";
constexpr char kUpdateIfExists[] = "updateifexists";

bool IsEmptyText(const char* text)
{
    // A missing attribute arrives as null, and it is treated like one with no text.
    return !text || !*text;
}

// Two elements match when their names are equal and, with a key attribute named, both carry it with
// the same value.
bool Matches(const TiXmlElement& base, const TiXmlElement& mod, const char* keyAttribute)
{
    if (std::strcmp(base.Value(), mod.Value()) != 0)
        return false;
    // Without a key the name alone decides, so elements of the same name all match each other.
    if (IsEmptyText(keyAttribute))
        return true;
    const char* baseKey = base.Attribute(keyAttribute);
    const char* modKey = mod.Attribute(keyAttribute);
    // An element that lacks the key attribute matches nothing, not even another one that lacks it
    // too.
    return baseKey && modKey && std::strcmp(baseKey, modKey) == 0;
}

// The element's text: its first child when that is a text node.
const TiXmlText* FirstText(const TiXmlElement& element)
{
    const TiXmlNode* first = element.FirstChild();
    return first ? first->ToText() : nullptr;
}

bool Is(const str& command, const char* name)
{
    return std::strcmp(command.CStr(), name) == 0;
}

str Named(const char* format, const char* name)
{
    return str::Format(format, name);
}

// Copies every attribute of the mod element onto the base element and makes its text the mod's.
bool UpdateElement(TiXmlElement& base, const TiXmlElement& mod)
{
    // The merge attributes are copied along with the others. They do not steer later merges,
    // because commands are read only from the mod's side.
    for (const TiXmlAttribute* attribute = mod.FirstAttribute(); attribute; attribute = attribute->Next())
        base.SetAttribute(attribute->Name(), attribute->Value());

    const TiXmlText* modText = FirstText(mod);
    TiXmlNode* baseFirst = base.FirstChild();
    const bool baseHasText = baseFirst && baseFirst->ToText();
    // The mod's text wins even when it is absent: "7" over "5" gives "7", and a mod element
    // without leading text removes the "5".
    if (modText && baseHasText)
    {
        if (!base.ReplaceChild(baseFirst, *modText))
        {
            LogModError(Named("Failed to replace content of %s .", mod.Value()));
            return false;
        }
    }
    else if (modText)
    {
        if (!base.InsertEndChild(*modText))
        {
            LogModError(Named("Failed to add content to %s .", mod.Value()));
            return false;
        }
    }
    else if (baseHasText)
    {
        if (!base.RemoveChild(baseFirst))
        {
            LogModError(Named("Failed to remove content from %s .", mod.Value()));
            return false;
        }
    }
    return true;
}

bool UpdateAndMerge(TiXmlElement& base, const TiXmlElement& mod)
{
    LogModInfo(Named("Updating element %s .", base.Value()));
    // The element's own attributes and text come first, then its children. A failed update leaves
    // the children unmerged.
    return UpdateElement(base, mod) && MergeXmlNode(&base, &mod);
}

bool InsertCopy(TiXmlElement& parent, const TiXmlElement& mod)
{
    LogModInfo(Named("Inserting element %s .", mod.Value()));
    // TinyXML inserts a clone with its whole subtree at the end of the parent, so the result does
    // not depend on the mod document. Nested merge attributes are copied as they stand, not
    // carried out.
    if (parent.InsertEndChild(mod))
        return true;
    LogModError(Named("Failed to insert an element: %s", mod.Value()));
    return false;
}

bool ReplaceByCopy(TiXmlElement& parent, TiXmlElement& match, const TiXmlElement& mod)
{
    LogModInfo(Named("Replacing element %s .", match.Value()));
    // A successful replacement destroys the matched element, so neither this function nor its
    // callers may use match afterwards.
    if (parent.ReplaceChild(&match, mod))
        return true;
    LogModError(Named("Failed to replace element: %s", mod.Value()));
    return false;
}

bool Remove(TiXmlElement& parent, TiXmlElement& match, const char* failureFormat)
{
    LogModInfo(Named("Deleting element %s .", match.Value()));
    // The name is copied first: a failed removal must not leave it dangling, nor a good one.
    str name(match.Value());
    if (parent.RemoveChild(&match))
        return true;
    LogModError(Named(failureFormat, name.CStr()));
    return false;
}

bool HasChildElements(const TiXmlElement& element)
{
    return element.FirstChildElement() != nullptr;
}

// True when the element carries an attribute other than the merge attributes and its key.
bool HasPlainAttributes(const TiXmlElement& element, const char* keyAttribute)
{
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
    {
        const char* name = attribute->Name();
        // With the key "id", an element holding only MODMERGEATTRIBUTE and id has no plain
        // attributes; adding cost="5" makes the answer true.
        if (std::strcmp(name, kMergeAttribute) != 0 && std::strcmp(name, kKeyAttribute) != 0 &&
            (IsEmptyText(keyAttribute) || std::strcmp(name, keyAttribute) != 0))
            return true;
    }
    return false;
}

// A matched element without MODMERGE: a leaf updates, an element of children merges them.
bool ApplyDefaultRule(TiXmlElement& match, const TiXmlElement& mod, const char* keyAttribute)
{
    // Only child elements count here, so an element holding nothing but text is still a leaf.
    if (!HasChildElements(mod))
    {
        LogModInfo(Named("Updating element %s .", match.Value()));
        return UpdateElement(match, mod);
    }
    // The key attribute already equals the base's and the merge attributes are instructions, so
    // these may stand beside children. Other attributes would be lost in a plain merge, so the mod
    // must ask for "update", which handles both.
    if (HasPlainAttributes(mod, keyAttribute))
    {
        LogModError(Named("Element without MODMERGE has both children and attributes: %s", mod.Value()));
        return false;
    }
    LogModInfo(Named("Merging element %s .", match.Value()));
    return MergeXmlNode(&match, &mod);
}

// Applies a command other than "deleteall" and "updateall" to the matches found. False stops the file.
bool ApplyCommand(TiXmlElement& base, const TiXmlElement& mod, str command, TiXmlElement* match, bool several,
                  const char* keyAttribute)
{
    // The combined command is settled before the tests below: with a match it becomes "replace",
    // without one "insert". It therefore still fails when there are several matches.
    if (Is(command, kInsertReplace))
        command = str(match ? kReplace : kInsert);

    // An absent MODMERGE attribute and an empty one both arrive here.
    if (command.IsEmpty())
    {
        if (!match)
            return InsertCopy(base, mod);
        // The match passed in is the last one found, so going on would change one of several equal
        // candidates. Stopping makes the mod name a key that tells them apart.
        if (several)
        {
            LogModError(Named("There are multiple elements to update: %s", mod.Value()));
            return false;
        }
        return ApplyDefaultRule(*match, mod, keyAttribute);
    }
    if (Is(command, kInsert))
    {
        if (!match)
            return InsertCopy(base, mod);
        LogModError(Named("An element to insert already exists: %s", match->Value()));
        return false;
    }
    if (Is(command, kReplace) || Is(command, kReplaceIfExists))
    {
        if (!match)
        {
            if (Is(command, kReplaceIfExists))
                return true;
            LogModError(Named("An element to replace does not exist: %s", mod.Value()));
            return false;
        }
        if (several)
        {
            LogModError(Named("There are multiple elements to replace: %s", mod.Value()));
            return false;
        }
        return ReplaceByCopy(base, *match, mod);
    }
    if (Is(command, kDelete))
    {
        // Nothing to delete counts as success, whereas plain "replace" and "update" need an
        // existing element.
        if (!match)
            return true;
        if (several)
        {
            LogModError(Named("There are multiple elements to delete: %s", mod.Value()));
            return false;
        }
        return Remove(base, *match, "Failed to delete element %s");
    }
    if (Is(command, kUpdate) || Is(command, kUpdateIfExists))
    {
        if (!match)
        {
            if (Is(command, kUpdateIfExists))
                return true;
            LogModError(Named("An element to update does not exist: %s", mod.Value()));
            return false;
        }
        if (several)
        {
            LogModError(Named("There are multiple elements to update: %s", mod.Value()));
            return false;
        }
        return UpdateAndMerge(*match, mod);
    }
    // Commands are compared case-sensitively, so "Delete" ends up here and stops the merge of the
    // file.
    LogModError(Named("Unknown MODMERGE value %s", command.CStr()));
    return false;
}

} // namespace

// Both pointers must be non-null. Each mod child sees the base as the children before it left it:
// if the base has no "item" and the mod has two without a key, holding 1 and 2, the first is
// inserted and the second matches it and updates it to 2. The result is a single "item" holding 2.
bool MergeXmlNode(TiXmlElement* base, const TiXmlElement* mod)
{
    for (const TiXmlElement* child = mod->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        // The key is named by the mod child itself, so siblings may be matched by different
        // attributes.
        const char* keyAttribute = child->Attribute(kKeyAttribute);
        const char* commandText = child->Attribute(kMergeAttribute);
        const str command(commandText ? commandText : "");
        const bool deleteAll = Is(command, kDeleteAll);
        const bool updateAll = Is(command, kUpdateAll);

        TiXmlElement* match = nullptr;
        bool several = false;
        // "deleteall" removes elements from the list it walks, so the next sibling is taken first.
        for (TiXmlElement* candidate = base->FirstChildElement(); candidate;)
        {
            TiXmlElement* next = candidate->NextSiblingElement();
            if (Matches(*candidate, *child, keyAttribute))
            {
                if (deleteAll)
                {
                    if (!Remove(*base, *candidate, "Failed to delete element %s ."))
                        return false;
                }
                else if (updateAll)
                {
                    if (!UpdateAndMerge(*candidate, *child))
                        return false;
                }
                else
                {
                    // The flag is worked out before match is overwritten: the first hit leaves it
                    // false, the second finds match set and makes it true.
                    several = several || match != nullptr;
                    match = candidate;
                }
            }
            candidate = next;
        }
        // These two commands did their work during the walk, and finding no match is no failure
        // for them.
        if (deleteAll || updateAll)
            continue;
        if (!ApplyCommand(*base, *child, command, match, several, keyAttribute))
            return false;
    }
    return true;
}

bool MergeXmlFile(TiXmlDocument& document, const str& path)
{
    TiXmlDocument modDocument;
    if (!LoadXmlDocument(modDocument, path))
        return false;
    // The first child element is taken as the root, which passes over an XML declaration or
    // leading comments.
    TiXmlElement* baseRoot = document.FirstChildElement();
    const TiXmlElement* modRoot = modDocument.FirstChildElement();
    if (!baseRoot || !modRoot)
        return false;
    if (std::strcmp(baseRoot->Value(), modRoot->Value()) != 0)
    {
        LogModError("Root nodes do not match.");
        return false;
    }
    // Only the children of the roots are merged; attributes on the mod's root element are not
    // carried over.
    return MergeXmlNode(baseRoot, modRoot);
}

bool MergeModXml(const ModList& list, TiXmlDocument& document, const str& fileName)
{
    if (!LoadXmlDocument(document, fileName))
        return false;
    // The lambda holds the document by reference, which is enough because it is called before
    // MergeModCopies returns. Its result decides only what is logged.
    MergeModCopies(list, fileName, "XML",
                   [&document](const str& path) { return MergeXmlFile(document, path); });
    return true;
}

bool LoadMergedXml(TiXmlDocument& document, const str& fileName)
{
    return MergeModXml(GetActiveMods(), document, fileName);
}

void ForEachMergedXmlRow(const str& fileName, const char* rowName,
                         const std::function<void(const TiXmlElement&)>& visit)
{
    TiXmlDocument document;
    if (!LoadMergedXml(document, fileName))
        return;
    const TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return;
    // The rows belong to the local document and die with it, so a visitor must copy what it wants
    // to keep.
    for (const TiXmlElement* row = root->FirstChildElement(rowName); row;
         row = row->NextSiblingElement(rowName))
        visit(*row);
}

} // namespace Skarvelans
