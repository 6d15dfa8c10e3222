#pragma once

#include "game/geoscape/EarthView.h"
#include "game/geoscape/MarkerWindow.h"

namespace Skarvelans
{

class Airplane;

// The click on a flying alien craft (a UFO or an aerial terror run): without a mode the craft's report is
// queued; waypoint mode sends the chosen aircraft after it; intercept mode asks whom to send.
class OpenUFOAction : public EarthView::EarthViewButtonAction
{
public:
    OpenUFOAction(EarthView* view, Airplane* craft);
    void Activate(KW50::TButton* button) override;

private:
    Airplane* m_craft;
};

// An alien craft's marker, named "ufo:" and the craft's name. Its pictures follow the craft's size class
// (the type name) and heading; a click queues the craft's report, or in the target-picking modes sends
// an aircraft after it.
class UFODisplay : public MarkerWindow<UFODisplay>
{
public:
    static constexpr char kClassName[] = "UFODisplay";

    // Stores the craft and the last part of its type key; the label shows the craft's name.
    void SetAirplane(Airplane* craft, EarthView* view);
    const KW50::str& GetTypeName() const { return m_typeName; }
    Airplane* GetAirplane() const { return m_craft; }
    KW50::str GetChooserName() const;

    // The part of a type key after its last ".", or the whole key without one.
    static KW50::str TypeNameOf(const KW50::str& typeKey);

private:
    Airplane* m_craft = nullptr;
    KW50::str m_typeName = "Medium";
};

inline UFODisplay* CastToUFODisplay(KW50::TWindow* window)
{
    return CastToMarker<UFODisplay>(window);
}

} // namespace Skarvelans
