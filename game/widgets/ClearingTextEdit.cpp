/*
 * Keeps the placeholder as the edit's ordinary text, not as a separate layer: SetText stores it
 * when an unfocused edit would be empty, and GetText returns it like any other text. Underlining
 * is markup around the stored text, which GetText strips, so comparisons and the listener work on
 * plain text. Reports made for each key go out only after the engine's edit has applied that key.
 */
#include "game/widgets/ClearingTextEdit.h"

#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"
#include "game/widgets/TranslateLabel.h"
#include "game/widgets/WidgetCommon.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr double kNoDrawScale = 1.0;

// Backspace arrives as a move, not as an insertion, so it needs its own test.
bool IsBackspace(int32_t kind, int32_t character)
{
    return kind == TTextEdit::kEditMove && character == kKeyBackspace;
}

} // namespace

ClearingTextEdit::ClearingTextEdit() = default;

ClearingTextEdit::~ClearingTextEdit() = default;

TWindow* ClearingTextEdit::Create()
{
    return new ClearingTextEdit;
}

TWindow::TTypeTag ClearingTextEdit::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ClearingTextEdit::Create);
}

const char* ClearingTextEdit::GetClassName() const
{
    return "ClearingTextEdit";
}

bool ClearingTextEdit::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TTextEdit::IsKindOf(tag);
}

bool ClearingTextEdit::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void ClearingTextEdit::Init(TWindowStyle& style)
{
    m_clearOnFocus = style.GetBool("clearonfocus", true);
    // A given placeholder is shown as written; only a label-less default would be looked up, and an empty
    // label has no text to look up.
    const str label = style.GetString("emptytext", str());
    const str translated = label.IsEmpty() ? label : TranslateLabel(label);
    m_emptyText = style.GetString("emptytext", translated);
    m_underline = style.GetBool("underline", false);
    m_updateEveryKey = style.GetBool("updateeverykey", false);
    m_notifyEnter = style.GetBool("notifyenter", false);

    TTextEdit::Init(style);

    SetDrawScale(static_cast<float>(style.GetNumber("fontScale", kNoDrawScale)));
    // Sends the initial text through this class's SetText, which adds the underline markup and
    // fills in the placeholder if the text is empty.
    SetText(GetText());
    m_firstKeyDone = m_updateEveryKey;
}

str ClearingTextEdit::Underlined(const str& text) const
{
    return m_underline ? str(WidgetCommon::kUnderlineOpen) + text + str(WidgetCommon::kUnderlineClose) : text;
}

void ClearingTextEdit::SetText(const str& text)
{
    TTextEdit::SetText(Underlined(text));
    TWindowManager* manager = GetWindowManager();
    const bool focused = manager && manager->GetFocus() == this;
    if (!focused && GetText().IsEmpty())
        TTextEdit::SetText(Underlined(m_emptyText));
}

void ClearingTextEdit::SetEmptyText(const str& text)
{
    // Must be tested before the placeholder is replaced, since a shown placeholder is recognised
    // only by its value.
    const bool showingPlaceholder = GetText() == m_emptyText;
    m_emptyText = text;
    if (showingPlaceholder)
        SetText(str());
}

str ClearingTextEdit::GetText() const
{
    str text = TTextEdit::GetText();
    if (m_underline)
    {
        text.Replace(str(WidgetCommon::kUnderlineOpen), str(), TStrFlags(kStrAll));
        text.Replace(str(WidgetCommon::kUnderlineClose), str(), TStrFlags(kStrAll));
    }
    return text;
}

void ClearingTextEdit::OnGainFocus(TWindow* previous)
{
    // Calls the base SetText directly, because the override would put the placeholder back if the
    // manager did not yet report this edit as focused.
    if (m_clearOnFocus || (m_emptyText.IsNotEmpty() && GetText() == m_emptyText))
        TTextEdit::SetText(str());
    TTextEdit::OnGainFocus(previous);
}

void ClearingTextEdit::OnLoseFocus(TWindow* window)
{
    TTextEdit::OnLoseFocus(window);
    if (GetText().IsEmpty())
        SetText(m_emptyText);
}

void ClearingTextEdit::TellTextChanged()
{
    if (m_listener)
        m_listener->OnTextChanged(GetText());
}

bool ClearingTextEdit::OnEdit(int32_t kind, int32_t character)
{
    // Enter reports the text before the placeholder can take its place, then gives up the focus
    // and still goes on to the engine's edit below.
    if (kind == kEditEnter)
    {
        const str text = GetText();
        if (m_listener)
        {
            m_listener->OnTextChanged(text);
            if (m_notifyEnter)
                m_listener->OnEnterPressed();
        }
        if (text.IsEmpty())
            TTextEdit::SetText(m_emptyText);
        if (TWindowManager* manager = GetWindowManager())
            manager->SetFocus(nullptr);
    }
    if (!m_firstKeyDone)
    {
        // Any first edit uses the replacement up, even Enter, but only an insertion or a backspace
        // empties the text.
        m_firstKeyDone = true;
        // The first keystroke replaces the shown text.
        if (kind == kEditInsert || IsBackspace(kind, character))
            SetText(str());
    }
    const bool result = TTextEdit::OnEdit(kind, character);
    if (m_updateEveryKey && (kind == kEditInsert || IsBackspace(kind, character)))
        TellTextChanged();
    return result;
}

bool ClearingTextEdit::OnChar(const str& character)
{
    // The report below follows whether or not the engine's edit handled the character.
    const bool handled = TTextEdit::OnChar(character);
    if (m_updateEveryKey)
        TellTextChanged();
    return handled;
}

} // namespace Skarvelans
