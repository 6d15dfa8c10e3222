/*
 * Runs the behaviour tree of a unit by handing control from each node to one child per update.
 * Attach binds a node alone; its children get the unit when the node starts and lose it when it
 * stops, so Attach has to come before Start. The active flag links the levels: a parent updates a
 * child while the flag is set and looks for another once the child has cleared it.
 */
#include "game/groundcombat/ai/AIBehaviour.h"

#include "game/groundcombat/ai/AIPrecondition.h"
#include "game/groundcombat/ai/CAICharacter.h"

#include <tinyxml.h>

namespace Skarvelans
{

AIBehaviour::AIBehaviour() = default;

AIBehaviour::AIBehaviour(const KW50::str& nodeName) : name(nodeName) {}

AIBehaviour::~AIBehaviour() = default;

void AIBehaviour::Attach(CAICharacter* toUnit)
{
    unit = toUnit;
    // An x of -1 marks a home that is not set. Later attachments find it filled and leave it, so
    // the home stays where the unit was first bound.
    if (unit && unit->homeTile.tile.x == -1)
    {
        unit->homeTile.level = unit->level;
        unit->homeTile.tile = unit->tile;
    }
    runningTime = 0.0f;
    active = 0;
    startCount = 0;
}

void AIBehaviour::Detach()
{
    unit = nullptr;
}

void AIBehaviour::Start()
{
    // Attaching also clears a child's active flag and start count, so each start of this node
    // begins its selection afresh.
    for (const std::unique_ptr<AIBehaviour>& child : children)
        child->Attach(unit);
    ++startCount;
    active = 1;
}

void AIBehaviour::Stop()
{
    for (const std::unique_ptr<AIBehaviour>& child : children)
        child->Detach();
    runningTime = 0.0f;
    active = 0;
}

void AIBehaviour::Update(float dt)
{
    if (!active)
        return;
    bool childRan = false;
    for (const std::unique_ptr<AIBehaviour>& child : children)
    {
        // Children are visited in priority order, so one ahead of the active child is asked first
        // and takes this update if its preconditions have come true. The break lets only one child
        // act per call.
        if (child->active)
        {
            child->Update(dt);
            childRan = true;
            break;
        }
        if (child->CheckPreconditions())
        {
            // The started child acts from the next frame on.
            child->Start();
            childRan = true;
            break;
        }
    }
    // Clearing the own flag tells the parent that this branch is finished, so its next update can
    // choose again.
    if (!childRan)
        Stop();
    runningTime += dt;
}

int32_t AIBehaviour::GetActionKind() const
{
    for (const std::unique_ptr<AIBehaviour>& child : children)
        if (child->active)
            return child->GetActionKind();
    return kActionNone;
}

bool AIBehaviour::CheckPreconditions()
{
    // Every precondition is asked, also after a false one: the asking refreshes the unit's caches.
    bool allHold = true;
    for (const std::unique_ptr<AIPrecondition>& precondition : preconditions)
        if (!precondition->Check())
            allHold = false;
    return allHold;
}

std::unique_ptr<AIBehaviour> AIBehaviour::Create() const
{
    return std::make_unique<AIBehaviour>();
}

void AIBehaviour::WriteXml(TiXmlNode& parent, bool withPreconditions, bool withChildren) const
{
    auto* element = new TiXmlElement(kBehaviourElement);
    // The parent node owns the element from here on, which is why the raw pointer is never
    // deleted.
    parent.LinkEndChild(element);
    element->SetAttribute(kNameAttribute, name.CStr());
    WriteParams(*element);
    if (withPreconditions && !preconditions.empty())
    {
        auto* list = new TiXmlElement(kPreconditionsElement);
        element->LinkEndChild(list);
        for (const std::unique_ptr<AIPrecondition>& precondition : preconditions)
            precondition->WriteXml(*list);
    }
    if (withChildren && !children.empty())
    {
        auto* list = new TiXmlElement(kChildrenElement);
        element->LinkEndChild(list);
        for (const std::unique_ptr<AIBehaviour>& child : children)
            child->WriteXml(*list, true, true);
    }
}

void AIBehaviour::ReadParams(const TiXmlElement&) {}

void AIBehaviour::WriteParams(TiXmlElement&) const {}

void AIBehaviour::Deactivate()
{
    // Unlike Stop, this leaves the unit bound and the running time as it is, and it reaches the
    // whole subtree.
    active = 0;
    for (const std::unique_ptr<AIBehaviour>& child : children)
        child->Deactivate();
}

void AIBehaviour::AddChild(std::unique_ptr<AIBehaviour> child)
{
    if (child)
        children.push_back(std::move(child));
}

void AIBehaviour::AddPrecondition(std::unique_ptr<AIPrecondition> precondition)
{
    if (!precondition)
        return;
    // Set before the move, since the pointer is empty afterwards.
    precondition->owner = this;
    preconditions.push_back(std::move(precondition));
}

} // namespace Skarvelans
