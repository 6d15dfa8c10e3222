#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/ai/AIBehaviourFactory.h"
#include "game/groundcombat/ai/PreconditionFactory.h"

#include <map>
#include <memory>

class TiXmlElement;

namespace Skarvelans
{

class AIBehaviour;

// The named behaviour trees of a battle, read from the behaviours file with the active mods merged in.
// The turn driver owns it and picks a tree per unit by name; the library owns the trees.
class AIBehaviourLibrary
{
public:
    static constexpr const char* kBehavioursFile = "assets/groundcombat/ai/behaviours.xml";

    // Builds the factories and loads the file (none for an empty name). The EnemyVisible preconditions of
    // the trees run the attack test (empty: CanAttackNow); tests hand in their own.
    explicit AIBehaviourLibrary(AIAttackQuery enemyVisibleTest = {},
                                const KW50::str& fileName = kBehavioursFile);
    ~AIBehaviourLibrary();
    AIBehaviourLibrary(const AIBehaviourLibrary&) = delete;
    AIBehaviourLibrary& operator=(const AIBehaviourLibrary&) = delete;

    // Reads every "Behaviour" child of the merged file's root element as a tree. False, with a trace, when
    // the file does not load: the library then keeps what it had.
    bool Load(const KW50::str& fileName);
    // Reads every "Behaviour" child of the root element as a tree, stored under its own name; a later tree
    // of a name replaces the earlier.
    void LoadTrees(const TiXmlElement& root);
    // One node of the file with its preconditions and children.
    std::unique_ptr<AIBehaviour> ReadBehaviour(const TiXmlElement& element) const;
    // The tree of the name; null when there is none.
    AIBehaviour* Find(const KW50::str& name) const;

    AIBehaviourFactory& GetBehaviourFactory() { return m_behaviourFactory; }
    PreconditionFactory& GetPreconditionFactory() { return m_preconditionFactory; }

private:
    AIBehaviourFactory m_behaviourFactory;
    PreconditionFactory m_preconditionFactory;
    std::map<KW50::str, std::unique_ptr<AIBehaviour>> m_trees;
};

} // namespace Skarvelans
