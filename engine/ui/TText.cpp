/*
 * Turns a script description into a laid-out text graphic, draws it and maps clicks on its links
 * to button commands. Init reads the style, translates the label and passes on to Setup, which
 * creates the graphic that the text, colour, rotation, drawing and mouse methods work on. Until
 * Setup has run with a non-zero size there is no graphic, and the text and drawing methods then do
 * nothing or give an empty result. A link click spans two events: the press stores the link in
 * m_pressedLink, and the release runs it only if the same link is still under the pointer.
 */
#include "engine/ui/TText.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TStringTable.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"
#include "engine/ui/WindowPlacement.h"

#include <memory>

namespace KW50
{

namespace
{

// The scale the graphic is measured at.
constexpr float kTextScale = 1.0f;
// Entries of a description's "font" table.
constexpr double kFontNameEntry = 1;
constexpr double kFontSizeEntry = 2;
constexpr double kFontColourEntry = 3;
// A label of only these characters is a number and is never looked up.
constexpr const char* kNumberCharacters = "0123456789.";
constexpr uint32_t kLiteralLabelMark = '#';

// An empty label passes, since the loop finds nothing to object to. "12.5" and "1.2.3" pass as
// well, while "-3" fails at the minus sign and would be looked up.
bool IsNumberLabel(const str& label)
{
    const str digits(kNumberCharacters);
    for (int32_t i = 0; i < label.Length(); ++i)
    {
        if (digits.FindChar(label.CharAt(i)) < 0)
            return false;
    }
    return true;
}

// The label-translation switch of the window manager, read as the manager offers it: set, and the old
// value put back at once.
bool IsTranslationOn()
{
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return false;
    const bool on = manager->SetTextOptionFlag(true);
    manager->SetTextOptionFlag(on);
    return on;
}

} // namespace

TText::TText(bool markFlag)
{
    if (markFlag)
        AddFixedFlags(kFlagMark);
}

TText::~TText() = default;

TWindow* TText::Create()
{
    return new TText(false);
}

// The address of the class's own Create doubles as its type tag. It can be compared for identity
// and, through TWindow::CreateFnOf, turned back into a factory.
TWindow::TTypeTag TText::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TText::Create);
}

const char* TText::GetClassName() const
{
    return "TText";
}

bool TText::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TText::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// The order of the tests matters. With the switch on, "#12" loses its mark and shows "12" without
// reaching the number test; with the switch off, the label is returned whole, mark included.
str TText::TranslateLabel(const str& label)
{
    if (label.IsEmpty() || !IsTranslationOn())
        return label;
    if (label.CharAt(0) == kLiteralLabelMark)
        return label.Substr(1);
    if (IsNumberLabel(label))
        return label;
    TPlatform* platform = TPlatform::Get();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    // Without a platform or a string table the label is shown as written.
    return table ? table->GetString(label) : label;
}

void TText::Init(TWindowStyle& style)
{
    const str name = style.GetString("name", str());
    const str label = TranslateLabel(style.GetString("label", str()));

    str fontName(kDefaultFontName);
    double fontSize = kDefaultFontSize;
    TColor colour = DefaultFontColour();
    ReadFontTable(style, fontName, fontSize, colour);
    // A script's number may be anything; out of range it saturates instead of overflowing.
    int32_t size = LuaNumberToInt(fontSize);
    // The test follows the conversion, so it sees the integer the graphic would get. A size of 0
    // becomes 12, while a description with no "font" table keeps 16.
    if (size == 0)
        size = kZeroFontSize;

    const int32_t defaultFlags = style.GetInt("defflags", 0);
    // "flags" replaces "defflags" rather than adding to it: defflags 1 with flags 4 gives 4, not
    // 5. With neither, 0 means left, top and wrapped.
    const int32_t flags = style.GetInt("flags", defaultFlags);
    m_padding = style.GetInt("padding", 0);
    const auto rotation = static_cast<float>(style.GetNumber("rotation", 0.0));
    int32_t originX = style.GetInt("rotationOriginX", 0);
    int32_t originY = style.GetInt("rotationOriginY", 0);
    const int32_t originAlign = style.GetInt("rotationAlign", 0);

    // The base class places the window, so the width and height tested below count only after this
    // call.
    TWindow::Init(style);

    // One zero dimension is enough to stop. The window then stays without a graphic, and later
    // SetText and SetColor calls are ignored.
    if (GetWidth() == 0 || GetHeight() == 0)
    {
        LogWrite(str::Format("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'",
                             name.CStr(), label.CStr()));
        return;
    }
    Setup(label, GetWidth(), GetHeight(), flags, fontName, size, colour);

    // Rotation is stored in the graphic and its origin depends on the window's size, so this has
    // to follow Setup.
    if (rotation != 0.0f)
        ApplyRotation(rotation, originX, originY, originAlign);
}

bool TText::ReadFontTable(const TWindowStyle& style, str& name, double& size, TColor& colour)
{
    // The table handle is owned here and released on every return path.
    std::unique_ptr<TLuaTable> font{style.GetTable("font")};
    if (!font)
        return false;
    // Each current value is passed as the fallback, so an entry missing from the table leaves the
    // caller's default in place.
    name = font->GetString(kFontNameEntry, name);
    size = font->GetNumber(kFontSizeEntry, size);
    colour = font->GetColorAt(kFontColourEntry, colour);
    return true;
}

void TText::ApplyRotation(float degrees, int32_t originX, int32_t originY, int32_t align)
{
    const TWindow* parent = GetParent();
    const bool hasParent = parent != nullptr;
    int32_t width = GetWidth();
    int32_t height = GetHeight();
    // Both axes use the same helper, each with its own centre and far-edge bits. Without a parent
    // its extent is passed as 0, together with hasParent false.
    ResolveAxisPlacement(originX, width, (align & kAlignHorizontalCentre) != 0, (align & kAlignRight) != 0,
                         hasParent, hasParent ? parent->GetWidth() : 0);
    ResolveAxisPlacement(originY, height, (align & kAlignVerticalCentre) != 0, (align & kAlignBottom) != 0,
                         hasParent, hasParent ? parent->GetHeight() : 0);
    // The origin changes sign on its way to the graphic: one resolved to (10, 4) is passed as
    // (-10, -4). SetRotation itself forwards its arguments unchanged.
    SetRotation(degrees, -originX, -originY);
}

bool TText::Setup(const str& text, int32_t width, int32_t height, int32_t flags, const str& fontName,
                  int32_t fontSize, const TColor& colour)
{
    if (width == 0 || height == 0)
        return false;
    // Setup may run again on the same window: the assignment releases the previous graphic.
    m_graphic = TTextGraphic::Create(text, width, height, flags, fontName, fontSize, colour);
    SetSize(width, height);
    // This call is virtual. A plain text finds its graphic already holding the text, but TTextEdit
    // takes it as the edited text and moves its cursor to the end; without it an edit would start
    // empty.
    SetText(text);
    return true;
}

void TText::SetText(const str& text)
{
    // An unchanged text must not cause a redraw, because TTextEdit::Refresh comes through here at
    // each blink sample.
    if (!m_graphic || m_graphic->GetText() == text)
        return;
    InvalidateWindowManager();
    m_graphic->SetText(text);
}

str TText::GetText() const
{
    return m_graphic ? m_graphic->GetText() : str();
}

void TText::SetColor(const TColor& colour)
{
    if (!m_graphic || m_graphic->GetColor() == colour)
        return;
    m_graphic->SetColor(colour);
    InvalidateWindowManager();
}

TRect TText::GetTextRect() const
{
    TRect rect;
    if (m_graphic)
        m_graphic->MeasureText(rect, kTextScale);
    return rect;
}

void TText::SetRotation(float degrees, int32_t originX, int32_t originY)
{
    if (m_graphic)
        m_graphic->SetRotation(degrees, originX, originY);
}

void TText::Draw()
{
    if (!m_graphic)
        return;
    TRenderer* renderer = TRenderer::GetInstance();
    // A text drawn inside another 2D block leaves that block to its owner.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    // The position (0, 0) is the window's own corner, because DrawTree pushes the window's
    // viewport before it calls Draw.
    m_graphic->Draw(TVec2(0.0f, 0.0f), GetHeight(), m_scale, m_drawFactor, nullptr);
    if (entered)
        renderer->End2d();
}

bool TText::OnMouseMove(const TPoint& point)
{
    if (!m_graphic)
        return false;
    const bool changed = m_graphic->UpdateHoverLink(&point);
    InvalidateWindowManager();
    // Tracking registers the window with its modal window, which lets TWindow::SetFlags deliver
    // OnMouseLeave when an ancestor is hidden.
    SetMouseTracking(changed);
    return changed;
}

bool TText::OnMouseLeave()
{
    if (m_graphic)
    {
        // A null point stands for a pointer that is over no part of the text.
        m_graphic->UpdateHoverLink(nullptr);
        InvalidateWindowManager();
    }
    SetMouseTracking(false);
    return true;
}

bool TText::OnMouseDown(const TPoint& point)
{
    if (!m_graphic)
        return false;
    // A press beside the links stores an empty string, which also drops a link left over from an
    // earlier press. The false result lets HandleEvent pass the event on.
    m_pressedLink = m_graphic->GetLinkAtPoint(point);
    return m_pressedLink.IsNotEmpty();
}

bool TText::OnMouseUp(const TPoint& point)
{
    if (m_pressedLink.IsEmpty())
        return false;
    // The pressed link is dropped before the command runs: the command may destroy this window.
    const str link = m_pressedLink;
    m_pressedLink = str();
    // Releasing over another link, or over none, runs nothing, yet the release still counts as
    // handled.
    if (m_graphic && m_graphic->GetLinkAtPoint(point) == link)
        RunLinkCommand(link);
    // No member is touched after the command, since this window may be gone by now. HandleEvent
    // likewise returns at once for a handled release.
    return true;
}

void TText::RunLinkCommand(const str& link)
{
    TModalWindow* modal = FindModalAncestor();
    // The link text is the name of a window, searched from the modal window down at any depth.
    // With duplicate names the first match wins.
    TWindow* target = modal ? modal->FindChild(link, kUnlimitedDepth) : nullptr;
    if (!target)
    {
        LogWrite(str::Format("ERROR: Command window %s not found", link.CStr()));
        return;
    }
    if (!target->IsKindOf(TButton::GetCreateFn()))
    {
        LogWrite(str::Format("ERROR: Command window %s not a derived class of TButton", link.CStr()));
        return;
    }
    // The IsKindOf test above is what makes this downcast valid.
    static_cast<TButton*>(target)->DoCommand();
}

} // namespace KW50
