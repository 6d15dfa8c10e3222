#pragma once

#include "engine/ui/TWindow.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TText;
class TTexture;
} // namespace KW50

namespace Skarvelans
{

class AirCombat;

// The air-combat screen: the window named "aircombat" under the screen window; null when there is none.
AirCombat* FindAirCombatScreen();

// The aircraft picture of a fighter panel. Its window name is the panel's index in decimal.
class FighterUIImage : public NonUniformScaledImage
{
public:
    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // A press selects the panel's aircraft alone.
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnMouseMove(const KW50::TPoint& point) override;

    // The panel index the name gives; a name that is no number addresses panel 0.
    int32_t GetPanelSlot() const;
};

// A damage picture: the pixels of its texture kept, so that hovering over a drawn (opaque) part names
// that part of the aircraft to the screen.
class DamageImage : public NonUniformScaledImage
{
public:
    // The alpha a pixel must exceed to count as drawn.
    static constexpr uint8_t kOpaqueAlpha = 128;

    DamageImage();
    ~DamageImage() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // A press goes to the parent window.
    bool OnMouseDown(const KW50::TPoint& point) override;
    // Over a drawn pixel the screen hears the part's name; the point's fractions of the window select
    // the pixel, the last row and column included.
    bool OnMouseMove(const KW50::TPoint& point) override;

    // The texture's pixels as RGBA rows, width x height; the part's name and the panel it belongs to.
    void SetPixels(std::vector<uint8_t> rgba, int32_t width, int32_t height);
    void SetPart(AirCombat* screen, int32_t panelSlot, const KW50::str& name);

private:
    std::vector<uint8_t> m_pixels;
    int32_t m_pixelWidth = 0;
    int32_t m_pixelHeight = 0;
    KW50::str m_name;
    AirCombat* m_screen = nullptr;
    int32_t m_panelSlot = -1;
};

// The lock-on countdown of a weapon slot: the seconds left as text over a ring of the time already
// elapsed, or the lock-on diamond alone once the weapon is ready.
class Cooldown : public KW50::TWindow
{
public:
    static constexpr int32_t kRingSegments = 30;
    static constexpr int32_t kRingVertices = 2 * kRingSegments + 2;

    Cooldown();
    ~Cooldown() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // A square of the size at (2, 2) with its countdown text and its hidden diamond.
    void Setup(int32_t size);
    // Ready, or no time left, shows the diamond without text.
    void SetTime(float time, bool ready);
    // The ring of the elapsed time, unless the diamond shows.
    void Draw() override;
    // The ring segments the elapsed time fills: 0 to kRingSegments.
    int32_t RingSegments() const;
    bool IsReadyShown() const;
    KW50::TText* GetText() const { return m_text; }

    float maxTime = 1.0f;
    float timeLeft = 1.0f;

private:
    NonUniformScaledImage* m_diamond = nullptr;
    KW50::TText* m_text = nullptr;
    std::shared_ptr<KW50::TTexture> m_whiteTexture;
};

// The throttle of a fighter panel: a vertical slider whose top is full throttle, lying in its track
// picture (the parent window). Locked, it only shows the aircraft's speed; set by the player, it
// decides the speed.
class ThrottleControl : public KW50::TWindow
{
public:
    static constexpr KW50::TColor kIdleTint{0.5f, 0.5f, 0.5f, 1.0f};
    // The mouse event kind that locks the control again: a right press.
    static constexpr int32_t kLockAgainKind = 1;

    // Leaves the shell's deferred capture releases.
    ~ThrottleControl() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Fills the width and height at (0, 0) with the knob at its highest drag position.
    void Setup(int32_t width, int32_t height);
    // The setting of a knob at y, kept between a tenth and two thirds of the track.
    void SetFromY(int32_t y);
    // Moves the knob's centre to y, the knob staying inside the track.
    void PlaceSlider(int32_t y);
    // The setting for a speed of f times the top speed.
    void SetFromFraction(float fraction);
    // The afterburner puts the knob at the very top; switching it off gives back the setting the
    // control had before.
    void SetAfterburner(bool on);
    // Locked again: the control follows the aircraft's speed.
    void EndDrag();

    // A press (outside afterburner mode) sets the throttle, unlocks it and drags the knob, holding the
    // mouse capture until the release, which hands the capture back at the next update.
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnMouseMove(const KW50::TPoint& point) override;
    bool OnMouseUp(const KW50::TPoint& point) override;
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;

    NonUniformScaledImage* GetKnob() const { return m_knob; }
    bool IsAfterburnerOn() const { return m_afterburnerMode; }

    // 1 at the top of the track; the simulation reads it.
    float value = 1.0f;
    bool locked = true;

private:
    NonUniformScaledImage* m_knob = nullptr;
    bool m_afterburnerMode = false;
    bool m_dragging = false;
    float m_valueBeforeAfterburner = 1.0f;
    int32_t m_knobTopBeforeAfterburner = 0;
};

class ContextMenu;

// One entry of an aircraft's context menu: its label beside its icon on a band that lights up under the
// mouse.
class ContextButton : public KW50::TWindow
{
public:
    ~ContextButton() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Tells the menu it belongs to.
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnMouseMove(const KW50::TPoint& point) override;
    bool OnMouseLeave() override;

    // A band width x height at (0, y) with the translated label and the icon picture.
    void Setup(int32_t width, int32_t height, int32_t y, const KW50::str& label, const KW50::str& icon);
    NonUniformScaledImage* GetBackground() const { return m_background; }

private:
    NonUniformScaledImage* m_background = nullptr;
};

// The context menu of a player's aircraft: a title row and the entries afterburner, evade and disengage,
// each doing what its panel button does. It holds the mouse capture while it exists, so that a press
// anywhere else closes it; it is always closed through the shell's deferred deletion, and its
// destruction gives the capture back.
class ContextMenu : public KW50::TWindow
{
public:
    // Takes the mouse capture.
    ContextMenu();
    ~ContextMenu() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // A press or right press outside the menu closes it; neither is taken.
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;

    // The menu at (x, y), width x height, serving the panel of the picture; entries enabled as given.
    void Setup(int32_t x, int32_t y, int32_t width, int32_t height, const KW50::str& title,
               bool afterburnerEnabled, bool evadeEnabled, bool disengageEnabled, FighterUIImage* picture);
    // Closes the menu and clicks the panel button of the entry.
    void OnEntryPressed(ContextButton* entry);

    ContextButton* GetAfterburnerEntry() const { return m_afterburnerEntry; }
    ContextButton* GetEvadeEntry() const { return m_evadeEntry; }
    ContextButton* GetDisengageEntry() const { return m_disengageEntry; }

private:
    // A press while the button is down (under the capture, in screen pixels) outside the menu.
    void CloseIfOutside(const KW50::TPoint& point);

    ContextButton* m_afterburnerEntry = nullptr;
    ContextButton* m_evadeEntry = nullptr;
    ContextButton* m_disengageEntry = nullptr;
    FighterUIImage* m_picture = nullptr;
};

} // namespace Skarvelans
