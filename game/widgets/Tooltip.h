#pragma once

#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "game/widgets/TiledImage.h"

namespace KW50
{
class TText;
}

namespace Skarvelans
{

class NonUniformScaledImage;

// The one tooltip of the game: a rounded frame around an optional picture and a text. It starts hidden,
// shows once it has been asked for long enough (or at once), follows the mouse inside its hover
// rectangle and stays on screen. It watches every mouse event for its whole life; the game shell makes
// it (ShowTooltip) and removes it.
class Tooltip : public TiledImage
{
public:
    // Where the tooltip sits from the mouse point.
    static constexpr int32_t kMouseOffsetX = 12;
    static constexpr int32_t kMouseOffsetY = 28;

    Tooltip();
    // Stops watching events; the shell forgets it.
    ~Tooltip() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Heard only as an event watcher, in screen coordinates: inside the hover rectangle it follows the
    // mouse (unless pinned); outside it asks the shell to hide it. Never takes the event.
    bool OnMouseMove(const KW50::TPoint& point) override;

    // The picture of the asset name, loaded at once, above the text; one that fails to load gives none.
    void SetPicture(const KW50::str& name);
    // The text below the picture in the game font (or the encyclopedia font), sized by the scale; the
    // tooltip takes the size of its content.
    void SetText(const KW50::str& text, bool useGameFont, bool centreText);
    // Counts the time it has been asked for; it shows once that passes the configured timeout, or at once.
    void AddTime(float seconds);
    // Moves it left and up so that its right and bottom edges stay inside the screen.
    void KeepInsideRoot();

    // The window's own scaling stays reachable beside the picture's scale.
    using TiledImage::SetScale;
    void SetScale(float scale) { m_scale = scale; }
    void SetHoverRect(const KW50::TRect& rect) { m_hoverRect = rect; }
    void SetShowAtOnce(bool on) { m_showAtOnce = on; }
    // A pinned tooltip neither follows the mouse nor is moved back on screen.
    void SetPinned(bool on) { m_pinned = on; }
    bool IsPinned() const { return m_pinned; }
    float GetVisibleTime() const { return m_visibleTime; }
    NonUniformScaledImage* GetPicture() const { return m_picture; }
    KW50::TText* GetLabel() const { return m_label; }

private:
    KW50::TRect m_hoverRect;
    float m_visibleTime = 0.0f;
    bool m_showAtOnce = false;
    NonUniformScaledImage* m_picture = nullptr;
    KW50::TText* m_label = nullptr;
    bool m_pinned = false;
    float m_scale = 1.0f;
};

} // namespace Skarvelans
