#pragma once

#include "engine/ui/TText.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

class TClock;

// The engine's one-line text input: a text window that keeps the edited text and a cursor, shows the
// text (or one star per character for a password) with a blinking cursor while it has the keyboard
// focus, takes typed characters, cursor keys, Delete, Backspace and paste, limits the length, refuses
// listed characters and posts kTextEditChanged after each change. The text edits of one modal window
// form a tab group through which Tab moves the focus. Every edit decision passes through OnEdit, so
// that subclasses can accept, refuse or react.
class TTextEdit : public TText
{
public:
    // What OnEdit is asked about.
    static constexpr int32_t kEditInsert = 0;  // a character is about to be inserted (or text pasted)
    static constexpr int32_t kEditMove = 1;    // the cursor moves, or Backspace deletes
    static constexpr int32_t kEditEnter = 2;   // Enter
    static constexpr int32_t kEditTab = 3;     // Tab; refused, the focus moves on
    static constexpr int32_t kEditPaste = 4;   // a paste is about to replace the text
    static constexpr int32_t kEditRefused = 5; // notice of a refused action

    static constexpr int32_t kDefaultMaxLength = 10;
    // The blink: the cursor is hidden for the first part of each cycle and shown for the rest.
    static constexpr int32_t kBlinkCycleMs = 800;
    static constexpr int32_t kBlinkHiddenMs = 400;
    // How often the cursor is sampled when nothing else happens.
    static constexpr int32_t kBlinkSampleMs = 200;

    // The edits of one modal window in the order they joined.
    using TGroup = std::vector<TTextEdit*>;

    TTextEdit();
    ~TTextEdit() override;

    static TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    bool Reset() override;
    void Init(TWindowStyle& style) override;
    void Draw() override;
    // Samples the cursor's blink.
    bool Update() override;
    bool OnChar(const str& character) override;
    bool OnKeyDown(int8_t key, int32_t modifiers) override;
    void OnGainFocus(TWindow* previous) override;
    void OnLoseFocus(TWindow* window) override;
    // The edited text; the cursor goes to its end.
    void SetText(const str& text) override;
    str GetText() const override;
    // Answers whether the edit goes ahead (kinds above).
    virtual bool OnEdit(int32_t kind, int32_t character);

    void SetPassword(bool on);
    void SetUtf8(bool on) { m_utf8 = on; }
    void SetIgnore(const str& characters) { m_ignore = characters; }
    void SetMaxLength(int32_t length) { m_maxLength = length; }
    int32_t GetMaxLength() const { return m_maxLength; }
    int32_t GetCursor() const { return m_cursor; }
    bool IsPassword() const { return m_password; }
    bool HasFocus() const { return m_hasFocus; }
    const std::shared_ptr<TGroup>& GetGroup() const { return m_group; }
    // The time base of the blink.
    const std::shared_ptr<TClock>& GetClock() const { return m_clock; }
    // Rebuilds the shown text: the edited text or its stars, with the cursor tag in the visible phase of
    // the blink while the edit has the focus.
    void Refresh();
    // Makes sure the edit belongs to its modal window's tab group.
    void JoinGroup();

protected:
    void SetEditable(bool on) { m_editable = on; }
    bool IsEditable() const { return m_editable; }

private:
    void PostChanged();
    // Moves the focus to the next shown edit of the group, this one included.
    void FocusNextInGroup();
    bool IsFocus() const;

    int32_t m_maxLength = kDefaultMaxLength;
    std::shared_ptr<TGroup> m_group;
    str m_text;
    int32_t m_cursor = 0;
    bool m_editable = true;
    bool m_utf8 = false;
    bool m_password = false;
    bool m_cursorShown = false;
    str m_ignore;
    std::shared_ptr<TClock> m_clock;
    bool m_hasFocus = false;
};

} // namespace KW50
