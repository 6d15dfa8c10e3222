#pragma once

#include "engine/ui/TWindow.h"

#include <cstdint>
#include <list>
#include <vector>

namespace KW50
{

// A window whose children are filed into a fixed number of layers, one of which is shown at a time (a
// button shows one layer per visual state). A child may belong to several layers. Children added while
// kAllLayers is selected belong to every layer, so they stay visible whichever layer is shown later.
class TLayeredWindow : public TWindow
{
public:
    // Selects every layer: children added meanwhile are filed under each one; selecting it shows layer
    // 0's windows.
    static constexpr int32_t kAllLayers = -1;

    explicit TLayeredWindow(uint32_t layerCount);
    ~TLayeredWindow() override;

    // The class has no create function: its tag is the tag function's own address.
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Files the child under the selected layer (or all of them) once the base class took it.
    bool AddChild(TWindow* child, bool attach) override;
    // Takes the child out and out of every layer; true when a layer held it.
    bool RemoveChild(TWindow* child) override;

    // Hides every direct child and shows the windows of the layer (layer 0's for kAllLayers). Nothing
    // happens when the layer is selected already; a layer outside 0 .. count - 1 is logged and ignored.
    void SelectLayer(int32_t layer);
    int32_t GetCurrentLayer() const { return m_currentLayer; }
    uint32_t GetLayerCount() const { return static_cast<uint32_t>(m_layers.size()); }
    // The windows of a layer, most recently added first; empty for a layer outside the count.
    const std::list<TWindow*>& GetLayer(int32_t layer) const;

private:
    int32_t m_currentLayer = 0;
    std::vector<std::list<TWindow*>> m_layers;
};

} // namespace KW50
