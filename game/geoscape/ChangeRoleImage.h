#pragma once

#include "engine/foundation/str.h"
#include "game/widgets/GSDialog.h"

#include <vector>

namespace Skarvelans
{

// The folder of the role pictures on disk; the pictures are found under "uitextures/roles/".
inline KW50::str RolePicturesFolder = "assets/uitextures/roles";

// The role pictures a player may choose from the folder, as texture names ("uitextures/roles/" and the
// file name without ".png"), sorted by name: every ".png" file in any letter case, except the default
// role's "unused.png" and the "_mouseover" pictures. Empty for a missing folder.
std::vector<KW50::str> ListRolePictures(const KW50::str& folder);

// The role picture chooser: one picture per row of its list "roleimagelist", opened on the edited
// role's picture (the first for a new role or one still showing the default). Its confirmation is the
// role editor's "OnRoleImageSelectFinished".
class ChangeRoleImage : public GSDialog
{
public:
    ChangeRoleImage();
    ~ChangeRoleImage() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The frame, then the pictures and the selection; with no picture at all nothing is selected.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
};

} // namespace Skarvelans
