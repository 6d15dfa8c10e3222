/*
 * Builds trees of behaviour nodes from XML and keeps them by name. Load opens the merged document
 * and passes its root to LoadTrees, which builds each top-level element through ReadBehaviour and
 * stores the tree under the name its root node reports. ReadBehaviour calls itself for nested
 * children. Find lends a pointer that the map still owns, so it dangles once a later load replaces
 * the tree of that name.
 */
#include "game/groundcombat/ai/AIBehaviourLibrary.h"

#include "engine/foundation/Log.h"
#include "game/campaign/ModXmlMerge.h"
#include "game/groundcombat/ai/AIBehaviour.h"
#include "game/groundcombat/ai/AIPrecondition.h"

#include <tinyxml.h>

namespace Skarvelans
{

namespace
{

constexpr const char* kMissingFileTrace = "AIBehaviourLibrary: cannot load \"%s\"; no behaviour trees\n";
constexpr const char* kUnknownPreconditionTrace =
    "AIBehaviourLibrary: unknown precondition \"%s\" in behaviour \"%s\" skipped\n";

// TinyXML returns null for an absent attribute; the empty string lets callers build a str or
// format a trace without a null check.
const char* AttributeOrEmpty(const TiXmlElement& element, const char* attributeName)
{
    const char* value = element.Attribute(attributeName);
    return value ? value : "";
}

} // namespace

// The result of Load is not looked at: after a failed load the library is empty and Find returns
// null for every name.
AIBehaviourLibrary::AIBehaviourLibrary(AIAttackQuery enemyVisibleTest, const KW50::str& fileName)
    : m_preconditionFactory(std::move(enemyVisibleTest))
{
    if (!fileName.IsEmpty())
        Load(fileName);
}

// Defined here because the header only declares AIBehaviour, and destroying the map's unique_ptrs
// needs the complete type.
AIBehaviourLibrary::~AIBehaviourLibrary() = default;

bool AIBehaviourLibrary::Load(const KW50::str& fileName)
{
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    if (LoadMergedXml(document, fileName))
        root = document.FirstChildElement();
    // A document that loads but holds no element leaves root null too, and so fails like an
    // unreadable file.
    if (!root)
    {
        KW50::LogTrace(KW50::str::Format(kMissingFileTrace, fileName.CStr()));
        return false;
    }
    LoadTrees(*root);
    return true;
}

void AIBehaviourLibrary::LoadTrees(const TiXmlElement& root)
{
    for (const TiXmlElement* element = root.FirstChildElement(AIBehaviour::kBehaviourElement); element;
         element = element->NextSiblingElement(AIBehaviour::kBehaviourElement))
    {
        std::unique_ptr<AIBehaviour> tree = ReadBehaviour(*element);
        // Taken while tree still owns the node; after the move below the pointer is null.
        const KW50::str treeName = tree->GetName();
        m_trees[treeName] = std::move(tree);
    }
}

std::unique_ptr<AIBehaviour> AIBehaviourLibrary::ReadBehaviour(const TiXmlElement& element) const
{
    std::unique_ptr<AIBehaviour> node =
        m_behaviourFactory.Create(AttributeOrEmpty(element, AIBehaviour::kNameAttribute));
    node->ReadParams(element);
    if (const TiXmlElement* list = element.FirstChildElement(AIBehaviour::kPreconditionsElement))
    {
        for (const TiXmlElement* item = list->FirstChildElement(AIPrecondition::kPreconditionElement); item;
             item = item->NextSiblingElement(AIPrecondition::kPreconditionElement))
        {
            const char* kind = AttributeOrEmpty(*item, AIPrecondition::kNameAttribute);
            std::unique_ptr<AIPrecondition> precondition = m_preconditionFactory.CreatePrecondition(kind);
            if (!precondition)
            {
                // A misspelt kind must not guard anything: the behaviour runs as if it were absent.
                KW50::LogTrace(KW50::str::Format(kUnknownPreconditionTrace, kind, node->GetName().CStr()));
                continue;
            }
            precondition->ReadParams(*item);
            node->AddPrecondition(std::move(precondition));
        }
    }
    // Children keep their file order, and each subtree is complete before it is added.
    if (const TiXmlElement* list = element.FirstChildElement(AIBehaviour::kChildrenElement))
    {
        for (const TiXmlElement* item = list->FirstChildElement(AIBehaviour::kBehaviourElement); item;
             item = item->NextSiblingElement(AIBehaviour::kBehaviourElement))
            node->AddChild(ReadBehaviour(*item));
    }
    return node;
}

AIBehaviour* AIBehaviourLibrary::Find(const KW50::str& name) const
{
    const auto tree = m_trees.find(name);
    return tree == m_trees.end() ? nullptr : tree->second.get();
}

} // namespace Skarvelans
