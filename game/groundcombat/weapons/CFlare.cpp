/*
 * Runs a flare from landing to burning out, with the flight left to CThrowableAmmo. Explode shows
 * the burning picture, registers a light and enters the flare in its map cell; Step then keeps the
 * animation going while OnNewTurn counts turns. A flare that ends out of sight sets m_burntOut and
 * loses its light, and OnCellVisibility finishes it later. m_lightRegistered and m_inCell record
 * what the battle holds, so that the destructor undoes just that, and Load rebuilds the burning
 * state from the saved record.
 */
#include "game/groundcombat/weapons/CFlare.h"

#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TKeyFramedAnimation.h"
#include "engine/sound/TSoundInstance.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

namespace Skarvelans
{

namespace
{

constexpr const char* kBurningAnimation = "main";
constexpr int32_t kBurningLayerAboveBase = 2;
constexpr int32_t kBurningSpriteKind = 1;
constexpr float kSoundFadeSeconds = 0.2f;
constexpr float kFlareMillisecondsPerSecond = 1000.0f;

CCombatWindow* FlareWindow()
{
    return CCombatWindow::GetInstance();
}

CBattleMap* FlareMap()
{
    CCombatWindow* window = FlareWindow();
    return window ? window->battleMap.get() : nullptr;
}

} // namespace

CFlare::CFlare(const KW50::TPoint& targetTile, ICombatObject* thrower, CWeapon& weapon, int32_t level)
    : CThrowableAmmo(targetTile, thrower, weapon, level)
{
    if (thrower && thrower->side == ICombatObject::kSidePlayer)
        m_visible = 1;
}

CFlare::CFlare(CCombatWindow* window) : CThrowableAmmo(window) {}

CFlare::~CFlare()
{
    CCombatWindow* window = FlareWindow();
    // A closing window is left alone, but the sound below is stopped in either case.
    if (window && !window->closing)
    {
        RemoveLight();
        CBattleMap* map = window->battleMap.get();
        // The cell was given a bare pointer to this flare, so the entry must go before the object
        // does; a flare still in flight has none.
        if (map && m_inCell)
            map->RemoveObjectFromCell(this, m_level, m_targetTile);
        if (map && m_sprite)
            map->RemoveSpriteFromCells(false, m_sprite);
    }
    if (m_sound)
    {
        m_sound->Stop(kSoundFadeSeconds);
        m_sound.reset();
    }
}

bool CFlare::IsCellSeen() const
{
    const CBattleMap* map = FlareMap();
    // IsInside has to pass before GetCell reads the cell. Mind the order of arguments: x before y
    // in the first, y before x in the second.
    return map && map->IsInside(m_level, m_targetTile.x, m_targetTile.y) &&
           map->GetCell(m_level, m_targetTile.y, m_targetTile.x).flags[2] != 0;
}

void CFlare::RegisterLight()
{
    CCombatWindow* window = FlareWindow();
    if (!window || !m_weaponProps)
        return;
    // The flare itself is the key of its light, and RemoveLight uses the same key to take it away.
    window->SetObjectLight(m_level, m_targetTile, Ammo().impactRadius, this);
    m_lightRegistered = 1;
}

void CFlare::RemoveLight()
{
    CCombatWindow* window = FlareWindow();
    if (window && m_lightRegistered)
        window->RemoveObjectLight(this);
    m_lightRegistered = 0;
}

void CFlare::ShowBurning()
{
    CBattleMap* map = FlareMap();
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    if (!map || !m_weaponProps)
        return;
    if (m_sprite)
    {
        m_sprite->SetSpectre(Ammo().afterImpactSpectre);
        m_sprite->SetLayer(map->maxBaseLayer + kBurningLayerAboveBase);
        // An offset left over from the flight would draw the flame beside its tile.
        m_sprite->drawOffset = KW50::TPoint(0, 0);
        m_sprite->MoveToTile(m_level, m_targetTile);
        return;
    }
    CSpectre* definition = definitions ? definitions->Get(Ammo().afterImpactSpectre) : nullptr;
    if (!definition)
        return;
    m_sprite = CreateTileSprite(map, nullptr, definition, kBurningSpriteKind,
                                map->maxBaseLayer + kBurningLayerAboveBase, m_level, m_targetTile, false);
}

void CFlare::Explode(int32_t, const KW50::TPoint&)
{
    // An unseen throw flew without a sprite; the burning flare still needs one for when its cell is seen.
    ShowBurning();
    if (m_sprite)
    {
        if (m_sprite->GetAnimation(KW50::str(kBurningAnimation)))
            m_sprite->PlayAnimation(KW50::str(kBurningAnimation));
        // The light and the cell entry below do not depend on sight; only the picture is hidden
        // and its animation held. Naming KW50::TSprite in the call runs that class's SetVisible
        // even if CTileSprite overrides it.
        if (!IsCellSeen())
        {
            m_sprite->ApplyToAnimations(true, 1);
            m_sprite->KW50::TSprite::SetVisible(false);
        }
        else
            m_sprite->KW50::TSprite::SetVisible(true);
    }
    RegisterLight();
    CCombatWindow* window = FlareWindow();
    if (CBattleMap* map = FlareMap(); map && !m_inCell)
    {
        map->AddObjectToCell(this, m_targetTile, m_level);
        m_inCell = true;
    }
    if (window)
        window->fireSound.Update(*window);
}

bool CFlare::Step(float dt)
{
    if (m_state <= kStateWaitingForTurnEnd)
        return CThrowableAmmo::Step(dt);
    if (m_state != kStateGoneOff || !m_sprite)
        return true;
    // Load is what sets this delay. A delay of 0.05 s with steps of 0.03 s falls to 0.02 and then
    // below zero, and the animation starts in that second step.
    if (m_startDelay > 0.0f)
    {
        m_startDelay -= dt;
        if (m_startDelay <= 0.0f)
            m_sprite->PlayAnimation(KW50::str(kBurningAnimation));
    }
    else if (m_sprite->GetAnimation(KW50::str(kBurningAnimation)) && !m_sprite->Update(0))
        m_sprite->PlayAnimation(KW50::str(kBurningAnimation));
    return true;
}

void CFlare::OnNewTurn()
{
    const CConfig* config = CConfig::GetInstance();
    ++m_turnCount;
    // With a configured count of 3 the third call ends the flare; without a config the count is 0
    // and the first call does.
    if (m_turnCount < (config ? config->flareTurnCount : 0))
        return;
    if (IsCellSeen())
    {
        finished = 1;
        return;
    }
    m_burntOut = 1;
    RemoveLight();
}

void CFlare::OnCellVisibility(bool visible)
{
    if (!visible)
    {
        // Losing sight stops the animation but does not hide the sprite here.
        if (m_sprite)
            m_sprite->ApplyToAnimations(true, 1);
        return;
    }
    if (m_burntOut)
    {
        finished = 1;
        m_burntOut = 0;
        return;
    }
    if (m_sprite)
    {
        m_sprite->KW50::TSprite::SetVisible(true);
        m_sprite->ApplyToAnimations(false, 1);
    }
}

void CFlare::SetBrightness(float lightLevel)
{
    if (m_sprite)
        m_sprite->SetBrightness(lightLevel);
}

void CFlare::Save(SaveFile& file) const
{
    // Load reads in this same order: the base record, the count as four bytes, one byte for
    // m_burntOut.
    CThrowableAmmo::Save(file);
    file.WriteUInt32(static_cast<uint32_t>(m_turnCount));
    file.WriteByte(m_burntOut);
}

bool CFlare::Load(SaveFile& file)
{
    if (!CThrowableAmmo::Load(file))
        return false;
    uint32_t turns = 0;
    if (!file.ReadUInt32(turns) || !file.ReadByte(m_burntOut))
        return false;
    m_turnCount = static_cast<int32_t>(turns);
    // The light of a flare still in the air appears when it lands.
    if (finished || m_state != kStateGoneOff)
        return true;
    if (!m_burntOut)
        RegisterLight();
    CBattleMap* map = FlareMap();
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    CSpectre* definition = definitions ? definitions->Get(Ammo().afterImpactSpectre) : nullptr;
    if (!map || !definition)
        return true;
    m_sprite = CreateTileSprite(map, nullptr, definition, kBurningSpriteKind,
                                map->maxBaseLayer + kBurningLayerAboveBase, m_level, m_targetTile, false);
    // A burnt-out flare is entered as well, because it still waits for its cell to be seen.
    map->AddObjectToCell(this, m_targetTile, m_level);
    m_inCell = true;
    const std::shared_ptr<KW50::TAnimatedTexture> animation = m_sprite->GetAnimation(KW50::str(kBurningAnimation));
    if (!animation)
        return true;
    m_sprite->PlayNamedAnimation(KW50::str(kBurningAnimation));
    const std::shared_ptr<KW50::TKeyFramedAnimation> timeline = animation->GetTimeline(KW50::str(kBurningAnimation));
    const auto duration = static_cast<int32_t>((timeline ? timeline->GetDuration() : 0.0f) * kFlareMillisecondsPerSecond);
    // The added 1 keeps the delay above zero, which Step needs to count it down. A duration of 800
    // ms and a Uniform() of 0.5 give 401 ms, so 0.401 s; flares loaded together can thus start out
    // of step.
    if (duration > 0)
        m_startDelay = static_cast<float>(1 + static_cast<int32_t>(Uniform() * static_cast<float>(duration))) /
                       kFlareMillisecondsPerSecond;
    else
        m_sprite->PlayAnimation(KW50::str(kBurningAnimation));
    return true;
}

} // namespace Skarvelans
