#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "game/widgets/GSDialog.h"
#include "game/widgets/ListControl.h"

#include <utility>

namespace Skarvelans
{

class Airplane;
class Base;
class City;

// The geoscape dialog that sends the organisation's aircraft at a target: an alien craft (by its name), a
// city ("city:" and its name), an alien base ("ab:x;y") or the waypoint the shell remembered
// ("Waypoint"). It lists every aircraft of every base, the nearest base first, with what each needs to
// get there; the player picks one aircraft or a squadron of one base and launches it. The target name
// comes in the window description's "target" as data. Lua "OnLaunchButton" launches the selection of the
// newest dialog. Time was locked by whoever opened it; closing it starts the clock at the first speed.
class InterceptDialog : public GSDialog, public ListControl::SelectionListener
{
public:
    InterceptDialog();
    // Unlocks time when it is still locked, then runs it at the first speed.
    ~InterceptDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Reads "movable" and the target.
    void Init(KW50::TWindowStyle& style) override;
    // The frame, the title line and the rows.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // Keeps the selection to one base, one dropship and a super-heavy aircraft alone, and enables launch
    // when every selected aircraft can take off.
    void OnSelectionChanged(const KW50::str& clicked, ListControl* list) override;
    // Sends the selection at the target; without a target the player picks the point on the map.
    void OnLaunchButton();
    // The base and the aircraft of the row; either is null when it is not found.
    std::pair<Base*, Airplane*> FindRowAircraft(const KW50::str& rowName) const;

    Airplane* GetTargetCraft() const { return m_targetCraft; }
    City* GetTargetCity() const { return m_targetCity; }
    bool HasTargetAlienBase() const { return m_hasAlienBase; }
    const KW50::TPoint& GetWaypoint() const { return m_waypoint; }

private:
    void ParseTarget(const KW50::str& target);
    KW50::str TitleText() const;
    KW50::TPoint TargetPoint() const;
    bool IsGroundTarget() const;
    void FillList(ListControl& list);
    // A dropship with nobody aboard is no use where it must land.
    bool BlocksEmptyDropship() const;
    ListControl* FindList() const;
    void SetLaunchEnabled(bool enabled);

    KW50::str m_target;
    KW50::TPoint m_waypoint;
    Airplane* m_targetCraft = nullptr;
    City* m_targetCity = nullptr;
    // An alien base is known by its map point.
    bool m_hasAlienBase = false;
    KW50::TPoint m_alienBase;
    KW50::TLuaBindingScope m_luaBindings;
};

// The window when it is an InterceptDialog, else null, also for null.
InterceptDialog* CastToInterceptDialog(KW50::TWindow* window);

} // namespace Skarvelans
