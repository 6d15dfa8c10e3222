/*
 * Limits how often a behaviour starts by holding its start count against a maximum that is read
 * from and written to XML.
 */
#include "game/groundcombat/ai/AIPreconditionCountPerTurn.h"

#include "game/campaign/DataText.h"
#include "game/groundcombat/ai/AIBehaviour.h"

#include <tinyxml.h>

#include <cstring>

namespace Skarvelans
{

bool AIPreconditionCountPerTurn::Check()
{
    // With a maximum of 1 a count of 0 passes and a count of 1 does not. Without an owner the
    // answer is false.
    return owner && owner->startCount < maxCount;
}

void AIPreconditionCountPerTurn::ReadParams(const TiXmlElement& element)
{
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
        if (std::strcmp(attribute->Name(), kMaxCountAttribute) == 0)
            maxCount = TextToInt(attribute->Value());
}

void AIPreconditionCountPerTurn::WriteParams(TiXmlElement& element) const
{
    element.SetAttribute(kMaxCountAttribute, maxCount);
}

} // namespace Skarvelans
