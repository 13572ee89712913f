/*
 * Builds small trees of 3D objects and checks what can be seen from outside: the order of drawing
 * and deletion, the recorded GL matrix calls, and the change notifications that arrive at the
 * root. Children are made with new and handed to AddChild, after which the tree deletes them. The
 * root lives on the stack, so the end of its scope takes the tree down. Logs and counters are
 * plain locals that the objects reach by reference.
 */
#include "Orvex/Graphics/GUI/OpenGL/C3DCompositeObject.h"

#include "Orvex/Core/ICommand.h"

#include "Orvex/Graphics/GUI/OpenGL/RecordingGLCalls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

using Orvex::GUI::OpenGL::C3DCompositeObject;
using Orvex::GUI::OpenGL::C3DObjectBase;
using Orvex::GUI::OpenGL::I3DObject;

// An object that notes its drawing and its deletion by name.
class CNamedObject final : public C3DObjectBase
{
public:
    CNamedObject(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    // A destructor body runs before the base destructor, so a parent logs its own deletion ahead
    // of the children that its base part deletes.
    ~CNamedObject() override { m_log.push_back("delete " + m_name); }
    void Touch() { Relay(); }

protected:
    void DrawObject() override { m_log.push_back("draw " + m_name); }

private:
    std::string m_name;
    // Held by reference and still written to during destruction, so the vector must outlive the
    // object.
    std::vector<std::string>& m_log;
};

class CCount final : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

TEST(ObjectTree, ChildrenDrawAfterTheirParentInInsertionOrderSkippingHiddenSubtrees)
{
    std::vector<std::string> log;
    {
        CNamedObject root("root", log);
        auto* a = new CNamedObject("a", log);
        auto* b = new CNamedObject("b", log);
        auto* c = new CNamedObject("c", log);
        auto* stranger = new CNamedObject("stranger", log);
        // The second argument names the sibling to insert before; null appends. The list grows
        // from b to a, b and then to a, b, c.
        root.AddChild(b, nullptr);
        root.AddChild(a, b);        // before b
        root.AddChild(c, stranger); // not a child: appended
        auto* grandchild = new CNamedObject("a1", log);
        a->AddChild(grandchild, nullptr);
        // The stranger was never taken into the tree, so the test deletes it itself. Clearing the
        // log afterwards removes that deletion from the expected output.
        delete stranger;
        log.clear();

        root.Draw();
        EXPECT_EQ(log, (std::vector<std::string>{"draw root", "draw a", "draw a1", "draw b", "draw c"}));
        log.clear();
        a->SetVisible(false);
        root.Draw();
        EXPECT_EQ(log, (std::vector<std::string>{"draw root", "draw b", "draw c"}));
        log.clear();
    }
    // Each object once, children in list order after their parent's own part.
    EXPECT_EQ(log, (std::vector<std::string>{"delete root", "delete a", "delete a1", "delete b", "delete c"}));
}

TEST(ObjectTree, DrawPlacesEachObjectRelativeToItsParent)
{
    GLCallLog gl;
    ScopedGLRecording recording(gl);
    C3DCompositeObject root;
    auto* child = new C3DCompositeObject;
    root.AddChild(child, nullptr);
    root.SetPosition(1, 2, 3);
    child->SetPosition(-1, 0, 0.5f);
    root.Draw();
    // The child's push comes before the parent's pop, so its offset adds to the parent's: (1, 2,
    // 3) plus (-1, 0, 0.5) puts it at (0, 2, 3.5).
    EXPECT_EQ(gl.StateCalls(), (std::vector<std::string>{"PushMatrix", "Translatef", "PushMatrix", "Translatef",
                                                          "PopMatrix", "PopMatrix"}));
    const std::vector<GLCall> moves = gl.Only("Translatef");
    EXPECT_EQ(moves[0].args, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(moves[1].args, (std::vector<double>{-1, 0, 0.5}));
}

TEST(ObjectTree, OpacityIsClampedAndOnlyChangesNotify)
{
    C3DCompositeObject object;
    CCount changes;
    object.GetChangedEvent().Connect(changes);
    struct Step
    {
        float set;
        float stored;
        int changesAfter;
    };
    // The first step clamps 1.5 to 1.0, which the object already has, so nothing is notified.
    // Likewise -3 clamps to the 0 stored by the step before. NaN must leave 0 and stay silent.
    const Step steps[] = {{1.5f, 1.0f, 0}, {0.4f, 0.4f, 1}, {0.4f, 0.4f, 1}, {-1.0f, 0.0f, 2},
                          {-3.0f, 0.0f, 2}, {std::nanf(""), 0.0f, 2}};
    for (const Step& s : steps)
    {
        object.SetOpacity(s.set);
        EXPECT_EQ(object.GetOpacity(), s.stored) << s.set;
        EXPECT_EQ(changes.count, s.changesAfter) << s.set;
    }
    // The counter is declared after the object and so dies first; disconnecting keeps the event
    // from holding a counter that is gone.
    object.GetChangedEvent().DisconnectAll(&changes);
}

TEST(ObjectTree, ChangesClimbThroughVisibleParentsOnly)
{
    std::vector<std::string> log;
    C3DCompositeObject root;
    auto* group = new C3DCompositeObject;
    auto* leaf = new CNamedObject("leaf", log);
    root.AddChild(group, nullptr);
    group->AddChild(leaf, nullptr);
    CCount changes;
    root.GetChangedEvent().Connect(changes);

    // One change climbs from leaf to group to root and is counted once there, not once per level.
    leaf->Touch();
    EXPECT_EQ(changes.count, 1);
    // Hiding notifies once, even though the group is now hidden.
    group->SetVisible(false);
    EXPECT_EQ(changes.count, 2);
    group->SetVisible(false);
    EXPECT_EQ(changes.count, 2);
    // A hidden group stops its descendants' changes.
    leaf->Touch();
    // The opacity does change here, yet the count stays at 2 because the hidden group does not
    // pass it on.
    leaf->SetOpacity(0.5f);
    EXPECT_EQ(changes.count, 2);
    // Adding a child notifies directly, as hiding does, also on a hidden
    // object, and its parent passes that on.
    group->AddChild(new C3DCompositeObject, nullptr);
    EXPECT_EQ(changes.count, 3);
    root.AddChild(new C3DCompositeObject, nullptr);
    EXPECT_EQ(changes.count, 4);
    group->SetVisible(true);
    EXPECT_EQ(changes.count, 5);
    root.GetChangedEvent().DisconnectAll(&changes);
}

} // namespace
} // namespace OrvexTest
