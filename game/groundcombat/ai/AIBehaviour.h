#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>
#include <vector>

class TiXmlElement;
class TiXmlNode;

namespace Skarvelans
{

class AIPrecondition;
class CAICharacter;

// A node of an AI unit's behaviour tree. An inner node is a priority selector: each frame it updates its
// active child or starts the first child whose preconditions all hold, and stops itself when none can run.
// The leaf kinds derive from it and act (shoot, turn, strike, run, use a power); a leaf ends its work by
// stopping itself. A node owns its children and its preconditions; the nodes of the library's trees are
// attached to one unit after another, so fields Start does not reset carry over between units.
class AIBehaviour
{
public:
    // The action kinds GetActionKind answers; the AI camera follows the unit by them.
    static constexpr int32_t kActionRunRandom = 0;
    static constexpr int32_t kActionShoot = 1;
    static constexpr int32_t kActionMelee = 2;
    static constexpr int32_t kActionTurn = 3;
    static constexpr int32_t kActionPsionic = 4;
    static constexpr int32_t kActionNone = 6;

    // The element names of the behaviours file.
    static constexpr const char* kBehaviourElement = "Behaviour";
    static constexpr const char* kPreconditionsElement = "Preconditions";
    static constexpr const char* kChildrenElement = "Children";
    static constexpr const char* kNameAttribute = "Name";

    // A node with an empty name: what a kind's default instance starts from.
    AIBehaviour();
    // An inner node (or a kind) with the name.
    explicit AIBehaviour(const KW50::str& nodeName);
    AIBehaviour(const AIBehaviour&) = delete;
    AIBehaviour& operator=(const AIBehaviour&) = delete;
    // Destroys the children and the preconditions.
    virtual ~AIBehaviour();

    // Binds the unit (a unit whose home tile is not set yet takes its current tile as home) and resets the
    // running time, the active flag and the start count.
    virtual void Attach(CAICharacter* toUnit);
    // Unbinds the unit.
    virtual void Detach();
    // Attaches every child to the node's unit, counts one more start and becomes active.
    virtual void Start();
    // Detaches every child, sets the running time to 0 and becomes inactive.
    virtual void Stop();
    // The selector step: nothing while inactive; else the first active child is updated, or the first
    // inactive child whose preconditions hold is started, or, when neither happens, the node stops. The
    // running time grows by dt in every active call.
    virtual void Update(float dt);
    // The action kind of the active child (kActionNone without one); a leaf answers its own kind.
    virtual int32_t GetActionKind() const;
    // True when every precondition holds (all of them are asked, none skipped) or there are none.
    virtual bool CheckPreconditions();
    // A new default instance of the node's own kind; a plain node for an inner node.
    virtual std::unique_ptr<AIBehaviour> Create() const;
    // Appends a "Behaviour" element for the node to the parent, in the grammar the library reads: the
    // name, the kind's parameters and, as asked, the preconditions and the children (these with both).
    virtual void WriteXml(TiXmlNode& parent, bool withPreconditions, bool withChildren) const;
    // Reads the kind's parameters from its element; an inner node has none.
    virtual void ReadParams(const TiXmlElement& element);
    // Writes the kind's parameters into its element; an inner node has none.
    virtual void WriteParams(TiXmlElement& element) const;

    KW50::str GetName() const { return name; }
    // Clears the active flag of the node and of all its descendants: the unit it drove is gone.
    void Deactivate();
    // Appends a child (the last in priority) and takes it over.
    void AddChild(std::unique_ptr<AIBehaviour> child);
    // Appends a precondition, takes it over and becomes its owner.
    void AddPrecondition(std::unique_ptr<AIPrecondition> precondition);
    bool IsActive() const { return active != 0; }

    // --- Fields ---
    // The unit the node drives while attached; not owned.
    CAICharacter* unit = nullptr;
    // In priority order, the first first.
    std::vector<std::unique_ptr<AIBehaviour>> children;
    std::vector<std::unique_ptr<AIPrecondition>> preconditions;
    // A root's tree name, a leaf's kind name, an inner node's own name.
    KW50::str name;
    // 1 while the node runs.
    int32_t active = 0;
    // Seconds since the node last started.
    float runningTime = 0.0f;
    // Starts since the node was last attached.
    int32_t startCount = 0;
};

} // namespace Skarvelans
