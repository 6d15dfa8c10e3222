/*
 * Fills an already built promotion page from an XML file and later opens the links it read there.
 * The constructor binds the two Lua entry points, and Init takes the file path from the style, so
 * Init has to run before SetupXSell for a configured path to count. SetupXSell numbers the entries
 * from 1 and uses that number for the text window, the button and the link slot alike;
 * LaunchGameLink reads the slot back by the same number.
 */
#include "engine/ui/TXSellWindow.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/XmlFiles.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowStyle.h"

#include <tinyxml.h>

namespace KW50
{

namespace
{

constexpr const char* kRootElement = "xsell";
constexpr const char* kEntryElement = "gameinfo";
constexpr const char* kSiteLinkElement = "sitelink";
constexpr const char* kCentreTextElement = "centertext";
constexpr const char* kDescriptionFormat = "descrip%d";
constexpr const char* kButtonFormat = "xsellbutton%d";
constexpr const char* kCentredLogos[] = {"sitelogo", "marrowlightlogo", "gamesite"};
// Entries are hidden up to this number, one past the link slots.
constexpr int32_t kLastHiddenNumber = 8;
constexpr int32_t kColourLength = 6;

// An attribute's text; empty when the element does not have it.
str Attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return str(value ? value : "");
}

// The description followed by the link text as a hyperlink to the entry's button, underlined in the
// entry's colour.
str EntryText(const TiXmlElement* entry, int32_t number)
{
    str text = Attribute(entry, "description");
    str colour = Attribute(entry, "color");
    // Only the length is checked: "#003cff" has seven characters and gives way to the default,
    // while six characters of whatever kind go into the font tag unchanged.
    if (colour.Length() != kColourLength)
        colour = TXSellWindow::kDefaultLinkColour;
    const str linkText = Attribute(entry, "linktext");
    // The anchor id is the name of the button with the same number, so the text of entry 3 refers
    // to xsellbutton3. Without a link text the description stands alone.
    if (linkText.IsNotEmpty())
        text += str::Format(" <u><font color=\"%s\"><a id='%s'>%s</a></font></u>", colour.CStr(),
                            str::Format(kButtonFormat, number).CStr(), linkText.CStr());
    return text;
}

// Null when no window has the name or when it is not a text window. The tag is tested first
// because the static cast verifies nothing itself.
TText* FindText(const TWindow* root, const str& name)
{
    TWindow* window = root->FindChild(name, TWindow::kUnlimitedDepth);
    return window && window->IsKindOf(TText::GetCreateFn()) ? static_cast<TText*>(window) : nullptr;
}

} // namespace

TXSellWindow::TXSellWindow() : m_configPath(kDefaultConfigPath)
{
    // The newest page takes both globals over; they go quiet when it goes.
    BindLuaMember("SetupXSell", this, &TXSellWindow::SetupXSell, m_luaBindings);
    BindLuaMember("LaunchGameLink", this, &TXSellWindow::LaunchGameLink, m_luaBindings);
}

TXSellWindow::~TXSellWindow() = default;

TWindow* TXSellWindow::Create()
{
    return new TXSellWindow;
}

TWindow::TTypeTag TXSellWindow::GetCreateFn()
{
    // The address of Create serves as the type tag; IsKindOf compares it and passes other tags on
    // to the base class.
    return reinterpret_cast<TTypeTag>(&TXSellWindow::Create);
}

const char* TXSellWindow::GetClassName() const
{
    return "TXSellWindow";
}

bool TXSellWindow::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TXSellWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void TXSellWindow::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    m_configPath = style.GetString("config", str(kDefaultConfigPath));
    m_autoExpand = style.GetBool("autoexpand", false);
}

str TXSellWindow::GetGameLink(int32_t number) const
{
    // Links are numbered from 1 but stored from 0: number 7 reads slot 6, while 0 and 8 must not
    // reach the array.
    if (number < 1 || number > kGameLinkCount)
        return str();
    return m_gameLinks[static_cast<size_t>(number - 1)];
}

void TXSellWindow::HideWindow(const str& name)
{
    if (TWindow* window = FindChild(name, kUnlimitedDepth))
        window->SetFlags(window->GetFlags() & ~kFlagVisible);
}

void TXSellWindow::SetupXSell()
{
    // The document owns its elements, so it has to outlive root and every element pointer taken
    // below.
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    if (LoadXmlDocument(document, m_configPath))
        root = document.FirstChildElement(kRootElement);

    int32_t used = 0;
    if (root)
    {
        for (const TiXmlElement* entry = root->FirstChildElement(kEntryElement);
             entry && used < kGameLinkCount; entry = entry->NextSiblingElement(kEntryElement))
        {
            // Counted before the lookup, so an entry whose text window is missing still uses up
            // its number and keeps its link in step with its button.
            ++used;
            if (TText* description = FindText(this, str::Format(kDescriptionFormat, used)))
                description->SetText(EntryText(entry, used));
            m_gameLinks[static_cast<size_t>(used - 1)] = Attribute(entry, "link");
        }

        if (const TiXmlElement* site = root->FirstChildElement(kSiteLinkElement))
            m_siteLink = Attribute(site, "link");
        else
            HideWindow("gamesite");

        if (const TiXmlElement* centre = root->FirstChildElement(kCentreTextElement))
        {
            if (TText* line = FindText(this, "centertext1"))
                line->SetText(Attribute(centre, "text1"));
            if (TText* line = FindText(this, "centertext2"))
                line->SetText(Attribute(centre, "text2"));
        }
    }

    // With five entries this hides numbers 6 to 8; when the file gave no root element, used is
    // still 0 and all eight pairs are hidden.
    for (int32_t number = used + 1; number <= kLastHiddenNumber; ++number)
    {
        HideWindow(str::Format(kDescriptionFormat, number));
        HideWindow(str::Format(kButtonFormat, number));
    }

    for (int32_t number = 1; number <= kGameLinkCount; ++number)
        CentreOnPosition(FindChild(str::Format(kButtonFormat, number), kUnlimitedDepth));
    for (const char* logo : kCentredLogos)
        CentreOnPosition(FindChild(logo, kUnlimitedDepth));
}

void TXSellWindow::CentreOnPosition(TWindow* window)
{
    if (!window)
        return;
    // The window's rectangle in its parent's coordinates: its screen rectangle seen from the parent, so
    // the page centres correctly wherever its parent lies on the screen.
    const TRect& rect = window->GetRect();
    // The move is relative to the present position: a window 100 wide at 300 goes to 250, and a
    // second run would take it to 200.
    window->SetPosition(rect.left - window->GetWidth() / 2, rect.top - window->GetHeight() / 2);
}

void TXSellWindow::LaunchGameLink(int number)
{
    if (number < kSiteLinkNumber || number > kGameLinkCount)
    {
        LogWrite(str::Format("LaunchGameLink(%d): there is no such link", number));
        return;
    }
    const str link = number == kSiteLinkNumber ? m_siteLink : GetGameLink(number);
    if (TPlatform* platform = TPlatform::Get())
        platform->OpenUrl(link);
}

} // namespace KW50
