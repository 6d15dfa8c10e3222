/*
 * Builds a button from one stretched picture per state and keeps its hit-test mask in step with
 * their rotation. Init puts a named NonUniformScaledImage, with a label on it if there is one, on
 * the layer of each state that has a graphic; GetStateImage later finds the pictures by those
 * names, and LoadStateImages and SetRotation go through it. m_mask holds the mask as given, while
 * TButton gets either that one or m_rotatedMask, a turned copy. SetMask takes the angle from the
 * picture of state 0, so the pictures have to be turned before the mask.
 */
#include "game/widgets/NonUniformScaledButton.h"

#include "engine/foundation/Log.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowStyle.h"
#include "game/geoscape/GetModTexture.h"
#include "game/widgets/GameButtonStyle.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TranslateLabel.h"
#include "game/widgets/WidgetCommon.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// A mask the button reads back on the CPU.
constexpr char kReadableOption[] = "?slow";
constexpr int32_t kLoadedStates = 3;
const TVec2 kUpright(0.0f, 1.0f);

} // namespace

void RotateMaskPixels(const uint32_t* source, int32_t sourcePitch, uint32_t* target, int32_t targetPitch,
                      int32_t width, int32_t height, const TVec2& rotation)
{
    // The centre is half the size, so a 4 by 4 mask turns about (2, 2). With the rotation (1, 0),
    // a quarter turn, pixel (1, 1) has the offset (-1, -1) and goes to (3, 1), while (0, 0) would
    // go to (4, 0) and is skipped.
    const float halfWidth = static_cast<float>(width) * 0.5f;
    const float halfHeight = static_cast<float>(height) * 0.5f;
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const float dx = static_cast<float>(x) - halfWidth;
            const float dy = static_cast<float>(y) - halfHeight;
            const auto tx = static_cast<int32_t>(std::floor(dx * rotation.y - dy * rotation.x + halfWidth));
            const auto ty = static_cast<int32_t>(std::floor(dx * rotation.x + dy * rotation.y + halfHeight));
            if (tx < 0 || ty < 0 || tx >= width || ty >= height)
                continue;
            target[static_cast<size_t>(ty) * static_cast<size_t>(targetPitch) + static_cast<size_t>(tx)] =
                source[static_cast<size_t>(y) * static_cast<size_t>(sourcePitch) + static_cast<size_t>(x)];
        }
    }
}

NonUniformScaledButton::NonUniformScaledButton() = default;

NonUniformScaledButton::~NonUniformScaledButton() = default;

TWindow* NonUniformScaledButton::Create()
{
    return new NonUniformScaledButton;
}

TWindow::TTypeTag NonUniformScaledButton::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&NonUniformScaledButton::Create);
}

const char* NonUniformScaledButton::GetClassName() const
{
    return "NonUniformScaledButton";
}

bool NonUniformScaledButton::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TButton::IsKindOf(tag);
}

bool NonUniformScaledButton::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void NonUniformScaledButton::Init(TWindowStyle& style)
{
    // The engine button's own description reading would make pictures of its own.
    TLayeredWindow::Init(style);
    GameButtonStyle s = ReadGameButtonStyle(style, GameButtonKind::Scaled);
    ApplyGameButtonBasics(*this, s);
    if (s.mask.IsNotEmpty())
    {
        std::shared_ptr<TTexture> mask = GetModTexture(s.mask + str(kReadableOption));
        // Loaded at once, since SetMask may need the mask's size and pixels straight away.
        if (mask)
            mask->LoadNow();
        SetMask(mask);
    }

    const str label = s.label.IsNotEmpty() ? TranslateLabel(s.label) : str();
    for (int32_t state = 0; state < static_cast<int32_t>(s.graphics.size()); ++state)
    {
        // A state without a graphic gets no picture, which is why the users of GetStateImage test
        // for null.
        if (s.graphics[static_cast<size_t>(state)].IsEmpty())
            continue;
        auto* image = new NonUniformScaledImage;
        image->SetImage(s.graphics[static_cast<size_t>(state)]);
        image->SetName(GameButtonImageName(state));
        // The picture needs its size before the label is set up, because the label takes its width
        // and height from it.
        image->SetSize(GetWidth(), GetHeight());
        SelectLayer(state);
        AddChild(image, true);
        if (label.IsEmpty())
            continue;
        auto* text = new TText;
        text->SetName(WidgetCommon::kLabelName);
        text->Setup(label, image->GetWidth(), image->GetHeight(), s.textFlags, s.font.name, s.font.size,
                    IsGameButtonDown(state) ? s.downColour : s.font.colour);
        image->AddChild(text, true);
    }
    FinishGameButton(*this, s);
}

bool NonUniformScaledButton::OnMouseEvent(const TPoint& point, int32_t kind)
{
    return HandleGameButtonMouseEvent(*this, m_syntheticRelease, point, kind);
}

NonUniformScaledImage* NonUniformScaledButton::GetStateImage(int32_t state) const
{
    return CastToNonUniformScaledImage(FindChild(GameButtonImageName(state), WidgetCommon::kDirectChildren));
}

void NonUniformScaledButton::LoadStateImages(const str& normal, const str& pressed, const str& rollover)
{
    const str* names[kLoadedStates] = {&normal, &pressed, &rollover};
    for (int32_t state = 0; state < kLoadedStates; ++state)
    {
        if (NonUniformScaledImage* image = GetStateImage(state))
            image->SetImage(*names[state]);
    }
}

void NonUniformScaledButton::SetRotation(const TVec2& direction)
{
    const float length = std::hypot(direction.x, direction.y);
    // The negated test also catches NaN, which a comparison with <= 0 would let through to the
    // division.
    if (!(length > 0.0f))
    {
        LogWrite(str::Format("NonUniformScaledButton[%s]: a direction of no length is ignored", GetName().CStr()));
        return;
    }
    // A direction of (3, 4) has the length 5 and becomes (0.6, 0.8), the sine and cosine that the
    // pictures expect.
    const TVec2 unit(direction.x / length, direction.y / length);
    for (int32_t state = 0; state < static_cast<int32_t>(kLayerCount); ++state)
    {
        if (NonUniformScaledImage* image = GetStateImage(state))
        {
            image->SetRotation(unit);
            image->SetQuarterTurn(false);
        }
    }
    // The mask comes last, as SetMask reads the new rotation from the first picture. It starts
    // again from the unturned m_mask, so the angles of repeated calls do not add up.
    SetMask(m_mask);
}

void NonUniformScaledButton::SetMask(const std::shared_ptr<TTexture>& mask)
{
    m_mask = mask;
    const NonUniformScaledImage* first = GetStateImage(0);
    // A picture that was never turned still holds exactly (0, 1), so an exact comparison finds it
    // and the mask goes to the engine button without a copy.
    const bool turned = first && (first->GetRotation().x != kUpright.x || first->GetRotation().y != kUpright.y);
    if (!turned || !mask)
    {
        TButton::SetMask(mask);
        return;
    }
    const int32_t width = mask->GetWidth();
    const int32_t height = mask->GetHeight();
    // The turned copy is reused while the size stays the same and replaced when a mask of other
    // dimensions comes.
    if (!m_rotatedMask || m_rotatedMask->GetWidth() != width || m_rotatedMask->GetHeight() != height)
        m_rotatedMask = CreateSurfaceTexture(width, height, true, TSurfaceTexture::kKindSlow, true, false);
    uint32_t* from = nullptr;
    uint32_t* to = nullptr;
    int32_t fromPitch = 0;
    int32_t toPitch = 0;
    // A failed creation is tested first, so the source is not locked in that case and this exit
    // has no lock to release.
    if (!m_rotatedMask || !mask->Lock(&from, &fromPitch, TTexture::kLockReadOnly))
    {
        LogWrite(str::Format("NonUniformScaledButton[%s]: the mask %s cannot be read; the button keeps it unturned",
                             GetName().CStr(), mask->GetName().CStr()));
        TButton::SetMask(mask);
        return;
    }
    // RotateMaskPixels writes only where a pixel lands, so without the clearing a reused copy
    // would keep pixels from the previous angle.
    m_rotatedMask->Clear();
    if (m_rotatedMask->Lock(&to, &toPitch, TTexture::kLockWriteOnly))
    {
        RotateMaskPixels(from, fromPitch, to, toPitch, width, height, first->GetRotation());
        m_rotatedMask->Unlock();
    }
    mask->Unlock();
    TButton::SetMask(m_rotatedMask);
}

} // namespace Skarvelans
