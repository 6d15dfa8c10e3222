/*
 * Implements the small widgets of the air-combat window: the clickable aircraft picture and its
 * damage parts, the cooldown ring, the throttle and the context menu. Pictures find the screen
 * through FindAirCombatScreen or a stored pointer and report presses and hovering by panel slot.
 * The throttle and the menu also register as event watchers, and then receive points in screen
 * pixels instead of their own coordinates. Whatever hands out its raw pointer, to the window
 * manager, the shell or a modal window, has to take it back before it is destroyed. A menu entry
 * ends up clicking the matching button on the aircraft's panel.
 */
#include "game/aircombat/AirCombatWidgets.h"

#include "engine/render/TextureSize.h"
#include "engine/foundation/TColor32.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/aircombat/AirCombat.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/geoscape/GetModTexture.h"
#include "game/shell/ForgetDeferredWindow.h"
#include "game/shell/GameShell.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kScreenName[] = "aircombat";
constexpr size_t kRgbaBytes = 4;
constexpr size_t kAlphaByte = 3;
constexpr char kWidgetFont[] = "fonts/skarvelans.mvec";
constexpr char kWidgetWhitePicture[] = "uitextures/white";
constexpr char kDiamondPicture[] = "aircombatimages/targetdiamond";
constexpr char kKnobPicture[] = "aircombatimages/throttle_slider";
constexpr char kTrackPicture[] = "aircombatimages/throttle_background";
constexpr char kAfterburnerTrackPicture[] = "aircombatimages/throttle_backgroundab";
constexpr TColor kCountdownColour{11.0f / 255.0f, 150.0f / 255.0f, 0.0f, 1.0f};
constexpr TColor kActiveTint{1.0f, 1.0f, 1.0f, 1.0f};
// Centred both ways.
constexpr int32_t kCentredText = 5;
// Also the gap in pixels before the icons and the title of the context menu, so a change here
// moves those as well.
constexpr int32_t kCooldownInset = 2;
constexpr int32_t kLeftMiddleText = 4;
constexpr char kHatPicture[] = "aircombatimages/hat";
constexpr TColor kEntryColour{18.0f / 255.0f, 1.0f, 0.0f, 0.21f};
constexpr TColor kHighlightColour{18.0f / 255.0f, 1.0f, 0.0f, 0.5f};
constexpr TColor kMenuTextColour{0.0f, 0.0f, 0.0f, 1.0f};
// Thirty of these make a full circle. The segment count used by RingSegments has to match, or a
// finished ring would stop short or overlap itself.
constexpr int32_t kRingSegmentDegrees = 12;
constexpr float kRadiansPerDegree = 0.017453292f;
// The knob is dragged between these shares of the track (from the top).
constexpr float kThrottleTopShare = 0.1f;
// On a track 200 high the knob's centre can be dragged from 20 to 133.
constexpr float kThrottleBottomShare = 2.0f / 3.0f;
// The track covers 10 % to 100 % of the top speed.
constexpr float kThrottleSpeedSpan = 0.9f;

} // namespace

// Searches the whole window tree by name and checks the type before casting. Gives null when the
// manager, the screen window or the combat window is absent, so callers must test the result.
AirCombat* FindAirCombatScreen()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    TWindow* window = root ? root->FindChild(str(kScreenName), TWindow::kUnlimitedDepth) : nullptr;
    return window && window->IsKindOf(AirCombat::GetCreateFn()) ? static_cast<AirCombat*>(window) : nullptr;
}

// --- FighterUIImage ---

TWindow* FighterUIImage::Create()
{
    return new FighterUIImage;
}

// The address of the class's Create function doubles as its type tag. Each class needs a Create of
// its own, or two classes would pass for each other in IsKindOf and the casts that depend on it.
TWindow::TTypeTag FighterUIImage::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&FighterUIImage::Create);
}

const char* FighterUIImage::GetClassName() const
{
    return "FighterUIImage";
}

// Compares with the own tag first and then asks the base class, so a derived widget also answers
// to the tags of its ancestors.
bool FighterUIImage::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || NonUniformScaledImage::IsKindOf(tag);
}

bool FighterUIImage::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// The press counts as handled even when no combat screen is found.
bool FighterUIImage::OnMouseDown(const TPoint&)
{
    if (AirCombat* screen = FindAirCombatScreen())
        screen->SelectFighterBySlot(GetPanelSlot());
    return true;
}

// Passes an empty name, where DamageImage passes the name it was given in SetPart.
bool FighterUIImage::OnMouseMove(const TPoint&)
{
    if (AirCombat* screen = FindAirCombatScreen())
        screen->OnDamagePictureHover(GetPanelSlot(), str());
    return true;
}

// The window's name is the panel number written as text. Renaming the widget would send its
// presses to another panel.
int32_t FighterUIImage::GetPanelSlot() const
{
    return GetName().ToInt();
}

// --- DamageImage ---

DamageImage::DamageImage() = default;

DamageImage::~DamageImage() = default;

TWindow* DamageImage::Create()
{
    return new DamageImage;
}

TWindow::TTypeTag DamageImage::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&DamageImage::Create);
}

const char* DamageImage::GetClassName() const
{
    return "DamageImage";
}

bool DamageImage::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || NonUniformScaledImage::IsKindOf(tag);
}

bool DamageImage::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// Hands the press to the picture underneath, translated into the parent's coordinates: a part at
// (40, 10) pressed at (5, 5) reports (45, 15). This way a click on a damaged part still selects
// the fighter.
bool DamageImage::OnMouseDown(const TPoint& point)
{
    TWindow* parent = GetParent();
    if (!parent)
        return false;
    TPoint inParent = point;
    inParent.x += GetRect().left;
    inParent.y += GetRect().top;
    return parent->OnMouseDown(inParent);
}

// Accepts the pixels only if the buffer has exactly four bytes for each one, so 2 by 2 needs 16.
// Otherwise everything is cleared, and OnMouseMove then stops at the empty buffer instead of
// reading past its end.
void DamageImage::SetPixels(std::vector<uint8_t> rgba, int32_t width, int32_t height)
{
    const bool fits = width > 0 && height > 0 &&
                      rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * kRgbaBytes;
    m_pixels = fits ? std::move(rgba) : std::vector<uint8_t>();
    m_pixelWidth = fits ? width : 0;
    m_pixelHeight = fits ? height : 0;
}

// The screen is kept as a plain pointer and must outlive the part. With null the part still claims
// the mouse but reports nothing.
void DamageImage::SetPart(AirCombat* screen, int32_t panelSlot, const str& name)
{
    m_screen = screen;
    m_panelSlot = panelSlot;
    m_name = name;
}

// Claims the mouse only over pixels that are opaque enough, so a part reacts by its shape and not
// by its rectangle. The point is scaled from widget to picture size first: in a widget 100 wide
// showing 50 columns, x = 100 gives column 50, which is cut to 49.
bool DamageImage::OnMouseMove(const TPoint& point)
{
    if (m_pixels.empty() || GetWidth() <= 0 || GetHeight() <= 0)
        return false;
    const float fx = std::clamp(static_cast<float>(point.x) / static_cast<float>(GetWidth()), 0.0f, 1.0f);
    const float fy = std::clamp(static_cast<float>(point.y) / static_cast<float>(GetHeight()), 0.0f, 1.0f);
    // A fraction of 1 would be one past the last column or row.
    const int32_t column =
        std::min(static_cast<int32_t>(fx * static_cast<float>(m_pixelWidth)), m_pixelWidth - 1);
    const int32_t row =
        std::min(static_cast<int32_t>(fy * static_cast<float>(m_pixelHeight)), m_pixelHeight - 1);
    // Rows follow one another with four bytes a pixel, alpha last. Widening before the
    // multiplication keeps large pictures from overflowing int32_t.
    const size_t at =
        (static_cast<size_t>(row) * static_cast<size_t>(m_pixelWidth) + static_cast<size_t>(column)) *
        kRgbaBytes;
    if (m_pixels[at + kAlphaByte] <= kOpaqueAlpha)
        return false;
    if (m_screen)
        m_screen->OnDamagePictureHover(m_panelSlot, m_name);
    return true;
}

// --- Cooldown ---

Cooldown::Cooldown() = default;

Cooldown::~Cooldown() = default;

TWindow* Cooldown::Create()
{
    return new Cooldown;
}

TWindow::TTypeTag Cooldown::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&Cooldown::Create);
}

const char* Cooldown::GetClassName() const
{
    return "Cooldown";
}

bool Cooldown::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool Cooldown::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// Builds the children, so it is meant to run once for each widget. Text and diamond share the same
// place, and SetTime shows one or the other.
void Cooldown::Setup(int32_t size)
{
    SetPosition(kCooldownInset, kCooldownInset);
    SetSize(size, size);
    m_text = new TText;
    m_text->Setup(str(), size, size, kCentredText, str(kWidgetFont), size / 2, kCountdownColour);
    AddChild(m_text, true);
    m_diamond = new NonUniformScaledImage;
    // Taking the inset off twice leaves equal margins: a size of 40 gives a diamond of 36 with 2
    // pixels on each side.
    m_diamond->SetSize(size - 2 * kCooldownInset, size - 2 * kCooldownInset);
    m_diamond->SetPosition(kCooldownInset, kCooldownInset);
    m_diamond->SetImage(str(kDiamondPicture));
    AddChild(m_diamond, true);
    SetWindowFlag(m_diamond, kFlagVisible, false);
    m_whiteTexture = GetModTexture(str(kWidgetWhitePicture));
}

// Shows either the seconds with one decimal or the diamond. The ready flag brings up the diamond
// even while time is left, and Draw then leaves out the ring.
void Cooldown::SetTime(float time, bool ready)
{
    timeLeft = time;
    const bool showReady = ready || time == 0.0f;
    if (m_text)
        m_text->SetText(showReady ? str() : str::Format("%.1f", time));
    SetWindowFlag(m_diamond, kFlagVisible, showReady);
}

// Counts completed segments only, rounding down: with maxTime 4 and timeLeft 1 three quarters have
// elapsed. A maxTime of 0 counts as nothing elapsed, which avoids the division. The clamp also
// keeps Draw within its vertex array when timeLeft is negative or above maxTime.
int32_t Cooldown::RingSegments() const
{
    const float elapsed = maxTime == 0.0f ? 0.0f : std::clamp(1.0f - timeLeft / maxTime, 0.0f, 1.0f);
    return static_cast<int32_t>(std::floor(elapsed * kRingSegments));
}

// Draws the window first and the ring over it. The ring is left out while the diamond is shown or
// before the first segment is complete.
void Cooldown::Draw()
{
    TWindow::Draw();
    const int32_t segments = RingSegments();
    if (IsReadyShown() || segments <= 0)
        return;
    // One strip for every ring on the screen, filled anew for each.
    static TVertexColoured ring[kRingVertices];
    const float w = static_cast<float>(GetWidth());
    const float h = static_cast<float>(GetHeight());
    const float outer = w / 2.0f;
    const float inner = outer - 2.0f;
    const uint32_t colour = TColor32(kCountdownColour).value;
    // Includes the last index because n segments have n + 1 borders: 3 segments take 8 vertices.
    for (int32_t i = 0; i <= segments; ++i)
    {
        // From the top of the widget, growing to the left.
        const float angle = (180.0f + static_cast<float>(kRingSegmentDegrees * i)) * kRadiansPerDegree;
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        // Inner and outer points alternate, the order a triangle strip needs to form a band. At i
        // = 0 the sine is 0 and the cosine -1, which puts both points straight above the centre.
        ring[2 * i] = {w / 2.0f + inner * s, h / 2.0f + inner * c, 0.0f, colour, 0.0f, 0.0f};
        ring[2 * i + 1] = {w / 2.0f + outer * s, h / 2.0f + outer * c, 0.0f, colour, 0.0f, 0.0f};
    }
    TRenderer* renderer = TRenderer::GetInstance();
    // Opens a 2D pass only if none is running, and closes only the one opened here, so that a
    // caller's pass is not ended early. If the pass cannot be opened, nothing is drawn.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    if (!renderer->IsIn2d())
        return;
    renderer->GetDefault2dEffect()->SetTexture(m_whiteTexture);
    renderer->DrawVertices(kPrimitiveTriangleStrip, TVertexSet(ring, 2 * segments + 2));
    if (entered)
        renderer->End2d();
}

// The diamond's visible flag is the only record of the ready state; hiding it by other means would
// bring the ring back.
bool Cooldown::IsReadyShown() const
{
    return m_diamond && (m_diamond->GetFlags() & kFlagVisible) != 0;
}

// --- ThrottleControl ---

TWindow* ThrottleControl::Create()
{
    return new ThrottleControl;
}

TWindow::TTypeTag ThrottleControl::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ThrottleControl::Create);
}

const char* ThrottleControl::GetClassName() const
{
    return "ThrottleControl";
}

bool ThrottleControl::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool ThrottleControl::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// The knob takes the full width and keeps the picture's proportions, which is why the texture's
// size has to be known here. A picture of 64 by 32 in a control 20 wide gives a knob 10 high; a
// picture without width gives height 0 instead of a division by zero.
void ThrottleControl::Setup(int32_t width, int32_t height)
{
    SetPosition(0, 0);
    SetSize(width, height);
    std::shared_ptr<TTexture> picture = GetModTexture(str(kKnobPicture));
    const TPoint pictureSize = WaitForTextureSize(picture);
    const int32_t pictureWidth = pictureSize.x;
    const int32_t pictureHeight = pictureSize.y;
    const int32_t knobHeight =
        pictureWidth > 0 ? static_cast<int32_t>(std::floor(static_cast<float>(pictureHeight) /
                                                           static_cast<float>(pictureWidth) * width))
                         : 0;
    m_knob = new NonUniformScaledImage;
    m_knob->SetSize(width, knobHeight);
    m_knob->SetTexture(picture);
    m_knob->SetTint(kIdleTint);
    AddChild(m_knob, true);
    SetFromY(0);
}

// Takes a height within the control, limits it to the draggable part and derives the value from
// it. With a height of 200, y = 0 is raised to 20 and gives 0.9, and y = 200 is cut to 133 and
// gives 0.335. An empty control reads 1.
void ThrottleControl::SetFromY(int32_t y)
{
    const int32_t h = GetHeight();
    const auto top = static_cast<int32_t>(std::floor(kThrottleTopShare * static_cast<float>(h)));
    const auto bottom = static_cast<int32_t>(std::floor(kThrottleBottomShare * static_cast<float>(h)));
    y = y < top ? top : (y > bottom ? bottom : y);
    value = h > 0 ? 1.0f - static_cast<float>(y) / static_cast<float>(h) : 1.0f;
    PlaceSlider(y);
}

// Centres the knob on y and keeps it inside the control without touching the value. With a height
// of 200 and a knob of 30, y = 20 puts its top at 5, and y = 195 would give 180 but stops at 170.
void ThrottleControl::PlaceSlider(int32_t y)
{
    if (!m_knob)
        return;
    const int32_t knobHeight = m_knob->GetHeight();
    int32_t top = y - knobHeight / 2;
    // A knob taller than the room above it stays at the top before the bottom bound is tested.
    if (top < 0)
        top = 0;
    else if (top > GetHeight() - knobHeight)
        top = GetHeight() - knobHeight;
    m_knob->SetPosition(0, top);
}

// Places the knob for a share of the top speed. A fraction of 1 centres it a tenth of the way
// down, at 20 of 200, and 0 sends it to the lower end. The drag limits of SetFromY do not apply
// here.
void ThrottleControl::SetFromFraction(float fraction)
{
    value = 1.0f - kThrottleSpeedSpan * fraction;
    PlaceSlider(static_cast<int32_t>(std::floor(value * static_cast<float>(GetHeight()))));
}

// Switches the track picture and parks the knob at the top while the afterburner runs. A repeated
// call must return early: a second switch-on would save the parked position over the player's
// setting.
void ThrottleControl::SetAfterburner(bool on)
{
    if (on == m_afterburnerMode)
        return;
    m_afterburnerMode = on;
    // The control sits inside the track's picture, so the parent is the image to change. The
    // result is tested, as the parent might be of another kind.
    NonUniformScaledImage* track = CastToNonUniformScaledImage(GetParent());
    if (on)
    {
        m_valueBeforeAfterburner = value;
        m_knobTopBeforeAfterburner = m_knob ? m_knob->GetRect().top : 0;
        // Moves only the knob; value keeps its setting. The position has to be saved before this.
        PlaceSlider(0);
        if (track)
            track->SetImage(str(kAfterburnerTrackPicture));
        return;
    }
    if (track)
        track->SetImage(str(kTrackPicture));
    // The player's setting comes back as it was; a locked control follows the speed at the next step.
    value = m_valueBeforeAfterburner;
    if (m_knob)
        m_knob->SetPosition(0, m_knobTopBeforeAfterburner);
}

ThrottleControl::~ThrottleControl()
{
    // OnMouseUp leaves a plain pointer to this control in the shell's queue, which must not be
    // used once the control is gone.
    ForgetDeferredWindow(this);
}

// Starts a drag at the pressed height. Registering as a watcher lets the control follow the mouse
// beyond its own rectangle. Presses are refused while the afterburner holds the knob.
bool ThrottleControl::OnMouseDown(const TPoint& point)
{
    if (m_afterburnerMode)
        return false;
    SetFromY(point.y);
    if (TWindowManager* manager = GetWindowManager())
        manager->AddEventWatcher(this);
    m_dragging = true;
    // From here on the player's setting counts, and it stays so after the button is released; only
    // EndDrag locks again.
    locked = false;
    if (m_knob)
        m_knob->SetTint(kActiveTint);
    return true;
}

bool ThrottleControl::OnMouseMove(const TPoint& point)
{
    if (!m_dragging)
        return false;
    TWindowManager* manager = GetWindowManager();
    // Under the capture the point comes in screen pixels.
    const int32_t top = manager && manager->IsOfferingToWatchers() ? GetScreenRectCopy().top : 0;
    SetFromY(point.y - top);
    return true;
}

// Ends the drag but leaves the throttle unlocked. The watcher is queued for removal and not taken
// off here, because this call may itself come from the manager's round through its watchers.
// Returning false leaves the release to others.
bool ThrottleControl::OnMouseUp(const TPoint&)
{
    m_dragging = false;
    GetGameShell().deferredWatcherRemovals.push_back(this);
    return false;
}

// Locks the throttle again on one particular kind of event. Other kinds are claimed too, except
// during a drag or with the afterburner on.
bool ThrottleControl::OnMouseEvent(const TPoint&, int32_t kind)
{
    if (m_afterburnerMode || m_dragging)
        return false;
    if (kind == kLockAgainKind)
        EndDrag();
    return true;
}

// Gives the knob back to the aircraft's speed and dims it. It does not touch m_dragging, which
// OnMouseUp has cleared by then.
void ThrottleControl::EndDrag()
{
    locked = true;
    if (m_knob)
        m_knob->SetTint(kIdleTint);
}

// --- ContextButton ---

ContextButton::~ContextButton()
{
    // OnMouseMove may have left this entry in the top modal window's tracked list, where the
    // pointer would otherwise dangle.
    if (TWindowManager* manager = GetWindowManager())
        if (TModalWindow* top = manager->GetTopModal())
            top->RemoveTracked(this);
}

TWindow* ContextButton::Create()
{
    return new ContextButton;
}

TWindow::TTypeTag ContextButton::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ContextButton::Create);
}

const char* ContextButton::GetClassName() const
{
    return "ContextButton";
}

bool ContextButton::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool ContextButton::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// Lays out a square icon on the left and the label beside it. At 200 by 20 the label starts at 22
// and is 178 wide, ending flush with the entry's right edge.
void ContextButton::Setup(int32_t width, int32_t height, int32_t y, const str& label, const str& icon)
{
    SetSize(width, height);
    SetPosition(0, y);
    m_background = new NonUniformScaledImage;
    m_background->SetSize(width, height);
    m_background->SetImage(str(kWidgetWhitePicture));
    m_background->SetTint(kEntryColour);
    AddChild(m_background, true);
    auto* text = new TText;
    text->Setup(label, width - height - 2, height, kLeftMiddleText, str(kWidgetFont), height - 2,
                kMenuTextColour);
    text->SetPosition(height + 2, 0);
    m_background->AddChild(text, true);
    auto* picture = new NonUniformScaledImage;
    picture->SetSize(height, height);
    picture->SetPosition(kCooldownInset, 0);
    picture->SetImage(icon);
    m_background->AddChild(picture, true);
}

// The menu may be closed during this call, so nothing of the entry may be used afterwards.
bool ContextButton::OnMouseDown(const TPoint&)
{
    if (TWindow* parent = GetParent(); parent && parent->IsKindOf(ContextMenu::GetCreateFn()))
        static_cast<ContextMenu*>(parent)->OnEntryPressed(this);
    return true;
}

// Lights the entry and has the top modal window track it. OnMouseLeave and the destructor undo the
// tracking.
bool ContextButton::OnMouseMove(const TPoint&)
{
    if (m_background)
        m_background->SetTint(kHighlightColour);
    if (TWindowManager* manager = GetWindowManager())
        if (TModalWindow* top = manager->GetTopModal())
            top->AddTracked(this);
    return true;
}

bool ContextButton::OnMouseLeave()
{
    if (m_background)
        m_background->SetTint(kEntryColour);
    if (TWindowManager* manager = GetWindowManager())
        if (TModalWindow* top = manager->GetTopModal())
            top->RemoveTracked(this);
    return true;
}

// --- ContextMenu ---

ContextMenu::ContextMenu()
{
    // As a watcher the menu also hears of presses outside its own rectangle, which CloseIfOutside
    // needs. The destructor takes the registration back.
    if (TWindowManager* manager = GetWindowManager())
        manager->AddEventWatcher(this);
}

ContextMenu::~ContextMenu()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->RemoveEventWatcher(this);
    ForgetDeferredWindow(this);
}

TWindow* ContextMenu::Create()
{
    return new ContextMenu;
}

TWindow::TTypeTag ContextMenu::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ContextMenu::Create);
}

const char* ContextMenu::GetClassName() const
{
    return "ContextMenu";
}

bool ContextMenu::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool ContextMenu::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// Builds a header, a hat picture at its right end and three entries below. All presses depend on
// the picture passed in, whose parent is later searched for the matching button, so it must stay
// alive while the menu is open.
void ContextMenu::Setup(int32_t x, int32_t y, int32_t width, int32_t height, const str& title,
                        bool afterburnerEnabled, bool evadeEnabled, bool disengageEnabled,
                        FighterUIImage* picture)
{
    m_picture = picture;
    SetSize(width, height);
    SetPosition(x, y);
    // Four rows with one pixel between them: a height of 83 gives rows of 20, with the entries at
    // 21, 42 and 63 and the last ending at 83.
    const int32_t row = (height - 3) / 4;
    auto* header = new NonUniformScaledImage;
    header->SetSize(width - row, row);
    header->SetImage(str(kWidgetWhitePicture));
    header->SetTint(kHighlightColour);
    AddChild(header, true);
    auto* text = new TText;
    text->Setup(title, width - row, row, kLeftMiddleText, str(kWidgetFont), row - 2, kMenuTextColour);
    text->SetPosition(kCooldownInset, 0);
    header->AddChild(text, true);
    auto* hat = new NonUniformScaledImage;
    hat->SetSize(row, row);
    hat->SetPosition(width - row, 0);
    hat->SetImage(str(kHatPicture));
    hat->SetTint(kHighlightColour);
    AddChild(hat, true);

    // The pointer to member lets one loop fill the three entry fields, which OnEntryPressed later
    // compares with the pressed button.
    struct Entry
    {
        ContextButton* ContextMenu::*member;
        const char* label;
        const char* icon;
        bool enabled;
    };
    const Entry entries[] = {
        {&ContextMenu::m_afterburnerEntry, "AC.AFTERBURNER", "aircombatimages/afterburner_context",
         afterburnerEnabled},
        {&ContextMenu::m_evadeEntry, "AC.EVADE", "aircombatimages/evasive_context", evadeEnabled},
        {&ContextMenu::m_disengageEntry, "AC.DISENGAGE", "aircombatimages/disengage_context",
         disengageEnabled},
    };
    // Row 0 belongs to the header.
    int32_t index = 1;
    for (const Entry& entry : entries)
    {
        auto* button = new ContextButton;
        button->Setup(width, row, index * (row + 1), FormatLocalizedText(str(entry.label)), str(entry.icon));
        // An entry that is not enabled is still created and keeps its row, so the ones below do
        // not move up.
        SetWindowFlag(button, kFlagShown, entry.enabled);
        AddChild(button, true);
        this->*entry.member = button;
        ++index;
    }
}

// Acts only while the manager offers events to its watchers, since only then is the point in
// screen pixels and comparable with the screen rectangle. Left and top edges belong to the menu,
// right and bottom edges do not. The menu may be gone when this returns.
void ContextMenu::CloseIfOutside(const TPoint& point)
{
    TWindowManager* manager = GetWindowManager();
    if (!manager || !manager->IsOfferingToWatchers())
        return;
    const TRect rect = GetScreenRectCopy();
    const bool inside =
        point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
    if (inside)
        return;
    if (TWindow* parent = GetParent(); parent && parent->IsKindOf(AirCombat::GetCreateFn()))
        static_cast<AirCombat*>(parent)->CloseContextMenu();
}

// Answers false even after closing, so the press is not swallowed and can still reach what lies
// under the mouse.
bool ContextMenu::OnMouseDown(const TPoint& point)
{
    CloseIfOutside(point);
    return false;
}

// The event that locks the throttle again also closes the menu when it falls outside; other kinds
// are ignored here.
bool ContextMenu::OnMouseEvent(const TPoint& point, int32_t kind)
{
    if (kind == ThrottleControl::kLockAgainKind)
        CloseIfOutside(point);
    return false;
}

// Carries out an entry by clicking the button of that name on the aircraft's panel, so menu and
// panel share one path. After the first close only local variables are used. An unknown entry
// leaves buttonName null, and the menu merely closes.
void ContextMenu::OnEntryPressed(ContextButton* entry)
{
    TWindow* parent = GetParent();
    AirCombat* screen =
        parent && parent->IsKindOf(AirCombat::GetCreateFn()) ? static_cast<AirCombat*>(parent) : nullptr;
    // Closing takes the menu out of the screen: what it needs afterwards is read first.
    FighterUIImage* picture = m_picture;
    const char* buttonName = entry == m_afterburnerEntry ? "abButton"
                             : entry == m_evadeEntry     ? "evadeButton"
                             : entry == m_disengageEntry ? "retreatButton"
                                                         : nullptr;
    if (screen)
        screen->CloseContextMenu();
    // The buttons are looked up from the picture's parent, as picture and buttons share a panel.
    // The type is checked before the cast because the search goes by name alone.
    if (buttonName && picture && picture->GetParent())
        if (TWindow* button = picture->GetParent()->FindChild(str(buttonName), kUnlimitedDepth);
            button && button->IsKindOf(TButton::GetCreateFn()))
            static_cast<TButton*>(button)->Click();
    // This is the second call for one press, so CloseContextMenu has to cope with a menu that is
    // already closed.
    if (screen)
        screen->CloseContextMenu();
}

} // namespace Skarvelans
