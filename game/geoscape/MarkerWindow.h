#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"
#include "game/shell/ForgetDeferredWindow.h"

namespace KW50
{
class TButton;
class TText;
} // namespace KW50

namespace Skarvelans
{

class EarthView;

// What every map marker class shares: its registration with the window manager under its own class name
// (Derived::kClassName) and, since a marker may queue itself on the shell's deferred deletions, leaving
// that list when it is destroyed first.
template <class Derived>
class MarkerWindow : public KW50::TWindow
{
public:
    ~MarkerWindow() override { ForgetDeferredWindow(this); }

    static KW50::TWindow* Create() { return new Derived; }
    static TTypeTag GetCreateFn() { return reinterpret_cast<TTypeTag>(&MarkerWindow::Create); }

    const char* GetClassName() const override { return Derived::kClassName; }
    bool IsKindOf(TTypeTag tag) const override { return tag == GetCreateFn() || TWindow::IsKindOf(tag); }
    bool IsA(TTypeTag tag) const override { return IsKindOf(tag); }
};

// The window when it is of the marker class; null otherwise (also for null).
template <class Marker>
Marker* CastToMarker(KW50::TWindow* window)
{
    return window && window->IsKindOf(Marker::GetCreateFn()) ? static_cast<Marker*>(window) : nullptr;
}

KW50::TText* CastToTText(KW50::TWindow* window);
KW50::TButton* CastToTButton(KW50::TWindow* window);
// The direct child of the name when it is a button (respectively a text).
KW50::TButton* FindMarkerButton(const KW50::TWindow& marker, const char* name);
KW50::TText* FindMarkerText(const KW50::TWindow& marker, const char* name);
// The marker's name label: "name" shows the text in a box as large as the laid-out text, "namebg" 6 pixels
// wider behind it. fixedBox first sizes both 200 x 20, for labels that change after the marker is made.
void SetMarkerLabel(KW50::TWindow& marker, const KW50::str& text, bool fixedBox);
// The statistics line "stats" is shown only while the view is zoomed in beyond "baseDetailZoom"; answers it
// (null when the marker has none).
KW50::TText* ShowStatsByZoom(KW50::TWindow& marker);
// The Earth view the marker sits on; null when it sits elsewhere.
EarthView* MarkerView(const KW50::TWindow& marker);

} // namespace Skarvelans
