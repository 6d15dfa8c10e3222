/*
 * Keeps an edited string and a cursor index, and derives from them the text that TText shows. Key
 * presses arrive in OnKeyDown and typed characters in OnChar; insertions, cursor moves, Backspace
 * and paste are put to OnEdit before m_text and m_cursor change. Refresh then builds the shown
 * string, with password stars and the cursor tag, and passes it to TText::SetText, so the two
 * strings stay separate. The edits of a modal window share one group vector, which each joins as
 * soon as it finds a modal ancestor and leaves when it is destroyed.
 */
#include "engine/ui/TTextEdit.h"

#include "engine/foundation/TClock.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/render/TAnimTask.h"
#include "engine/render/TFontCache.h"
#include "engine/render/TMiniVecFont.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowSpider.h"
#include "engine/ui/TWindowStyle.h"

#include <algorithm>

namespace KW50
{

namespace
{

// The tag belongs to the shown markup only. It is put in by Refresh and never enters m_text, so
// lengths and cursor positions don't count it.
const char kCursorTag[] = "<cursor>";
const char kPasswordStar[] = "*";

// Characters below this are control characters.
constexpr uint32_t kFirstPrintable = 32;
// Characters above this are not ASCII.
constexpr uint32_t kLastAscii = 127;
constexpr int32_t kSpace = ' ';

// Key codes from "Z" up to the top of the byte carry no key the edit knows.
constexpr int32_t kFirstKeyAboveZ = 0x5b;
constexpr int32_t kLastKeyAboveZ = 0x7f;
constexpr int32_t kPasteLetter = 'V';
// Modifiers that send a key on to the hot keys.
constexpr int32_t kPassOnModifiers = kModControl | kModAlt | kModExtended;

bool IsAnyChar(const str& set, uint32_t c)
{
    return set.FindChar(c) >= 0;
}

// The text without the characters that the predicate picks.
template <class Predicate>
str Without(const str& text, Predicate drop)
{
    str kept;
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        const uint32_t c = text.CharAt(i);
        if (!drop(c))
            kept += static_cast<int>(c);
    }
    return kept;
}

// Finds a text edit's tab group in a modal window's tree: the first other edit (front to back, depth
// first) that has a group not yet holding the edit.
class TextSpider : public TWindowSpider
{
public:
    explicit TextSpider(TTextEdit* edit) : m_edit(edit) {}

    // Returning false ends only the walk over one list of children. The enclosing Visit then
    // returns !m_found, which ends its level too, so the whole search unwinds once a group is
    // found.
    bool Visit(TWindow* window) override
    {
        if (window != m_edit && window->IsKindOf(TTextEdit::GetCreateFn()))
        {
            const std::shared_ptr<TTextEdit::TGroup>& group = static_cast<TTextEdit*>(window)->GetGroup();
            // A group that already holds the edit is passed over, so joining cannot list the edit
            // twice.
            if (group && std::find(group->begin(), group->end(), m_edit) == group->end())
            {
                m_found = group;
                return false;
            }
        }
        // Edits without a group and windows of other types are still searched for edits below
        // them.
        window->ApplySpider(this, false);
        return !m_found;
    }

    const std::shared_ptr<TTextEdit::TGroup>& GetFound() const { return m_found; }

private:
    TTextEdit* m_edit;
    std::shared_ptr<TTextEdit::TGroup> m_found;
};

} // namespace

TTextEdit::TTextEdit() : TText(false), m_clock(TClock::Create())
{
    // Started at construction because Refresh reads the clock whenever the edit has the focus,
    // whether or not Init has run.
    m_clock->Start();
    // TWindow::HandleEvent gives the focus on a click only to a window carrying this flag.
    AddFixedFlags(kFlagFocusable);
}

TTextEdit::~TTextEdit()
{
    // The group holds plain pointers and outlives this edit as long as another member shares it.
    // An entry left behind would make FocusNextInGroup call a destroyed window.
    if (m_group)
        m_group->erase(std::remove(m_group->begin(), m_group->end(), this), m_group->end());
    m_group.reset();
    DetachAnimTask();
}

TWindow* TTextEdit::Create()
{
    return new TTextEdit;
}

TWindow::TTypeTag TTextEdit::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TTextEdit::Create);
}

const char* TTextEdit::GetClassName() const
{
    return "TTextEdit";
}

bool TTextEdit::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TText::IsKindOf(tag);
}

bool TTextEdit::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool TTextEdit::Reset()
{
    // AddChild calls Reset when it attaches a window, which is the first chance to find a modal
    // ancestor.
    JoinGroup();
    return true;
}

void TTextEdit::Init(TWindowStyle& style)
{
    JoinGroup();
    const bool password = style.GetBool("password", false);
    const int32_t length = style.GetInt("length", kDefaultMaxLength);
    const str ignore = style.GetString("ignore", str());
    SetUtf8(style.GetBool("utf8", true));

    // The label is the starting text, never a string-table key.
    TWindowManager* manager = GetWindowManager();
    const bool translation = manager && manager->SetTextOptionFlag(false);
    // Set before TText::Init, so that the label, which arrives through Setup and SetText, is
    // turned into stars by its first Refresh.
    if (password)
        SetPassword(true);
    TText::Init(style);
    if (manager)
        manager->SetTextOptionFlag(translation);

    // The limit and the ignored characters govern typing and pasting, not the starting text. A
    // label of 15 characters with a length of 10 stays whole, and typing is refused until fewer
    // than 10 remain.
    m_maxLength = length;
    SetIgnore(ignore);
}

void TTextEdit::JoinGroup()
{
    TModalWindow* modal = FindModalAncestor();
    // An edit joins once. Without a modal ancestor nothing happens, and the calls from Draw and
    // OnKeyDown try again later; the animation task started below needs that ancestor as its host.
    if (m_group || !modal)
        return;
    // The cursor blinks even while nothing else happens.
    RunAnimTask(kBlinkSampleMs, TAnimTask::kScheduleFromNow);
    TextSpider spider(this);
    modal->ApplySpider(&spider, false);
    if (spider.GetFound())
    {
        m_group = spider.GetFound();
        // The order of joining is the order in which Tab visits the edits.
        m_group->push_back(this);
    }
    else
    {
        m_group = std::make_shared<TGroup>(1, this);
    }
}

void TTextEdit::Draw()
{
    JoinGroup();
    TText::Draw();
}

bool TTextEdit::Update()
{
    Refresh();
    return true;
}

bool TTextEdit::IsFocus() const
{
    TWindowManager* manager = GetWindowManager();
    // The manager is asked directly; m_hasFocus only records the last focus notification this edit
    // received.
    return manager && manager->GetFocus() == this;
}

void TTextEdit::Refresh()
{
    str display;
    if (m_password)
    {
        // One star per character keeps m_cursor valid as an index into either string.
        for (int32_t i = 0; i < m_text.Length(); ++i)
            display += str(kPasswordStar);
    }
    else
    {
        display = m_text;
    }

    str shown = display;
    if (IsFocus())
    {
        // Within each 800 ms cycle the cursor is hidden from 0 to 400 and shown from 401 to 799:
        // at 1250 ms the remainder is 450, so it shows.
        const bool visible = m_clock->GetTime() % kBlinkCycleMs > kBlinkHiddenMs;
        if (visible != m_cursorShown)
        {
            // The last phase is remembered so that the manager is invalidated when the cursor
            // appears or vanishes, not at every sample.
            m_cursorShown = visible;
            if (TWindowManager* manager = GetWindowManager())
                manager->Invalidate();
        }
        if (visible)
        {
            // With "abcd" and the cursor at 2, an editable edit shows "ab<cursor>cd". One that
            // isn't editable shows the plain text.
            shown = display.Substr(0, m_cursor);
            if (m_editable)
                shown += str(kCursorTag);
            shown += display.Substr(m_cursor);
        }
    }
    // The qualified call is essential: the virtual SetText would store the shown string as the
    // edited text and call Refresh again without end.
    TText::SetText(shown);
}

// Applies neither the length limit nor the ignored characters and posts no message. Moving the
// cursor to the end keeps it between 0 and the text's length, as the Substr and Erase calls
// elsewhere expect.
void TTextEdit::SetText(const str& text)
{
    m_text = text;
    m_cursor = text.Length();
    Refresh();
}

str TTextEdit::GetText() const
{
    return m_text;
}

void TTextEdit::SetPassword(bool on)
{
    m_password = on;
    Refresh();
}

void TTextEdit::PostChanged()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->PostMessage(new TMessage(TMessage::kTextEditChanged, GetName()));
}

// The default policy accepts moves and pastes, tests insertions, and answers false to Enter, Tab
// and refusal notices. That false for Tab is what makes OnChar move the focus.
bool TTextEdit::OnEdit(int32_t kind, int32_t character)
{
    switch (kind)
    {
    case kEditInsert:
    {
        const auto code = static_cast<uint32_t>(character);
        bool hasGlyph = false;
        if (TTextGraphic* graphic = GetGraphic())
            hasGlyph = graphic->HasGlyph(code, true);
        else
            hasGlyph = GetFont(TFontCache::kBuiltInName)->HasGlyph(code) ||
                       GetFont(TFontCache::kDefaultFontFile)->HasGlyph(code);
        // With a limit of 10, a text of 9 characters takes one more and a text of 10 takes none.
        if (m_text.Length() < m_maxLength && hasGlyph)
            return true;
        // The notice goes through the virtual method so that a subclass can react to it; its
        // answer is not used.
        OnEdit(kEditRefused, character);
        return false;
    }
    case kEditMove:
    case kEditPaste:
        return true;
    default:
        return false;
    }
}

// Needs a group, which the caller checks. From index 2 of three edits the steps test 0, 1 and then
// 2, so the focus comes back to this edit if no other is shown.
void TTextEdit::FocusNextInGroup()
{
    TWindowManager* manager = GetWindowManager();
    auto self = std::find(m_group->begin(), m_group->end(), this);
    if (!manager || self == m_group->end())
        return;
    const size_t count = m_group->size();
    const auto start = static_cast<size_t>(self - m_group->begin());
    for (size_t step = 1; step <= count; ++step)
    {
        TTextEdit* next = (*m_group)[(start + step) % count];
        if (next->IsShown())
        {
            manager->SetFocus(next);
            return;
        }
    }
}

bool TTextEdit::OnChar(const str& character)
{
    if (!m_editable)
        return false;
    const uint32_t c = character.IsEmpty() ? 0 : character.CharAt(0);
    const auto code = static_cast<int32_t>(c);
    switch (code)
    {
    case kKeyEscape:
        return false;
    case kKeyEnter:
    {
        const bool handled = OnEdit(kEditEnter, code);
        if (handled)
            PostChanged();
        return handled;
    }
    case kKeyTab:
        if (OnEdit(kEditTab, code))
        {
            PostChanged();
            return true;
        }
        if (m_group)
            FocusNextInGroup();
        // False is returned even after the focus has moved, so the Tab character travels on to the
        // parents.
        return false;
    case kKeyBackspace:
        if (m_cursor > 0)
        {
            if (!OnEdit(kEditMove, code))
                return false;
            // The hook may have replaced the text and moved the cursor to the start.
            if (m_cursor > 0)
            {
                m_text.Erase(m_cursor - 1, 1);
                --m_cursor;
            }
            Refresh();
            PostChanged();
            return true;
        }
        else
        {
            const bool handled = OnEdit(kEditRefused, code);
            if (handled)
                PostChanged();
            return handled;
        }
    default:
        break;
    }

    if (c >= kFirstPrintable)
    {
        // Characters above 127 need either the utf8 setting or a password edit.
        if (c > kLastAscii && !m_password && !m_utf8)
            return false;
        if (!IsAnyChar(m_ignore, c))
        {
            if (!OnEdit(kEditInsert, code))
                return false;
            // Typing "c" into "abd" with the cursor at 2 gives "abcd" and moves the cursor to 3.
            m_text = m_text.Substr(0, m_cursor) + str(code) + m_text.Substr(m_cursor);
            ++m_cursor;
            Refresh();
        }
    }
    PostChanged();
    return true;
}

bool TTextEdit::OnKeyDown(int8_t key, int32_t modifiers)
{
    JoinGroup();
    const int32_t code = key;
    const int32_t length = m_text.Length();
    if (code == kKeyLeft)
    {
        if (m_cursor == 0)
        {
            // At either end of the text a subclass is told of the refusal, but the key still
            // counts as handled and goes no further.
            OnEdit(kEditRefused, code);
            return true;
        }
        // A vetoed move doesn't return here; it falls through to the checks at the end of the
        // method.
        if (OnEdit(kEditMove, code))
        {
            --m_cursor;
            Refresh();
            return true;
        }
    }
    else if (code == kKeyRight)
    {
        if (m_cursor >= length)
        {
            OnEdit(kEditRefused, code);
            return true;
        }
        if (OnEdit(kEditMove, code))
        {
            ++m_cursor;
            Refresh();
            return true;
        }
    }
    else if (code == kKeyDelete)
    {
        if (m_cursor >= length)
        {
            OnEdit(kEditRefused, code);
            return true;
        }
        m_text.Erase(m_cursor, 1);
        Refresh();
        return true;
    }

    // The key is a signed byte, so raw codes from 0x80 up arrive negative, 0xba as -70, and lie
    // outside this range.
    if (code >= kFirstKeyAboveZ && code <= kLastKeyAboveZ)
        return false;

    const bool paste = (code == kPasteLetter && (modifiers & kModControl)) || code == kKeyPaste;
    if (paste && OnEdit(kEditPaste, 0))
    {
        TPlatform* platform = TPlatform::Get();
        const str clipboard = platform ? platform->GetClipboardText() : str();
        if (clipboard.IsNotEmpty() && (m_utf8 || clipboard.IsAscii()))
        {
            // A paste replaces the whole text.
            str pasted = clipboard.Substr(0, std::max(m_maxLength, 0));
            pasted = Without(pasted, [this](uint32_t c) { return IsAnyChar(m_ignore, c); });
            pasted = Without(pasted, [](uint32_t c) { return c < kFirstPrintable; });
            // Cleared first, so that the insertion announced below is judged against an empty
            // text; a full edit would otherwise refuse it for its length. If the filters leave
            // nothing, the paste just empties the edit.
            SetText(str());
            if (pasted.IsNotEmpty())
            {
                // The space stands in for the whole pasted text, and the answer does not stop the
                // paste.
                OnEdit(kEditInsert, kSpace);
                SetText(pasted);
            }
            return true;
        }
    }

    // Plain keys stop here; control and alt combinations travel on to the hot keys.
    return (modifiers & kPassOnModifiers) == 0;
}

void TTextEdit::OnGainFocus(TWindow* previous)
{
    m_hasFocus = true;
    TText::OnGainFocus(previous);
}

void TTextEdit::OnLoseFocus(TWindow* window)
{
    m_hasFocus = false;
    TText::OnLoseFocus(window);
}

} // namespace KW50
