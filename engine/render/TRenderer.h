#pragma once

#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"

#include <map>
#include <memory>
#include <vector>

namespace KW50
{

class TMutex;

// The drawing front end: frame begin and end, options, the viewport and clip stacks, and the device
// mutex that serialises all device work of the process.
class TRenderer
{
public:
    // The renderer, made on first use.
    static TRenderer* GetInstance();
    // The renderer when one has been made, else null; never makes one.
    static TRenderer* GetExisting();
    // Deletes the renderer; GetInstance makes a new one afterwards.
    static void Destroy();

    TRenderer(const TRenderer&) = delete;
    TRenderer& operator=(const TRenderer&) = delete;
    virtual ~TRenderer();

    TMutex* GetDeviceMutex() const { return m_deviceMutex.get(); }

    void SetOption(const str& key, const str& value);
    str GetOption(const str& key) const;

    bool BeginDraw();
    void EndDraw(bool present);
    bool IsDrawing() const { return m_drawing; }

    const TRect& GetViewport() const { return m_viewport; }
    void PushViewport(const TRect& viewport);
    void PushClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void PopClipRect();

    void ToggleOverlay() { m_overlay = !m_overlay; }
    bool IsOverlayShown() const { return m_overlay; }

private:
    TRenderer();

    std::unique_ptr<TMutex> m_deviceMutex;
    std::map<str, str> m_options;
    std::vector<TRect> m_viewports;
    std::vector<TRect> m_clipRects;
    TRect m_viewport;
    bool m_drawing = false;
    bool m_overlay = false;
};

} // namespace KW50
