/*
 * Builds a fixed set of child windows once and lays them out again for each content it is given.
 * SetData derives the picture's height from the screen's shape, and from it the scale and offset
 * fields that place the header and bubble and later answer the scripts' conversions. Init must
 * have run before SetData, and the conversions answer 0 until SetData has succeeded. The answer
 * buttons come from a Lua script that takes its arguments from globals; a press travels through
 * the button's action to a listener looked up at that moment.
 */
#include "game/widgets/Background.h"

#include "engine/render/TextureSize.h"
#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/geoscape/GetModTexture.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/WidgetCommon.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kBubbleButtonScript[] = "scripts/bubblebutton.lua";
constexpr char kScreenHostName[] = "screenHost";
constexpr char kBubbleFont[] = "fonts/skarvelans.mvec";
constexpr char kDividerPicture[] = "uitextures/white";
const TColor kDividerTint(0.0f, 0.0f, 0.0f, 0.09803922f);
const TColor kBubbleTextColour(0.0f, 0.0f, 0.0f, 1.0f);
// Centred both ways.
constexpr int32_t kBubbleTextAlignment = TText::kHAlignCenter | TText::kVAlignCenter;
constexpr int32_t kBubbleBorder = 6;
// The room the buttons leave the text: two thirds of the bubble less this.
constexpr int32_t kTextRoomBesideButtons = 24;
constexpr int32_t kButtonGap = 2;
// From this aspect ratio on the picture is as high as the window; at 4:3 it is kNarrowHeightShare of the
// screen, and between the two the height is interpolated (and extrapolated below 4:3).
constexpr float kWideAspect = 1.6f;
constexpr float kNarrowAspect = 1.3333334f;
// Equals kWideAspect - kNarrowAspect and must change with either of them, or the interpolated
// height no longer meets the full height at the wide end.
constexpr float kAspectSpan = 0.26666665f;
constexpr float kNarrowHeightShare = 0.75f;

// A bubble button's action: hands its label to the screen's listener.
class BubbleButtonAction : public TButton::Action
{
public:
    explicit BubbleButtonAction(const str& label) : label(label) {}
    // Looks the host up on each press instead of keeping a pointer to the listener. A missing
    // manager, screen or host, an empty host, or a first child that is no BubbleListener makes the
    // press do nothing.
    void Execute(TButton*) override
    {
        TWindowManager* manager = GetWindowManager();
        TWindow* screen = manager ? manager->GetScreenWindow() : nullptr;
        TWindow* host = screen ? screen->FindChild(str(kScreenHostName), TWindow::kUnlimitedDepth) : nullptr;
        if (!CastToNonUniformScaledImage(host) || host->GetChildren().empty())
            return;
        if (auto* listener = dynamic_cast<BubbleListener*>(host->GetChildren().front()))
            listener->OnBubbleClicked(label);
    }

private:
    str label;
};

TWindowScript* Script()
{
    TWindowManager* manager = GetWindowManager();
    return manager ? manager->GetScript() : nullptr;
}

// Without a manager or a script the value is dropped silently.
void SetLuaNumber(const char* name, double value)
{
    if (TWindowScript* script = Script())
        script->SetGlobalNumber(str(name), value);
}

// The texture of the name, loaded now; null (logged) when it has no size.
std::shared_ptr<TTexture> LoadSizedPicture(const str& name)
{
    std::shared_ptr<TTexture> texture = GetModTexture(name);
    if (WaitForTextureSize(texture).x <= 0)
    {
        LogWrite(str::Format("Background: the picture %s could not be loaded", name.CStr()));
        return nullptr;
    }
    return texture;
}

} // namespace

Background::Background()
{
    // The newest background takes the globals over; they go quiet when it goes.
    BindLuaMember("BGGetScaledX", this, &Background::GetScaledX, m_luaBindings);
    BindLuaMember("BGGetScaledY", this, &Background::GetScaledY, m_luaBindings);
}

Background::~Background() = default;

TWindow* Background::Create()
{
    return new Background;
}

// The address of Create doubles as the type tag, so IsKindOf identifies the class by comparing
// addresses.
TWindow::TTypeTag Background::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&Background::Create);
}

const char* Background::GetClassName() const
{
    return "Background";
}

bool Background::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool Background::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// The text and the divider are children of the bubble, which is why SetData positions them
// relative to the bubble's corner. The sizes set here are provisional.
void Background::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    picture = new NonUniformScaledImage;
    figure = new NonUniformScaledImage;
    bubble = new TiledImage;
    bubbleText = new TText;
    divider = new NonUniformScaledImage;
    for (TWindow* window : {static_cast<TWindow*>(picture), static_cast<TWindow*>(figure),
                            static_cast<TWindow*>(bubble), static_cast<TWindow*>(divider)})
        window->SetSize(GetWidth(), GetHeight());
    divider->SetImage(str(kDividerPicture));
    divider->SetTint(kDividerTint);
    AddChild(picture, true);
    AddChild(figure, true);
    AddChild(bubble, true);
    bubble->AddChild(bubbleText, true);
    bubble->AddChild(divider, true);
}

// Adding 0.5 before the floor rounds to the nearest pixel, halves upwards. With scaleX 0.75 and
// offsetX 128, x = 100 gives floor(75.5) + 128 = 203.
int32_t Background::GetScaledX(int32_t x) const
{
    return static_cast<int32_t>(std::floor(static_cast<float>(x) * scaleX + 0.5f)) + offsetX;
}

int32_t Background::GetScaledY(int32_t y) const
{
    return static_cast<int32_t>(std::floor(static_cast<float>(y) * scaleY + 0.5f)) + offsetY;
}

TRect Background::ScaleRect(const TRect& rect, int32_t top) const
{
    auto x = [this](int32_t value) { return static_cast<int32_t>(std::floor(value * scaleX)) + offsetX; };
    auto y = [this, top](int32_t value)
    { return static_cast<int32_t>(std::floor(value * scaleY)) + top + offsetY; };
    return TRect(x(rect.left), y(rect.top), x(rect.right), y(rect.bottom));
}

bool Background::SetData(TRect& header, const Content& content)
{
    if (!picture)
    {
        LogWrite("Background: SetData before the window was made");
        return false;
    }
    RemoveBubbleButtons();
    TWindowManager* manager = GetWindowManager();
    const TRect root = manager ? manager->GetRootRect() : TRect();
    const int32_t rootWidth = root.right - root.left;
    const int32_t rootHeight = root.bottom - root.top;

    const std::shared_ptr<TTexture> pictureTexture = LoadSizedPicture(content.picture);
    if (!pictureTexture || rootHeight <= 0)
    {
        // An empty background rather than a division by a zero size.
        picture->SetTexture(nullptr);
        figure->SetTexture(nullptr);
        bubble->ClearTexture();
        bubble->SetVisible(false);
        // With scale and offset at zero, GetScaledX and GetScaledY answer 0 for every input until
        // a later call succeeds. The header and its Lua globals keep their former values.
        scaleX = scaleY = 0.0f;
        offsetX = offsetY = pictureHeight = 0;
        return false;
    }
    // Undoes the hiding done by an earlier call that failed.
    bubble->SetVisible(true);

    // 1. The picture, its height by the screen's aspect ratio, centred.
    picture->SetTexture(pictureTexture);
    const float aspect = static_cast<float>(rootWidth) / static_cast<float>(rootHeight);
    const int32_t windowHeight = GetHeight();
    if (aspect >= kWideAspect)
        pictureHeight = windowHeight;
    else
    {
        // t falls from 1 at 4:3 to 0 at the wide ratio. On a 1024 x 768 screen with a window 768
        // high, t is 1 and the height is 768 + (576 - 768) = 576; halfway between the ratios the
        // same heights would give about 672.
        const float t = 1.0f - (aspect - kNarrowAspect) / kAspectSpan;
        pictureHeight = static_cast<int32_t>(std::floor(
            windowHeight + (kNarrowHeightShare * rootHeight - windowHeight) * t));
    }
    const int32_t textureWidth = pictureTexture->GetWidth();
    const int32_t textureHeight = pictureTexture->GetHeight();
    // The width follows from the height by the texture's proportions, so the two scales below come
    // out nearly equal. A 1024 x 768 texture at height 576 becomes 768 wide, and both scales are
    // 0.75.
    const int32_t pictureWidth =
        static_cast<int32_t>(std::floor(static_cast<float>(pictureHeight) * textureWidth / textureHeight));
    // A picture wider than the window gives a negative offset and loses both sides equally: 1536
    // in a window of 1024 starts at -256.
    offsetX = (GetWidth() - pictureWidth) / 2;
    offsetY = 0;
    picture->SetPosition(offsetX, offsetY);
    picture->SetSize(pictureWidth, pictureHeight);
    scaleX = static_cast<float>(pictureHeight) / static_cast<float>(textureHeight);
    scaleY = static_cast<float>(pictureWidth) / static_cast<float>(textureWidth);

    // 2. The figure, standing on the picture's bottom edge.
    if (std::shared_ptr<TTexture> figureTexture = LoadSizedPicture(content.figure))
    {
        // One factor for both sides keeps the figure's proportions.
        const int32_t width = static_cast<int32_t>(std::floor(figureTexture->GetWidth() * scaleX));
        const int32_t height = static_cast<int32_t>(std::floor(figureTexture->GetHeight() * scaleX));
        figure->SetTexture(figureTexture);
        figure->SetSize(width, height);
        figure->SetPosition(0, offsetY + pictureHeight - height);
    }
    else
        figure->SetTexture(nullptr);

    // 3. The header rectangle in screen pixels, kept on the screen.
    header = ScaleRect(header, GetRect().top);
    header.left = std::max(header.left, 0);
    header.right = std::min(header.right, rootWidth);
    // Published after the clamping, so scripts get the width that is left on the screen.
    SetLuaNumber("hww", header.right - header.left);
    SetLuaNumber("hwh", header.bottom - header.top);

    // 4. The bubble.
    TRect bubbleRect = ScaleRect(content.bubbleRect, 0);
    const int32_t bubbleWidth = bubbleRect.right - bubbleRect.left;
    const int32_t bubbleHeight = bubbleRect.bottom - bubbleRect.top;
    // A screen narrower than the picture cuts the picture's sides off: the bubble moves in from a cut
    // side so that the whole of it stays on the screen (a bubble placed off the screen stays there).
    const bool placed = bubbleRect.right > 0 && bubbleRect.left < rootWidth;
    if (placed && bubbleWidth <= rootWidth)
    {
        // A rectangle from -40 to 260 is shifted by 40 and becomes 0 to 300. The width test above
        // ensures that moving one side in cannot push the other side out.
        const int32_t shift = bubbleRect.left < 0 ? -bubbleRect.left
                              : bubbleRect.right > rootWidth ? rootWidth - bubbleRect.right
                                                             : 0;
        bubbleRect.left += shift;
        bubbleRect.right += shift;
    }
    bubble->SetPosition(bubbleRect.left, bubbleRect.top);
    bubble->SetSize(bubbleWidth, bubbleHeight);
    bubble->SetImage(content.bubblePicture, kBubbleBorder);

    // 5. The text, above the buttons when there are two answers.
    const bool withButtons = content.firstLabel.IsNotEmpty() && content.secondLabel.IsNotEmpty();
    // Both labels are needed, so a single label is laid out like none. With buttons, a bubble 150
    // high leaves (300 - 24) / 3 = 92 pixels for the text.
    const int32_t textHeight = withButtons ? (2 * bubbleHeight - kTextRoomBesideButtons) / 3 : bubbleHeight;
    bubbleText->SetPosition(kBubbleBorder, kBubbleBorder);
    bubbleText->Setup(content.bubbleText, bubbleWidth - 2 * kBubbleBorder, textHeight, kBubbleTextAlignment,
                      str(kBubbleFont), content.textSize, kBubbleTextColour);

    // 6. The divider between the two buttons.
    int32_t rows = content.buttonRows;
    if (rows < 1)
    {
        LogWrite(str::Format("Background: a button row count of %d is read as 1", rows));
        rows = 1;
    }
    // A bubble 150 high with 3 rows gives 138 / 3 - 2 = 44 for the height and 150 - 44 - 2 = 104
    // for the top, just below a text that ends at 6 + 92 = 98.
    const int32_t buttonHeight = (bubbleHeight - 2 * kBubbleBorder) / rows - kButtonGap;
    const int32_t buttonTop = bubbleHeight - buttonHeight - kButtonGap;
    divider->SetSize(1, buttonHeight);
    divider->SetPosition(bubbleWidth / 2, buttonTop);
    divider->SetVisible(withButtons);

    // 7. and 8. The answer buttons, made by the bubble script.
    if (withButtons)
    {
        // A button the script failed to make stays null, and the layout still counts as done.
        button1 = MakeBubbleButton("button1", content.firstLabel, 0, buttonTop, bubbleWidth / 2, buttonHeight,
                                   content.buttonTextSize);
        button2 = MakeBubbleButton("button2", content.secondLabel, bubbleWidth / 2, buttonTop, bubbleWidth / 2,
                                   buttonHeight, content.buttonTextSize);
        if (button1)
        {
            button1->SetFlags(button1->GetFlags() | kFlagBeginGroup);
            button1->SetToggleState(true);
        }
    }
    return true;
}

void Background::RemoveBubbleButtons()
{
    TWindowManager* manager = GetWindowManager();
    for (TButton** button : {&button1, &button2})
    {
        if (!*button)
            continue;
        // Detaching comes first because the destruction may be deferred: left in the bubble, the
        // old button could be found under the same name when MakeBubbleButton looks for the new
        // one.
        bubble->RemoveChild(*button);
        // Deferred: the button may be running the action that changed the bubble.
        if (manager)
            manager->SafeDestroyWindow(*button);
        else
            delete *button;
        *button = nullptr;
    }
}

// Arguments and result pass through names: the globals are set again before each run of the
// script, and the new button is then searched for among the bubble's direct children.
TButton* Background::MakeBubbleButton(const char* name, const str& label, int32_t x, int32_t y, int32_t width,
                                      int32_t height, int32_t textSize)
{
    TWindowManager* manager = GetWindowManager();
    if (!manager || !manager->GetScript())
        return nullptr;
    SetLuaNumber("bbx", x);
    SetLuaNumber("bby", y);
    SetLuaNumber("bbw", width);
    SetLuaNumber("bbh", height);
    SetLuaNumber("bbs", textSize);
    manager->GetScript()->SetGlobalString("bbn", str(name));
    manager->GetScript()->SetGlobalString("bbl", label);
    manager->RunScriptFile(bubble, str(kBubbleButtonScript));
    TWindow* made = bubble->FindChild(str(name), WidgetCommon::kDirectChildren);
    if (!made || made == bubble || !made->IsKindOf(TButton::GetCreateFn()))
    {
        LogWrite(str::Format("Background: %s made no button %s", kBubbleButtonScript, name));
        return nullptr;
    }
    auto* button = static_cast<TButton*>(made);
    button->SetAction(new BubbleButtonAction(label));
    return button;
}

} // namespace Skarvelans
