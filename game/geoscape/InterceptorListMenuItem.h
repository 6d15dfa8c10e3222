#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"
#include "game/widgets/MultiColumnListItem.h"

namespace Skarvelans
{

class Airplane;
class Base;

// The intercept dialog's row for one aircraft, named by the aircraft: seven outlined cells (name, base,
// flight time to the target, fuel, ammunition, hull, status) in the parent list's columns, the name green
// when the aircraft can be sent at the target. The row remembers its base by name, so that the dialog
// finds the aircraft again at launch and a base or aircraft gone by then is noticed.
class InterceptorListMenuItem : public MultiColumnListItem
{
public:
    static constexpr int32_t kCellCount = 7;

    // Both highlights from the field "color" of the Lua table "interceptDialogColor" when the scripts
    // define it, else the rows' defaults.
    InterceptorListMenuItem();
    ~InterceptorListMenuItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Builds the cells for the aircraft of the base against a target of the kind at the distance; the row
    // must already be a child of its list and sized.
    void SetData(const Airplane* airplane, const Base* base, bool groundTarget, bool waypointTarget,
                 float distanceKm);
    const KW50::str& GetBaseName() const { return m_baseName; }
    bool IsEligible() const { return m_eligible; }

private:
    void AddCell(int32_t column, const KW50::str& text, const KW50::TColor& colour);

    KW50::str m_baseName;
    bool m_eligible = false;
};

// Carries soldiers.
bool IsDropship(const Airplane& airplane);
// Can take off now: ready; refuelling with at least half a tank; repairing with at least half its hull
// and some fuel.
bool IsReadyToLaunch(const Airplane& airplane);
// Green ready, amber servicing (red while a damaged aircraft is below half hull), white away.
KW50::TColor LaunchStatusColour(const Airplane& airplane);
// "h:mm" of the flight at the top speed, or the string-table text "InterceptDialog.OutOfRange" when the
// distance is more than half the aircraft's range (it has to come back).
KW50::str FlightTimeText(const Airplane& airplane, float distanceKm);
// May be sent at a target of the kind at the distance.
bool IsEligibleFor(const Airplane& airplane, bool groundTarget, bool waypointTarget, float distanceKm);

// The row when it is an InterceptorListMenuItem, else null, also for null.
InterceptorListMenuItem* CastToInterceptorListMenuItem(KW50::TWindow* window);

} // namespace Skarvelans
