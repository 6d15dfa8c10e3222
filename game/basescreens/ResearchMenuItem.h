#pragma once

#include "engine/foundation/str.h"
#include "game/widgets/MultiColumnListItem.h"

namespace KW50
{
class TButton;
}

namespace Skarvelans
{

class Base;
class Research;
class ResearchView;

// One row of the research tab's running projects: the project's name and progress rating, the current
// base's scientists on it between "-" and "+" buttons, and a cancel button. It builds its cells from the
// parent list's columns on its first data and afterwards only refreshes the two texts that change. It
// finds its project again by name, so a row whose project went does nothing.
class ResearchMenuItem : public MultiColumnListItem
{
public:
    ResearchMenuItem();
    ~ResearchMenuItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Builds the row on the first call (null makes an empty row without buttons); later calls with a
    // project refresh its progress and the base's scientists.
    void SetData(Research* research);
    // The "+", "-" and cancel buttons of the row.
    void OnButton(KW50::TButton* button);

    const KW50::str& GetProjectName() const { return m_projectName; }

private:
    void Build(Research* research);
    // The research tab three levels up, and its base; null outside one.
    ResearchView* GetView() const;
    Base* GetBase() const;

    bool m_built = false;
    KW50::str m_projectName;
};

// The window as a research row when it is one, else null.
ResearchMenuItem* CastToResearchMenuItem(KW50::TWindow* window);

} // namespace Skarvelans
