/*
 * Checks how a layered window files its children and shows them. AddChild() puts a child into the
 * list of the selected layer, or of every layer under kAllLayers, and a change of layer then sets
 * the visible flags from those lists. The lists have to follow the tree: a child that is removed
 * or deleted must leave them, or a later SelectLayer() would reach a dead window.
 */
#include "engine/ui/TLayeredWindow.h"

#include "tests/engine/ui/WindowTestFixture.h"

#include <string>

namespace KW50
{
namespace TLayeredWindowTestFile
{
namespace
{

using LayeredWindowTest = WindowSystemTest;

bool IsVisible(const TWindow* window)
{
    return (window->GetFlags() & TWindow::kFlagVisible) != 0;
}

TEST_F(LayeredWindowTest, ChildrenAreFiledUnderTheLayerSelectedWhenTheyArrive)
{
    auto* layered = Add(PushModal("layers", TRect(0, 0, 100, 100)), new TLayeredWindow(4));
    auto* a = new TProbeWindow("A");
    auto* b = new TProbeWindow("B");
    layered->SelectLayer(1);
    layered->AddChild(a, true);
    layered->SelectLayer(TLayeredWindow::kAllLayers);
    layered->AddChild(b, true);

    struct TCase
    {
        int32_t layer;
        bool aShown;
        bool bShown;
    };
    // kAllLayers shows layer 0's windows: B, which was filed under every layer.
    for (const TCase& c :
         {TCase{2, false, true}, TCase{1, true, true}, TCase{TLayeredWindow::kAllLayers, false, true},
          TCase{0, false, true}, TCase{3, false, true}})
    {
        layered->SelectLayer(c.layer);
        // kAllLayers is reported back as itself, although it shows layer 0.
        EXPECT_EQ(layered->GetCurrentLayer(), c.layer);
        EXPECT_EQ(IsVisible(a), c.aShown) << "layer " << c.layer;
        EXPECT_EQ(IsVisible(b), c.bShown) << "layer " << c.layer;
    }
}

TEST_F(LayeredWindowTest, SelectingTheCurrentLayerAgainChangesNothing)
{
    auto* layered = Add(PushModal("layers", TRect(0, 0, 100, 100)), new TLayeredWindow(2));
    auto* a = new TProbeWindow("A");
    layered->AddChild(a, true);
    layered->SelectLayer(1);
    EXPECT_FALSE(IsVisible(a)) << "A lies in layer 0 only";

    a->SetVisible(true);
    // A real change to layer 1 would hide A again; that it stays shown proves the call did
    // nothing.
    layered->SelectLayer(1);
    EXPECT_TRUE(IsVisible(a)) << "a flag changed by hand stays";

    // A child in no layer list is hidden by the next change of layer.
    auto* stray = new TProbeWindow("stray");
    // The qualified call skips the layered window's own AddChild(), so the window joins the tree
    // without being filed.
    layered->TWindow::AddChild(stray, true);
    layered->SelectLayer(0);
    EXPECT_FALSE(IsVisible(stray));
    EXPECT_TRUE(IsVisible(a));
}

TEST_F(LayeredWindowTest, RemovingAChildTakesItOutOfEveryLayer)
{
    auto* layered = Add(PushModal("layers", TRect(0, 0, 100, 100)), new TLayeredWindow(3));
    layered->SelectLayer(TLayeredWindow::kAllLayers);
    auto* everywhere = new TProbeWindow("everywhere");
    layered->AddChild(everywhere, true);
    layered->AddChild(everywhere, true);
    for (int32_t layer = 0; layer < 3; ++layer)
        EXPECT_EQ(layered->GetLayer(layer).size(), 1u) << "added twice, filed once";

    EXPECT_TRUE(layered->RemoveChild(everywhere));
    EXPECT_EQ(everywhere->GetParent(), nullptr);
    for (int32_t layer = 0; layer < 3; ++layer)
        EXPECT_TRUE(layered->GetLayer(layer).empty());
    EXPECT_FALSE(layered->RemoveChild(everywhere)) << "no layer holds it any more";
    // A removed child has no parent left to delete it.
    delete everywhere;

    // Deleting the children through the tree leaves no dead window in a layer.
    layered->AddChild(new TProbeWindow("gone"), true);
    layered->DeleteChildren();
    m_manager->DestroyPending();
    EXPECT_TRUE(layered->GetLayer(0).empty());
    // kAllLayers was still selected, so the deleted child had been filed in all three layers; this
    // change walks the lists again and would touch it if one had kept it.
    layered->SelectLayer(1);
}

TEST_F(LayeredWindowTest, ALayerOutsideTheCountIsRefused)
{
    auto* layered = Add(PushModal("layers", TRect(0, 0, 100, 100)), new TLayeredWindow(2));
    layered->SetName("pair");
    auto* a = new TProbeWindow("A");
    layered->AddChild(a, true);
    // With two layers, 2 is the first index past the end and -2 is a negative number other than
    // kAllLayers. A refused call leaves both the layer and the flags as they were.
    for (int32_t layer : {2, -2})
    {
        layered->SelectLayer(layer);
        EXPECT_EQ(layered->GetCurrentLayer(), 0);
        EXPECT_TRUE(IsVisible(a));
    }
    EXPECT_EQ(CountInLog("ERROR: TLayeredWindow[pair]::SelectLayer(2): there are only 2 layers"), 1);
    EXPECT_TRUE(layered->GetLayer(5).empty());
}

TEST_F(LayeredWindowTest, TheClassHasATagButNoCreateFunction)
{
    TLayeredWindow layered(1);
    EXPECT_STREQ(layered.GetClassName(), "TLayeredWindow");
    EXPECT_TRUE(layered.IsKindOf(TLayeredWindow::GetCreateFn()));
    EXPECT_TRUE(layered.IsKindOf(TWindow::GetCreateFn()));
    EXPECT_FALSE(layered.IsKindOf(TModalWindow::GetCreateFn()));
    // The class tag serves type checks even though there is no function to create the class from.
    EXPECT_EQ(TWindow::CreateFnOf(&TLayeredWindow::GetCreateFn), nullptr);
}

} // namespace
} // namespace TLayeredWindowTestFile
} // namespace KW50
