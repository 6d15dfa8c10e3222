#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace KW50
{
class TButton;
}

namespace Skarvelans
{

// A collapsible block of a list: a header of three toggle buttons (number, name with a count, arrow) over
// one tech button per project of a category; a click on a tech button shows its project in the screen
// that holds the list. An empty category shows the header's disabled variants instead. The header's
// toggle states are the expanded state.
class TechGroup : public KW50::TWindow
{
public:
    // The header buttons; the script creates the six first, "groupbutton_arrow_d" last of them.
    static constexpr char kIndexButton[] = "groupbutton_index";
    static constexpr char kNameButton[] = "groupbutton_name";
    static constexpr char kArrowButton[] = "groupbutton_arrow";
    static constexpr char kIndexButtonEmpty[] = "groupbutton_index_d";
    static constexpr char kNameButtonEmpty[] = "groupbutton_name_d";
    static constexpr char kArrowButtonEmpty[] = "groupbutton_arrow_d";
    static constexpr int32_t kHeaderChildren = 6;

    TechGroup();
    ~TechGroup() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Gives the three header buttons their action, hides the empty variants and switches the parent
    // list's selection drawing off.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // Renames the group after the category label and adds a tech button for each of its projects.
    void Populate(const KW50::str& category, int32_t index);
    // Adds one tech button labelled with the display name, named after the project.
    void AddTech(const KW50::str& name, const KW50::str& displayName);
    // A header button was pressed; its toggle state is still the one before the press.
    void OnHeaderClicked(KW50::TButton* button);
    // Shows the project of the tech button in the screen four levels up.
    void OnTechClicked(KW50::TButton* button);
    // The header's height only, or the header and every tech button.
    void Collapse();
    void Expand();
    // Stacks the header and the tech buttons one pixel apart.
    void Layout();

private:
    void RestackParent();

    bool m_busy = false;
};

// The window as a tech group when it is one, else null.
TechGroup* CastToTechGroup(KW50::TWindow* window);

} // namespace Skarvelans
