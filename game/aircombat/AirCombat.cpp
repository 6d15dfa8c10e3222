/*
 * Puts an air combat on screen and turns the player's clicks and keys into commands for the
 * simulation that runs the fight. The constructor makes the simulation, locks the campaign's time
 * and starts the sounds; Init then fixes the combat area, turns the pending flights into
 * combatants and builds the fighter panels, and PostChildrenInit pauses the finished screen. Panel
 * buttons carry a panel number, which PanelCombatant resolves to a fighter, and the methods that
 * show a fighter's state take the same number and ignore one out of range. CloseScreen releases
 * the time lock and leaves the deletion to the shell.
 */
#include "game/aircombat/AirCombat.h"
#include "engine/render/TTextGraphic.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TColor32.h"
#include "engine/render/TTexture.h"
#include "engine/sound/TSoundInstance.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/aircombat/AirCombatWidgets.h"
#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/FindSpeedButton.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/Cue.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/GetModTexture.h"
#include "game/geoscape/NavigationBar.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/shell/ForgetDeferredWindow.h"
#include "game/shell/GameShell.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/ShowConfirmBox.h"
#include "game/shell/ShowExplanatoryTooltip.h"
#include "game/widgets/AddChildAt.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledButton.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/TooltipRect.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kScreenFont[] = "fonts/skarvelans.mvec";
constexpr char kWhitePicture[] = "uitextures/white";
constexpr char kPanelFramePicture[] = "uitextures/blackwhiteframe";
constexpr char kSpeedsScript[] = "scripts/aircombatspeeds.lua";
constexpr char kFireButtonScript[] = "scripts/firebutton.lua";
constexpr char kTooltipScript[] = "explanatorytooltip.lua";
constexpr char kTooltipText[] = "ExplanatoryTooltips.AirCombat";
constexpr char kTooltipTitle[] = "ExplanatoryTooltips.AirCombat.Title";
constexpr char kAirSuperiorityMission[] = "AirSuperiority";
constexpr char kLuaPauseFunction[] = "OnPauseAirCombat";
constexpr char kFuelQuestionLabel[] = "SuicideConf";
constexpr char kRadioCue[] = "Radio";
constexpr float kLoopFadeSeconds = 5.0f;
constexpr float kRadioFadeSeconds = 1.0f;
// Bit of Game::shownHints: the air combat's explanatory tooltip has been shown in this campaign.
constexpr int32_t kAirCombatHintShown = 0x2;

// The throttle column and the rows of weapon slots start at 2 and take 4 off the available width,
// so that they stay inside this border; a change here has to be followed in CreateUI.
constexpr int32_t kPanelFrameBorder = 2;
constexpr TColor kPanelFrameTint{0.0f, 41.0f / 255.0f, 1.0f / 255.0f, 1.0f};
constexpr TColor kSelectedFrameTint{2.0f / 255.0f, 196.0f / 255.0f, 39.0f / 255.0f, 1.0f};
constexpr TColor kSlotFrameTint{0.0f, 44.0f / 255.0f, 10.0f / 255.0f, 1.0f};
constexpr TColor kTypeTextColour{0.11f, 1.0f, 0.0f, 1.0f};
constexpr TColor kStatusTextColour{14.0f / 255.0f, 127.0f / 255.0f, 0.0f, 1.0f};
constexpr TColor kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr TColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr TColor kPauseTint{10.0f / 255.0f, 75.0f / 255.0f, 19.0f / 255.0f, 1.0f};
constexpr TColor kPauseBandTint{kPauseTint.r, kPauseTint.g, kPauseTint.b, 0.75f};

// Text layout flags.
constexpr int32_t kTextCentredAcross = 1;
constexpr int32_t kTextRight = 2;
constexpr int32_t kTextLeftMiddle = 4;
// Flags combine as bits: 5 is kTextCentredAcross (1) together with kTextLeftMiddle (4).
constexpr int32_t kTextCentred = 5;
constexpr int32_t kTextRightBottom = 10;

// A panel is this many times as high as it is wide.
constexpr float kPanelAspect = 1.272727f;
// A weapon slot of half the panel's width is this many times as wide as it is high: 84 pixels wide
// gives 35 high.
constexpr float kSlotAspect = 2.3829787f;
// A formation's lead flies this share of the area behind the centre.
constexpr int32_t kStartDistanceDivisor = 3;
// A UFO formation is spaced by its combat picture's width in hundreds of pixels.
constexpr float kUfoSpacingPixels = 100.0f;
// Dividing a draw by this maps 0 to 32767 onto 0 to 1, which StartDirection stretches to -1 to 1.
constexpr float kCRuntimeRandMax = 32767.0f;

struct SpeedButton
{
    const char* name;
    float speed;
};
// The names must match windows that exist once the speeds script has run; an entry without its
// window is skipped. The first entry is the speed the fight opens with.
constexpr SpeedButton kSpeedButtons[] = {
    {"airspeed1", 1.0f}, {"airspeed2", 1.5f}, {"airspeed3", 2.0f}, {"airspeed4", 3.0f}};

// Halves go up on both sides of zero: 2.5 gives 3, and -2.5 gives -2.
int32_t Nearest(float x)
{
    return static_cast<int32_t>(std::floor(x + 0.5f));
}

// Rounds towards minus infinity, where a bare cast would round towards zero: -0.5 gives -1.
int32_t FloorOf(float x)
{
    return static_cast<int32_t>(std::floor(x));
}

// A null picture leaves the image without one, as for the strips beside the view and the picture
// area of a weapon slot.
NonUniformScaledImage* AddImage(TWindow& parent, const char* picture, int32_t x, int32_t y, int32_t width,
                                int32_t height)
{
    auto* image = AddChildAt(parent, new NonUniformScaledImage, x, y, width, height);
    if (picture)
        image->SetImage(str(picture));
    return image;
}

TiledImage* AddFrame(TWindow& parent, const char* picture, int32_t x, int32_t y, int32_t width,
                     int32_t height, const TColor& tint)
{
    auto* frame = AddChildAt(parent, new TiledImage, x, y, width, height);
    frame->SetImage(str(picture), kPanelFrameBorder);
    frame->SetTint(tint);
    return frame;
}

// A null name leaves the label unnamed, which suits fixed texts; a text that is rewritten later
// needs a name, because it is looked up by it.
TText* AddText(TWindow& parent, const char* name, const str& text, int32_t x, int32_t y, int32_t width,
               int32_t height, int32_t flags, int32_t size, const TColor& colour)
{
    auto* label = new TText;
    label->Setup(text, width, height, flags, str(kScreenFont), size, colour);
    if (name)
        label->SetName(str(name));
    label->SetPosition(x, y);
    parent.AddChild(label, true);
    return label;
}

// f(k) of a formation: 0, -1, +1, -2, +2, ... across the line of flight.
float FormationOffset(int32_t k)
{
    // Integer division pairs the places: k = 3 and k = 4 both give 2, and the odd one goes to the
    // negative side.
    const auto half = static_cast<float>((k + 1) / 2);
    return k % 2 == 1 ? -half : half;
}

// The flight's direction of travel turned back, or a random one for a still flight; unit length.
TVec2 StartDirection(const FlightControl::Flight& flight)
{
    TVec2 d(-flight.heading.x, -flight.heading.y);
    // Draws again while both parts are exactly zero, so that the length below is never zero when
    // it divides.
    while (d.x == 0.0f && d.y == 0.0f)
        d = TVec2(static_cast<float>(PlatformRand()) / kCRuntimeRandMax * 2.0f - 1.0f,
                  static_cast<float>(PlatformRand()) / kCRuntimeRandMax * 2.0f - 1.0f);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return TVec2(d.x / length, d.y / length);
}

// The lead has to come first: CreateCombatants gives index 0 the middle of the formation and, for
// UFOs, the escorted mark. A flight without a leader yields its squadron alone.
std::vector<Airplane*> FlightMembers(const FlightControl::Flight& flight)
{
    std::vector<Airplane*> members;
    if (flight.leader)
        members.push_back(flight.leader);
    members.insert(members.end(), flight.squadron.begin(), flight.squadron.end());
    return members;
}

// Decides by the names of the fitted weapons, not by ammunition: an aircraft with empty weapons
// still fights, while one without any weapon name is only listed as escorted.
bool HasAnyWeaponName(const Airplane& airplane)
{
    return std::any_of(airplane.weaponNames.begin(), airplane.weaponNames.end(),
                       [](const str& name) { return name.IsNotEmpty(); });
}

} // namespace

// Hands every message the window manager offers to the fight; never takes one.
class AirCombat::MessageListener : public TMessageListener
{
public:
    explicit MessageListener(AirCombat& combat) : m_combat(combat) {}
    bool OnMessage(TMessage* message) override
    {
        if (!message)
            return false;
        // The type check is what makes the downcast valid. Keys go through the screen first; every
        // other message goes straight to the simulation.
        if (message->GetType() == KeyboardMessage::kType)
            return m_combat.HandleKey(static_cast<const KeyboardMessage&>(*message));
        return m_combat.m_simulation->HandleMessage(*message);
    }

private:
    // A plain reference, so the listener must be unregistered before the screen is gone; the
    // destructor does that.
    AirCombat& m_combat;
};

// A time factor of 0 means that the fight stands still. A choice made then is only recorded in
// chosenSpeed, so picking a speed does not resume a paused fight.
void AirCombat::SetSpeedAction::Execute(TButton*)
{
    AirCombatSimulation& fight = *m_combat.m_simulation;
    fight.chosenSpeed = m_speed;
    if (fight.timeFactor > 0.0f)
        fight.timeFactor = m_speed;
}

void AirCombat::PanelAction::Execute(TButton*)
{
    switch (m_command)
    {
    case kAfterburner:
        m_combat.ToggleAfterburner(m_panelSlot);
        break;
    case kEvade:
        // StartEvade takes the bare panel number, so the panel is checked here; the two toggles
        // beside it make the same check themselves.
        if (m_combat.PanelCombatant(m_panelSlot))
            m_combat.m_simulation->StartEvade(m_panelSlot);
        break;
    case kRetreat:
        m_combat.ToggleRetreat(m_panelSlot);
        break;
    }
}

AirCombat::AirCombat()
{
    Game& game = GetGameShell().game;
    // The simulation seeds the fight's own generator with the engine clock.
    m_simulation = std::make_unique<AirCombatSimulation>(game, *this);
    // Above zero so that the speed button clicked during Init also sets the running factor; the
    // pause follows only in PostChildrenInit.
    m_simulation->timeFactor = 1.0f;
    m_selectionTexture = GetModTexture(str("aircraft/aircombat/selection"));
    m_backgroundTexture = GetModTexture(str("aircraft/aircombat/background"));
    // The view's first frame already lies over the sea, not over black while the picture loads.
    if (m_backgroundTexture)
        m_backgroundTexture->LoadNow();
    m_targetDiamondTexture = GetModTexture(str("aircombatimages/targetdiamond?mipmap"));
    m_explosionTexture = GetModTexture(str("aircraft/aircombat/explosion"));
    m_humanExplosionTexture = GetModTexture(str("aircraft/aircombat/explosion_human"));
    m_headingPathTexture = GetModTexture(str("aircraft/aircombat/headingpath"));
    m_headingTargetTexture = GetModTexture(str("aircraft/aircombat/headingtarget"));
    m_messageListener = new MessageListener(*this);
    if (TWindowManager* manager = GetWindowManager())
        manager->AddMessageListener(m_messageListener);
    // CloseScreen holds the matching UnlockTime and the destructor does not, so the screen has to
    // be left through CloseScreen for campaign time to run again.
    game.LockTime();
    // Scripts reach the pause through this name, and the binding is kept in m_luaBindings.
    BindLuaMember(kLuaPauseFunction, this, &AirCombat::OnPauseAirCombat, m_luaBindings);
    // These cues are kept so that FadeCombatSounds can fade them and the destructor can delete
    // them. The namespace is spelled out because the class's own PlayCue would otherwise hide the
    // function that returns the cue.
    for (const char* name : {"AirCombatMusic", "AirCombatJet", kRadioCue})
        m_combatSounds.push_back(Skarvelans::PlayCue(str(name), 1.0f));
}

AirCombat::~AirCombat()
{
    TWindowManager* manager = GetWindowManager();
    if (manager)
        manager->RemoveEventWatcher(this);
    // CloseScreen puts this window on the shell's list of deferred deletions, so the shell is told
    // here that the window is going.
    ForgetDeferredWindow(this);
    // The manager deletes the listeners still registered when it goes itself.
    if (manager && manager->RemoveMessageListener(m_messageListener))
        delete m_messageListener;
    m_messageListener = nullptr;
    for (Cue* cue : m_combatSounds)
        delete cue;
    m_combatSounds.clear();
    // An open context menu is detached and handed to the shell before the base class destructor
    // deals with the remaining children.
    CloseContextMenu();
}

TWindow* AirCombat::Create()
{
    return new AirCombat;
}

TWindow::TTypeTag AirCombat::GetCreateFn()
{
    // The address of the class's own Create function serves as its type tag, which is what
    // IsKindOf compares.
    return reinterpret_cast<TTypeTag>(&AirCombat::Create);
}

const char* AirCombat::GetClassName() const
{
    return "AirCombat";
}

bool AirCombat::IsKindOf(TTypeTag tag) const
{
    // An unmatched tag is passed up to the base class, so the tags of base windows match too.
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool AirCombat::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// The order of the steps matters. The combat area and view rectangle come first, because the
// fighters are placed in the one and the panels beside the other; the fighters come before the
// panels, because a panel's slots depend on its aircraft's weapons; targets need both sides
// present; and the panel refresh comes last, because it reveals what CreateUI builds hidden.
void AirCombat::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    AirCombatSimulation& fight = *m_simulation;
    const PendingCombat& pending = pendingCombat();
    const Airplane* leadUfo = pending.ufoFlight ? pending.ufoFlight->leader : nullptr;
    // Stays in force when there is no lead UFO, or when its own area is zero or negative.
    fight.combatAreaSize = kDefaultCombatArea;
    if (leadUfo && leadUfo->combatArea > 0)
        fight.combatAreaSize = leadUfo->combatArea;
    else if (leadUfo)
        LogWrite(str::Format("AirCombat: the UFO %s has no positive combat area (%d); the area is %d km.",
                             leadUfo->GetName().CStr(), leadUfo->combatArea, kDefaultCombatArea));

    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    // The 24 are the margins of 10 above and below and two gaps of 2 between the panels: a screen
    // 768 high gives panels of 248, and 3 x 248 + 24 is 768 again.
    const int32_t panelHeight = (height - 24) / 3;
    const int32_t panelWidth = FloorOf(static_cast<float>(panelHeight) / kPanelAspect);
    // The 13 on the right are the gap of 4 before the panels and a margin of 9 after them. A
    // screen of 1024 by 768 gives panels 194 wide and a view from 10 to 817.
    m_viewRect = TRect{10, 10, width - panelWidth - 13, height - 10};
    AddImage(*this, nullptr, 0, 0, 10, height - 20)->SetName(str("leftImage"));
    AddImage(*this, nullptr, m_viewRect.right, 0, width - m_viewRect.right, height - 20);
    m_whiteTexture = GetModTexture(str(kWhitePicture));
    m_frameTexture = GetModTexture(str("uitextures/acframe"));
    // The scale follows from the width alone: 807 pixels across an area of 100 km give 8.07 pixels
    // per km. The check above keeps a zero area taken from the UFO out of this division.
    fight.pixelsPerKm =
        static_cast<float>(m_viewRect.right - m_viewRect.left) / static_cast<float>(fight.combatAreaSize);

    // The lead UFO's map position decides the region. Without the earth view the index already in
    // the pending record is used; the kind check has to come before the cast, since a window is
    // found by name only.
    if (TWindowManager* manager = GetWindowManager(); manager && leadUfo)
        if (TWindow* screen = manager->GetScreenWindow())
            if (TWindow* earth = screen->FindChild(str("earthview"), kUnlimitedDepth);
                earth && earth->IsKindOf(EarthView::GetCreateFn()))
                pendingCombat().regionIndex = static_cast<EarthView*>(earth)->FindRegionAtMapPoint(
                    FloorOf(leadUfo->position.x), FloorOf(leadUfo->position.y));
    m_regionIndex = pendingCombat().regionIndex;

    // Must run before the panel loop, which reads the combatants by index.
    CreateCombatants();
    CreateLabels();
    CreateSpeedButtons();
    for (int32_t k = 0; k < kPanelCount; ++k)
    {
        const int32_t left = m_viewRect.right + 4;
        const int32_t top = 10 + k * (panelHeight + 2);
        const Airplane* airplane = nullptr;
        // The player's aircraft are added before the UFOs, so the first indexes are theirs. A
        // panel whose index is past the end or belongs to a UFO is still built, with a null
        // aircraft, and stays hidden.
        if (static_cast<size_t>(k) < fight.combatants.size() &&
            fight.combatants[static_cast<size_t>(k)]->isPlayer)
            airplane = fight.combatants[static_cast<size_t>(k)]->airplane;
        CreateUI(TRect{left, top, left + panelWidth, top + panelHeight}, m_panels[static_cast<size_t>(k)], k,
                 airplane);
    }
    // Gives each of the player's fighters the nearest UFO as its first target, so that a valid
    // target exists before the first command.
    for (const auto& combatant : fight.combatants)
    {
        if (!combatant->isPlayer)
            continue;
        AirCombatant* nearest = nullptr;
        float best = 0.0f;
        for (const auto& other : fight.combatants)
        {
            if (other->isPlayer)
                continue;
            const TVec2 offset = other->position - combatant->position;
            // The squared distance orders the UFOs just as the distance would, without a square
            // root.
            const float distance = offset.x * offset.x + offset.y * offset.y;
            // The strict comparison keeps the UFO added first when two are equally near.
            if (!nearest || distance < best)
            {
                nearest = other.get();
                best = distance;
            }
        }
        // With no UFO in the fight the target is left as it was.
        if (nearest)
            fight.SetTarget(nearest, *combatant);
    }
    // Runs after the loop above because that is where the first targets are set.
    UpdateAttackerMarks();
    // Panels without a fighter are skipped here and so keep the hidden state that CreateUI gave
    // them.
    for (const auto& combatant : fight.combatants)
        if (combatant->isPlayer && combatant->panelSlot >= 0)
            RefreshFighterPanel(*combatant);
    CreateGrid();
    m_sectorVertices.assign(kSectorVertexCount, TVertexColoured{});
}

// Turns the two pending flights into combatants, the player's first, which the panel numbering
// relies on. Positions are in km within a square area. A null flight is skipped, so a side can be
// empty.
void AirCombat::CreateCombatants()
{
    AirCombatSimulation& fight = *m_simulation;
    const PendingCombat& pending = pendingCombat();
    const auto area = static_cast<float>(fight.combatAreaSize);
    const TVec2 centre(area * 0.5f, area * 0.5f);
    if (pending.playerFlight)
    {
        const FlightControl::Flight& flight = *pending.playerFlight;
        const TVec2 d = StartDirection(flight);
        // The direction turned by a right angle, still of unit length, so one formation step is 1
        // km: travel along (1, 0) gives (0, -1).
        const TVec2 across(d.y, -d.x);
        // Measured once, from the leader's position, and used for each aircraft of the flight;
        // without a leader it stays 0.
        float homeKm = 0.0f;
        if (flight.leader)
        {
            TVec2 nearest;
            MapWrapDistance(nearest, flight.home, flight.leader->position);
            homeKm = MapLineKm(flight.leader->position, nearest);
        }
        int32_t k = 0;
        for (Airplane* airplane : FlightMembers(flight))
        {
            // The place is counted before the weapon check, so an unarmed aircraft leaves its gap
            // in the line: with the second of three unarmed, the other two stand at 0 and +1.
            const float f = FormationOffset(k++);
            if (!HasAnyWeaponName(*airplane))
            {
                // Listed with the fight but not made a combatant: it gets no panel and its count
                // of air combats does not rise.
                fight.escortedAircraft.push_back(airplane);
                continue;
            }
            ++airplane->airCombats;
            AirCombatant& combatant = fight.AddCombatant(*airplane, true);
            // Three panels: an armed aircraft beyond them fights without one.
            if (combatant.panelSlot >= kPanelCount)
                combatant.panelSlot = -1;
            // In an area of 120 km with d = (1, 0) the lead starts at x = 60 - 40 = 20, and as its
            // heading is d it flies towards the centre.
            combatant.position = centre - d * (area / kStartDistanceDivisor) + across * f;
            combatant.heading = d;
            // The part of a full tank that the way home takes, with fuel counted in km: 300 km on
            // a maximum of 1200 gives 0.25. An aircraft without fuel capacity gets 0 instead of a
            // division by zero.
            combatant.homeFuelFraction = airplane->maxFuel > 0.0f ? homeKm / airplane->maxFuel : 0.0f;
            // Current and target speed are set alike, so the aircraft enters the fight at full
            // speed and has no change of speed under way.
            airplane->currentSpeed = airplane->topSpeed;
            combatant.targetSpeed = airplane->topSpeed;
        }
    }
    // Unlike the player's side this one needs a leader, because the spacing and the mission are
    // read from it.
    if (pending.ufoFlight && pending.ufoFlight->leader)
    {
        const FlightControl::Flight& flight = *pending.ufoFlight;
        const TVec2 d = StartDirection(flight);
        std::shared_ptr<TTexture> picture = flight.leader->GetImage();
        // A picture 250 pixels wide spaces the UFOs 2.5 km apart. Without a picture the spacing is
        // 0 and the whole formation starts on one point.
        const float spacing = picture ? static_cast<float>(picture->GetWidth()) / kUfoSpacingPixels : 0.0f;
        const TVec2 across(d.y * spacing, -d.x * spacing);
        const bool escortsLead = flight.leader->missionName != str(kAirSuperiorityMission);
        int32_t k = 0;
        for (Airplane* airplane : FlightMembers(flight))
        {
            AirCombatant& combatant = fight.AddCombatant(*airplane, false);
            // UFOs start on the centre line itself, while the player's flight starts a third of
            // the area away from it.
            combatant.position = centre + across * FormationOffset(k);
            combatant.heading = d;
            // Only the lead can be marked, and only when its mission is something other than air
            // superiority.
            combatant.escorted = k == 0 && escortsLead;
            airplane->currentSpeed = airplane->topSpeed;
            combatant.targetSpeed = airplane->topSpeed;
            ++k;
        }
    }
}

void AirCombat::CreateSpeedButtons()
{
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return;
    // The script has to run before the lookups below, which expect its windows. Without a window
    // manager no script can run, so the method has already returned.
    manager->RunScriptFile(this, str(kSpeedsScript));
    SetWindowFlag(FindChild(str("speedsBg"), kUnlimitedDepth), kFlagVisible, true);
    TButton* first = nullptr;
    for (const SpeedButton& entry : kSpeedButtons)
    {
        TWindow* window = FindChild(str(entry.name), kUnlimitedDepth);
        if (!window || !window->IsKindOf(TButton::GetCreateFn()))
            continue;
        auto* button = static_cast<TButton*>(window);
        SetWindowFlag(button, kFlagVisible, true);
        button->SetAction(new SetSpeedAction(entry.speed, *this));
        // An exact comparison of floats works here because both sides come from the same table
        // entry.
        if (entry.speed == kSpeedButtons[0].speed)
            first = button;
    }
    // A click instead of an assignment takes the same path as the player's own choice, so the
    // button's look and the simulation's speed agree from the start.
    if (first)
        first->Click();
}

// Lays out one panel: the throttle column in the left tenth, and beside it the information frame
// with texts, marks, command buttons, the aircraft's picture and the weapon slots. Both frames are
// built hidden, and RefreshFighterPanel shows them once a fighter uses the panel. The aircraft
// only decides how wide the slots are and may be null, in which case each slot is half as wide as
// the frame.
void AirCombat::CreateUI(const TRect& rect, FighterUI& panel, int32_t panelSlot, const Airplane* airplane)
{
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;

    // The 2 taken off become the gap before the information frame: in a panel 194 wide the column
    // is 17 wide and the frame starts at 19.
    const int32_t throttleWidth = FloorOf(0.1f * static_cast<float>(w)) - 2;
    TiledImage* column =
        AddFrame(*this, kPanelFramePicture, rect.left, rect.top, throttleWidth, h, kPanelFrameTint);
    SetWindowFlag(column, kFlagVisible, false);
    panel.throttleFrame = column;
    const int32_t iconSize = throttleWidth - 4;
    AddImage(*column, "aircombatimages/throttle_topicon", 2, 2, iconSize, iconSize);
    // The track begins right under the icon and ends 2 pixels above the column's lower edge,
    // inside the border.
    NonUniformScaledImage* track = AddImage(*column, "aircombatimages/throttle_background", 2, iconSize + 2,
                                            throttleWidth - 4, h - iconSize - 4);
    panel.throttle = new ThrottleControl;
    track->AddChild(panel.throttle, true);
    // The control takes its size from the track, so the track has to be laid out first.
    panel.throttle->Setup(track->GetWidth(), track->GetHeight());

    const int32_t gw = FloorOf(0.9f * static_cast<float>(w));
    const int32_t gh = h;
    TiledImage* frame = AddFrame(*this, kPanelFramePicture, rect.left + FloorOf(0.1f * static_cast<float>(w)),
                                 rect.top, gw, gh, kPanelFrameTint);
    panel.informationFrame = frame;
    // Two slots side by side share the width with a border of 2 at each end and a gap of 1 between
    // them: a frame 174 wide gives slots of 84.
    const int32_t half = (gw - 5) / 2;
    const int32_t slotH = FloorOf(static_cast<float>(half) / kSlotAspect);
    // The picture is square, so its side is the smaller of the width left over and the height
    // above the two slot rows. A frame of 174 by 248 offers 142 and 171, so the side is 142.
    const int32_t m = std::min(gw - Nearest(0.09f * static_cast<float>(gh)) - 10, gh - 2 * slotH - 7);

    // The vertical position is counted from below, so the picture sits just above the slot rows
    // whatever its size.
    panel.picture = AddChildAt(*frame, new FighterUIImage, (gw - m) / 2, gh - m - 2 * slotH - 7, m, m);
    panel.picture->SetName(str::Format("%d", panelSlot));
    panel.picture->SetImage(str("uitextures/transparent"));
    panel.damageStep = 0;

    const int32_t boxSize = gh / 5;
    AddFrame(*frame, "uitextures/targetframe", gw - boxSize, 0, boxSize, boxSize, kPanelFrameTint)
        ->SetName(str("targetImageFrame"));
    NonUniformScaledImage* targetImage =
        AddImage(*frame, "aircraft/aircombat/ufoscout100", gw - boxSize, 0, boxSize, boxSize);
    targetImage->SetName(str("targetImage"));
    SetWindowFlag(targetImage, kFlagVisible, false);

    const int32_t x0 = Nearest(0.0255319f * static_cast<float>(gw));
    const int32_t typeSize = Nearest(0.09f * static_cast<float>(gh));
    TText* type = AddText(*frame, "acType", str(), x0, Nearest(0.0272727f * static_cast<float>(gh)), gw,
                          typeSize, kTextLeftMiddle, typeSize, kTypeTextColour);
    const int32_t lineSize = Nearest(0.038f * static_cast<float>(gh));
    // Runs down the left edge: each status line and then each mark is placed at y and moves it on.
    int32_t y = type->GetRect().top + type->GetHeight() + Nearest(0.02f * static_cast<float>(gh));
    // The lines are written by the panel refresh at the end of Init, before anything is drawn.
    for (const char* name : {"acFuel", "acHealth", "acSpeed"})
    {
        TText* line =
            AddText(*frame, name, str(), x0, y, gw, lineSize, kTextLeftMiddle, lineSize, kStatusTextColour);
        y += line->GetHeight();
    }

    // The pointer to member lets one loop create the marks and still store each in its own field
    // of the panel.
    struct Mark
    {
        const char* name;
        NonUniformScaledImage* FighterUI::*member;
        TColor tint;
        const char* label;
    };
    const Mark marks[] = {
        {"acDanger",
         &FighterUI::dangerMark,
         {124.0f / 255.0f, 2.0f / 255.0f, 2.0f / 255.0f, 1.0f},
         "AC.DANGER"},
        {"acLowFuel", &FighterUI::lowFuelMark, {127.0f / 255.0f, 95.0f / 255.0f, 0.0f, 1.0f}, "AC.LOWFUEL"},
        {"acNoAmmo", &FighterUI::noAmmoMark, {95.0f / 255.0f, 127.0f / 255.0f, 0.0f, 1.0f}, "AC.NOAMMO"},
    };
    const int32_t markWidth = Nearest(0.297872f * static_cast<float>(gw));
    const int32_t markHeight = Nearest(0.0393939f * static_cast<float>(gh));
    for (const Mark& entry : marks)
    {
        NonUniformScaledImage* mark = AddImage(*frame, kWhitePicture, x0, y, markWidth, markHeight);
        mark->SetName(str(entry.name));
        mark->SetTint(entry.tint);
        // A mark starts hidden but keeps its own row, so the others do not move when one appears.
        SetWindowFlag(mark, kFlagVisible, false);
        AddText(*mark, nullptr, FormatLocalizedText(str(entry.label)), 0, 0, markWidth, markHeight,
                kTextCentred, markHeight, kBlack);
        panel.*entry.member = mark;
        y += markHeight + 1;
    }

    struct Command
    {
        const char* script;
        const char* child;
        PanelAction::Command command;
        TButton* FighterUI::*member;
        const char* tooltip;
    };
    const Command commands[] = {
        {"scripts/afterburnerbutton.lua", "abButton", PanelAction::kAfterburner,
         &FighterUI::afterburnerButton, "AC.TOOLTIP.AFTERBURNER"},
        {"scripts/evadebutton.lua", "evadeButton", PanelAction::kEvade, &FighterUI::evadeButton,
         "AC.TOOLTIP.EVADE"},
        {"scripts/retreatbutton.lua", "retreatButton", PanelAction::kRetreat, &FighterUI::retreatButton,
         "AC.TOOLTIP.RETREAT"},
    };
    const int32_t buttonSize = Nearest(0.1f * static_cast<float>(gh));
    // The column of command buttons starts directly below the target box in the upper right
    // corner.
    int32_t buttonY = boxSize + 1;
    TWindowManager* manager = GetWindowManager();
    for (const Command& entry : commands)
    {
        if (manager)
            manager->RunScriptFile(frame, str(entry.script));
        // The search goes one level deep from this frame because each panel runs the same scripts
        // and so holds buttons of the same names.
        TiledButton* button = CastToTiledButton(frame->FindChild(str(entry.child), 1));
        if (!button)
            break;
        button->Resize(buttonSize, buttonSize);
        button->SetPosition(gw - buttonSize - 2, buttonY);
        // The action keeps the panel number, not a fighter, so the fighter is looked up at each
        // click.
        button->SetAction(new PanelAction(entry.command, panelSlot, *this));
        SetWindowFlag(button, kFlagVisible, false);
        panel.*entry.member = button;
        // The tooltip is a window of its own on the frame, with the button's rectangle, so it has
        // to be placed again if the button's layout changes.
        auto* tooltip =
            AddChildAt(*frame, new TooltipRect, button->GetRect().left, buttonY, buttonSize, buttonSize);
        tooltip->SetTooltip(str(entry.tooltip), true, false);
        buttonY += buttonSize + 1;
    }

    // Cells are numbered row by row: 0 and 1 are the upper pair, 2 and 3 the lower.
    const int32_t cellX[] = {2, half + 3, 2, half + 3};
    const int32_t cellY[] = {gh - 2 * slotH - 3, gh - 2 * slotH - 3, gh - slotH - 2, gh - slotH - 2};
    constexpr int32_t kCells = 4;
    // A slot that finds no cell left is placed here, beyond the panel's edge. It is still created,
    // so that each weapon slot has its entry in panel.slots.
    constexpr int32_t kOutside = 1000;
    int32_t cell = 0;
    for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
    {
        const AircraftWeapon* weapon = airplane ? airplane->GetWeaponSlot(slot) : nullptr;
        const bool isCannon = weapon && weapon->weaponClass == AircraftWeapon::kCannon;
        const int32_t left = cell < kCells ? cellX[cell] : kOutside;
        const int32_t top = cell < kCells ? cellY[cell] : kOutside;
        const TRect slotRect{left, top, left + (isCannon ? gw - 4 : half), top + slotH};
        // A cannon fills a whole row and uses two cells; anything else, an empty slot included,
        // uses one. A cannon followed by two missiles thus has the upper row to itself, and the
        // missiles take cells 2 and 3.
        cell += isCannon ? 2 : 1;
        panel.slots[slot] = CreateSlot(slotRect, panelSlot, slot, *frame, isCannon);
    }
    SetWindowFlag(frame, kFlagVisible, false);
}

// Builds one weapon slot: the fire button over its full area, then the weapon's picture, the texts
// and the cooldown display. The cannon's slot is wider, so its picture uses other proportions.
TiledImage* AirCombat::CreateSlot(const TRect& rect, int32_t panelSlot, int32_t slot, TWindow& panelFrame,
                                  bool isCannon)
{
    const int32_t sw = rect.right - rect.left;
    const int32_t sh = rect.bottom - rect.top;
    TiledImage* frame = AddFrame(panelFrame, kPanelFramePicture, rect.left, rect.top, sw, sh, kSlotFrameTint);
    if (TWindowManager* manager = GetWindowManager())
        manager->RunScriptFile(frame, str(kFireButtonScript));
    // The script gives each slot a button of the same name, so the search is kept to the slot's
    // own children. Without a button the slot is still built, but cannot be clicked.
    if (TWindow* window = frame->FindChild(str("fireButton"), 1);
        window && window->IsKindOf(TButton::GetCreateFn()))
    {
        auto* button = static_cast<TButton*>(window);
        button->SetPosition(0, 0);
        if (TiledButton* tiled = CastToTiledButton(button))
            tiled->Resize(sw, sh);
        button->SetAction(new FireAction(panelSlot, slot, *this));
    }
    const int32_t imageWidth = FloorOf(static_cast<float>(sw) * (isCannon ? 0.7f : 0.6f));
    // The height follows from the width to keep the picture's proportions: a slot 84 wide that is
    // not a cannon's gives a picture of 50 by 16.
    const int32_t imageHeight = FloorOf(static_cast<float>(imageWidth) / (isCannon ? 5.357143f : 3.125f));
    AddImage(*frame, nullptr, FloorOf(static_cast<float>(sw) * (isCannon ? 0.1f : 0.25f)), 2, imageWidth,
             imageHeight)
        ->SetName(str("image"));
    // Name and rounds are written by the slot refresh.
    AddText(*frame, "name", str(), 0, 0, sw - 2, sh - 2, kTextRightBottom, sh / 4, kWhite);
    AddText(*frame, "ammo", str(), 0, 2, sw - 2, sh - 2, kTextRight, sh / 4, kWhite);
    auto* cooldown = new Cooldown;
    cooldown->SetName(str("cooldown"));
    frame->AddChild(cooldown, true);
    // A quarter of the slot's width is the space left free beside the picture, which starts at
    // that same quarter in a slot that is not a cannon's.
    cooldown->Setup(FloorOf(static_cast<float>(sw) * 0.25f));
    SetWindowFlag(cooldown, kFlagVisible, !isCannon);
    return frame;
}

void AirCombat::CreateGrid()
{
    // One grid cell is 1 km, so the number of lines follows the combat area.
    const int32_t n = m_simulation->combatAreaSize;
    // The area is square, so the view's width serves both directions and the grid does not depend
    // on the view's height.
    const auto w = static_cast<float>(m_viewRect.right - m_viewRect.left);
    const GameConfig::AirCombatColour& c = GetGameShell().game.GetConfig().AirCombatGridColour;
    const uint32_t colour = TColor32(static_cast<unsigned>(c.red), static_cast<unsigned>(c.green),
                                     static_cast<unsigned>(c.blue), static_cast<unsigned>(c.alpha))
                                .value;
    m_gridVertices.clear();
    // There are n + 1 lines each way, both borders included, with two vertices each: an area of
    // 100 needs 404.
    m_gridVertices.reserve(static_cast<size_t>(4 * n + 4));
    for (int32_t i = 0; i <= n; ++i)
    {
        // Worked out afresh from i instead of adding a step each time, so rounding errors do not
        // build up across the grid.
        const float at = w * static_cast<float>(i) / static_cast<float>(n);
        m_gridVertices.push_back({0.0f, at, 0.0f, colour, 0.0f, 0.0f});
        m_gridVertices.push_back({w, at, 0.0f, colour, 0.0f, 0.0f});
    }
    for (int32_t i = 0; i <= n; ++i)
    {
        const float at = w * static_cast<float>(i) / static_cast<float>(n);
        m_gridVertices.push_back({at, 0.0f, 0.0f, colour, 0.0f, 0.0f});
        m_gridVertices.push_back({at, w, 0.0f, colour, 0.0f, 0.0f});
    }
}

// Finishes what needs the children from the screen's description: moves the pause buttons, adds
// the notice, pauses the fight and centres the view.
void AirCombat::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    if (TWindow* left = FindChild(str("leftImage"), 1))
        for (const char* name : {"acplay", "acpause"})
            if (TWindow* button = FindChild(str(name), kUnlimitedDepth);
                button && button->GetParent() != left)
            {
                // The button leaves its old parent before it joins the new one. A button already
                // under the strip is left alone.
                button->GetParent()->RemoveChild(button);
                left->AddChild(button, true);
            }
    // Made before the pause below, because ShowPaused finds the notice by its name.
    CreatePauseNotice();
    OnPauseAirCombat(true);
    PlayFreeCue(str("AirCombatBegins"), 0.0f);
    // Centres the square area over the height of the view: a view of 807 by 748 gives (748 - 807)
    // / 2, cut to -29, so about as much is hidden above as below.
    m_viewOffset.y =
        static_cast<float>(((m_viewRect.bottom - m_viewRect.top) - (m_viewRect.right - m_viewRect.left)) / 2);
    // Needed after the assignment above, since the matrices are built only there.
    ClampView();
    Game& game = GetGameShell().game;
    if (!(game.shownHints & kAirCombatHintShown))
    {
        game.shownHints |= kAirCombatHintShown;
        ShowExplanatoryTooltip(str(kTooltipTitle), str(kTooltipText), str(kTooltipScript), true);
    }
}

void AirCombat::CreatePauseNotice()
{
    const int32_t width = m_viewRect.right - m_viewRect.left;
    // One window without a picture covers the whole view and holds both banner and hint, so
    // ShowPaused can switch them together.
    auto* notice =
        AddChildAt(*this, new TWindow, m_viewRect.left, m_viewRect.top, width, m_viewRect.bottom - m_viewRect.top);
    notice->SetName(str("pauseText"));
    const int32_t imageWidth = width / 4;
    const int32_t imageHeight = width / 28;
    const int32_t imageX = (width - imageWidth) / 2;
    constexpr int32_t kNoticeTop = 100;
    NonUniformScaledImage* image =
        AddImage(*notice, kWhitePicture, imageX, kNoticeTop, imageWidth, imageHeight);
    image->SetTint(kPauseTint);
    AddText(*image, nullptr, FormatLocalizedText(str("AC.PAUSED1")), 0, 0, imageWidth, imageHeight,
            kTextCentred, imageHeight, kWhite);
    // The hint under the banner takes two lines of its half-height letters wherever the screen is narrow; it
    // lies on a band of the banner's colour, as the sea and clouds behind it are dark in one place and
    // bright in another.
    NonUniformScaledImage* band =
        AddImage(*notice, kWhitePicture, imageX, kNoticeTop + imageHeight + 2, imageWidth, 2 * imageHeight);
    band->SetTint(kPauseBandTint);
    AddText(*band, nullptr, FormatLocalizedText(str("AC.PAUSED2")), 0, 0, imageWidth, 2 * imageHeight,
            kTextCentredAcross, imageHeight / 2, kWhite);
}

// Passes the request on without touching any window; the simulation holds the paused state.
void AirCombat::OnPauseAirCombat(bool pause)
{
    m_simulation->SetPaused(pause);
}

// Keeps the area's edges from passing the middle of the view and rebuilds both matrices. It has to
// be called after each change of m_zoom or m_viewOffset.
void AirCombat::ClampView()
{
    const auto w = static_cast<float>(m_viewRect.right - m_viewRect.left);
    const auto h = static_cast<float>(m_viewRect.bottom - m_viewRect.top);
    // For a view 800 wide at zoom 2 this is -1200: the area is then 1600 wide, so its right edge
    // lies at 400, the middle. The vertical limit uses the same value because the area is as high
    // as it is wide.
    const float low = -(m_zoom - 1.0f) * w - w / 2.0f;
    m_viewOffset.x = std::clamp(m_viewOffset.x, low, w / 2.0f);
    m_viewOffset.y = std::clamp(m_viewOffset.y, low, h / 2.0f);
    m_viewTransform = TMat4();
    m_viewTransform.Scale(m_zoom, m_zoom, m_zoom);
    m_viewTransform.Translate(m_viewOffset);
    // The inverse is taken at the same time as the matrix, so that converting to the screen and
    // back always uses one state of the view.
    m_viewTransform.Inverse(m_inverseViewTransform);
}

// Receives the answer to AskFuelQuestion. The cookie is the fighter's index in the combatants, so
// it is checked against the range before use; other questions are ignored by their label.
void AirCombat::OnConfirm(const str& id, bool ok, int32_t cookie)
{
    auto& combatants = m_simulation->combatants;
    if (id != str(kFuelQuestionLabel) || cookie < 0 || static_cast<size_t>(cookie) >= combatants.size())
        return;
    AirCombatant& combatant = *combatants[static_cast<size_t>(cookie)];
    const int32_t panel = combatant.panelSlot;
    // On a yes the panel's afterburner controls are switched off before the simulation acts. A
    // fighter without a panel skips this, but its answer is still passed on.
    if (ok && panel >= 0 && panel < kPanelCount)
    {
        FighterUI& ui = m_panels[static_cast<size_t>(panel)];
        if (ui.afterburnerButton)
        {
            ui.afterburnerButton->SetToggleState(false);
            SetWindowFlag(ui.afterburnerButton, kFlagShown, false);
        }
        if (ui.throttle)
            ui.throttle->SetAfterburner(false);
    }
    m_simulation->AnswerFuelQuestion(combatant, ok);
}

// A plain selection replaces the old one, while an additive one adds the fighter or takes it out
// again. A fighter no longer in the fight is ignored and the selection stays as it was.
void AirCombat::SelectFighter(AirCombatant& combatant, bool additive)
{
    if (!combatant.IsFighting())
        return;
    std::vector<AirCombatant*>& selection = m_simulation->selection;
    if (!additive)
    {
        // Once the list is empty the search below finds nothing, so a plain click on a selected
        // fighter keeps it selected instead of switching it off.
        selection.clear();
        for (FighterUI& panel : m_panels)
            if (panel.informationFrame)
                panel.informationFrame->SetTint(kPanelFrameTint);
    }
    const auto found = std::find(selection.begin(), selection.end(), &combatant);
    const bool selected = found == selection.end();
    if (selected)
        selection.push_back(&combatant);
    else
        selection.erase(found);
    // A fighter without a panel can be selected too; it merely has no frame to tint.
    if (combatant.panelSlot >= 0 && combatant.panelSlot < kPanelCount)
        if (TiledImage* frame = m_panels[static_cast<size_t>(combatant.panelSlot)].informationFrame)
            frame->SetTint(selected ? kSelectedFrameTint : kPanelFrameTint);
}

void AirCombat::SelectFighterBySlot(int32_t panelSlot)
{
    if (AirCombatant* combatant = PanelCombatant(panelSlot))
        SelectFighter(*combatant, false);
}

// Brings a panel in line with its fighter and makes it visible. Commands depend on the hull and
// weapon slots on the aircraft's equipment.
void AirCombat::RefreshFighterPanel(const AirCombatant& combatant)
{
    const int32_t panel = combatant.panelSlot;
    if (panel < 0 || panel >= kPanelCount)
        return;
    UpdateDamagePicture(panel);
    FighterUI& ui = m_panels[static_cast<size_t>(panel)];
    const Airplane& airplane = *combatant.airplane;
    SetWindowFlag(ui.informationFrame, kFlagVisible, true);
    SetWindowFlag(ui.throttleFrame, kFlagVisible, true);
    if (ui.informationFrame)
        if (TWindow* type = ui.informationFrame->FindChild(str("acType"), 1);
            type && type->IsKindOf(TText::GetCreateFn()))
            static_cast<TText*>(type)->SetText(str("<b>") + airplane.GetDisplayName() + str("</b>"));
    const bool hasHull = airplane.maxHull >= 1;
    for (TButton* button : {ui.retreatButton, ui.evadeButton, ui.afterburnerButton})
        SetWindowFlag(button, kFlagVisible, hasHull);
    // A second flag beside the visibility set above: an aircraft that cannot evade has it cleared,
    // just as during the cooldown in ShowEvadeCooldown.
    SetWindowFlag(ui.evadeButton, kFlagShown, airplane.canEvade);
    for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
        SetWindowFlag(ui.slots[slot], kFlagVisible, airplane.GetWeaponSlot(slot) != nullptr);
}

// Changes the frame's tint only; the fighter is not taken out of the simulation's selection here.
void AirCombat::ShowUnselected(int32_t panel)
{
    if (panel >= 0 && panel < kPanelCount)
        if (TiledImage* frame = m_panels[static_cast<size_t>(panel)].informationFrame)
            frame->SetTint(kPanelFrameTint);
}

void AirCombat::OnDamagePictureHover(int32_t panelSlot, const str&)
{
    // The hover names a damaged part for a tooltip to come; a bad panel index is ignored.
    (void)panelSlot;
}

void AirCombat::CloseContextMenu()
{
    if (!m_contextMenu)
        return;
    // The menu is only detached now and deleted later by the shell, so that a handler of the menu
    // can close it and still return.
    RemoveChild(m_contextMenu);
    GetGameShell().deferredDeletes.push_back(m_contextMenu);
    // Makes a second call do nothing, which matters because the destructor calls this again.
    m_contextMenu = nullptr;
}

void AirCombat::ToggleAfterburner(int32_t panelSlot)
{
    AirCombatant* combatant = PanelCombatant(panelSlot);
    if (!combatant)
        return;
    // The fighter's own flag is what counts; the throttle is then set to match it.
    combatant->afterburner = !combatant->afterburner;
    if (ThrottleControl* throttle = Throttle(panelSlot))
        throttle->SetAfterburner(combatant->afterburner);
}

void AirCombat::ToggleRetreat(int32_t panelSlot)
{
    AirCombatant* combatant = PanelCombatant(panelSlot);
    if (!combatant)
        return;
    // The fighter's state decides between the two commands, not the look of the button, so a
    // button out of step cannot give the wrong one.
    if (combatant->retreating)
        m_simulation->CancelRetreat(*combatant);
    else
        m_simulation->Retreat(*combatant);
}

// What a click does depends on the weapon's firing mode. A manual weapon fires or does nothing, a
// mixed one fires if it can and otherwise switches automatic fire, and any other mode only
// switches automatic fire. A retreating fighter ignores the click.
void AirCombat::FireSlot(int32_t panelSlot, int32_t slot)
{
    AirCombatant* combatant = PanelCombatant(panelSlot);
    if (!combatant || combatant->retreating)
        return;
    const AircraftWeapon* weapon = combatant->airplane->GetWeaponSlot(slot);
    if (!weapon)
        return;
    const bool canFire = m_simulation->CanFire(slot, *combatant, combatant->target);
    switch (weapon->firingMode)
    {
    case AircraftWeapon::kManual:
        if (canFire)
            m_simulation->Fire(*combatant, combatant->target, nullptr, slot);
        break;
    case AircraftWeapon::kMixed:
        if (canFire)
        {
            m_simulation->Fire(*combatant, combatant->target, nullptr, slot);
            // Set outright and not toggled, so a shot fired by hand leaves automatic fire on even
            // if it was on before.
            combatant->airplane->slotEnabled[slot] = true;
        }
        else
            ToggleAutoFire(panelSlot, slot);
        break;
    default:
        ToggleAutoFire(panelSlot, slot);
        break;
    }
}

void AirCombat::ToggleAutoFire(int32_t panelSlot, int32_t slot)
{
    if (AirCombatant* combatant = PanelCombatant(panelSlot))
        ToggleAutoFire(*combatant, slot);
}

// The gate for the panel commands. The range check comes first, because fighters without a panel
// carry -1 and must not be matched by it; the side is checked as well, so that no panel command
// reaches a UFO.
AirCombatant* AirCombat::PanelCombatant(int32_t panelSlot) const
{
    if (panelSlot < 0 || panelSlot >= kPanelCount)
        return nullptr;
    AirCombatant* combatant = m_simulation->FindByPanel(panelSlot);
    return combatant && combatant->isPlayer ? combatant : nullptr;
}

// Null for a panel out of range, which the callers treat as a fighter without throttle.
ThrottleControl* AirCombat::Throttle(int32_t panel) const
{
    return panel >= 0 && panel < kPanelCount ? m_panels[static_cast<size_t>(panel)].throttle : nullptr;
}

void AirCombat::ShowRetreatChecked(int32_t panel, bool checked)
{
    if (panel >= 0 && panel < kPanelCount)
        if (TButton* button = m_panels[static_cast<size_t>(panel)].retreatButton)
            button->SetToggleState(checked);
}

// During the cooldown the button is toggled on and its shown flag is cleared; at the end both are
// put back.
void AirCombat::ShowEvadeCooldown(int32_t panel, bool coolingDown)
{
    if (panel < 0 || panel >= kPanelCount)
        return;
    if (TButton* button = m_panels[static_cast<size_t>(panel)].evadeButton)
    {
        button->SetToggleState(coolingDown);
        SetWindowFlag(button, kFlagShown, !coolingDown);
    }
}

// Leaves the toggle state alone. A later ShowEvadeCooldown with false would set the flag again, so
// the two calls depend on their order.
void AirCombat::DisableEvadeButton(int32_t panel)
{
    if (panel >= 0 && panel < kPanelCount)
        SetWindowFlag(m_panels[static_cast<size_t>(panel)].evadeButton, kFlagShown, false);
}

float AirCombat::ThrottleValue(int32_t panel) const
{
    const ThrottleControl* throttle = Throttle(panel);
    // A fighter without a panel reads as 1, and IsThrottleLocked reports it as locked.
    return throttle ? throttle->value : 1.0f;
}

bool AirCombat::IsThrottleLocked(int32_t panel) const
{
    const ThrottleControl* throttle = Throttle(panel);
    return !throttle || throttle->locked;
}

void AirCombat::ShowThrottleSpeed(int32_t panel, float value)
{
    if (ThrottleControl* throttle = Throttle(panel))
    {
        throttle->value = value;
        // The slider's place is the value's share of the height: 0.25 on a track 200 high puts it
        // at 50.
        throttle->PlaceSlider(FloorOf(value * static_cast<float>(throttle->GetHeight())));
    }
}

void AirCombat::LockThrottle(int32_t panel)
{
    if (ThrottleControl* throttle = Throttle(panel))
    {
        throttle->SetFromY(0);
        // Ends a drag in progress, so that a mouse button still held down does not go on moving
        // the slider.
        throttle->EndDrag();
        SetWindowFlag(throttle, kFlagShown, false);
    }
}

void AirCombat::UnlockThrottle(int32_t panel)
{
    if (ThrottleControl* throttle = Throttle(panel))
    {
        SetWindowFlag(throttle, kFlagShown, true);
        throttle->locked = false;
        // Only the slider is moved here; the stored value is left to later calls.
        throttle->PlaceSlider(0);
        if (NonUniformScaledImage* knob = throttle->GetKnob())
            knob->SetTint(kWhite);
    }
}

void AirCombat::ShowPaused(bool paused)
{
    // The notice is a direct child, so one level is enough. The two buttons may have been moved
    // under the left strip and are searched for at any depth.
    SetWindowFlag(FindChild(str("pauseText"), 1), kFlagVisible, paused);
    // The mouse must be able to resume the fight that starts paused: the button that undoes the current
    // state is the one shown.
    SetWindowFlag(FindChild(str("acplay"), kUnlimitedDepth), kFlagVisible, paused);
    SetWindowFlag(FindChild(str("acpause"), kUnlimitedDepth), kFlagVisible, !paused);
}

// The fighter's index travels with the question and comes back as the cookie, so the order of the
// combatants must not change while the box is open. A fighter not in the list raises no question.
void AirCombat::AskFuelQuestion(const AirCombatant& combatant)
{
    const auto& combatants = m_simulation->combatants;
    const auto found = std::find_if(combatants.begin(), combatants.end(),
                                    [&combatant](const auto& entry) { return entry.get() == &combatant; });
    if (found == combatants.end())
        return;
    ShowConfirmBox(str(kFuelQuestionLabel), this, static_cast<int32_t>(found - combatants.begin()),
                   combatant.airplane->GetDisplayName(), str("Yes"), str("No"));
}

// The cue is not kept, so FadeCombatSounds does not reach it and it plays to its end.
void AirCombat::PlayCue(const str& name)
{
    PlayFreeCue(name, 0.0f);
}

// Silences the cues started by the constructor but does not delete them; that is left to the
// destructor.
void AirCombat::FadeCombatSounds()
{
    for (Cue* cue : m_combatSounds)
    {
        if (!cue)
            continue;
        // The radio call is cut short; music and engines die away.
        const float fade = cue->GetName() == str(kRadioCue) ? kRadioFadeSeconds : kLoopFadeSeconds;
        // The fade is given to the sound instance, and the cue is paused after it. A cue without
        // an instance is only paused.
        if (const std::shared_ptr<TSoundInstance>& instance = cue->GetInstance())
            instance->SetPaused(true, fade);
        cue->SetPaused(true);
    }
}

void AirCombat::CloseScreen()
{
    GameShell& shell = GetGameShell();
    // The deletion is put off because this can be called while the fight's own code is still
    // running, which needs the screen until it returns. Hiding it below makes it vanish at once.
    shell.deferredDeletes.push_back(this);
    SetWindowFlag(this, kFlagVisible, false);
    if (NavigationBar* bar = FindNavigationBar())
        bar->SetShown(true, true);
    Game& game = shell.game;
    // Gives back the lock taken in the constructor.
    game.UnlockTime();
    if (TButton* first = FindSpeedButton(1))
        first->SetToggleState(true);
    // The button above only shows the speed, so the factor is set here as well to make the
    // campaign resume at the first speed.
    game.speedFactor = game.GetConfig().gameSpeed1;
}

// Treats both pairs as endless lines: t is not limited to 0 to 1, so the crossing may lie outside
// the given points.
bool IntersectLines(const TVec2& a1, const TVec2& a2, const TVec2& b1, const TVec2& b2, TVec2& out)
{
    const TVec2 d1 = a2 - a1;
    const TVec2 d2 = b2 - b1;
    // The crossing is b1 + t d2 where the cross product of d1 with (that point - a1) vanishes.
    const float den = d1.x * d2.y - d1.y * d2.x;
    // Parallel lines, or a pair of equal points, have no single crossing; out is then left
    // untouched.
    if (den == 0.0f)
        return false;
    // For a from (0, 0) to (4, 0) and b from (2, -1) to (2, 3), den is 16 and t is 4 / 16 = 0.25,
    // which gives the crossing (2, 0).
    const float t = (d1.x * (a1.y - b1.y) - d1.y * (a1.x - b1.x)) / den;
    out = b1 + d2 * t;
    return true;
}

} // namespace Skarvelans
