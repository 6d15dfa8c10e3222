/*
 * Keeps, beside the base class's children, one list of child pointers per layer. AddChild files a
 * child by the layer selected at that moment, RemoveChild takes it out of the lists, and
 * SelectLayer switches visibility by hiding the children and showing one list.
 */
#include "engine/ui/TLayeredWindow.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TWindowClearFlags.h"
#include "engine/ui/TWindowManager.h"

#include <algorithm>

namespace KW50
{

namespace
{

// A child added again keeps one entry per layer.
void FileUnder(std::list<TWindow*>& layer, TWindow* child)
{
    if (std::find(layer.begin(), layer.end(), child) == layer.end())
        layer.push_front(child);
}

} // namespace

TLayeredWindow::TLayeredWindow(uint32_t layerCount) : m_layers(layerCount) {}

// The layer lists only refer to children; the child list owns them.
TLayeredWindow::~TLayeredWindow() = default;

TWindow::TTypeTag TLayeredWindow::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TLayeredWindow::GetCreateFn);
}

const char* TLayeredWindow::GetClassName() const
{
    return "TLayeredWindow";
}

bool TLayeredWindow::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TLayeredWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool TLayeredWindow::AddChild(TWindow* child, bool attach)
{
    if (!TWindow::AddChild(child, attach))
        return false;
    if (m_currentLayer == kAllLayers)
    {
        for (std::list<TWindow*>& layer : m_layers)
            FileUnder(layer, child);
    }
    else if (m_currentLayer >= 0 && static_cast<size_t>(m_currentLayer) < m_layers.size())
        FileUnder(m_layers[static_cast<size_t>(m_currentLayer)], child);
    return true;
}

bool TLayeredWindow::RemoveChild(TWindow* child)
{
    // The base result is not used: the answer depends on the layer lists alone, and from here
    // child serves only as a value to compare.
    TWindow::RemoveChild(child);
    bool held = false;
    for (std::list<TWindow*>& layer : m_layers)
    {
        const size_t before = layer.size();
        layer.remove(child);
        held = held || layer.size() != before;
    }
    return held;
}

void TLayeredWindow::SelectLayer(int32_t layer)
{
    if (layer == m_currentLayer)
        return;
    if (layer != kAllLayers && (layer < 0 || static_cast<size_t>(layer) >= m_layers.size()))
    {
        LogWrite(str::Format("ERROR: TLayeredWindow[%s]::SelectLayer(%d): there are only %u layers",
                             GetName().CStr(), layer, GetLayerCount()));
        return;
    }
    m_currentLayer = layer;
    // Hiding comes first, since a child filed under several layers must end up visible when the
    // new layer holds it.
    TWindowClearFlags hide(~kFlagVisible, false);
    ApplySpider(&hide, false);
    // kAllLayers passes the range check even with no layers at all, and index 0 would then be out
    // of range.
    if (!m_layers.empty())
    {
        for (TWindow* window : m_layers[layer == kAllLayers ? 0 : static_cast<size_t>(layer)])
            window->SetFlags(window->GetFlags() | kFlagVisible);
    }
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}

const std::list<TWindow*>& TLayeredWindow::GetLayer(int32_t layer) const
{
    // One shared empty list lets the function return a valid reference for a bad index, kAllLayers
    // (-1) included.
    static const std::list<TWindow*> kNoWindows;
    if (layer < 0 || static_cast<size_t>(layer) >= m_layers.size())
        return kNoWindows;
    return m_layers[static_cast<size_t>(layer)];
}

} // namespace KW50
