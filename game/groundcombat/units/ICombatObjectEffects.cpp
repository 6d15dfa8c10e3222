/*
 * Shows short-lived effects for a unit: numbers and labels that float over it, and the teleport
 * animation played when it leaves the battle. Numbers and labels pass the config's filter, become
 * records in floatingTexts, and stay there until ageing has taken them through display and fading.
 * Effect sprites come from one shared creator, and the teleport effect adds scaling and sound to
 * it. When the last active player unit leaves, that sprite is handed to the combat window as part
 * of the end sequence.
 */
#include "engine/foundation/Log.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{
constexpr const char* kFloatingTextFont = "fonts/skarvelans.mvec";
constexpr int32_t kFloatingTextSize = 13;
constexpr int32_t kFloatingTextPixelsPerCharacter = 12;
constexpr int32_t kFloatingTextHeight = 16;
constexpr const char* kHealingPrefix = "+";
// Drawn without a clip line.
constexpr int32_t kNoClip = -1;
constexpr float kFloatingTextScale = 1.0f;

// Effects draw four layers above the map's highest base layer.
constexpr int32_t kEffectLayerAboveBase = 4;
constexpr const char* kEffectAnimation = "main";

// The battle ends this long after the last of the player's units has left.
constexpr float kLastUnitLeftEndDelay = 1.5f;
} // namespace

// For a unit of the AI side, damageTextOn switches off healing numbers and labels as well as
// damage. Other sides depend on the two delays alone.
bool ICombatObject::ShowsFloatingTexts() const
{
    const CConfig* config = CConfig::GetInstance();
    if (!config)
        return false;
    if (side == kSideAI && !config->damageTextOn)
        return false;
    // One positive delay is enough: without display time a text starts out fading, and without
    // fade time it vanishes once its display time is over.
    return config->damageTextDisplayDelay > 0.0f || config->damageTextFadeDelay > 0.0f;
}

// Zero and negative values show nothing. A value of 7 reads "+7" for healing and "7" for every
// other kind.
void ICombatObject::ShowFloatingNumber(int32_t kind, int32_t value)
{
    if (value < 1 || !ShowsFloatingTexts())
        return;
    AddFloatingText(KW50::str::Format("%s%i", kind == kTextHealing ? kHealingPrefix : "", value), kind);
}

void ICombatObject::ShowFloatingLabel(const KW50::str& label, int32_t kind)
{
    if (label.IsEmpty() || !ShowsFloatingTexts())
        return;
    AddFloatingText(FormatLocalizedText(label), kind);
}

// Does not test ShowsFloatingTexts itself; ShowFloatingNumber and ShowFloatingLabel do so before
// calling.
void ICombatObject::AddFloatingText(const KW50::str& text, int32_t kind)
{
    const CConfig* config = CConfig::GetInstance();
    if (!config)
        return;
    const KW50::TColor& colour = kind == kTextStun       ? config->stunDamageColour
                                 : kind == kTextHealing  ? config->healingColour
                                 : kind == kTextResisted ? config->resistedColour
                                                         : config->damageColour;
    tFloatingText record;
    // The width is estimated from the length, not measured: "+15" has three characters and gets 36
    // pixels, with the text centred in them.
    record.graphic =
        KW50::TTextGraphic::Create(text, text.Length() * kFloatingTextPixelsPerCharacter, kFloatingTextHeight,
                                   KW50::TTextGraphic::kFlagCentre | KW50::TTextGraphic::kFlagMiddle,
                                   KW50::str(kFloatingTextFont), kFloatingTextSize, colour);
    // A unit without a sprite falls back to pathCursor.
    record.position = sprite ? sprite->screenPos : pathCursor;
    if (config->damageTextDisplayDelay > 0.0f)
    {
        record.timer = config->damageTextDisplayDelay;
        record.fading = 0;
    }
    else
    {
        record.timer = config->damageTextFadeDelay;
        record.fading = 1;
    }
    floatingTexts.push_back(std::move(record));
    LayoutFloatingTexts();
}

// dt must be in the same unit as the config's delays. With a fade delay of 0.5, a displayed text
// at 0.1 and a dt of 0.2 goes to -0.1, then starts fading with 0.4 left at opacity 0.8.
void ICombatObject::AgeFloatingTexts(float dt)
{
    const CConfig* config = CConfig::GetInstance();
    const float fadeDelay = config ? config->damageTextFadeDelay : 0.0f;
    for (auto text = floatingTexts.begin(); text != floatingTexts.end();)
    {
        text->timer -= dt;
        if (text->timer >= 0.0f)
        {
            if (text->fading)
                text->opacity = text->timer / fadeDelay;
            ++text;
            continue;
        }
        if (!text->fading)
        {
            // The overshoot is carried into the fade, so a long frame does not lengthen the text's
            // life. If it uses up the whole fade, the text is erased below.
            text->timer += fadeDelay;
            if (text->timer > 0.0f)
            {
                text->fading = 1;
                text->opacity = text->timer / fadeDelay;
                ++text;
                continue;
            }
        }
        text = floatingTexts.erase(text);
    }
}

void ICombatObject::DrawFloatingTexts() const
{
    for (const tFloatingText& text : floatingTexts)
    {
        if (text.graphic)
            text.graphic->Draw(text.position, kNoClip, kFloatingTextScale, text.opacity, nullptr);
    }
}

// Places the sprite on the unit's own tile and level. Returns null, after logging the reason, when
// the map or the definition is missing.
std::shared_ptr<CTileSprite> ICombatObject::CreateEffectSprite(const KW50::str& definitionName, int32_t spriteKind)
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    CSpectre* definition = definitions ? definitions->Get(definitionName) : nullptr;
    if (!map || !definition)
    {
        KW50::LogWrite(KW50::str::Format("The effect %s cannot be shown: %s", definitionName.CStr(),
                                         map ? "the definition is missing" : "there is no battle map"));
        return nullptr;
    }
    std::shared_ptr<CTileSprite> effect =
        CreateTileSprite(map, nullptr, definition, spriteKind,
                         map->maxBaseLayer + kEffectLayerAboveBase, level, tile, true);
    effect->PlayAnimation(KW50::str(kEffectAnimation));
    effect->removeWhenAnimationEnds = 1;
    return effect;
}

// An empty teleportationAnim turns the effect off without a log entry. The sound is skipped too
// whenever no sprite results.
std::shared_ptr<CTileSprite> ICombatObject::ShowTeleportEffect(bool withSound)
{
    CConfig* config = CConfig::GetInstance();
    if (!config || config->teleportationAnim.IsEmpty())
        return nullptr;
    std::shared_ptr<CTileSprite> effect = CreateEffectSprite(config->teleportationAnim);
    if (!effect)
        return nullptr;
    // combatWindow needs no test here: an effect exists only if CreateEffectSprite reached the map
    // through it.
    const CBattleMap* map = combatWindow->battleMap.get();
    if (const std::shared_ptr<KW50::TTexture>& image = effect->GetImage())
    {
        const int32_t side = std::max(image->GetWidth(), image->GetHeight());
        const int32_t meanTileSide =
            (static_cast<int32_t>(map->tileWidth) + static_cast<int32_t>(map->tileHeight)) / 2;
        // Fits the longer image side to the mean tile side: a 64 by 32 tile gives 48, so a 96 by
        // 80 image is scaled by 0.5. The test prevents a division by zero.
        if (side > 0)
            effect->spec.transform.Scale(static_cast<float>(meanTileSide) / static_cast<float>(side));
    }
    if (withSound && !config->teleportationSound.IsEmpty())
        config->PlaySound(0, kSoundGeneral, config->teleportationSound);
    return effect;
}

void ICombatObject::LeaveBattlefield()
{
    // Must be set before the units are counted below, or this unit could count as still present
    // and keep the battle going.
    leftBattlefield = 1;
    const std::shared_ptr<CTileSprite> effect = ShowTeleportEffect(true);
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (!player)
        return;
    const bool anyLeft = std::any_of(player->units.begin(), player->units.end(),
                                     [](const ICombatObject* unit)
                                     { return !unit->IsOutOfAction() && !unit->leftBattlefield; });
    if (anyLeft)
    {
        player->SelectNextUnit(false, false);
        // If the selection is still on this unit, it is cleared, so that a departed unit does not
        // stay selected.
        if (player->selectedUnit == this)
            player->SelectUnit(nullptr);
        else if (player->selectedUnit && combatWindow)
            combatWindow->CenterOnTile(player->selectedUnit->tile, player->selectedUnit->level);
        return;
    }
    player->SelectUnit(nullptr);
    if (!combatWindow)
        return;
    // The effect may be null here, when no animation is configured or its sprite could not be
    // made; the battle is still marked as over.
    combatWindow->SetEndSequence(effect, kLastUnitLeftEndDelay);
    combatWindow->battleOver = 1;
    combatWindow->endedByPlayer = 1;
}

} // namespace Skarvelans
