#pragma once

#include "game/geoscape/EarthView.h"
#include "game/geoscape/MarkerWindow.h"

namespace Skarvelans
{

// The click on a base marker: without a mode the base's screens open through the navigation bar; in waypoint mode the chosen aircraft flies
// home (to its own base, whichever base was clicked); in intercept mode nothing happens.
class OpenBaseAction : public EarthView::EarthViewButtonAction
{
public:
    explicit OpenBaseAction(EarthView* view) : EarthViewButtonAction(view) {}
    void Activate(KW50::TButton* button) override;
};

// A base's marker on the Earth view, named "xbase:" and the base's name. Its clicks are the Earth view's
// (OpenBaseAction). A base that is gone takes its marker away at the next draw.
class BaseDisplay : public MarkerWindow<BaseDisplay>
{
public:
    static constexpr char kClassName[] = "BaseDisplay";

    // The marker name of the base of that name.
    static KW50::str NameFor(const KW50::str& baseName);
    // Stores the name; the label shows the base's name when the organisation has the base.
    void SetBase(const KW50::str& baseName);
    const KW50::str& GetChooserName() const { return m_baseName; }
    void Draw() override;

private:
    KW50::str m_baseName;
};

inline BaseDisplay* CastToBaseDisplay(KW50::TWindow* window)
{
    return CastToMarker<BaseDisplay>(window);
}

} // namespace Skarvelans
