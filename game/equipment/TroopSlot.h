#pragma once

#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

class Soldier;
class Vehicle;

// One card of the aircraft screen's troop strip: the picture of the soldier or vehicle in one seat of the
// selected craft (which can be dragged), its seat number, the soldier's rank badge and a name line.
// Hovering the card lights up its soldier in the craft's boarding grid. The layout script places the cards
// ("boardingslot1" to "boardingslot8"); the card builds its insides itself.
class TroopSlot : public KW50::TWindow
{
public:
    static constexpr char kFrame[] = "frame";
    static constexpr char kImage[] = "image";
    static constexpr char kNumber[] = "number";
    static constexpr char kRank[] = "rank";
    static constexpr char kNameLine[] = "name";
    static constexpr char kHighlight[] = "highlight";

    TroopSlot();
    ~TroopSlot() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Builds the frame, the picture with the seat number and rank badge, and the name line.
    void Init(KW50::TWindowStyle& style) override;
    // Starts following the mouse and lights up the card's soldier in the boarding grid; never handled.
    bool OnMouseMove(const KW50::TPoint& point) override;
    // Stops following the mouse and lights up every soldier again; never handled.
    bool OnMouseLeave() override;

    // Shows the soldier: portrait, ranked name (shrunk until it fits), seat number and rank badge.
    void SetSoldier(Soldier* soldier);
    // Shows the vehicle: its picture, callsign or name and seat number, no badge. The card forgets any
    // soldier it showed before, so that hovering it never points the grid at a soldier who may be gone.
    void SetVehicle(Vehicle* vehicle);
    // Puts the highlight frame over the card and darkens the name line, or takes them away; doing either
    // twice changes nothing more.
    void SetHighlight(bool on);

    Soldier* GetSoldier() const { return m_soldier; }
    Vehicle* GetVehicle() const { return m_vehicle; }

private:
    void BuildChildren();
    // The common font size of the card's texts, from the screen's height.
    static int32_t FontSize();

    Soldier* m_soldier = nullptr;
    Vehicle* m_vehicle = nullptr;
};

// The height of the screen in pixels, which the troop cards and tooltips are sized by; 0 without a window
// manager.
int32_t TroopScreenHeight();

// The window when it is a TroopSlot, else null, also for null.
TroopSlot* CastToTroopSlot(KW50::TWindow* window);

} // namespace Skarvelans
