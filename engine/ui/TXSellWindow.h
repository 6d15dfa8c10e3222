#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"

#include <array>
#include <cstdint>

namespace KW50
{

// The promotion page: up to seven entries (a description with an optional hyperlink, and a button), a
// site link and two centred lines, all read from an XML file into child windows found by name. Every
// page binds the Lua globals "SetupXSell" and "LaunchGameLink" to itself when it is made; the newest
// page wins, and a page's bindings do nothing once it is gone.
class TXSellWindow : public TWindow
{
public:
    static constexpr int32_t kGameLinkCount = 7;
    // The link number of the site link; 1 .. kGameLinkCount are the entries'.
    static constexpr int32_t kSiteLinkNumber = 0;
    static constexpr const char* kDefaultConfigPath = "xsell/xsell.xml";
    // The hyperlink colour of an entry whose "color" is not six characters long.
    static constexpr const char* kDefaultLinkColour = "003cff";

    TXSellWindow();
    ~TXSellWindow() override;

    static TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The base window's keys, then "config" and "autoexpand".
    void Init(TWindowStyle& style) override;

    // Lua "SetupXSell": fills the entries from the XML file, hides what is left over and centres the
    // buttons and logos on the points their descriptions placed them at.
    void SetupXSell();
    // Lua "LaunchGameLink": opens the link of the number in the browser through the platform's safe
    // opener; numbers outside 0 .. 7 are logged and ignored.
    void LaunchGameLink(int number);

    const str& GetConfigPath() const { return m_configPath; }
    bool IsAutoExpand() const { return m_autoExpand; }
    const str& GetSiteLink() const { return m_siteLink; }
    // The link of entry 1 .. 7; empty for other numbers.
    str GetGameLink(int32_t number) const;

private:
    // Moves the window so that its centre lies where its top-left corner was.
    void CentreOnPosition(TWindow* window);
    void HideWindow(const str& name);

    std::array<str, kGameLinkCount> m_gameLinks;
    str m_siteLink;
    str m_configPath;
    bool m_autoExpand = false;
    // The life of this page's Lua bindings.
    TLuaBindingScope m_luaBindings;
};

} // namespace KW50
