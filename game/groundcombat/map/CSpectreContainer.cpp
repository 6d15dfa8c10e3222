/*
 * Turns a requested tile-object name into a CSpectre for the cache. Load refuses a bad name, then
 * takes the first XML definition file it meets in the two folders; when there is none, or it holds
 * no usable root element, a bare picture stands in. ReadDefinition collects the footprint, the
 * states and the stairs, and ReadState fills one state in an order that matters, since later
 * defaults derive from values read earlier. MakeFromImage builds a one-cell object with a single
 * state of its own. Both ways end in CompleteStates, and null means that the name gives no object.
 */
#include "game/groundcombat/map/CSpectreContainer.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TLoader.h"
#include "engine/foundation/XmlFiles.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TTexture.h"
#include "game/campaign/DataText.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/map/GetAnimatedTexture.h"
#include "game/groundcombat/map/TileAssetName.h"
#include "game/groundcombat/map/TileFileNames.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/TableAttributes.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <string>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr const char* kDefinitionFolders[] = {"assets/", "assets/tiles/"};
constexpr char kAssetsFolder[] = "assets/";
constexpr char kTilesFolder[] = "tiles/";
constexpr char kImageExtension[] = ".png";
constexpr char kAnimationExtension[] = ".xml";
constexpr char kAlphaOption[] = "?alpha";
constexpr char kMainAnimation[] = "main";
constexpr char kDefaultState[] = "default";
constexpr char kOpenState[] = "open";

constexpr int32_t kDefaultHp = 100;
constexpr float kNoCoverModifier = 1.0f;
// A cover never stops more than this share of the bullets.
constexpr float kMaxCoverStop = 0.99f;
// A radius of zero or below in the file is raised to this, so a radius that was read is always
// positive.
constexpr float kMinExplosionRadius = 0.001f;
constexpr float kMinLightRadius = 0.001f;

// Default sort points by orientation: sides 1 to 4 and the corners that share them.
constexpr float kSortFront = 0.0f;
constexpr float kSortFrontLeft = 0.01f;
constexpr float kSortBack = 1.0f;
constexpr float kSortBackRight = 0.99f;
constexpr float kSortMiddle = 0.5f;

// Pairs the text of a wallType attribute with the value it stands for; WallTypeOf searches the
// table below from top to bottom.
struct tWallTypeName
{
    const char* name;
    int32_t type;
};
constexpr tWallTypeName kWallTypeNames[] = {
    {"passableSoldiers", tSpectreState::kWallPassableSoldiers},
    {"crushing", tSpectreState::kWallCrushing},
    {"crushingHeavy", tSpectreState::kWallCrushingHeavy},
    {"tall", tSpectreState::kWallTall},
};

// An attribute that is present but empty counts as absent, so callers use their default instead of
// parsing an empty text as a number.
bool HasText(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text && *text;
}

// Orientations 1 to 8 have their own place in the order; 0 and any other number fall to the
// middle, 0.5.
float DefaultSortPoint(int32_t orientation)
{
    switch (orientation)
    {
    case 1:
    case 7:
        return kSortFront;
    case 2:
    case 8:
        return kSortFrontLeft;
    case 3:
    case 5:
        return kSortBack;
    case 4:
    case 6:
        return kSortBackRight;
    default:
        return kSortMiddle;
    }
}

// The match is exact, letter case included. Empty or unknown text gives kWallNone without a log
// line, so a misspelt type simply makes the object no wall.
int32_t WallTypeOf(const str& text)
{
    for (const tWallTypeName& entry : kWallTypeNames)
    {
        if (std::strcmp(text.CStr(), entry.name) == 0)
            return entry.type;
    }
    return tSpectreState::kWallNone;
}

// The footprint side: 1 when empty; a value below 1 would leave the object's sprites in no cell.
int32_t FootprintSide(const TiXmlElement& root, const char* attribute, const str& name)
{
    if (!HasText(root, attribute))
        return 1;
    const int32_t side = IntAttribute(root, attribute);
    if (side > kMaxFootprintSide)
    {
        // Every cell of the footprint holds the object, and its edges are sums of this side and a tile.
        KW50::LogWrite(str::Format("Tile-object definition %s: %s \"%s\" is above %d; %d is used.", name.CStr(),
                                   attribute, root.Attribute(attribute), kMaxFootprintSide, kMaxFootprintSide));
        return kMaxFootprintSide;
    }
    if (side >= 1)
        return side;
    KW50::LogWrite(str::Format("Tile-object definition %s: %s \"%s\" is below 1; 1 is used.", name.CStr(),
                               attribute, root.Attribute(attribute)));
    return 1;
}

// The image name cut before its ".png".
std::string ImageStem(const std::string& image)
{
    const std::string::size_type at = FindIgnoringCase(image, kImageExtension, true);
    return at == std::string::npos ? image : image.substr(0, at);
}

bool IsAnimationAsset(const std::string& imageName)
{
    return KW50::FileExists(str((kAssetsFolder + imageName + kAnimationExtension).c_str()));
}

// The size of a picture, fetched under the battle mutex while the battle loads in the background. False
// when the picture cannot be loaded.
bool MeasureImage(const str& image, int32_t& width, int32_t& height)
{
    // Held until the return, so the size is read under the mutex as well as the texture fetched.
    BattleMutexGuard guard;
    std::shared_ptr<KW50::TTexture> texture = GetModTexture(image);
    if (!texture)
        return false;
    width = texture->GetWidth();
    height = texture->GetHeight();
    // Width and height are already written when this turns out false, which is why ReadPivot sets
    // them back to 0.
    return texture->GetState() != KW50::TAsset::kFailed && width > 0 && height > 0;
}

// Needs to run before the orientation and the pivot are worked out, since both may come from the
// image. The animated flag is only ever raised here, so an anim element read earlier keeps its
// effect.
void ReadImageElement(const TiXmlElement& element, tSpectreState& state)
{
    state.image = WithExtension(TextAttribute(element, "src").CStr(), kImageExtension).c_str();
    if (element.Attribute("overlay"))
        state.overlayImage = WithExtension(TextAttribute(element, "overlay").CStr(), kImageExtension).c_str();
    if (IsAnimationAsset(ImageStem(state.image.CStr())))
        state.isAnimated = true;
}

void ReadAnimElement(const TiXmlElement& element, tSpectreState& state)
{
    str animation = TextAttribute(element, "anim");
    // An anim element without a name of its own supplies the main animation.
    if (animation.IsEmpty())
        animation = kMainAnimation;
    // Of two elements with the same animation name, the later one wins.
    state.anims[animation] = TextAttribute(element, "src");
    state.isAnimated = true;
}

// The default pivot is the bottom centre of the picture: one of 64 by 96 gives 32, 96. Each
// coordinate given in the file replaces its own default, and with both given the picture is not
// loaded at all. A state without an image gets 0 for whatever is missing.
void ReadPivot(const TiXmlElement& element, tSpectreState& state)
{
    const bool hasX = HasText(element, "pivotX");
    const bool hasY = HasText(element, "pivotY");
    int32_t width = 0;
    int32_t height = 0;
    if ((!hasX || !hasY) && state.image.IsNotEmpty() && !MeasureImage(state.image, width, height))
    {
        KW50::LogWrite(
            str::Format("Tile-object image %s cannot be loaded to place its pivot; the pivot is 0, 0.",
                        state.image.CStr()));
        width = 0;
        height = 0;
    }
    state.pivotX = hasX ? IntAttribute(element, "pivotX") : width / 2;
    state.pivotY = hasY ? IntAttribute(element, "pivotY") : height;
}

// Cover stops a larger share of the bullets by the weapons table's factor, never more than 99 of 100.
void AdjustCover(tSpectreState& state, float coverModifier)
{
    // The bullet score is the share that passes the cover. Scores of 0 or less and of 1 or more
    // are left alone, so full blockers and objects that stop nothing keep their meaning.
    if (!state.isCover || state.bulletScore <= 0.0f || state.bulletScore >= 1.0f ||
        coverModifier == kNoCoverModifier)
        return;
    // With a score of 0.6 and a factor of 1.5, the stopped share grows from 0.4 to 0.6 and the
    // score becomes 0.4. A factor of 3 would give 1.2, which is held at 0.99 and leaves a score of
    // 0.01.
    const float stopped = std::min(coverModifier * (1.0f - state.bulletScore), kMaxCoverStop);
    state.bulletScore = 1.0f - stopped;
}

void ReadStairs(const TiXmlElement& element, tStairs& stairs)
{
    stairs.pathScore = static_cast<uint8_t>(IntAttribute(element, "pathScore"));
    // Both ends go back to their defaults first, so a second Stairs element replaces the earlier
    // one whole instead of mixing with its ends.
    const tStairs fresh;
    stairs.fromLevel = fresh.fromLevel;
    stairs.fromX = fresh.fromX;
    stairs.fromY = fresh.fromY;
    stairs.toLevel = fresh.toLevel;
    stairs.toX = fresh.toX;
    stairs.toY = fresh.toY;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        // Child elements other than "from" and "to" are skipped; a repeated one overwrites the
        // values of the one before.
        const bool from = std::strcmp(child->Value(), "from") == 0;
        if (!from && std::strcmp(child->Value(), "to") != 0)
            continue;
        const auto level = static_cast<uint8_t>(IntAttribute(*child, "level"));
        const auto x = static_cast<uint8_t>(IntAttribute(*child, "x"));
        const auto y = static_cast<uint8_t>(IntAttribute(*child, "y"));
        (from ? stairs.fromLevel : stairs.toLevel) = level;
        (from ? stairs.fromX : stairs.toX) = x;
        (from ? stairs.fromY : stairs.toY) = y;
    }
}

} // namespace

std::unique_ptr<CSpectre> CSpectreContainer::Load(const str& name)
{
    if (!CheckTileAssetName(name, "tile-object definition"))
        return nullptr;
    // The first existing file ends the search, so a file in "assets/" hides one of the same name
    // in "assets/tiles/" even when it cannot be parsed.
    for (const char* folder : kDefinitionFolders)
    {
        const str path = str(folder) + name + str(kDefinitionSuffix);
        if (!KW50::FileExists(path))
            continue;
        TiXmlDocument document;
        if (KW50::LoadXmlDocument(document, path))
        {
            // This result is final: a definition refused for having no state gives null and is not
            // tried again as a bare image.
            if (const TiXmlElement* root = document.FirstChildElement("spectre"))
                return ReadDefinition(*root, name);
        }
        // A file without a definition in it leaves the name to a bare image.
        break;
    }
    return MakeFromImage(name);
}

std::unique_ptr<CSpectre> CSpectreContainer::ReadDefinition(const TiXmlElement& root, const str& name)
{
    auto spectre =
        std::make_unique<CSpectre>(TextAttribute(root, "id"), name, FootprintSide(root, "width", name),
                                   FootprintSide(root, "height", name));
    // Looked up once for all states. Without a weapon manager the factor is 1, which AdjustCover
    // takes as no change.
    const float coverModifier =
        CWeaponManager::HasInstance() ? CWeaponManager::GetInstance()->GetCoverModifier() : kNoCoverModifier;
    for (const TiXmlElement* child = root.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        // Element names are compared with their letter case: "state" in small letters, "Stairs"
        // with a capital. Anything else is passed over.
        if (std::strcmp(child->Value(), "state") == 0)
            spectre->AddState(TextAttribute(*child, "id"), ReadState(*child, coverModifier));
        else if (std::strcmp(child->Value(), "Stairs") == 0)
            ReadStairs(*child, spectre->stairs);
    }
    if (spectre->GetStates().empty())
    {
        // There is no state to copy the damaged and destroyed ones from.
        KW50::LogWrite(str::Format("Tile-object definition %s has no state; it is refused.", name.CStr()));
        return nullptr;
    }
    // Must wait until every state element is read, since the damaged and destroyed states are
    // filled in from those present.
    spectre->CompleteStates();
    return spectre;
}

// Child elements come first because the image name can decide the orientation and the picture the
// pivot. The scores then build on each other, and the cover factor is applied at the very end.
tSpectreState CSpectreContainer::ReadState(const TiXmlElement& element, float coverModifier)
{
    tSpectreState state;
    const str id = TextAttribute(element, "id");
    state.name = TextAttribute(element, "name");
    state.coverAnimName = TextAttribute(element, "coverAnimName");
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (std::strcmp(child->Value(), "image") == 0)
            ReadImageElement(*child, state);
        else if (std::strcmp(child->Value(), "anim") == 0)
            ReadAnimElement(*child, state);
    }
    // Without an explicit orientation the image's file name decides, so the image element must
    // have been read by now.
    state.orientation = HasText(element, "orientation") ? IntAttribute(element, "orientation")
                                                        : OrientationOfImageName(state.image.CStr());
    ReadPivot(element, state);

    state.pathScore = HasText(element, "pathScore") ? IntAttribute(element, "pathScore") : 1;
    state.objectTypePreset = IntAttribute(element, "objectTypePreset");
    // A missing score follows the one before it: path score 0 alone gives visibility 0 and bullet
    // score 0, while a state with none of the three gets 1 for each.
    state.visibilityScore = HasText(element, "visibilityScore") ? FloatAttribute(element, "visibilityScore")
                            : state.pathScore != 0              ? 1.0f
                                                                : 0.0f;
    state.bulletScore =
        HasText(element, "bulletScore") ? FloatAttribute(element, "bulletScore") : state.visibilityScore;
    // Relies on the orientation set above; an orientation of 3 without a sortPoint gives 1.0.
    state.sortPoint = HasText(element, "sortPoint") ? FloatAttribute(element, "sortPoint")
                                                    : DefaultSortPoint(state.orientation);
    state.hp = HasText(element, "hp") ? IntAttribute(element, "hp") : kDefaultHp;
    state.hasStairs = FlagAttribute(element, "hasStairs");
    state.isCover = FlagAttribute(element, "isCover");
    state.wallType = WallTypeOf(TextAttribute(element, "wallType"));

    state.isVaultable = FlagAttribute(element, "isVaultable");
    // The mere presence of isCollapsibleTile decides, even with an empty value; isStructuralWall
    // is consulted only when it is absent.
    state.isCollapsibleTile = element.Attribute("isCollapsibleTile")
                                  ? FlagAttribute(element, "isCollapsibleTile")
                                  : FlagAttribute(element, "isStructuralWall");
    state.isWindow = FlagAttribute(element, "isWindow");
    state.isCrushableGrass = FlagAttribute(element, "isCrushableGrass");
    state.isFlammable = FlagAttribute(element, "isFlammable");
    state.isExplosive = FlagAttribute(element, "isExplosive");
    // Radius and damage are read for explosive states only; others keep the defaults of
    // tSpectreState, as does an explosive state that gives no radius. Negative damage becomes 0.
    if (state.isExplosive)
    {
        if (HasText(element, "explosionRadius"))
            state.explosionRadius = std::max(FloatAttribute(element, "explosionRadius"), kMinExplosionRadius);
        state.explosionDamage = std::max(IntAttribute(element, "explosionDamage"), 0);
    }
    state.isLamp = FlagAttribute(element, "isLamp");
    if (state.isLamp && HasText(element, "lightRadius"))
        state.lightRadius = std::max(FloatAttribute(element, "lightRadius"), kMinLightRadius);

    state.transparentWithoutUnit = FlagAttribute(element, "TransparentWOUnit");
    state.transparentWithUnit = FlagAttribute(element, "TransparentWithUnit");
    state.isRecoverable = FlagAttribute(element, "isRecoverable");
    state.recoverItemString = TextAttribute(element, "recoverItemString");
    state.recoverAurelite = IntAttribute(element, "recoverAurelite");
    state.recoverAlienAlloys = IntAttribute(element, "recoverAlienAlloys");

    state.footstepsSound = TextAttribute(element, "footstepsSound");
    // Both spellings of the attribute are accepted, and the plural one wins when it has text.
    if (state.footstepsSound.IsEmpty())
        state.footstepsSound = TextAttribute(element, "footstepSound");
    state.destructionSound = TextAttribute(element, "destructionSound");
    // Only the state with the id "open" takes a door sound; the attribute is ignored on other
    // states.
    if (std::strcmp(id.CStr(), kOpenState) == 0)
        state.doorSound = TextAttribute(element, "doorSound");

    state.isPowerCore = FlagAttribute(element, "isPowerCore");
    state.isBasePowerUnit = FlagAttribute(element, "isBasePowerUnit");
    state.isKeyProp = FlagAttribute(element, "isKeyProp");
    state.isOverlay = FlagAttribute(element, "isOverlay");
    state.damageOnRavager = FlagAttribute(element, "damageOnRavager");
    state.finalMissionBarrier = FlagAttribute(element, "finalMissionBarrier");
    state.isUFOHull = FlagAttribute(element, "isUFOHull");
    state.isUFODoor = FlagAttribute(element, "isUFODoor");
    state.isUFONeverHide = FlagAttribute(element, "isUFONeverHide");
    state.isAutocloseDoor = FlagAttribute(element, "isAutocloseDoor");
    state.isPlayerOnlyDoor = FlagAttribute(element, "isPlayerOnlyDoor");

    // Comes last because it needs both isCover and the final bullet score.
    AdjustCover(state, coverModifier);
    return state;
}

// The fallback for names without a definition. The state is given the same bottom-centre pivot as
// in ReadPivot, and its orientation comes from the requested name.
std::unique_ptr<CSpectre> CSpectreContainer::MakeFromImage(const str& name)
{
    const std::string requested = name.CStr();
    const std::string file = WithExtension(requested, kImageExtension);
    std::string imageName;
    std::string found;
    if (KW50::FileExists(str((kAssetsFolder + file).c_str())))
    {
        imageName = requested;
        found = file;
    }
    else if (KW50::FileExists(str((std::string(kAssetsFolder) + kTilesFolder + file).c_str())))
    {
        // The folder becomes part of the name: "crate" found only here gives the image name
        // "tiles/crate" and the file "tiles/crate.png".
        imageName = kTilesFolder + requested;
        found = kTilesFolder + file;
    }
    else
    {
        KW50::LogWrite(
            str::Format("Tile object %s has neither a definition file nor an image.", name.CStr()));
        return nullptr;
    }

    tSpectreState state;
    std::shared_ptr<KW50::TTexture> texture;
    {
        // The guard's block closes before the wait further down, so this function does not hold
        // the battle mutex while the loader finishes the picture.
        BattleMutexGuard guard;
        if (IsAnimationAsset(imageName))
        {
            texture = GetAnimatedTexture(str((imageName + kAlphaOption).c_str()), true);
            // An animated object leaves state.image empty; its path is held under the main
            // animation instead.
            state.anims[kMainAnimation] = imageName.c_str();
            state.isAnimated = true;
        }
        else
        {
            texture = GetModTexture(str((found + kAlphaOption).c_str()));
            state.image = WithExtension(imageName, kImageExtension).c_str();
        }
        if (!texture)
        {
            KW50::LogWrite(
                str::Format("Tile object %s: its image %s cannot be loaded.", name.CStr(), found.c_str()));
            return nullptr;
        }
    }
    // The asset loader may still be decoding the picture (the battle loader runs beside it): its size is
    // read once that load is over. The wait lets the main thread draw meanwhile.
    if (KW50::TLoader* loader = KW50::TLoader::Get())
        loader->WaitForPending(texture);
    state.pivotX = texture->GetWidth() / 2;
    state.pivotY = texture->GetHeight();
    state.orientation = OrientationOfImageName(requested);

    // The requested name serves as the id too, and the footprint is one cell because a picture
    // declares none.
    auto spectre = std::make_unique<CSpectre>(name, name, 1, 1);
    spectre->AddState(kDefaultState, state);
    spectre->CompleteStates();
    return spectre;
}

} // namespace Skarvelans
