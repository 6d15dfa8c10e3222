#pragma once

#include "engine/foundation/TRect.h"
#include "game/equipment/PopupChooser.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class AircraftWeapon;

// The weapon chooser that a hardpoint opens above itself: one row per aircraft weapon of the base's
// stores that fits the hardpoint, and the weapon it carries. A row puts its weapon on the hardpoint.
class AirplaneWeponSelectPanel : public PopupChooser
{
public:
    static constexpr char kWindowName[] = "weaponselectpanel";

    AirplaneWeponSelectPanel();
    ~AirplaneWeponSelectPanel() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Places the chooser above the anchor (the hardpoint's picture in the aircraft screen's coordinates)
    // and adds a row per candidate for the hardpoint at the index. False, adding nothing, when there is
    // no candidate at all: such a chooser is not opened.
    bool Fill(const KW50::TRect& anchor, int32_t index, int32_t hardpointClass, const AircraftWeapon* current);

    int32_t GetHardpointClass() const { return m_class; }

private:
    int32_t m_class = 1;
};

// The weapons the base's stores offer a hardpoint of the class, in the table's order, and the current
// one (null for none) when it is not among them.
std::vector<const AircraftWeapon*> ListWeaponCandidates(int32_t hardpointClass, const AircraftWeapon* current);

} // namespace Skarvelans
