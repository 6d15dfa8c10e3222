#pragma once

#include "engine/foundation/TMat4.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"
#include "engine/foundation/TVec3.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TMessageListener.h"
#include "engine/ui/TWindow.h"
#include "game/aircombat/AirCombatView.h"
#include "game/shell/ConfirmDialogListener.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
class TTextGraphic;
class TTexture;
}

namespace Skarvelans
{

class AirCombatSimulation;
class Airplane;
class ContextMenu;
class Cue;
class KeyboardMessage;
class FighterUIImage;
class NonUniformScaledImage;
class ThrottleControl;
class TiledImage;
class AircraftWeapon;
struct AirCombatant;
struct AirCombatProjectile;

// The texts drawn beside an aircraft in the combat view: its status line and its mark (a player
// aircraft's number, the dots of a UFO's attackers).
struct CombatantLabels
{
    std::unique_ptr<KW50::TTextGraphic> status;
    std::unique_ptr<KW50::TTextGraphic> mark;
};

// One of the three fighter panels beside the combat view; index = the aircraft's panel slot.
struct FighterUI
{
    FighterUIImage* picture = nullptr;
    int32_t damageStep = 0;
    KW50::TButton* retreatButton = nullptr;
    KW50::TButton* afterburnerButton = nullptr;
    KW50::TButton* evadeButton = nullptr;
    NonUniformScaledImage* dangerMark = nullptr;
    NonUniformScaledImage* lowFuelMark = nullptr;
    NonUniformScaledImage* noAmmoMark = nullptr;
    ThrottleControl* throttle = nullptr;
    // The frame holding everything but the throttle; hidden on a panel without an aircraft.
    TiledImage* informationFrame = nullptr;
    // The throttle's column.
    TiledImage* throttleFrame = nullptr;
    TiledImage* slots[4] = {};
};

// The window on which the player fights an interception in real time: the square combat area with the
// aircraft of both sides, three fighter panels and the time-speed buttons. It reads the engagement from
// the pending air combat, owns the fight's simulation, hands it every update message and shows what the
// fight does through the simulation's view. Geoscape time is locked while it exists. The screen script
// names it "aircombat".
class AirCombat : public KW50::TWindow, public ConfirmDialogListener, public AirCombatView
{
public:
    static constexpr int32_t kPanelCount = 3;
    static constexpr int32_t kSectorVertexCount = 2160;
    // The side of the combat area when the UFO's type gives none.
    static constexpr int32_t kDefaultCombatArea = 40;

    // A speed button's choice: the fight runs at it unless it is paused.
    class SetSpeedAction : public KW50::TButton::Action
    {
    public:
        SetSpeedAction(float speed, AirCombat& combat) : m_speed(speed), m_combat(combat) {}
        void Execute(KW50::TButton* button) override;

    private:
        float m_speed;
        AirCombat& m_combat;
    };

    // A panel command button (afterburner, evade or retreat) of the panel slot.
    class PanelAction : public KW50::TButton::Action
    {
    public:
        enum Command
        {
            kAfterburner,
            kEvade,
            kRetreat,
        };
        PanelAction(Command command, int32_t panelSlot, AirCombat& combat)
            : m_command(command), m_panelSlot(panelSlot), m_combat(combat)
        {
        }
        void Execute(KW50::TButton* button) override;

    private:
        Command m_command;
        int32_t m_panelSlot;
        AirCombat& m_combat;
    };

    // A weapon slot's button.
    class FireAction : public KW50::TButton::Action
    {
    public:
        FireAction(int32_t panelSlot, int32_t slot, AirCombat& combat)
            : m_panelSlot(panelSlot), m_slot(slot), m_combat(combat)
        {
        }
        void Execute(KW50::TButton*) override { m_combat.FireSlot(m_panelSlot, m_slot); }

    private:
        int32_t m_panelSlot;
        int32_t m_slot;
        AirCombat& m_combat;
    };

    AirCombat();
    ~AirCombat() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Lays out the view and the panels and builds the fight from the pending air combat.
    void Init(KW50::TWindowStyle& style) override;
    // The pause notice; the fight starts paused and centred.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // The answer to the fuel question; the cookie is the aircraft's index in the fight. Returning home
    // also ends the afterburner.
    void OnConfirm(const KW50::str& id, bool ok, int32_t cookie) override;

    // The combat view, clipped to it: the grid and the weapons' firing sectors under the view's zoom and
    // pan, then course and missile lines, the aircraft with their labels, projectiles, explosions and the
    // selection and target marks.
    void Draw() override;
    // The view's frame, over the panels' edges.
    void DrawAfterChildren() override;
    // The filled sector of every weapon slot whose arc is shown, in the side's colour.
    void DrawWeaponArcs(const AirCombatant& combatant);
    // The aircraft's hit circle, for debugging.
    void DrawHitCircle(const AirCombatant& combatant);
    // A dotted line between two points of the area (km), one dot every few pixels from the far end back
    // to the start, in the side's colour; a missile's line is fainter by the configured factor.
    void DrawPathLine(const KW50::TVec2& from, bool isPlayer, const KW50::TVec2& to, bool missileLine);

    // Shows the pause notice and stops the fight, or hides it and runs at the chosen speed.
    void OnPauseAirCombat(bool pause);
    // Selects a fighting aircraft: alone, or added to (or taken out of) the selection. Its panel shows
    // whether it is selected.
    void SelectFighter(AirCombatant& combatant, bool additive);
    void SelectFighterBySlot(int32_t panelSlot);
    void OnDamagePictureHover(int32_t panelSlot, const KW50::str& name);
    // The open context menu goes at the next update.
    void CloseContextMenu();
    // The afterburner of the panel's aircraft goes on or off, and its throttle shows it.
    void ToggleAfterburner(int32_t panelSlot);
    // The panel's aircraft retreats, or stops retreating.
    void ToggleRetreat(int32_t panelSlot);
    // A weapon slot's button: a manual weapon fires, an automatic one switches its automatic fire, a
    // mixed one fires and goes automatic when it can, else switches. Nothing while retreating.
    void FireSlot(int32_t panelSlot, int32_t slot);
    void ToggleAutoFire(int32_t panelSlot, int32_t slot);

    // --- View and mouse ---
    // A press inside the view takes the capture: a release picks (selects, targets or orders a move),
    // a move of more than a few pixels pans. A right press opens a player's aircraft's menu, or targets;
    // the wheel zooms. Points are window pixels.
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnMouseMove(const KW50::TPoint& point) override;
    bool OnMouseUp(const KW50::TPoint& point) override;
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    // The hot keys of the fight; never takes the message.
    bool HandleKey(const KeyboardMessage& key);
    // Window pixels to km of the area and back.
    KW50::TVec2 ScreenToWorld(const KW50::TPoint& point) const;
    KW50::TVec2 WorldToScreen(const AirCombatant& combatant) const;
    KW50::TVec2 WorldPointToScreen(const KW50::TVec2& km) const;
    // The living aircraft whose mark is under the point, the nearest in the area when marks overlap.
    AirCombatant* PickCombatant(const KW50::TPoint& point) const;
    // Keeps the pan inside the zoomed area and rebuilds the view transforms.
    void ClampView();

    // --- AirCombatView ---
    bool IsContextMenuOpen() const override { return m_contextMenu != nullptr; }
    bool IsShown() const override { return TWindow::IsShown(); }
    void ShowRetreatChecked(int32_t panel, bool checked) override;
    void ShowEvadeCooldown(int32_t panel, bool coolingDown) override;
    void DisableEvadeButton(int32_t panel) override;
    float ThrottleValue(int32_t panel) const override;
    bool IsThrottleLocked(int32_t panel) const override;
    void ShowThrottleSpeed(int32_t panel, float value) override;
    void LockThrottle(int32_t panel) override;
    void UnlockThrottle(int32_t panel) override;
    void ShowPaused(bool paused) override;
    void ShowUnselected(int32_t panel) override;
    // The panel's fuel, health and speed texts and its low-fuel and no-ammunition marks.
    void RefreshPanel(int32_t panel, const AirCombatant& combatant) override;
    // The fighter picture in steps of a tenth of the hull; a destroyed aircraft's panel loses its
    // controls and says the signal is lost.
    void UpdateDamagePicture(int32_t panel) override;
    void RefreshSlot(int32_t panel, int32_t slot, const AirCombatSlotState& state) override;
    void ShowTargetImage(int32_t panel, const Airplane* target) override;
    // Every UFO's mark shows a dot for each player aircraft in the fight that targets it.
    void UpdateAttackerMarks() override;
    void GreyLabels(const AirCombatant& combatant) override;
    // The confirm box asks whether the aircraft, short of fuel for the way home, should return.
    void AskFuelQuestion(const AirCombatant& combatant) override;
    void PlayCue(const KW50::str& name) override;
    void FadeCombatSounds() override;
    void CloseScreen() override;

    AirCombatSimulation& GetSimulation() const { return *m_simulation; }
    const FighterUI& GetPanel(int32_t panel) const { return m_panels[static_cast<size_t>(panel)]; }
    const KW50::TRect& GetViewRect() const { return m_viewRect; }
    const std::vector<KW50::TVertexColoured>& GetGridVertices() const { return m_gridVertices; }
    const KW50::TVec3& GetViewOffset() const { return m_viewOffset; }
    float GetZoom() const { return m_zoom; }
    ContextMenu* GetContextMenu() const { return m_contextMenu; }
    KW50::TMessageListener* GetMessageListener() const { return m_messageListener; }
    const std::vector<Cue*>& GetCombatSounds() const { return m_combatSounds; }
    // The labels of the fight's aircraft, in the order of the simulation's combatants.
    const std::vector<CombatantLabels>& GetLabels() const { return m_labels; }
    // The name-and-range labels of the missiles drawn in the last frame, in the order they were drawn.
    const std::vector<std::unique_ptr<KW50::TTextGraphic>>& GetMissileLabels() const { return m_missileLabels; }
    int32_t GetMissileLabelsShown() const { return m_missileLabelsShown; }

private:
    class MessageListener;

    // One fighter panel inside the rectangle; an empty one without an aircraft.
    void CreateUI(const KW50::TRect& rect, FighterUI& panel, int32_t panelSlot, const Airplane* airplane);
    TiledImage* CreateSlot(const KW50::TRect& rect, int32_t panelSlot, int32_t slot, TWindow& panelFrame,
                           bool isCannon);
    void CreateCombatants();
    void CreateSpeedButtons();
    void CreateGrid();
    void CreatePauseNotice();
    ThrottleControl* Throttle(int32_t panel) const;
    void FireAtTarget(AirCombatant& combatant, int32_t slot);
    void FireAll(AirCombatant& combatant);
    void ToggleAutoFire(AirCombatant& combatant, int32_t slot);
    KW50::TPoint ToWindowPoint(const KW50::TPoint& point) const;
    void ReleaseOrder(const KW50::TPoint& point);
    // A filled sector of triangles from the angle on, each stepAngle wide (radians), into the sector
    // buffer and drawn.
    void DrawSector(const KW50::TVec2& centre, float radius, float fromAngle, float stepAngle,
                    int32_t triangles, uint32_t colour);
    // The aircraft's place in window pixels before the view's zoom and pan.
    KW50::TVec2 ViewPosition(const AirCombatant& combatant) const;
    void CreateLabels();
    void DrawCourseLines();
    void DrawMissileLines();
    void DrawCombatant(const AirCombatant& combatant, const CombatantLabels& labels);
    void UpdateStatusLabel(const AirCombatant& combatant, KW50::TTextGraphic& label) const;
    void DrawProjectiles();
    void DrawExplosions();
    void DrawSelection();
    // The UFO's course: along its heading to the farthest point where its pursuers' courses cross it.
    KW50::TVec2 PursuedCourseEnd(const AirCombatant& ufo) const;
    const std::shared_ptr<KW50::TTexture>& ProjectileSprite(const AircraftWeapon& weapon);
    void OpenContextMenu(const AirCombatant& combatant, const KW50::TPoint& point);
    // Shows the panel of the aircraft: its name, its command buttons and its fitted weapons.
    void RefreshFighterPanel(const AirCombatant& combatant);
    // The player's aircraft shown in the panel; null for none.
    AirCombatant* PanelCombatant(int32_t panelSlot) const;

    std::unique_ptr<AirCombatSimulation> m_simulation;
    std::shared_ptr<KW50::TTexture> m_whiteTexture;
    std::shared_ptr<KW50::TTexture> m_selectionTexture;
    std::shared_ptr<KW50::TTexture> m_backgroundTexture;
    std::shared_ptr<KW50::TTexture> m_targetDiamondTexture;
    std::shared_ptr<KW50::TTexture> m_explosionTexture;
    std::shared_ptr<KW50::TTexture> m_humanExplosionTexture;
    std::shared_ptr<KW50::TTexture> m_frameTexture;
    std::shared_ptr<KW50::TTexture> m_headingPathTexture;
    std::shared_ptr<KW50::TTexture> m_headingTargetTexture;
    std::vector<KW50::TVertexColoured> m_gridVertices;
    std::vector<KW50::TVertexColoured> m_sectorVertices;
    KW50::TRect m_viewRect;
    KW50::TMessageListener* m_messageListener = nullptr;
    std::array<FighterUI, kPanelCount> m_panels;
    KW50::TMat4 m_viewTransform;
    KW50::TMat4 m_inverseViewTransform;
    float m_zoom = 1.0f;
    KW50::TVec3 m_viewOffset;
    std::vector<Cue*> m_combatSounds;
    ContextMenu* m_contextMenu = nullptr;
    bool m_dragging = false;
    KW50::TPoint m_lastMousePoint{0, 0};
    KW50::TPoint m_pressPoint{-1, -1};
    std::vector<CombatantLabels> m_labels;
    std::vector<std::unique_ptr<KW50::TTextGraphic>> m_missileLabels;
    int32_t m_missileLabelsShown = 0;
    // The window's top-left corner on the screen during a Draw.
    KW50::TVec2 m_drawOrigin;
    std::map<const AircraftWeapon*, std::shared_ptr<KW50::TTexture>> m_projectileSprites;
    // The map region below the fight; -1 at sea.
    int32_t m_regionIndex = -1;
    KW50::TLuaBindingScope m_luaBindings;
};

// The point where the line through a1, a2 meets the line through b1, b2; false for parallel lines.
bool IntersectLines(const KW50::TVec2& a1, const KW50::TVec2& a2, const KW50::TVec2& b1,
                    const KW50::TVec2& b2, KW50::TVec2& out);

} // namespace Skarvelans
