// Scene object tests: flag propagation, the input and update passes, deletion with "on_delete",
// properties from text, building from descriptions, lookups and the render collection.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/cLog.h"
#include "graphics/cGCamera.h"
#include "graphics/cGScene.h"
#include "scene/SceneNodeDesc.h"
#include "scene/cGameObject.h"
#include "scene/cGameScene.h"
#include "support/QuietLogCapture.h"
#include "support/SceneTestKit.h"

namespace {

using Log = std::vector<std::string>;

// An object that records its input and update calls and can consume the input or run an action.
class Probe : public cGameObject {
public:
    // The base constructor adds the object to the parent's child list, and the parent then owns
    // it. That is why the tests can drop the result of new; a probe without a parent has to be
    // destroyed by the test itself.
    Probe(const char* name, cGameObject* parent, Log* log, bool consumes = false)
        : cGameObject(NameId(name), parent), m_log(log), m_consumes(consumes) {}

    void preInput() override { m_log->push_back("pre " + name().toString()); }
    // Logs before the hook runs, so the entry exists even if the hook changes the tree. The return
    // value is fixed at construction: true ends the input pass at this object.
    bool handleInput() override {
        m_log->push_back("handle " + name().toString());
        if (m_onInput) m_onInput(this);
        return m_consumes;
    }
    // The base call comes last because it updates the children. This puts a parent's entry ahead
    // of its children's entries, and lets the hook change the tree before the base class looks at
    // the child list.
    void update(float dt) override {
        m_log->push_back("update " + name().toString());
        if (m_onUpdate) m_onUpdate(this);
        cGameObject::update(dt);
    }

    // Plain function pointers, so a lambda assigned here cannot capture anything. The hooks reach
    // other objects through the probe they are given, usually by way of its parent.
    void (*m_onInput)(Probe*) = nullptr;
    void (*m_onUpdate)(Probe*) = nullptr;

private:
    // Not owned. Each test declares its log before the root object, so the log is destroyed after
    // the probes that write to it.
    Log* m_log;
    bool m_consumes;
};

// The log is bound when the delegate is made and the object is supplied when the event fires. The
// name is still readable then, because the event is fired before the object is gone.
void recordDeletion(Log* log, cGameObject* object) { log->push_back(object->name().toString()); }

// Every call makes a separate delegate, so the use count of one binding is not affected by the
// others.
cSharedPtr<cDelegateBase> deletionRecorder(Log* log) {
    return cSharedPtr<cDelegateBase>(new cFunctionDelegate(&recordDeletion, log));
}

// The text starts empty, so a property that writes nothing reads back as an empty string.
std::string readText(cGameObject& object, const char* key) {
    std::string out;
    object.properties().find(key)->getString(out);
    return out;
}

}  // namespace

TEST(GameObject, ReallyVisibleAndEnabledFollowTheAncestors) {
    struct Case {
        bool parentVisible, parentEnabled, childVisible, childEnabled;
    };
    // Visibility and enabling are inherited separately. With {true, false, true, true} the child
    // stays really visible but is not really enabled, although its own enabled bit is set.
    const Case cases[] = {
        {true, true, true, true},   {false, true, true, true},   {true, false, true, true},
        {true, true, false, true},  {true, true, true, false},   {false, false, true, true},
        {true, true, false, false}, {false, false, false, false},
    };
    for (const Case& c : cases) {
        cGameObject root(NameId("root"), nullptr);
        // The root has no parent: really visible and enabled whatever its own bits say.
        root.setFlags(cGameObject::kVisible | cGameObject::kEnabled, false, false);
        auto* parent = new cGameObject(NameId("parent"), &root);
        auto* child = new cGameObject(NameId("child"), parent);
        // The grandchild's own bits are left at their defaults, so whatever it loses in the checks
        // below must have come down through two levels.
        auto* grandchild = new cGameObject(NameId("grandchild"), child);
        parent->setVisible(c.parentVisible);
        parent->setEnabled(c.parentEnabled);
        child->setVisible(c.childVisible);
        child->setEnabled(c.childEnabled);
        root.refresh(false, false);

        // Names the failing row by its four bits in table order: {true, false, true, true} gives
        // "1011".
        const std::string label = std::to_string(c.parentVisible) + std::to_string(c.parentEnabled) +
                                  std::to_string(c.childVisible) + std::to_string(c.childEnabled);
        EXPECT_TRUE(root.isReallyVisible() && root.isReallyEnabled()) << label;
        EXPECT_EQ(parent->isReallyVisible(), c.parentVisible) << label;
        EXPECT_EQ(parent->isReallyEnabled(), c.parentEnabled) << label;
        EXPECT_EQ(child->isReallyVisible(), c.parentVisible && c.childVisible) << label;
        EXPECT_EQ(child->isReallyEnabled(), c.parentEnabled && c.childEnabled) << label;
        EXPECT_EQ(grandchild->isReallyVisible(), c.parentVisible && c.childVisible) << label;
        EXPECT_EQ(grandchild->isReallyEnabled(), c.parentEnabled && c.childEnabled) << label;
        // Own bits are never touched by the refresh.
        EXPECT_TRUE(grandchild->isVisible() && grandchild->isEnabled()) << label;
    }
}

TEST(GameObject, SetVisibleMarksAChangeOnlyWhenTheBitChangesAndUpdateClearsIt) {
    cGameObject object(NameId("o"), nullptr);
    // A new object starts with its four lowest bits set. Visible is among them, so the
    // setVisible(true) that follows changes nothing and leaves no mark.
    EXPECT_EQ(object.flags(), 15u);
    object.setVisible(true);
    EXPECT_FALSE(object.hasFlags(cGameObject::kVisibilityChanged));
    object.setVisible(false);
    EXPECT_TRUE(object.hasFlags(cGameObject::kVisibilityChanged));
    EXPECT_FALSE(object.isVisible());
    // The object is hidden at this point, yet a direct update still runs and clears the mark.
    // Skipping hidden objects is done by the parent when it walks its children. Code that reacts
    // to the mark has to read it before the update clears it.
    object.update(0.0f);
    EXPECT_FALSE(object.hasFlags(cGameObject::kVisibilityChanged));
}

TEST(GameObject, InputPassVisitsParentFirstSkipsHiddenOrDisabledAndStopsAtTheConsumer) {
    Log log;
    Probe root("root", nullptr, &log);
    auto* a = new Probe("a", &root, &log);
    new Probe("a1", a, &log);
    auto* hidden = new Probe("hidden", &root, &log);
    new Probe("hidden1", hidden, &log);
    // hidden1 keeps its own visible bit. It is missing from the log because the pass does not go
    // below a hidden object.
    hidden->setVisible(false);
    auto* disabled = new Probe("disabled", &root, &log);
    disabled->setEnabled(false);
    new Probe("consumer", &root, &log, true);
    new Probe("after", &root, &log);

    // True means that an object consumed the input. The sibling after the consumer gets neither
    // call, so preInput is not a separate sweep over the tree: each object gets both calls before
    // the next one is visited.
    EXPECT_TRUE(root.dispatchInput(true));
    const Log expected = {"pre root", "handle root", "pre a",        "handle a",
                          "pre a1",   "handle a1",   "pre consumer", "handle consumer"};
    EXPECT_EQ(log, expected);

    // Nobody consumes: the pass returns false after every reachable object.
    log.clear();
    // A disabled consumer is skipped before it can answer, so the pass goes on to the last
    // sibling. The lookup itself also finds objects that are not reachable by input.
    root.findChild(std::string("consumer"))->setEnabled(false);
    EXPECT_FALSE(root.dispatchInput(true));
    EXPECT_EQ(log.back(), "handle after");
}

TEST(GameObject, AChildListChangedByAHandlerEndsTheInputPassAsConsumed) {
    Log log;
    Probe root("root", nullptr, &log);
    auto* first = new Probe("first", &root, &log);
    new Probe("victim", &root, &log);
    new Probe("last", &root, &log);
    // Deleting an object takes it out of its parent's child list, here while the parent is walking
    // that same list.
    first->m_onInput = [](Probe* self) { delete self->parent()->findChild(std::string("victim")); };

    // No probe consumes here; the true comes from the changed list. The pass gives up instead of
    // continuing over a list that has moved under it, so "last" misses this pass although it still
    // exists.
    EXPECT_TRUE(root.dispatchInput(true));
    const Log expected = {"pre root", "handle root", "pre first", "handle first"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(root.children().size(), 2u);
}

TEST(GameObject, WithAModalWindowOnlyItsSubtreeHandlesInputButEveryoneGetsPreInput) {
    Log log;
    Probe root("root", nullptr, &log);
    new Probe("button", &root, &log);
    auto* window = new Probe("window", &root, &log);
    new Probe("inner", window, &log);
    // Sets the flag on the object and also registers it with the scene as a modal object.
    window->setModal(true);
    ASSERT_TRUE(window->hasFlags(cGameObject::kModal));

    // The argument says whether objects may handle input from the start. With false, root and
    // button get preInput alone, and the modal window turns handling on for itself and its
    // descendants. The result is false because being modal does not consume the input.
    EXPECT_FALSE(root.dispatchInput(false));
    const Log expected = {"pre root", "pre button", "pre window", "handle window", "pre inner", "handle inner"};
    EXPECT_EQ(log, expected);

    window->setModal(false);
    EXPECT_FALSE(window->hasFlags(cGameObject::kModal));
    // The modal stack belongs to the scene instance, which outlives this test's objects. An entry
    // left behind would point at a destroyed window.
    EXPECT_EQ(cGameScene::instance()->topModal(), nullptr);

    // Deleting a modal object takes it off the stack.
    window->setModal(true);
    delete window;
    EXPECT_EQ(cGameScene::instance()->topModal(), nullptr);
}

TEST(GameObject, UpdateSkipsHiddenChildrenAndDeletesFlaggedOnesAtTheParentsNextUpdate) {
    Log log;
    Probe root("root", nullptr, &log);
    auto* marker = new Probe("marker", &root, &log);
    auto* doomed = new Probe("doomed", &root, &log);
    auto* hidden = new Probe("hidden", &root, &log);
    new Probe("hidden1", hidden, &log);
    hidden->setVisible(false);
    // The first child flags its sibling during the parent's update: it survives this update.
    marker->m_onUpdate = [](Probe* self) {
        // The null check is needed for the second update: the doomed child has already been
        // deleted when the marker's hook runs again.
        if (cGameObject* d = self->parent()->findChild(std::string("doomed"))) d->setFlags(cGameObject::kDeleteMe, true, false);
    };
    doomed->setEventHandler(NameId("on_delete"), deletionRecorder(&log));

    root.update(0.1f);
    // The flag is set while the pass is under way, after the parent has dealt with flagged
    // children, so the doomed child still gets this one update.
    EXPECT_EQ(log, (Log{"update root", "update marker", "update doomed"}));
    log.clear();
    root.update(0.1f);
    // The deletion entry stands between the root's entry and the marker's: flagged children are
    // removed first, then the remaining ones are updated.
    EXPECT_EQ(log, (Log{"update root", "doomed", "update marker"}));
    EXPECT_EQ(root.children().size(), 2u);
}

TEST(GameObject, AnUpdateThatAddsAChildEndsThePassOverTheSiblings) {
    Log log;
    Probe root("root", nullptr, &log);
    auto* adder = new Probe("adder", &root, &log);
    new Probe("later", &root, &log);
    adder->m_onUpdate = [](Probe* self) {
        // The size check makes the hook add just once. The first update sees two children and adds
        // a third; the second sees three and leaves the list alone, so that pass reaches "later".
        if (self->parent()->children().size() < 3) new cGameObject(NameId("added"), self->parent());
    };
    root.update(0.0f);
    // The sibling behind the adder loses this update entirely; it is not made up for later. The
    // added object is not a probe and so never appears in the log.
    EXPECT_EQ(log, (Log{"update root", "update adder"}));
    log.clear();
    root.update(0.0f);
    EXPECT_EQ(log, (Log{"update root", "update adder", "update later"}));
}

TEST(GameObject, DeletionFiresOnDeleteBeforeTheChildrenWhichGoLastFirst) {
    Log log;
    // The flag is acted on by the parent's update, so the object to be deleted needs a holder
    // above it. The holder has no parent and must be deleted by hand at the end.
    auto* holder = new cGameObject(NameId("holder"), nullptr);
    auto* parent = new cGameObject(NameId("p"), holder);
    auto* c1 = new cGameObject(NameId("c1"), parent);
    auto* c1a = new cGameObject(NameId("c1a"), c1);
    auto* c2 = new cGameObject(NameId("c2"), parent);
    auto* c2a = new cGameObject(NameId("c2a"), c2);
    for (cGameObject* o : {parent, c1, c1a, c2, c2a}) o->setEventHandler(NameId("on_delete"), deletionRecorder(&log));

    parent->setFlags(cGameObject::kDeleteMe, true, false);
    holder->update(0.0f);
    // Each object fires its own event, then its children go from last to first, and each subtree
    // is finished before the next begins. A handler on a parent can therefore still count on its
    // children being there.
    EXPECT_EQ(log, (Log{"p", "c2", "c2a", "c1", "c1a"}));
    EXPECT_TRUE(holder->children().empty());
    delete holder;
}

TEST(GameObject, EventsBindReplaceAndReachMarkedDescendants) {
    Log log;
    cGameObject root(NameId("root"), nullptr);
    auto* panel = new cGameObject(NameId("panel"), &root);
    auto* button = new cGameObject(NameId("button"), panel);
    button->setMarker(NameId("ok"));
    const NameId click("on_click");

    root.fireEvent(click);  // no handler: nothing
    // The target is found by marker, not by name, and may lie deeper than a direct child: the
    // button is a grandchild of the root.
    root.setChildEventHandler(NameId("ok"), click, deletionRecorder(&log));
    // No descendant carries this marker, so nothing is bound and nothing fails.
    root.setChildEventHandler(NameId("missing"), click, deletionRecorder(&log));
    button->fireEvent(click);
    // The panel has no handler of its own, and the event is passed neither down to the button nor
    // up to the root. The log therefore keeps the single entry from the button's own event.
    panel->fireEvent(click);
    EXPECT_EQ(log, (Log{"button"}));

    // Replacing releases the old handler's reference.
    cSharedPtr<cDelegateBase> first = deletionRecorder(&log);
    button->setEventHandler(click, first);
    // One reference is the local variable, the other is the button's binding.
    EXPECT_EQ(first.useCount(), 2);
    // An empty pointer removes the binding, so the event fired afterwards adds nothing to the log.
    button->setEventHandler(click, cSharedPtr<cDelegateBase>());
    EXPECT_EQ(first.useCount(), 1);
    button->fireEvent(click);
    EXPECT_EQ(log.size(), 1u);
}

TEST(GameObject, PropertiesSetFromText) {
    cGameObject root(NameId("root"), nullptr);
    auto* child = new cGameObject(NameId("child"), &root);
    cPropertySet& props = root.properties();

    props.find("sort")->setString("12");
    EXPECT_EQ(root.sortKey(), 12);
    EXPECT_EQ(child->sortKey(), 0);
    EXPECT_EQ(readText(root, "sort"), "12");
    // The fraction is cut off towards zero: -3.9 becomes -3, where rounding would give -4.
    props.find("sort")->setDouble(-3.9);
    EXPECT_EQ(root.sortKey(), -3);
    // An integer property ignores a boolean and keeps its value; it does not turn into 1.
    props.find("sort")->setBool(true);
    EXPECT_EQ(root.sortKey(), -3);

    props.find("render_top")->setString("true");
    props.find("opaque")->setString("1");
    EXPECT_TRUE(root.hasFlags(cGameObject::kRenderTop | cGameObject::kOpaque));
    // Text that is not recognised as true counts as false. It clears a flag that was set and does
    // not leave it as it was.
    props.find("opaque")->setString("yes");
    EXPECT_FALSE(root.hasFlags(cGameObject::kOpaque));
    EXPECT_FALSE(child->hasFlags(cGameObject::kRenderTop));

    // A key the class does not declare keeps its text.
    props.getOrCreate(NameId("tooltip"))->setString("a door");
    EXPECT_EQ(readText(root, "tooltip"), "a door");
    EXPECT_EQ(readText(root, "never_set"), "");

    // "collision" without a loader leaves no mesh; nothing else changes.
    props.find("collision")->setString("room.door");
    EXPECT_EQ(root.transform().collision().mesh(), nullptr);

    // The second argument carries the value down to the descendants. Setting "sort" through the
    // property above changed the root alone, and the child stayed at 0.
    root.setSort(7, true);
    EXPECT_EQ(child->sortKey(), 7);
    root.setFlags(cGameObject::kAlwaysCollect, true, true);
    EXPECT_TRUE(child->hasFlags(cGameObject::kAlwaysCollect));
}

TEST(GameObject, LookupsByNamePathMarkerAndNumber) {
    cGameObject root(NameId("root"), nullptr);
    auto* a = new cGameObject(NameId("a"), &root);
    auto* a1 = new cGameObject(NameId("a1"), a);
    auto* deep = new cGameObject(NameId("deep"), a1);
    auto* b = new cGameObject(NameId("b"), &root);
    deep->setMarker(NameId("spot"));
    b->setMarker(NameId("spot"));
    // The gap at item3 is deliberate; the numbered lookup below depends on it.
    for (const char* n : {"item1", "item2", "item4"}) new cGameObject(NameId(n), b);

    EXPECT_EQ(root.findChild(std::string("a")), a);
    EXPECT_EQ(root.findChild(std::string("a1")), nullptr);  // not a direct child
    EXPECT_EQ(root.findChildByPath(ObjectPath("a\\a1\\deep")), deep);
    // Each step of the path must match a direct child of the previous one, so the missing middle
    // step fails the lookup even though "deep" exists further down.
    EXPECT_EQ(root.findChildByPath(ObjectPath("a\\nope\\deep")), nullptr);
    // Pre-order: the descendants of an earlier child come before a later sibling.
    EXPECT_EQ(root.findByMarker(std::string("spot")), deep);
    EXPECT_EQ(a1->findByMarker(std::string("spot")), deep);
    EXPECT_EQ(deep->findByMarker(std::string("spot")), nullptr);  // the object itself is not tested

    std::vector<cGameObject*> numbered;
    // Counts up from the given number and stops at the first name that is missing: item1 and item2
    // are collected, item3 is not there, and item4 is never reached.
    b->collectNumbered(numbered, "item", 1);
    ASSERT_EQ(numbered.size(), 2u);
    EXPECT_EQ(numbered[1]->name().toString(), "item2");
    numbered.clear();
    b->collectNumbered(numbered, "never_interned_prefix_", 1);
    EXPECT_TRUE(numbered.empty());

    // True moves the child to the front of the list. List order matters, because the input and
    // update passes visit children in it.
    b->moveChild(b->findChild(std::string("item4")), true);
    EXPECT_EQ(b->children().front()->name().toString(), "item4");
    // Moves the object from the old parent's list to the end of the new one and relinks its
    // transform, so that its world matrix follows the new parent.
    a->setParent(b);
    EXPECT_EQ(root.children().size(), 1u);
    EXPECT_EQ(b->children().back(), a);
    EXPECT_EQ(a->transform().parent(), &b->transform());
}

namespace {
}  // namespace

TEST(GameObject, BuildsFromADescriptionSkippingTypesWithoutCreator) {
    cGameScene::instance();
    SceneNodeDesc desc;
    desc.marker = NameId("top");
    desc.local = matrixTranslation(5.0f, 0.0f, 0.0f);
    desc.color[3] = 0.5f;
    desc.texts.push_back({NameId("sort"), "4"});
    desc.texts.push_back({NameId("hint"), "look"});
    // The root has no property of this name. The entry is passed over without a message, as the
    // single log entry expected below confirms.
    desc.resources.push_back({NameId("not_a_property"), NamePair("a.b")});

    SceneNodeDesc plain;
    plain.name = NameId("plain");
    plain.type = NameId("object");
    // Added to the root's translation this gives the expected world position: (5, 0, 0) and (0, 2,
    // 0) make (5, 2, 0).
    plain.local = matrixTranslation(0.0f, 2.0f, 0.0f);
    SceneNodeDesc unknown;
    unknown.name = NameId("unknown");
    unknown.type = NameId("no_such_type");
    // An object that cannot be created takes its described children with it. This copy of "plain"
    // must not turn up under the root, which ends with two children.
    unknown.children.push_back(plain);
    SceneNodeDesc hidden = plain;
    hidden.name = NameId("hidden");
    // Replaces the default flags, so the visible bit is absent and the object is built hidden but
    // enabled.
    hidden.flags = SceneNodeDesc::kEnabled;
    desc.children = {plain, unknown, hidden};

    QuietLogCapture capture;
    cGameObject root(NameId("root"), nullptr);
    root.setVisible(false);
    root.initFromDescription(desc);
    const Log log = capture.entries;

    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Not found creator : no_such_type \n"), std::string::npos);
    ASSERT_EQ(root.children().size(), 2u);
    EXPECT_FALSE(root.isVisible());  // the root keeps its own flags
    EXPECT_EQ(root.marker(), NameId("top"));
    EXPECT_EQ(root.sortKey(), 4);
    EXPECT_EQ(readText(root, "hint"), "look");

    cGameObject* plainObject = root.findChild(std::string("plain"));
    cGameObject* hiddenObject = root.findChild(std::string("hidden"));
    ASSERT_TRUE(plainObject && hiddenObject);
    EXPECT_EQ(plainObject->typeId(), NameId("object"));
    // Refreshed at the end: world matrices and colours are in place.
    EXPECT_EQ(plainObject->transform().world(), matrixTranslation(5.0f, 2.0f, 0.0f));
    // The alpha was set on the root's description, so finding it here shows that colour is passed
    // down to the children.
    EXPECT_EQ(plainObject->transform().worldColor().a, 0.5f);
    EXPECT_FALSE(hiddenObject->isVisible());
    EXPECT_TRUE(hiddenObject->isEnabled());
    EXPECT_FALSE(hiddenObject->isReallyVisible());
}

namespace {
// Counts its destructions in an outside counter, which shows when an object lets go of its
// component. Rendering does nothing, since the test looks at collection alone.
class Drawable : public cRenderComponent {
public:
    explicit Drawable(int* deleted) : m_deleted(deleted) {}
    ~Drawable() override { ++*m_deleted; }
    void render() override {}

private:
    int* m_deleted;
};
}  // namespace

TEST(GameObject, RenderCollectionCullsDrawablesAndSkipsHiddenSubtrees) {
    int deleted = 0;
    cGCamera camera;
    camera.setOrthoOffCenter(-100.0f, -100.0f, 200.0f, 200.0f, 0.0f, 100.0f);
    RenderContext context{&camera, nullptr, nullptr};

    cGameObject root(NameId("root"), nullptr);
    auto* inside = new cGameObject(NameId("inside"), &root);
    auto* outside = new cGameObject(NameId("outside"), &root);
    auto* always = new cGameObject(NameId("always"), &root);
    auto* hidden = new cGameObject(NameId("hidden"), &root);
    auto* underHidden = new cGameObject(NameId("under"), hidden);
    // "always" gets neither a component nor a box, so its flag is the sole reason for it to be
    // listed. The object under the hidden parent has both and lies in view, so its parent alone
    // keeps it out.
    for (cGameObject* o : {inside, outside, underHidden}) {
        o->setRenderComponent(new Drawable(&deleted));
        o->transform().collision().setLocalBox(cBox({-1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 2.0f}));
    }
    // Moves the box to x from 499 to 501, well beyond the camera's range.
    outside->transform().setLocalMatrix(matrixTranslation(500.0f, 0.0f, 0.0f));
    always->setFlags(cGameObject::kAlwaysCollect, true, false);
    hidden->setVisible(false);
    // Collection relies on world matrices and effective visibility, so both are brought up to date
    // first.
    root.refresh(false, false);

    renderList list;
    RenderContext* current = &context;
    root.collectRenderables(list, current);
    // The root is visible but has no component, so it is not listed. The entries follow child
    // order.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].second, inside);
    EXPECT_EQ(list[1].second, always);
    EXPECT_EQ(list[0].first, &context);

    // Replacing the component deletes the old one; the same one is kept.
    cRenderComponent* own = inside->renderComponent();
    inside->setRenderComponent(own);
    EXPECT_EQ(deleted, 0);
    // Null removes the component and deletes it. The other two are deleted with the root, after
    // the counter has been checked.
    inside->setRenderComponent(nullptr);
    EXPECT_EQ(deleted, 1);
}

// References to resources that do not exist (or to parts they do not hold) are logged with the
// object, the property and the reference; references that resolve log nothing.
TEST(GameObject, ModelAndMotionReferencesThatNameNothingAreLogged) {
    const std::string path = std::string(VELMOR_BINARY_DIR) + "/content/game_pack/scenes/sample.gscene";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is written by the sample_gscenes target";
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name given here is the part before the dot in the references below. The resource has to
    // stay alive through the loop for them to resolve.
    cGSceneResource sample(NameId("refs_sample"), new scenetest::cMemoryAccessor(bytes));
    cGameScene::instance();  // the factory

    struct Case {
        const char* xml;
        const char* logged;  // null: nothing about the object
    };
    // A reference can fail in two ways: the scene before the dot is unknown, or the scene is found
    // but holds nothing under the name after the dot.
    const Case cases[] = {
        {R"(<geometry name="g_ok" model="refs_sample.board"/>)", nullptr},
        {R"(<geometry name="g_no_scene" model="refs_nowhere.board"/>)", R"(model "refs_nowhere.board")"},
        {R"(<geometry name="g_no_node" model="refs_sample.no_such_node"/>)", R"(model "refs_sample.no_such_node")"},
        {R"(<clip_rect name="c_ok" model="refs_sample.board"/>)", nullptr},
        {R"(<clip_rect name="c_no_scene" model="refs_nowhere.board"/>)", R"(model "refs_nowhere.board")"},
        {R"(<text name="t_no_node" model="refs_sample.no_such_node"/>)", R"(model "refs_sample.no_such_node")"},
        {R"(<object name="m_ok" motion="refs_sample.coin_bob"/>)", nullptr},
        {R"(<object name="m_no_scene" motion="refs_nowhere.coin_bob"/>)", R"(motion "refs_nowhere.coin_bob")"},
        {R"(<object name="m_no_record" motion="refs_sample.no_such_motion"/>)", R"(motion "refs_sample.no_such_motion")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // The wrapper element becomes the description's root, which is applied to the holder; the
        // element under test becomes its one child.
        const SceneNodeDesc desc = scenetest::fromXml(std::string("<s>") + c.xml + "</s>");
        ASSERT_EQ(desc.children.size(), 1u);
        // The quotes make the search match the whole name and not a longer name that contains it.
        const std::string object = "\"" + desc.children[0].name.toString() + "\"";
        scenetest::LogCapture log;
        cGameObject holder(NameId("refs_holder"), nullptr);
        holder.initFromDescription(desc);
        // A reference that fails to resolve does not stop the object from being created.
        ASSERT_EQ(holder.children().size(), 1u);
        if (c.logged) {
            EXPECT_EQ(log.count(object), 1u);
            EXPECT_EQ(log.count(c.logged), 1u);
        } else {
            EXPECT_EQ(log.count(object), 0u);
        }
    }
}
