#include "game/groundcombat/weapons/IItem.h"

#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"

#include <atomic>
#include <cstring>

namespace Skarvelans
{

namespace
{

// The turn of a battle without a combat window: the first.
constexpr int32_t kFirstTurn = 1;
// The flag byte of a map cell that tells whether the player sees it.
constexpr size_t kPlayerVisibleFlag = 2;

int32_t CurrentTurn()
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    return window ? window->turnNumber : kFirstTurn;
}

// The size of the sprite's current picture: its part of an atlas page, else the whole texture.
void ImageSize(const CTileSprite& sprite, int32_t& width, int32_t& height)
{
    width = sprite.sourceRect.right - sprite.sourceRect.left;
    height = sprite.sourceRect.bottom - sprite.sourceRect.top;
    if (width != 0)
        return;
    const std::shared_ptr<KW50::TTexture>& image = sprite.GetImage();
    width = image ? image->GetWidth() : 0;
    height = image ? image->GetHeight() : 0;
}

} // namespace

uint64_t IItem::NextIdentity()
{
    static std::atomic<uint64_t> s_last{0};
    return s_last.fetch_add(1, std::memory_order_relaxed) + 1;
}

IItem::~IItem()
{
    // Only a sprite on the ground knows its map, which then still stands: the map deletes the items of its
    // cells before its levels go.
    if (groundSprite && groundSprite->map)
        groundSprite->map->RemoveSpriteFromCells(true, groundSprite);
}

CBattleMap* IItem::BattleMap()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    return window ? window->battleMap.get() : nullptr;
}

bool IItem::CreateGroundSprite(const KW50::str& imagePath)
{
    groundSprite.reset();
    CBattleMap* map = BattleMap();
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    CSpectre* definition = map && definitions ? definitions->Get(imagePath) : nullptr;
    if (!definition)
    {
        KW50::LogWrite(
            KW50::str::Format("Battle item: no ground picture can be made of \"%s\".", imagePath.CStr()));
        return false;
    }
    MakeGroundSprite(definition);
    int32_t width = 0;
    int32_t height = 0;
    ImageSize(*groundSprite, width, height);
    float scale = 1.0f;
    if (static_cast<float>(width) > map->tileWidth || static_cast<float>(height) > map->tileHeight)
    {
        scale = width < height ? map->tileHeight / static_cast<float>(height)
                               : map->tileWidth / static_cast<float>(width);
        groundSprite->spec.transform.row[0] = groundSprite->spec.transform.row[0] * scale;
        groundSprite->spec.transform.row[1] = groundSprite->spec.transform.row[1] * scale;
    }
    // Applied to the draw position when the sprite is put on its tile.
    groundSprite->drawOffset.y = static_cast<int32_t>(static_cast<float>(height) * scale * 0.5f);
    return true;
}

bool IItem::MakeGroundSprite(CSpectre* definition)
{
    groundSprite.reset();
    const CBattleMap* map = BattleMap();
    if (!map)
        return false;
    // The sprite knows the map only while the item lies on the ground: a held item has no picture in any
    // cell, and one that outlives the map keeps no pointer to it.
    groundSprite = CreateTileSprite(nullptr, nullptr, definition, kGroundSpriteKind,
                                    map->maxBaseLayer + kGroundLayerAboveBase, 0, KW50::TPoint(0, 0), true);
    groundSprite->seen = 0;
    groundSprite->KW50::TSprite::SetVisible(false);
    return true;
}

bool IItem::PlaceOnGround(int32_t level, const KW50::TPoint& tile)
{
    CBattleMap* map = BattleMap();
    if (!map || !map->AddItemToCell(tile, level, this))
        return false;
    groundLevel = level;
    groundTile = tile;
    if (!groundSprite)
        return true;
    groundSprite->map = map;
    groundSprite->MoveToTile(level, tile);
    groundSprite->SetVisible(map->GetCell(level, tile.y, tile.x).flags[kPlayerVisibleFlag] != 0);
    groundSprite->SetBrightness(map->GetCellBrightness(level, tile.y, tile.x));
    return true;
}

bool IItem::RemoveFromGround()
{
    // The cell is remembered apart from the picture: an item whose picture was refused still lies in its
    // cell, and left there it would be deleted twice, once by whoever takes it up and once by the map.
    CBattleMap* map = groundSprite && groundSprite->map ? groundSprite->map : BattleMap();
    const bool found =
        groundLevel >= 0 && map && map->RemoveItemFromCell(groundTile, groundLevel, this) != nullptr;
    groundLevel = -1;
    if (groundSprite)
    {
        if (groundSprite->map)
            groundSprite->map->RemoveSpriteFromCells(true, groundSprite);
        groundSprite->SetVisible(false);
        groundSprite->map = nullptr;
    }
    if (kind == kKindExplosive)
    {
        if (CCombatWindow* window = CCombatWindow::GetInstance())
            window->RemoveArmedExplosive(this);
    }
    return found;
}

void IItem::MoveTo(int32_t level, const KW50::TPoint& tile)
{
    CBattleMap* map = groundSprite && groundSprite->map ? groundSprite->map : BattleMap();
    // A target off the map would take the item out of its cell and into none, where nothing owns it.
    if (groundLevel < 0 || !map || !map->IsInside(level, tile.x, tile.y))
        return;
    if (!map->RemoveItemFromCell(groundTile, groundLevel, this))
        return;
    if (!map->AddItemToCell(tile, level, this))
    {
        map->AddItemToCell(groundTile, groundLevel, this);
        return;
    }
    groundLevel = level;
    groundTile = tile;
    if (groundSprite)
        groundSprite->MoveToTile(level, tile);
}

void IItem::SetTimer(int32_t turns)
{
    detonationTurn = turns + CurrentTurn();
}

int32_t IItem::GetTimer() const
{
    return detonationTurn - CurrentTurn();
}

void IItem::Save(SaveFile& file) const
{
    file.WriteUInt32(static_cast<uint32_t>(kind));
    file.WriteInt32(stockValue);
    file.WriteInt32(detonationTurn);
    // The old format has neither the tag nor the index.
    if (file.WriteSectionTag(kArmedByTag))
    {
        CCombatWindow* window = CCombatWindow::GetInstance();
        file.WriteInt32(window ? window->GetPlayerUnitIndex(armedBy) : -1);
    }
    // A held item writes where its picture last lay, as it always has; the place is read back only for
    // items on the ground.
    const bool lying = groundLevel >= 0;
    file.WriteInt32(lying ? groundLevel : (groundSprite ? groundSprite->level : 0));
    file.WriteInt32(lying ? groundTile.x : (groundSprite ? groundSprite->tile.x : 0));
    file.WriteInt32(lying ? groundTile.y : (groundSprite ? groundSprite->tile.y : 0));
}

bool IItem::Load(SaveFile& file)
{
    if (!file.ReadInt32(stockValue) || !file.ReadInt32(detonationTurn))
        return false;
    if (!file.HasSectionTag(kArmedByTag))
        return true;
    int32_t unitIndex = -1;
    if (!file.Skip(std::strlen(kArmedByTag) + kSectionTagFrameBytes) || !file.ReadInt32(unitIndex))
        return false;
    CCombatWindow* window = CCombatWindow::GetInstance();
    armedBy = window ? window->GetUnitByIndex(unitIndex) : nullptr;
    return true;
}

bool IItem::ReadGroundPlace(SaveFile& file, int32_t& level, KW50::TPoint& tile)
{
    return file.ReadInt32(level) && file.ReadInt32(tile.x) && file.ReadInt32(tile.y);
}

} // namespace Skarvelans
