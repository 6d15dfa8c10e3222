/*
 * Keeps the fighters' panels in line with the fight: readings, warning marks, damage picture,
 * weapon slots and target image. Child windows are looked up by name at each refresh, and a
 * missing one is skipped. The damage picture changes only when health enters another step, which
 * is remembered in the panel's damageStep. Reaching step zero turns the panel into its destroyed
 * form, adding the signal-lost band once.
 */
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/aircombat/AirCombat.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/aircombat/AirCombatWidgets.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Compared with the fuel left over after the way home, not with the whole tank.
constexpr float kPanelLowFuelShare = 0.3f;
constexpr float kPanelDangerHealth = 0.3f;
// Serves both as the number of steps and as the percent in each step.
constexpr int32_t kDamageSteps = 10;
constexpr float kPanelPercent = 100.0f;
constexpr TColor kDestroyedColour{149.0f / 255.0f, 13.0f / 255.0f, 13.0f / 255.0f, 1.0f};
constexpr TColor kIdleSlotColour{0.0f, 44.0f / 255.0f, 10.0f / 255.0f, 1.0f};
constexpr TColor kReadySlotColour{0.0f, 191.0f / 255.0f, 0.0f, 1.0f};
constexpr TColor kNotFiringColour{1.0f, 35.0f / 255.0f, 35.0f / 255.0f, 1.0f};
constexpr TColor kFiringColour{60.0f / 255.0f, 249.0f / 255.0f, 58.0f / 255.0f, 1.0f};
constexpr TColor kSignalLostTextColour{0.0f, 0.0f, 0.0f, 1.0f};
constexpr char kSignalLostFont[] = "fonts/skarvelans.mvec";
constexpr char kSignalLostPicture[] = "uitextures/white";
constexpr int32_t kSignalLostFlags = 5;
constexpr float kSignalLostTop = 0.7f;
constexpr float kSignalLostHeight = 0.1f;

// Gives null for a missing frame, a missing child or a child that is not a TText, so callers test
// the result before use.
TText* PanelText(TWindow* frame, const char* name)
{
    TWindow* window = frame ? frame->FindChild(str(name), 1) : nullptr;
    return window && window->IsKindOf(TText::GetCreateFn()) ? static_cast<TText*>(window) : nullptr;
}

int32_t CeilPercent(float share)
{
    // Rounding up keeps a small remainder from reading as zero: 0.004 shows as 1. Negative shares
    // round towards zero.
    return static_cast<int32_t>(std::ceil(share * kPanelPercent));
}

} // namespace

void AirCombat::RefreshPanel(int32_t panel, const AirCombatant& a)
{
    if (panel < 0 || panel >= kPanelCount)
        return;
    FighterUI& ui = m_panels[static_cast<size_t>(panel)];
    const Airplane& airplane = *a.airplane;
    // Without a fuel capacity the share is zero, which avoids a division by zero.
    const float fuel = airplane.maxFuel > 0.0f ? std::max(airplane.fuel / airplane.maxFuel, 0.0f) : 0.0f;
    // Negative once the fuel no longer covers the way home. With 0.25 in the tank and 0.305
    // needed, the text gets -5 and then "(30%)".
    const float spare = fuel - a.homeFuelFraction;
    const float health = airplane.maxHull > 0 ? airplane.hull / static_cast<float>(airplane.maxHull) : 0.0f;
    TText* fuelText = PanelText(ui.informationFrame, "acFuel");
    TText* healthText = PanelText(ui.informationFrame, "acHealth");
    if (fuelText)
    {
        str text = FormatLocalizedText(str("AC.FUELLEVEL"), str::Format("%d", CeilPercent(spare)));
        // Short of the way home: how much the way home takes.
        if (spare < 0.0f)
            text +=
                str::Format(" (%d%%)", static_cast<int32_t>(std::floor(a.homeFuelFraction * kPanelPercent)));
        fuelText->SetText(text);
    }
    if (healthText)
        healthText->SetText(FormatLocalizedText(str("AEQ.HEALTH"), str::Format("%d", CeilPercent(health))));
    if (TText* speed = PanelText(ui.informationFrame, "acSpeed"))
        speed->SetText(FormatLocalizedText(
            str("AEQ.KMPH"), str::Format("%d", static_cast<int32_t>(std::ceil(airplane.currentSpeed)))));
    // Fuel and health readings go away once the hull is used up.
    SetWindowFlag(fuelText, TWindow::kFlagVisible, health > 0.0f);
    SetWindowFlag(healthText, TWindow::kFlagVisible, health > 0.0f);
    // A tank at 0.7 with 0.5 needed for home leaves 0.2, so the mark is shown although the tank is
    // more than half full.
    SetWindowFlag(ui.lowFuelMark, TWindow::kFlagVisible, spare <= kPanelLowFuelShare);
    int32_t rounds = 0;
    // Ammunition counts only in slots that hold a weapon.
    for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
        if (airplane.GetWeaponSlot(slot))
            rounds += airplane.slotAmmo[slot];
    if (rounds == 0)
        SetWindowFlag(ui.noAmmoMark, TWindow::kFlagVisible, true);
}

void AirCombat::UpdateDamagePicture(int32_t panel)
{
    const AirCombatant* a = PanelCombatant(panel);
    if (!a)
        return;
    FighterUI& ui = m_panels[static_cast<size_t>(panel)];
    const Airplane& airplane = *a->airplane;
    const float health =
        airplane.maxHull > 0 ? std::max(airplane.hull / static_cast<float>(airplane.maxHull), 0.0f) : 0.0f;
    if (health < kPanelDangerHealth)
        SetWindowFlag(ui.dangerMark, TWindow::kFlagVisible, true);
    // Health 0.42 gives ceil(4.2) * 10 = 50. Rounding up means that step 0 is reached only with no
    // hull left.
    const int32_t step = static_cast<int32_t>(std::ceil(health * kDamageSteps)) * kDamageSteps;
    // Besides saving a picture change, this keeps the destroyed part below from running again and
    // adding a second band.
    if (step == ui.damageStep)
        return;
    // The step completes the image name with at least two digits, so 0 becomes "00" and 50 becomes
    // "50".
    if (ui.picture)
        ui.picture->SetImage(str::Format("%s%02d", airplane.GetCombatImageBase().CStr(), step));
    ui.damageStep = step;
    if (step > 0)
        return;

    // Destroyed: the panel keeps the picture, greyed in red, and says the signal is lost.
    for (TiledImage* slot : ui.slots)
        SetWindowFlag(slot, TWindow::kFlagVisible, false);
    if (ui.informationFrame)
        ui.informationFrame->SetTint(kDestroyedColour);
    if (TText* type = PanelText(ui.informationFrame, "acType"))
        type->SetColor(kDestroyedColour);
    for (const char* name : {"acFuel", "acHealth", "acSpeed", "targetImageFrame", "targetImage"})
        SetWindowFlag(ui.informationFrame ? ui.informationFrame->FindChild(str(name), 1) : nullptr,
                      TWindow::kFlagVisible, false);
    for (TWindow* window :
         std::initializer_list<TWindow*>{ui.dangerMark, ui.lowFuelMark, ui.noAmmoMark, ui.retreatButton,
                                         ui.evadeButton, ui.afterburnerButton})
        SetWindowFlag(window, TWindow::kFlagVisible, false);
    RefreshPanel(panel, *a);
    // The band is sized from the picture and hung on the frame, so both are needed.
    if (!ui.informationFrame || !ui.picture)
        return;
    // In a frame 200 high the band is 20 high and starts at 140; adding 0.5 before floor rounds to
    // the nearest pixel.
    const auto frameHeight = static_cast<float>(ui.informationFrame->GetHeight());
    const auto bandHeight = static_cast<int32_t>(std::floor(kSignalLostHeight * frameHeight + 0.5f));
    auto* band = new NonUniformScaledImage;
    band->SetSize(ui.picture->GetWidth(), bandHeight);
    band->SetPosition(ui.picture->GetRect().left,
                      static_cast<int32_t>(std::floor(kSignalLostTop * frameHeight + 0.5f)));
    band->SetImage(str(kSignalLostPicture));
    band->SetTint(kDestroyedColour);
    ui.informationFrame->AddChild(band, true);
    auto* text = new TText;
    text->Setup(FormatLocalizedText(str("AC.SIGNALLOST")), band->GetWidth(), bandHeight, kSignalLostFlags,
                str(kSignalLostFont), bandHeight, kSignalLostTextColour);
    band->AddChild(text, true);
}

// Does nothing for an empty slot, one without a weapon in its state.
void AirCombat::RefreshSlot(int32_t panel, int32_t slot, const AirCombatSlotState& state)
{
    if (panel < 0 || panel >= kPanelCount || slot < 0 || slot >= AirCombatant::kSlotCount || !state.weapon)
        return;
    TiledImage* frame = m_panels[static_cast<size_t>(panel)].slots[slot];
    if (!frame)
        return;
    // The bright tint marks a weapon that is ready and not already firing by itself.
    frame->SetTint(state.autoOn || !state.ready ? kIdleSlotColour : kReadySlotColour);
    TWindow* fire = frame->FindChild(str("fireButton"), 1);
    auto* image = CastToNonUniformScaledImage(frame->FindChild(str("image"), 1));
    TWindow* cooldownWindow = frame->FindChild(str("cooldown"), 1);
    // The type is checked before the cast, and a child of another type is treated as no cooldown
    // at all.
    Cooldown* cooldown = cooldownWindow && cooldownWindow->IsKindOf(Cooldown::GetCreateFn())
                             ? static_cast<Cooldown*>(cooldownWindow)
                             : nullptr;
    TColor colour = kIdleSlotColour;
    if (state.rounds <= 0)
    {
        // With no rounds left the button, image and cooldown are hidden, while the name and a
        // count of zero stay in the idle colour.
        SetWindowFlag(fire, TWindow::kFlagShown, false);
        SetWindowFlag(image, TWindow::kFlagVisible, false);
        SetWindowFlag(cooldown, TWindow::kFlagVisible, false);
    }
    else
    {
        // An automatic weapon is silent when switched off, whatever its readiness. Any other is
        // silent while it is not ready, unless autoOn is set.
        const bool silent = state.automatic ? !state.autoOn : !state.ready && !state.autoOn;
        colour = silent ? kNotFiringColour : kFiringColour;
        SetWindowFlag(image, TWindow::kFlagVisible, true);
        SetWindowFlag(fire, TWindow::kFlagShown, true);
        SetWindowFlag(cooldown, TWindow::kFlagVisible, !state.automatic);
    }
    if (TText* name = PanelText(frame, "name"))
    {
        name->SetColor(colour);
        name->SetText(FormatLocalizedText(state.weapon->name));
    }
    if (TText* ammo = PanelText(frame, "ammo"))
    {
        ammo->SetColor(colour);
        ammo->SetText(str::Format("%d", state.rounds));
    }
    if (image)
    {
        image->SetImage(state.weapon->acImage);
        image->SetTint(colour);
    }
    if (cooldown)
    {
        cooldown->maxTime = state.fullTime;
        cooldown->SetTime(state.timer, state.ready);
        // Cleared after SetTime, so an automatic weapon shows no countdown text whatever that call
        // wrote.
        if (state.automatic && cooldown->GetText())
            cooldown->GetText()->SetText(str());
    }
}

// A null target hides the image and leaves its last texture in place.
void AirCombat::ShowTargetImage(int32_t panel, const Airplane* target)
{
    if (panel < 0 || panel >= kPanelCount)
        return;
    TWindow* frame = m_panels[static_cast<size_t>(panel)].informationFrame;
    auto* image = CastToNonUniformScaledImage(frame ? frame->FindChild(str("targetImage"), 1) : nullptr);
    if (!image)
        return;
    if (target)
        image->SetTexture(target->GetImage());
    SetWindowFlag(image, TWindow::kFlagVisible, target != nullptr);
}

} // namespace Skarvelans
