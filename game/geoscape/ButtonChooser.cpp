/*
 * Lists overlapping markers as buttons and passes the player's pick on to the marker's own action.
 * SetData locks time, builds the entries and shrinks the dialog around them; an entry's click
 * comes back through Choose with the index stored in its name. The flag m_holdsTimeLock ties the
 * lock to this chooser, so that Choose and the destructor between them release it once.
 */
#include "game/geoscape/ButtonChooser.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/ui/TWindowManager.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/ScreenScaleGlobal.h"
#include "game/shell/GameShell.h"
#include "game/shell/StackWindowsVertically.h"
#include "game/widgets/TiledButton.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kChooserBackground[] = "backgroundimage";
constexpr char kChooserElementScript[] = "scripts/buttonlistelement.lua";
constexpr char kChooserElement[] = "btn";
constexpr char kChooserModal[] = "buttonlistWnd";
constexpr char kChooserScaleGlobal[] = "screenScaleMin";
// The entries sit this far inside the background and from each other.
constexpr int32_t kChooserMargin = 5;
constexpr float kChooserEntryHeight = 20.0f;

// An entry of the chooser: its name is the index of its choice.
class ChooserEntryAction : public TButton::Action
{
public:
    explicit ChooserEntryAction(ButtonChooser* chooser) : m_chooser(chooser) {}
    void Execute(TButton* button) override
    {
        if (button && m_chooser)
            m_chooser->Choose(button->GetName().ToInt());
    }

private:
    ButtonChooser* m_chooser;
};

} // namespace

ButtonChooser::ButtonChooser() = default;

ButtonChooser::~ButtonChooser()
{
    // Covers a chooser closed without a choice; after Choose the flag is already false.
    if (m_holdsTimeLock)
        GetGameShell().game.UnlockTime();
}

TWindow* ButtonChooser::Create()
{
    return new ButtonChooser;
}

TWindow::TTypeTag ButtonChooser::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ButtonChooser::Create);
}

const char* ButtonChooser::GetClassName() const
{
    return "ButtonChooser";
}

bool ButtonChooser::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool ButtonChooser::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void ButtonChooser::SetData(const std::vector<Choice>& choices)
{
    m_choices = choices;
    Game& game = GetGameShell().game;
    // If time was locked before, the chooser takes no lock and later releases none, so the earlier
    // holder's lock stays.
    if (!game.timeLocked)
    {
        game.LockTime();
        m_holdsTimeLock = true;
    }
    TWindow* background = FindChild(kChooserBackground, kUnlimitedDepth);
    TWindowManager* manager = GetWindowManager();
    if (!background || !manager)
    {
        LogWrite("ButtonChooser: no \"backgroundimage\" to list the markers in.");
        return;
    }
    // The margin is taken off both sides: a background 210 wide gives entries of 200.
    const int32_t entryWidth = background->GetWidth() - 2 * kChooserMargin;
    const auto entryHeight =
        static_cast<int32_t>(std::floor(ReadScreenScaleGlobal(kChooserScaleGlobal) * kChooserEntryHeight));
    TWindow::TChildList entries;
    for (size_t index = 0; index < m_choices.size(); ++index)
    {
        // Each run of the script adds a child named "btn". Renaming it to its index below lets the
        // next search find the new button and not this one.
        manager->RunScriptFile(background, kChooserElementScript);
        TiledButton* entry = CastToTiledButton(background->FindChild(kChooserElement, 1));
        if (!entry)
        {
            LogWrite("ButtonChooser: \"scripts/buttonlistelement.lua\" made no button \"btn\".");
            // Entries made so far are still stacked and usable.
            break;
        }
        entry->SetName(IntToStr(static_cast<int32_t>(index)));
        entry->Resize(entryWidth, entryHeight);
        entry->SetPosition(kChooserMargin, 0);
        entry->SetLabelText(m_choices[index].second);
        entry->SetAction(new ChooserEntryAction(this));
        entries.push_back(entry);
    }
    StackWindowsVertically(entries, *background, kChooserMargin);
    // The dialog's rectangle becomes the background's, then grows its frame around it again.
    const TRect& area = background->GetRect();
    // The background's rectangle is relative to the dialog: with the dialog at 100, 80 and the
    // background at 10, 20, the dialog moves to 110, 100.
    SetPosition(GetRect().left + area.left, GetRect().top + area.top);
    SetSize(background->GetWidth(), background->GetHeight());
    BuildFrame(background->GetWidth(), background->GetHeight());
}

void ButtonChooser::Choose(int32_t index)
{
    // Rejects indices outside the choices, such as a negative number read from an entry's name.
    if (index < 0 || static_cast<size_t>(index) >= m_choices.size())
        return;
    TButton* source = m_choices[static_cast<size_t>(index)].first;
    // The action is looked up before anything closes: a marker that went meanwhile has no entry.
    EarthView::EarthViewButtonAction* action = nullptr;
    EarthView* view = FindEarthView();
    if (view)
    {
        // The stored button pointer serves just as a search key here, so a marker destroyed
        // meanwhile is not dereferenced.
        const auto found = view->GetButtonActions().find(source);
        if (found != view->GetButtonActions().end())
            action = found->second;
    }
    if (TWindowManager* manager = GetWindowManager())
        manager->DoPopModal(kChooserModal);
    if (m_holdsTimeLock)
    {
        // Cleared so the destructor doesn't unlock a second time.
        m_holdsTimeLock = false;
        GetGameShell().game.UnlockTime();
    }
    // Runs last: a dialog opened by the action can take its own time lock, which an unlock after
    // this point would release.
    if (action)
        action->Activate(source);
}

} // namespace Skarvelans
