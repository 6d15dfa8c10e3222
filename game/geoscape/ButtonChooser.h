#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TButton.h"
#include "game/widgets/GSDialog.h"

#include <utility>
#include <vector>

namespace Skarvelans
{

// Lets the player pick one of several overlapping Earth-view markers: a button per marker, stacked in its
// child "backgroundimage". Geoscape time stays locked while it is open. A chosen entry closes the chooser's
// modal window "buttonlistWnd", lets time run and then runs the marker's own action.
class ButtonChooser : public GSDialog
{
public:
    // A marker's button and the text its entry shows.
    using Choice = std::pair<KW50::TButton*, KW50::str>;

    ButtonChooser();
    // Unlocks time only when the chooser still holds its lock: a dialog opened by the chosen action keeps
    // its own.
    ~ButtonChooser() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Locks time and makes one entry per choice, from "scripts/buttonlistelement.lua", named by its index.
    void SetData(const std::vector<Choice>& choices);
    // The entry of the index was chosen: closes the chooser, unlocks time and runs the marker's action
    // when the marker is still on the Earth view.
    void Choose(int32_t index);

    const std::vector<Choice>& GetChoices() const { return m_choices; }

private:
    std::vector<Choice> m_choices;
    bool m_holdsTimeLock = false;
};

} // namespace Skarvelans
