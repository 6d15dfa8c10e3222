#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class Airplane;
class Base;
class ScalingText;

// One entry of the soldier equipment screen's assignment list: a troop carrier's name over a strip of its
// seats (taken, free, or used by vehicles), or the "unassigned" entry with the number of soldiers in no
// aircraft, which follows the base as it draws. A press filters the soldier list by the entry. A craft
// that is away, or carries nobody, is drawn faintly and takes no press. The list sets the hover flag
// while the mouse is over the entry.
class AircraftSlot : public KW50::TWindow
{
public:
    static constexpr char kUnassigned[] = "unassigned";

    // Every slot joins AllAircraftSlots for its lifetime.
    AircraftSlot();
    ~AircraftSlot() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The "unassigned" entry counts again and follows a changed count.
    void Draw() override;
    // Filters the soldier screen's list by the entry and highlights it; the press goes on.
    bool OnMouseDown(const KW50::TPoint& point) override;

    // Lays the entry out for the craft, or for the soldiers in no craft when null (a third of the height).
    void SetAirplane(Airplane* airplane, int32_t width, int32_t height, const Base* base);
    void SetHighlighted(bool highlighted);
    const KW50::str& GetKey() const { return m_key; }

    void SetHovered(bool hovered) { m_hovered = hovered; }
    bool IsHovered() const { return m_hovered; }

private:
    void ShowUnassignedCount(int32_t count);

    KW50::str m_key;
    int32_t m_lastUnassignedCount = -1;
    ScalingText* m_label = nullptr;
    bool m_hovered = false;
};

// The living slots in the order they were made.
std::vector<AircraftSlot*>& AllAircraftSlots();
// Only the slot is highlighted.
void SelectAircraftSlot(AircraftSlot* slot);
// Highlights the first slot that is shown, if any.
void SelectFirstShownAircraftSlot();
// Highlights the slots of that window name only.
void SelectAircraftSlotByName(const KW50::str& name);

// The window when it is an AircraftSlot, else null, also for null.
AircraftSlot* CastToAircraftSlot(KW50::TWindow* window);

} // namespace Skarvelans
