/*
 * Reads the table of body kinds from XML once, in the constructor, and answers lookups by name
 * from the resulting vector. Nothing changes the vector afterwards, so a pointer returned by Find
 * stays good as long as the manager lives.
 */
#include "game/groundcombat/weapons/CCorpseManager.h"

#include "game/groundcombat/weapons/TableAttributes.h"
#include "game/model/ElementFields.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace Skarvelans
{

namespace
{

const char kCorpseRootName[] = "CorpseProps";
const char kCorpseElementName[] = "Corpse";
// A slot size given at all takes at least one inventory cell.
constexpr int32_t kSmallestSlotSize = 1;

// A given slot size, at least one cell; 0 when the element does not give it.
int32_t SlotSizeOf(const TiXmlElement& element, const char* field)
{
    // A text of 0 or -2 gives 1 and a text of 3 gives 3, while a missing child gives 0, so callers
    // can tell "not given" from "too small".
    return ChildText(element, field) ? std::max(IntOf(element, field, 0), kSmallestSlotSize) : 0;
}

CorpseProps ReadCorpseProps(const TiXmlElement& element)
{
    CorpseProps props;
    props.name = NameOf(element);
    props.stockTextureName = TextOf(element, "stockTextureName");
    props.dragTextureName = ChildText(element, "dragTextureName") ? TextOf(element, "dragTextureName")
                                                                  : props.stockTextureName;
    props.weight = FloatOf(element, "weight", 0.0f);
    props.slotSizeX = SlotSizeOf(element, "slotsizex");
    props.slotSizeY = SlotSizeOf(element, "slotsizey");
    return props;
}

} // namespace

CCorpseManager::CCorpseManager(const KW50::str& path)
{
    // The document owns the elements, so it must outlive the loop over them.
    TiXmlDocument document;
    const TiXmlElement* root = LoadTableRoot(document, path, kCorpseRootName);
    if (!root)
        return;
    for (const TiXmlElement* element = root->FirstChildElement(kCorpseElementName); element;
         element = element->NextSiblingElement(kCorpseElementName))
    {
        CorpseProps props = ReadCorpseProps(*element);
        // A nameless record could not be told apart by Find, so it is dropped; duplicates are
        // kept, but the first one answers.
        if (props.name.IsNotEmpty())
            m_props.push_back(std::move(props));
    }
}

CCorpseManager::~CCorpseManager() = default;

// Compares with strcmp over all records in file order.
const CorpseProps* CCorpseManager::Find(const KW50::str& name) const
{
    auto found = std::find_if(m_props.begin(), m_props.end(),
                              [&name](const CorpseProps& props)
                              { return std::strcmp(props.name.CStr(), name.CStr()) == 0; });
    return found == m_props.end() ? nullptr : &*found;
}

} // namespace Skarvelans
