/*
 * Checks how Lua descriptions become windows. A type name registered with the manager gets a Lua
 * constructor; running a description creates each window, attaches it to the current parent,
 * initialises it, builds its children and then runs the second phase. A stack of parents says
 * where the next window goes, so nearly every test checks that it ends as it began. Small window
 * classes below record the phases, refuse to be attached or refuse children, to show that failures
 * keep the tree in shape.
 */
#include "engine/ui/TWindowTypes.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TSlider.h"
#include "engine/ui/TText.h"
#include "engine/ui/TTextEdit.h"
#include "engine/ui/TXSellWindow.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace KW50
{
namespace TWindowTypesTestFile
{
namespace
{

// A window that records its two initialisation phases as "name:init" and "name:post", with the pending
// bits it carried when each phase began.
class TPhaseWindow : public TWindow
{
public:
    static TWindow* Create() { return new TPhaseWindow; }
    void Init(TWindowStyle& style) override
    {
        // The base call comes first because it takes the name from the description, and the record
        // needs that name.
        TWindow::Init(style);
        Seen().push_back(std::string(GetName().CStr()) + ":init" + Pending(m_flagsAtStart));
    }
    void PostChildrenInit(TWindowStyle& style) override
    {
        // The flags are read before the base call, since a finished window no longer carries this
        // bit.
        const uint32_t before = GetFlags();
        TWindow::PostChildrenInit(style);
        Seen().push_back(std::string(GetName().CStr()) + ":post" + Pending(before));
    }
    // The flags as attached, before Init clears its bit.
    bool Reset() override
    {
        m_flagsAtStart = GetFlags();
        return true;
    }

private:
    // Gives " i p" while both phases are still to come and " p" when only the second is left.
    static std::string Pending(uint32_t flags)
    {
        std::string text;
        if (flags & kFlagInitPending)
            text += " i";
        if (flags & kFlagPostInitPending)
            text += " p";
        return text;
    }
    uint32_t m_flagsAtStart = 0;
};

// A window that refuses to be attached.
class TRefusingWindow : public TWindow
{
public:
    static TWindow* Create()
    {
        // The two counters let the test show that each refused window is also destroyed, and just
        // once.
        ++s_made;
        return new TRefusingWindow;
    }
    ~TRefusingWindow() override { ++s_destroyed; }
    bool Reset() override { return false; }

    static inline int s_made = 0;
    static inline int s_destroyed = 0;
};

// A window that refuses every child, as a container of a fixed content would; like the base class it
// destroys the child it refuses.
class THostileWindow : public TWindow
{
public:
    static TWindow* Create() { return new THostileWindow; }
    // The child is gone when this returns false, so the caller must not use or delete it
    // afterwards.
    bool AddChild(TWindow* child, bool) override
    {
        delete child;
        return false;
    }
};

TWindow* MakeNothing()
{
    return nullptr;
}

// The tree below a window as "name(child,child)", front to back.
std::string TreeText(const TWindow* window)
{
    std::string text = window->GetName().CStr();
    // A leaf is its bare name, without empty parentheses.
    if (window->GetChildren().empty())
        return text;
    text += "(";
    bool first = true;
    for (const TWindow* child : window->GetChildren())
    {
        text += (first ? "" : ",") + TreeText(child);
        first = false;
    }
    return text + ")";
}

class WindowTypesTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The list of records is shared between tests, so entries from an earlier one are dropped
        // before the modal window is made.
        Seen().clear();
        m_modal = PushModal("dialog", TRect(0, 0, 400, 300));
    }

    TWindowTypes& Types() const { return Script()->GetWindowTypes(); }
    TWindow* Find(const char* name) const { return m_modal->FindChild(name, TWindow::kUnlimitedDepth); }
    double LuaNumber(const char* name) const { return Script()->GetGlobalNumber(name); }

    TModalWindow* m_modal = nullptr;
};

TEST_F(WindowTypesTest, EachRegisteredTypeIsMadeFromItsDescription)
{
    // An image sizes its window to the picture.
    AddPicture("ui/dot.png", 200, 100, [](int32_t, int32_t) { return 0xFF00FF00u; });
    struct TCase
    {
        const char* type;
        TWindow::TTypeTag tag;
        // Fields of the description beyond the name and the rectangle.
        const char* fields;
        std::function<std::string(TWindow*)> parameter;
        std::string expected;
    };
    // Each row reads one value back through the widget's own class, to show that its fields
    // reached it. In the button row, "kToggle or 1" gives 1 when that Lua global is nil. The
    // slider's 0.25 reads "0.250000" because std::to_string prints six decimals.
    const std::vector<TCase> cases = {
        {"Window", TWindow::GetCreateFn(), "", [](TWindow*) { return std::string(); }, ""},
        {"Text", TText::GetCreateFn(), "label = 'Hello'",
         [](TWindow* w) { return std::string(static_cast<TText*>(w)->GetText().CStr()); }, "Hello"},
        {"Button", TButton::GetCreateFn(), "type = kToggle or 1",
         [](TWindow* w) { return std::to_string(static_cast<TButton*>(w)->GetType()); }, "1"},
        {"Slider", TSlider::GetCreateFn(), "value = 0.25",
         [](TWindow* w) { return std::to_string(static_cast<TSlider*>(w)->GetValue()); }, "0.250000"},
        {"Bitmap", TImage::GetCreateFn(), "image = 'ui/dot'",
         [](TWindow* w) { return std::to_string(static_cast<TImage*>(w)->GetImageTexture() != nullptr); },
         "1"},
        {"TextEdit", TTextEdit::GetCreateFn(), "length = 12",
         [](TWindow* w) { return std::to_string(static_cast<TTextEdit*>(w)->GetMaxLength()); }, "12"},
        {"XSellWindow", TXSellWindow::GetCreateFn(), "", [](TWindow*) { return std::string(); }, ""},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        const std::string name = std::string("made") + c.type;
        // For the text row this gives MakeDialog { Text { name = 'madeText', x = 10, y = 20, w =
        // 200, h = 100, label = 'Hello' } }. Rows without fields end in a comma, which Lua accepts
        // in a table.
        Lua(std::string("MakeDialog { ") + c.type + " { name = '" + name +
            "', x = 10, y = 20, w = 200, h = 100, " + c.fields + " } }");
        TWindow* window = Find(name.c_str());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetParent(), m_modal);
        EXPECT_TRUE(window->IsA(c.tag)) << window->GetClassName();
        // The text holds edges, not sizes: 10 + 200 = 210 and 20 + 100 = 120.
        EXPECT_EQ(RectText(window->GetRect()), "10,20,210,120");
        EXPECT_EQ(window->GetFlags() & (TWindow::kFlagInitPending | TWindow::kFlagPostInitPending), 0u);
        EXPECT_EQ(c.parameter(window), c.expected);
        EXPECT_EQ(Types().GetParentStack(), std::vector<TWindow*>{m_modal});
    }
}

TEST_F(WindowTypesTest, NestedDescriptionsBuildTopDownAndInitialiseChildrenFirst)
{
    // Registering comes before the script runs, because it is what makes the Phase constructor
    // known to Lua.
    m_manager->AddWindowType("Phase", &TPhaseWindow::Create);
    Lua("MakeDialog { Phase { name = 'a', Phase { name = 'b' }, Phase { name = 'c', Phase { name = 'd' } } },"
        " Phase { name = 'e' } }");
    // The newest child is at the front.
    EXPECT_EQ(TreeText(m_modal), "dialog(e,a(c(d),b))");
    // A parent's first phase runs before its children exist and its second after they are
    // finished: a opens, b and c with its child d are completed, and only then does a close. The
    // next sibling, e, starts after that.
    EXPECT_EQ(Seen(),
              (std::vector<std::string>{"a:init i p", "b:init i p", "b:post p", "c:init i p", "d:init i p",
                                        "d:post p", "c:post p", "a:post p", "e:init i p", "e:post p"}));
    EXPECT_EQ(Types().GetParentStack(), std::vector<TWindow*>{m_modal});
}

TEST_F(WindowTypesTest, DialogSizeIsTheNewestWindowsAfterItsInit)
{
    // A function inside a description is called in its place in the list. Here it runs after the
    // outer window's first phase and before the inner window, so it sees 200 by 100; the inner
    // window then leaves 30 by 40.
    Lua("MakeDialog { Window { x = 5, y = 5, w = 200, h = 100,"
        " function() seenWidth, seenHeight = gDialogWidth, gDialogHeight end,"
        " Window { w = 30, h = 40 } } }");
    EXPECT_EQ(LuaNumber("seenWidth"), 200);
    EXPECT_EQ(LuaNumber("seenHeight"), 100);
    EXPECT_EQ(LuaNumber("gDialogWidth"), 30);
    EXPECT_EQ(LuaNumber("gDialogHeight"), 40);
}

// Whatever goes wrong with one description, its children and the windows after it still land where the
// description puts them, and the parent stack ends where it began.
TEST_F(WindowTypesTest, DescriptionsThatCannotBeMadeKeepTheTreeInShape)
{
    m_manager->AddWindowType("Nothing", &MakeNothing);
    m_manager->AddWindowType("Refusing", &TRefusingWindow::Create);
    m_manager->AddWindowType("Hostile", &THostileWindow::Create);
    struct TCase
    {
        const char* description;
        const char* tree;
        const char* logLine;
    };
    // The first three rows end with a plain window named "m" that still holds its child. In the
    // last, h turns away both the window and its replacement, so that description and its child
    // make nothing and h stays a leaf. An unregistered type has no constructor, so the first row
    // calls DoWindow from a function.
    const TCase cases[] = {
        {"function() DoWindow { typename = 'Mystery', name = 'm', Window { name = 'in' } } end", "m(in)",
         "unknown window type \"Mystery\"; a plain window takes its place."},
        {"Nothing { name = 'm', Window { name = 'in' } }", "m(in)",
         "window type \"Nothing\" made no window; a plain window takes its place."},
        {"Refusing { name = 'm', Window { name = 'in' } }", "m(in)",
         "window \"outer\" refused a TWindow window; a plain window takes its place."},
        {"Hostile { name = 'h', Window { name = 'm', Window { name = 'in' } } }", "h",
         "window \"h\" refused a plain window too; the description makes nothing."},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.description);
        // Windows of the case before must be gone, or they would show up in the tree text.
        m_modal->DeleteChildren();
        Lua(std::string("MakeDialog { Window { name = 'outer', ") + c.description +
            ", Window { name = 'after' } } }");
        // The window "after" is newer and so stands in front; its place under "outer" shows that
        // the failed description left the right parent on the stack.
        EXPECT_EQ(TreeText(m_modal), std::string("dialog(outer(after,") + c.tree + "))");
        EXPECT_EQ(CountInLog(c.logLine), 1) << LogText();
        EXPECT_EQ(Types().GetParentStack(), std::vector<TWindow*>{m_modal});
    }
    // The refused window was destroyed by the parent that refused it.
    m_manager->Update();
    EXPECT_EQ(TRefusingWindow::s_made, 1);
    EXPECT_EQ(TRefusingWindow::s_destroyed, 1);
}

TEST_F(WindowTypesTest, PlaceholderTakesTheDescriptionsPlaceAndSize)
{
    Lua("MakeDialog { function() DoWindow { typename = 'Mystery', name = 'm', x = 7, y = 8, w = 50, h = 60 } "
        "end"
        " }");
    TWindow* placeholder = Find("m");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->IsA(TWindow::GetCreateFn()));
    // The right and bottom edges are 7 + 50 = 57 and 8 + 60 = 68.
    EXPECT_EQ(RectText(placeholder->GetRect()), "7,8,57,68");
    EXPECT_EQ(placeholder->GetFlags() & (TWindow::kFlagInitPending | TWindow::kFlagPostInitPending), 0u);
}

TEST_F(WindowTypesTest, RegisteringANameAgainUsesTheLastCreateFunction)
{
    m_manager->AddWindowType("Button", &TPhaseWindow::Create);
    Lua("MakeDialog { Button { name = 'b' } }");
    // The records come from the phase window, so the existing Lua constructor now leads to the
    // newer create function.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"b:init i p", "b:post p"}));
    EXPECT_EQ(Types().FindWindowType("Button"), &TPhaseWindow::Create);
}

TEST_F(WindowTypesTest, ConstructorStoresTheTypeAndDefersTheWindow)
{
    // The constructor writes the type name into the table it was given and returns a function. No
    // window exists until that function is called, which is what lets a parent be built before the
    // children nested in its description.
    Lua("local t = { name = 'x' }; made = Text(t); kept = t.typename; madeType = type(made)");
    EXPECT_EQ(Script()->GetGlobalString("kept"), str("Text"));
    EXPECT_EQ(Script()->GetGlobalString("madeType"), str("function"));
    EXPECT_EQ(Find("x"), nullptr);
    Lua("made()");
    EXPECT_NE(Find("x"), nullptr);
}

TEST_F(WindowTypesTest, NamesThatAreNotLuaNamesGetNoConstructor)
{
    // An apostrophe cannot be part of a Lua identifier, so no script could call such a constructor
    // by name. The type itself is registered all the same.
    m_manager->AddWindowType("Bad'Name", &TWindow::Create);
    EXPECT_EQ(CountInLog("\"Bad'Name\" is not a Lua name; the type gets no constructor."), 1);
    // The type is still made through its "typename" field.
    Lua("MakeDialog { function() DoWindow { typename = \"Bad'Name\", name = 'q' } end }");
    EXPECT_NE(Find("q"), nullptr);
}

TEST_F(WindowTypesTest, PopWindowNeverDropsTheFirstEntry)
{
    Lua("PopWindow(); PopWindow()");
    EXPECT_EQ(Types().GetParentStack(), std::vector<TWindow*>{m_modal});
    // A null first entry is kept like any other, so the stack does not become empty.
    Types().ResetParents(nullptr);
    Lua("PopWindow()");
    EXPECT_EQ(Types().GetParentStack(), std::vector<TWindow*>{nullptr});
    Types().ResetParents(m_modal);
}

TEST_F(WindowTypesTest, SetWindowNameAndPostCreateActOnTheCurrentParent)
{
    m_manager->AddWindowType("Phase", &TPhaseWindow::Create);
    Lua("MakeDialog { name = 'renamed' }");
    EXPECT_EQ(m_modal->GetName(), str("renamed"));
    // GenericCreate runs the first phase and leaves the new window as the current parent, which is
    // why SetWindowName renames it and PostCreate finishes it. The records show the change, from
    // "p" to "q".
    Lua("GenericCreate { typename = 'Phase', name = 'p' }; SetWindowName('q'); PostCreate({}, 'Phase');"
        " PopWindow()");
    EXPECT_EQ(Seen(), (std::vector<std::string>{"p:init i p", "q:post p"}));
}

TEST_F(WindowTypesTest, ModalStackAndScriptRunsSetTheCurrentParent)
{
    TModalWindow* inner = PushModal("inner", TRect(0, 0, 100, 100));
    // Pushing a modal window starts the stack afresh with that window alone, and popping it does
    // the same with the one below.
    EXPECT_EQ(Types().GetParentStack(), std::vector<TWindow*>{inner});
    m_manager->PopModal();
    EXPECT_EQ(Types().GetParentStack(), std::vector<TWindow*>{m_modal});

    TWindow* panel = Add(m_modal, new TWindow);
    panel->SetName("panel");
    // The panel is the parent for this run only; afterwards the stack holds the modal window
    // again.
    m_manager->RunLuaString(panel, "MakeDialog { Window { name = 'x' } }");
    EXPECT_EQ(TreeText(m_modal), "dialog(panel(x))");
    EXPECT_EQ(Types().GetParentStack(), std::vector<TWindow*>{m_modal});
}

TEST_F(WindowTypesTest, ADestroyedParentIsNeverBuiltInto)
{
    auto* doomed = new TWindow;
    Types().PushParent(doomed);
    delete doomed;
    // The entry of a deleted window turns to null instead of going away, so the depth still fits
    // the pops that follow.
    EXPECT_EQ(Types().GetParentStack(), (std::vector<TWindow*>{m_modal, nullptr}));
    // Building into the null entry makes nothing and logs it. The pops then bring the stack back
    // to its first entry.
    Lua("GenericCreate { typename = 'Window', name = 'lost' }; PopWindow(); PopWindow()");
    EXPECT_EQ(Find("lost"), nullptr);
    EXPECT_EQ(CountInLog("no window to build a \"Window\" window into; nothing is made."), 1);
    EXPECT_EQ(Types().GetParentStack(), std::vector<TWindow*>{m_modal});
}

} // namespace
} // namespace TWindowTypesTestFile
} // namespace KW50
