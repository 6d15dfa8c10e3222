/*
 * Stores the named states of a tile-object definition and finds them by name. AddState fills the
 * map and picks the first default, then CompleteStates derives the missing states from that
 * default, so it belongs after the file's own states. Every stored state draws a new revision,
 * which tells holders of a looked-up state to look again.
 */
#include "game/groundcombat/map/CSpectre.h"

#include <atomic>

namespace Skarvelans
{

namespace
{
constexpr char kStateDefault[] = "default";
constexpr char kStateDamaged[] = "damaged";
constexpr char kStateDestroyed[] = "destroyed";

// A revision no definition has had yet (definitions may be loaded on worker threads).
uint64_t NextStatesRevision()
{
    // Relaxed order is enough: the numbers only have to differ, and they publish no other data.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

CSpectre::CSpectre(const KW50::str& id, const KW50::str& fileName, int32_t width, int32_t height)
    : m_id(id), m_width(width), m_height(height), m_fileName(fileName), m_statesRevision(NextStatesRevision())
{
}

const tSpectreState* CSpectre::GetState(const KW50::str& stateName) const
{
    if (stateName.IsEmpty())
        return GetDefaultState();
    auto found = m_states.find(stateName);
    return found == m_states.end() ? nullptr : &found->second;
}

const tSpectreState* CSpectre::GetDefaultState() const
{
    auto found = m_states.find(m_defaultStateName);
    return found == m_states.end() ? nullptr : &found->second;
}

bool CSpectre::SetStateSortPoint(const KW50::str& stateName, float sortPoint)
{
    const tSpectreState* state = GetState(stateName);
    if (!state)
        return false;
    // The map belongs to this non-const object, so the write is allowed. The state stays where it
    // is, and the revision is left alone.
    const_cast<tSpectreState*>(state)->sortPoint = sortPoint;
    return true;
}

void CSpectre::AddState(const KW50::str& stateName, const tSpectreState& state)
{
    m_states[stateName] = state;
    m_statesRevision = NextStatesRevision();
    if (m_defaultStateName.IsEmpty())
        m_defaultStateName = stateName;
}

// With only "open" stored, "damaged" becomes a copy of it, "destroyed" takes a few of its fields,
// and "open" remains the default name. Without a default state nothing is added.
void CSpectre::CompleteStates()
{
    const tSpectreState* base = GetDefaultState();
    if (!base)
        return;
    const tSpectreState original = *base;
    if (m_states.find(kStateDamaged) == m_states.end())
        AddState(kStateDamaged, original);
    if (m_states.find(kStateDestroyed) == m_states.end())
    {
        // Nothing is drawn for it: a destroyed object is invisible unless its file says otherwise.
        tSpectreState destroyed;
        // Fields not copied keep the record's initial values, such as no image, 0 hp and
        // kWallNone.
        destroyed.pivotX = original.pivotX;
        destroyed.pivotY = original.pivotY;
        destroyed.name = original.name;
        destroyed.orientation = original.orientation;
        destroyed.sortPoint = original.sortPoint;
        destroyed.transparentWithoutUnit = original.transparentWithoutUnit;
        destroyed.transparentWithUnit = original.transparentWithUnit;
        destroyed.footstepsSound = original.footstepsSound;
        destroyed.destructionSound = original.destructionSound;
        destroyed.doorSound = original.doorSound;
        AddState(kStateDestroyed, destroyed);
    }
    // A state named "default" takes over from whichever name was stored first.
    if (m_states.find(kStateDefault) != m_states.end())
        m_defaultStateName = kStateDefault;
}

} // namespace Skarvelans
