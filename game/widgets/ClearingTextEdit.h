#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TTextEdit.h"

#include <cstdint>

namespace Skarvelans
{

// The game's one-line text input: the engine's text edit with a placeholder shown while it is empty and
// unfocused, emptied when it gains the focus, optionally underlined, and a listener that hears the text
// on Enter and, when asked, after every key. Until the first key after initialisation (unless every key
// is reported) the shown text is replaced by what is typed.
class ClearingTextEdit : public KW50::TTextEdit
{
public:
    // Set by the owner screen; not owned by the edit.
    class OnChangeListener
    {
    public:
        virtual ~OnChangeListener() = default;
        virtual void OnTextChanged(const KW50::str& text) = 0;
        // Never called by the edit: the game shell calls it when Escape ends the editing.
        virtual void OnEditEnded() = 0;
        virtual void OnEnterPressed() = 0;
    };

    ClearingTextEdit();
    ~ClearingTextEdit() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    void Init(KW50::TWindowStyle& style) override;
    bool OnChar(const KW50::str& character) override;
    void OnGainFocus(KW50::TWindow* previous) override;
    void OnLoseFocus(KW50::TWindow* window) override;
    // The text, underlined when asked; the placeholder instead while it is empty and unfocused.
    void SetText(const KW50::str& text) override;
    // The text without the underline markup.
    KW50::str GetText() const override;
    bool OnEdit(int32_t kind, int32_t character) override;

    void SetListener(OnChangeListener* listener) { m_listener = listener; }
    OnChangeListener* GetListener() const { return m_listener; }
    const KW50::str& GetEmptyText() const { return m_emptyText; }
    // Replaces the placeholder; an empty, unfocused edit shows the new one at once.
    void SetEmptyText(const KW50::str& text);

private:
    // The text wrapped in the underline markup when the edit is underlined.
    KW50::str Underlined(const KW50::str& text) const;
    void TellTextChanged();

    KW50::str m_emptyText;
    bool m_clearOnFocus = true;
    bool m_underline = false;
    bool m_firstKeyDone = true;
    bool m_updateEveryKey = false;
    bool m_notifyEnter = false;
    OnChangeListener* m_listener = nullptr;
};

} // namespace Skarvelans
