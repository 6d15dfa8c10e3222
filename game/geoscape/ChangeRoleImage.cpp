/*
 * Fills the role picture chooser from a folder on disk. ListRolePictures filters and sorts the
 * file names and turns them into texture names; PostChildrenInit makes one list item per name and
 * selects the edited role's picture. The texture name doubles as the item's name, which ties the
 * selection to the list.
 */
#include "game/geoscape/ChangeRoleImage.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TDirectoryIterator.h"
#include "game/geoscape/RoleEdit.h"
#include "game/model/Corporation.h"
#include "game/model/Loadout.h"
#include "game/shell/GameShell.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kRolePictureList[] = "roleimagelist";
constexpr char kRolePicturePrefix[] = "uitextures/roles/";
constexpr char kRolePictureExtension[] = ".png";
// Must equal the length of kRolePictureExtension, since it is used both to test the ending and to
// cut it off.
constexpr int32_t kRolePictureExtensionLength = 4;
// The default role's picture is not offered: a chosen picture marks a role as defined.
constexpr char kDefaultRolePictureFile[] = "unused.png";
constexpr char kHoverPictureMark[] = "_mouseover";

bool IsOfferedRolePicture(const str& file)
{
    const int32_t length = file.Length();
    // A file called just ".png" is refused, as nothing would be left for a name.
    if (length <= kRolePictureExtensionLength)
        return false;
    const str extension = file.Substr(length - kRolePictureExtensionLength);
    // "Medic.PNG" passes, while "medic_mouseover.png" fails because the mark is found in it.
    return extension.Compare(str(kRolePictureExtension), kStrIgnoreCase) == 0 &&
           file != str(kDefaultRolePictureFile) && file.Find(str(kHoverPictureMark)) < 0;
}

} // namespace

std::vector<str> ListRolePictures(const str& folder)
{
    std::vector<str> files;
    TDirectoryIterator entries(folder);
    str name;
    while (entries.Next(name, nullptr))
    {
        if (IsOfferedRolePicture(name))
            files.push_back(name);
    }
    // The folder's own order differs between systems; the first picture is the one a new role is offered.
    std::sort(files.begin(), files.end());
    std::vector<str> pictures;
    pictures.reserve(files.size());
    // "medic.png" becomes "uitextures/roles/medic".
    for (const str& file : files)
        pictures.push_back(str(kRolePicturePrefix) + file.Substr(0, file.Length() - kRolePictureExtensionLength));
    return pictures;
}

ChangeRoleImage::ChangeRoleImage() = default;

ChangeRoleImage::~ChangeRoleImage() = default;

TWindow* ChangeRoleImage::Create()
{
    return new ChangeRoleImage;
}

TWindow::TTypeTag ChangeRoleImage::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ChangeRoleImage::Create);
}

const char* ChangeRoleImage::GetClassName() const
{
    return "ChangeRoleImage";
}

bool ChangeRoleImage::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool ChangeRoleImage::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void ChangeRoleImage::PostChildrenInit(TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    ListControl* list = CastToListControl(FindChild(str(kRolePictureList), kUnlimitedDepth));
    if (!list)
    {
        LogWrite(str("ChangeRoleImage: the dialog has no list \"") + kRolePictureList + "\".");
        return;
    }
    const std::vector<str> pictures = ListRolePictures(RolePicturesFolder);
    // Pictures are square, as wide as the list's first column, or as an item when the list has no
    // columns.
    const int32_t side = list->HasColumn(0) ? list->GetColumns()[0].width : list->GetItemWidth();
    for (const str& picture : pictures)
    {
        auto* image = new NonUniformScaledImage;
        // SelectItem below looks for this name, so it must stay the same string as a role's stored
        // image.
        image->SetName(picture);
        image->SetSize(side, side);
        image->SetImage(picture);
        list->AddChild(image, true);
    }
    // Needed before front(), which is undefined on an empty vector.
    if (pictures.empty())
        return;
    str selected = pictures.front();
    const std::vector<Loadout>& roles = GetGameShell().game.corporation.loadouts;
    // An index that is negative or past the last role keeps the first picture selected, as for a
    // new role.
    if (EditedRoleIndex >= 0 && static_cast<size_t>(EditedRoleIndex) < roles.size())
    {
        const str& current = roles[static_cast<size_t>(EditedRoleIndex)].image;
        // The default picture is left out of the list, so selecting it would find no item.
        if (current != str(Loadout::kDefaultImage))
            selected = current;
    }
    list->SelectItem(selected);
    list->ScrollToSelected();
}

} // namespace Skarvelans
