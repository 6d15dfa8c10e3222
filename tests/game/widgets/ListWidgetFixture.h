#pragma once

#include "game/shell/GameWindowTypes.h"
#include "game/widgets/ListControl.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <string>
#include <vector>

namespace Skarvelans
{

// Hears a list's selections as its names, in order.
class RecordingSelectionListener : public ListControl::SelectionListener
{
public:
    void OnSelectionChanged(const KW50::str& name, ListControl*) override { heard.emplace_back(name.CStr()); }
    std::vector<std::string> heard;
};

// The Lua description of a scroll bar of the height given at x, with its knob.
inline std::string ScrollBarAt(int32_t x, int32_t height)
{
    return "TiledImage { name = 'scrollbar', x = " + std::to_string(x) +
           ", y = 0, w = 12, h = " + std::to_string(height) +
           ", NonUniformScaledImage { name = 'scrollbarBtn', x = 2, y = 1, w = 8, h = 8 } }";
}

// The game's window types on the null renderer, with pages of them opened from Lua descriptions.
class ListWidgetTest : public GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        RegisterGameWindowTypes(*m_manager);
    }

    // A page as large as the screen holding the described windows, on top of the modal stack.
    void Open(const std::string& windows)
    {
        Lua("MakeDialog { name = 'lists', x = 0, y = 0, w = " + std::to_string(kWidth) +
            ", h = " + std::to_string(kHeight) + ", " + windows + " }");
    }
    template <class Window>
    Window* Get(const char* name) const
    {
        return static_cast<Window*>(FindInTopModal(name));
    }
    void Wheel(const KW50::TPoint& at, int32_t kind) { Dispatch(KW50::kEventOtherButton, at.x, at.y, kind); }
    void Press(const KW50::TPoint& at)
    {
        Dispatch(KW50::kEventLeftDown, at.x, at.y);
        Dispatch(KW50::kEventLeftUp, at.x, at.y);
    }
    static std::vector<std::string> Names(const std::vector<KW50::TWindow*>& windows)
    {
        std::vector<std::string> names;
        for (const KW50::TWindow* window : windows)
            names.emplace_back(window->GetName().CStr());
        return names;
    }
    static std::vector<std::string> Names(const std::vector<KW50::str>& texts)
    {
        std::vector<std::string> names;
        for (const KW50::str& text : texts)
            names.emplace_back(text.CStr());
        return names;
    }
};

} // namespace Skarvelans
