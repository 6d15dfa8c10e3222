/*
 * Shows a campaign event on the Earth map and fades it out together with its log row. The
 * constructor copies the fade colours from the configuration and registers a listener; Setup then
 * builds the icon, background and text. Update messages reach HandleMessage through the listener;
 * it adds game time to the age and recolours marker and row, until Expire hands both to the
 * shell's deferred deletions. The marker holds only the row's number and looks the row up when it
 * needs it, so the row may be missing.
 */
#include "game/geoscape/EventMarker.h"

#include "engine/foundation/TRect.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/EventLogItem.h"
#include "game/shell/ForgetDeferredWindow.h"
#include "game/shell/GameShell.h"
#include "game/shell/UpdateMessage.h"
#include "game/widgets/NonUniformScaledImage.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kMarkerClassName[] = "EventMarker";
constexpr char kMarkerFont[] = "fonts/skarvelans.mvec";
// The text is this much smaller than the icon and sits this far inside its background.
constexpr int32_t kTextInset = 4;
constexpr int32_t kTextBorder = 2;
// Wide enough for any one-line text.
constexpr int32_t kTextLayoutWidth = 10000;
constexpr int32_t kMarkerLeftTop = 0;
constexpr float kMinutesPerHour = 60.0f;
const TColor kMarkerWhite(1.0f, 1.0f, 1.0f, 1.0f);

// t runs from 0 (from) to 1 (to) and is not clamped; alphas of 1.0 and 0.6 at t = 0.5 give 0.8.
TColor Blend(const TColor& from, const TColor& to, float t)
{
    return TColor(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                  from.a + (to.a - from.a) * t);
}

bool ScreenRectContains(const TWindow& window, int32_t x, int32_t y)
{
    const TRect rect = window.GetScreenRectCopy();
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace

EventMarker::EventMarker()
{
    const GameConfig& config = GetGameShell().config;
    // Both lists need kFadeSteps entries, as the loop below indexes them by step.
    const float iconAlphas[] = {config.eventAlpha1, config.eventAlpha2, config.eventAlpha3};
    const float backgroundAlphas[] = {config.eventBGAlpha1, config.eventBGAlpha2, config.eventBGAlpha3};
    for (int32_t step = 0; step < kFadeSteps; ++step)
    {
        m_iconColours[step] = TColor(1.0f, 1.0f, 1.0f, iconAlphas[step]);
        m_backgroundColours[step] = TColor(1.0f, 1.0f, 1.0f, backgroundAlphas[step]);
    }
    // One entry more than there are steps gives the last step a colour to blend towards: fully
    // transparent.
    m_iconColours[kFadeSteps] = TColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_backgroundColours[kFadeSteps] = TColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (TWindowManager* manager = GetWindowManager())
    {
        m_listener = new MessageListener(this);
        manager->AddMessageListener(m_listener);
    }
}

EventMarker::~EventMarker()
{
    // A manager that is going has deleted its listeners already.
    if (TWindowManager* manager = GetWindowManager())
        if (m_listener && manager->RemoveMessageListener(m_listener))
            delete m_listener;
    ForgetDeferredWindow(this);
}

TWindow* EventMarker::Create()
{
    return new EventMarker;
}

TWindow::TTypeTag EventMarker::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&EventMarker::Create);
}

const char* EventMarker::GetClassName() const
{
    return kMarkerClassName;
}

bool EventMarker::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool EventMarker::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void EventMarker::Draw() {}

bool EventMarker::OnMouseDown(const TPoint&)
{
    EarthView* view = FindEarthView();
    if (view && !HandleModeClick(*view))
        view->CenterOnMapPoint(m_location);
    return true;
}

bool EventMarker::HandleModeClick(EarthView& view)
{
    // Waypoint mode sends the chosen aircraft to the event; without a chosen aircraft (intercept mode) the
    // intercept dialog opens for the point.
    if (!view.IsWaypointMode())
        return false;
    view.SendChosenAircraftToPoint(m_location);
    return true;
}

void EventMarker::Setup(const TPoint& location, int32_t size, const str& text, int32_t eventIndex)
{
    m_location = location;
    m_eventIndex = eventIndex;

    m_icon = new NonUniformScaledImage;
    m_icon->SetSize(size, size);
    m_icon->SetImage(kIconPicture);
    m_icon->SetTint(m_iconColours[0]);
    AddChild(m_icon, true);

    m_background = new NonUniformScaledImage;
    m_background->SetSize(size, size);
    m_background->SetImage(kBackgroundPicture);
    m_background->SetTint(m_iconColours[2]);
    AddChild(m_background, true);
    m_background->SetPosition(m_icon->GetWidth(), 0);

    m_text = new TText;
    // With a size of 32 the text gets a height and font size of 28. The very wide layout keeps it
    // on one line until it is measured.
    m_text->Setup(text, kTextLayoutWidth, size - kTextInset, kMarkerLeftTop, kMarkerFont, size - kTextInset,
                  kMarkerWhite);
    m_text->SetColor(m_iconColours[0]);
    m_text->SetDrawFactor(m_iconColours[0].a);
    // The background holds the laid-out text, not the width it was laid out in.
    const TRect measured = m_text->GetTextRect();
    // A text 120 wide gives a background 124 wide, with 2 on either side.
    m_background->SetSize(measured.right - measured.left + 2 * kTextBorder, m_background->GetHeight());
    m_background->AddChild(m_text, true);
    m_text->SetPosition(kTextBorder, kTextBorder);

    // The size covers icon and text, because HandleMessage tests the mouse against the whole
    // marker.
    SetSize(m_icon->GetWidth() + m_background->GetWidth(), m_icon->GetHeight());
    if (EventLogItem* row = FindLogRow())
        row->SetTextColor(m_iconColours[0]);
}

str EventMarker::GetText() const
{
    return m_text ? m_text->GetText() : str();
}

EventLogItem* EventMarker::FindLogRow() const
{
    return FindEventLogRow(m_eventIndex);
}

void EventMarker::UpdatePosition(const EarthView& view)
{
    const int32_t mapWidth = Skarvelans::GetMapWidth();
    const int32_t viewWidth = view.GetWidth();
    const TPoint here = view.MapToScreen(m_location.x, m_location.y);
    const TPoint east = view.MapToScreen(m_location.x + mapWidth, m_location.y);
    const TPoint west = view.MapToScreen(m_location.x - mapWidth, m_location.y);
    TPoint shown = here;
    // The map repeats sideways, so the event may be visible one map width further on. With a view
    // 800 wide and a map 2000 wide on screen, x = -1500 moves to 500 and x = 2300 to 300. When
    // neither copy qualifies, the marker stays outside the view.
    if (here.x < 0 && east.x < viewWidth)
        shown = east;
    if (shown.x > viewWidth && west.x > 0)
        shown = west;
    const int32_t iconWidth = m_icon ? m_icon->GetWidth() : 0;
    const int32_t iconHeight = m_icon ? m_icon->GetHeight() : 0;
    // The icon alone is centred; the text extends to its right.
    SetPosition(shown.x - iconWidth / 2, shown.y - iconHeight / 2);
}

float EventMarker::FadeInterval()
{
    // The configured value is in hours: 2 gives 120 minutes and, over three steps, a lifetime of
    // 360.
    return GetGameShell().config.eventFadeInterval * kMinutesPerHour;
}

void EventMarker::HandleMessage(TMessage* message)
{
    if (!message || message->GetType() != UpdateMessage::kType)
        return;
    const float interval = FadeInterval();
    const float lifetime = static_cast<float>(kFadeSteps) * interval;
    // A marker that has expired is waiting for its deletion and must not be queued again. An
    // interval of 0 also returns here at age 0, before the division below.
    if (m_age >= lifetime)
        return;
    GameShell& shell = GetGameShell();
    m_age += static_cast<UpdateMessage*>(message)->elapsed * shell.game.speedFactor;
    EventLogItem* row = FindLogRow();
    if (m_age >= lifetime)
    {
        Expire(row);
        return;
    }
    // With an interval of 120, an age of 150 is step 1 with t = 30 / 120 = 0.25. Rounding could
    // lift an age just below the lifetime to step 3, where k + 1 would run past the end of the
    // colours, hence the limit.
    const auto step = static_cast<int32_t>(m_age / interval);
    const int32_t k = step < kFadeSteps ? step : kFadeSteps - 1;
    const float t = (m_age - static_cast<float>(k) * interval) / interval;
    TColor icon = Blend(m_iconColours[k], m_iconColours[k + 1], t);
    TColor background = Blend(m_backgroundColours[k], m_backgroundColours[k + 1], t);
    const int32_t x = shell.mousePositionX;
    const int32_t y = shell.mousePositionY;
    // Only this update's colours turn white; the age runs on, so the marker returns to its faded
    // state once the mouse leaves.
    if (ScreenRectContains(*this, x, y) || (row && ScreenRectContains(*row, x, y)))
        icon = background = kMarkerWhite;
    if (m_icon)
        m_icon->SetTint(icon);
    if (m_text)
    {
        m_text->SetColor(icon);
        m_text->SetDrawFactor(icon.a);
    }
    if (m_background)
        m_background->SetTint(background);
    if (row)
        row->SetTextColor(icon);
}

// This runs inside the marker's own message handling, so deleting it here would destroy an object
// and a listener still in use. Removing both windows from their parents first takes them off the
// screen and out of name searches right away.
void EventMarker::Expire(EventLogItem* row)
{
    std::vector<TWindow*>& deletes = GetGameShell().deferredDeletes;
    for (TWindow* window : {static_cast<TWindow*>(this), static_cast<TWindow*>(row)})
    {
        if (!window)
            continue;
        if (TWindow* parent = window->GetParent())
            parent->RemoveChild(window);
        deletes.push_back(window);
    }
}

void EventMarker::Save(SaveFile& file) const
{
    file.WriteInt32(m_location.x);
    file.WriteInt32(m_location.y);
    file.WriteInt32(m_eventIndex);
    file.WriteString(GetText());
    file.WriteFloat(m_age);
}

bool EventMarker::ReadRecord(SaveFile& file, Record& record)
{
    return file.ReadInt32(record.location.x) && file.ReadInt32(record.location.y) &&
           file.ReadInt32(record.eventIndex) && file.ReadString(record.text) && file.ReadFloat(record.age);
}

EventMarker* EventMarker::Load(SaveFile& file)
{
    Record record;
    if (!ReadRecord(file, record))
        return nullptr;
    EventMarker* marker = Make(record.location, record.text, record.eventIndex);
    // Setup has applied the colours of age 0; the next update message recolours the marker for the
    // age set here.
    marker->SetAge(record.age);
    return marker;
}

// The marker comes back without a parent; placing it in a window is left to the caller.
EventMarker* EventMarker::Make(const TPoint& location, const str& text, int32_t eventIndex)
{
    auto* marker = new EventMarker;
    marker->Setup(location, GetGameShell().config.eventMarkerSize, text, eventIndex);
    return marker;
}

bool EventMarker::MessageListener::OnMessage(TMessage* message)
{
    m_marker->HandleMessage(message);
    return false;
}

EventMarker* CastToEventMarker(TWindow* window)
{
    return window && window->IsKindOf(EventMarker::GetCreateFn()) ? static_cast<EventMarker*>(window)
                                                                  : nullptr;
}

} // namespace Skarvelans
