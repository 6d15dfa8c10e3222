#pragma once

#include "engine/ui/TLayeredWindow.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

class TLuaFunction;
class TSound;
class TTexture;

// The engine's button: a push, toggle or radio button with one layer of pictures per visual state. A
// click plays its click sound and then, in this order, posts the close message of its modal window (for
// a "close" button), runs its action and posts kButtonPress for its parent; only after that does a
// toggle or radio button change its state. A mask picture can shape the area that reacts to the pointer.
class TButton : public TLayeredWindow
{
public:
    // What a click runs.
    class Action
    {
    public:
        virtual ~Action() = default;
        virtual void Execute(TButton* button) = 0;
    };

    // The action of a Lua description: hands its "command" function to the window manager's script host
    // with a kCommandOnly message named "LuaAction:" and the button's name.
    class LuaAction : public Action
    {
    public:
        // Takes ownership of the function.
        explicit LuaAction(TLuaFunction* command);
        ~LuaAction() override;
        void Execute(TButton* button) override;

    private:
        TLuaFunction* m_command;
    };

    // Button types (the low four bits of the state word).
    static constexpr int32_t kPush = 0;
    static constexpr int32_t kToggle = 1;
    static constexpr int32_t kRadio = 2;

    // Visual states (bits 4 to 6 of the state word).
    static constexpr int32_t kStateNormal = 0;
    static constexpr int32_t kStatePressed = 1;
    static constexpr int32_t kStateRollover = 2;
    static constexpr int32_t kStateClicked = 3;

    // Sound slots of SetSound; slot 0 is never used.
    static constexpr int32_t kClickSound = 1;
    static constexpr int32_t kRolloverSound = 2;
    static constexpr int32_t kSoundSlots = 3;

    static constexpr uint32_t kLayerCount = 4;

    TButton();
    ~TButton() override;

    static TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Shows the normal state.
    bool Reset() override;
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    // The click: click sound, command, then the toggle change. True while the button's modal window is
    // still on top (the caller then shows the rollover state).
    virtual bool Click();
    // Shows the pictures (and plays the rollover sound) of a visual state.
    virtual void ShowState(int32_t state, int32_t previous);
    virtual void SetVisualState(int32_t state);

    // Takes ownership; the previous action is deleted.
    void SetAction(Action* action);
    Action* GetAction() const { return m_action.get(); }
    void SetType(int32_t type);
    int32_t GetType() const;
    int32_t GetVisualState() const;
    // The sound of the slot becomes the named sound, kept in memory once it has loaded.
    void SetSound(int32_t index, const str& name);
    const std::shared_ptr<TSound>& GetSound(int32_t index) const;
    // Copies the texture's pixels as the button's shape.
    void SetMask(const std::shared_ptr<TTexture>& texture);
    void SetToggleState(bool on);
    void Toggle();
    bool IsToggled() const { return m_toggled; }
    // The messages and the action of a click, without sound and without a change of picture. True when
    // the action detached the button from the window tree.
    bool DoCommand();
    // True, and the pointer counts as gone, when the point (client coordinates) misses the client
    // rectangle or falls on a near-black pixel of the mask.
    bool IsOutside(const TPoint& point);

private:
    // The hooks through which modal windows press buttons for hot keys and Enter/Escape.
    static void ClickFromModal(TWindow* button);
    static bool CommandFromModal(TWindow* button);
    void PlaySound(int32_t index);

    uint32_t m_state = 0;
    bool m_toggled = false;
    std::unique_ptr<Action> m_action;
    std::shared_ptr<TSound> m_sounds[kSoundSlots];
    std::vector<uint32_t> m_maskPixels;
    int32_t m_maskWidth = 0;
    int32_t m_maskHeight = 0;
};

} // namespace KW50
