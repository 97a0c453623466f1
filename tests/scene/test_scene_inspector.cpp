// Scene inspector: the tree, object and child replies, visibility, enabling and animation requests
// over a real test channel, path resolution by name and by address, and malformed requests.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/cByteReader.h"
#include "core/cTestsClient.h"
#include "scene/cGameObject.h"
#include "scene/cGameScene.h"
#include "scene/cSceneInspector.h"
#include "scene/cZoomer.h"
#include "support/LogCapture.h"
#include "support/SocketTestKit.h"
#include "support/TempFolder.h"

namespace {

using sockettest::Bytes;
using sockettest::frame;
using sockettest::put32;

// Strings travel as a 32-bit byte count followed by the bytes, with no terminator, so "door" takes
// 4 + 4 = 8 bytes and an empty string is just a zero count. Reader::s() reads the same form back.
void putString(Bytes& out, const std::string& s) {
    put32(out, static_cast<u32>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}
Bytes pathRequest(u32 id, const std::string& path) {
    Bytes p;
    putString(p, path);
    return frame(id, p);
}
// The value goes out as a full 32-bit word even though it stands for a yes or no. That lets the
// visibility test send 0x100, whose low byte is zero.
Bytes valueRequest(u32 id, const std::string& path, u32 value) {
    Bytes p;
    putString(p, path);
    put32(p, value);
    return frame(id, p);
}
// Only modes 1 (play) and 2 (stop) carry an animation name after the mode word. For other modes
// the payload ends there and the animation argument is ignored, so callers pass "".
Bytes animationRequest(const std::string& path, u32 mode, const std::string& animation) {
    Bytes p;
    putString(p, path);
    put32(p, mode);
    if (mode == 1 || mode == 2) putString(p, animation);
    return frame(cSceneInspector::kAnimationRequest, p);
}

// An id of 0 marks a message that could not be read; next() returns it when fewer than 8 header
// bytes arrive.
struct Message {
    u32 id = 0;
    Bytes payload;
};

// Reads the fields of a reply payload.
struct Reader {
    // Held by reference: the payload has to outlive the Reader.
    const Bytes& b;
    // Offset of the next unread byte. u() and s() check the remaining length before they move it,
    // so it never passes b.size().
    size_t at = 0;
    u32 u() {
        // A field that runs over the end throws, which GoogleTest reports as a failure of the
        // running test, so a truncated reply cannot pass as a shorter valid one.
        if (at + 4 > b.size()) throw "short";
        const u32 v = loadU32LE(b.data() + at);
        at += 4;
        return v;
    }
    std::string s() {
        const u32 n = u();
        if (at + n > b.size()) throw "short";
        std::string out(b.begin() + at, b.begin() + at + n);
        at += n;
        return out;
    }
    bool done() const { return at == b.size(); }
};

struct ObjectReply {
    std::string path;
    std::vector<std::pair<std::string, std::string>> pairs;
    // Looks the key up from the front, so the first of two equal keys wins. An absent key gives
    // "<missing>", which keeps it apart from a pair that is present with an empty value, such as
    // an unset marker.
    std::string operator[](const std::string& key) const {
        for (const auto& [k, v] : pairs) {
            if (k == key) return v;
        }
        return "<missing>";
    }
};

// Takes the path, then key and value strings until the payload is used up exactly; leftover bytes
// that do not form a pair make the Reader throw. The key is read into a local first because the
// evaluation order of two r.s() calls in one argument list is unspecified, and key and value could
// change places.
ObjectReply parseObject(const Bytes& payload) {
    Reader r{payload};
    ObjectReply out;
    out.path = r.s();
    while (!r.done()) {
        std::string key = r.s();
        out.pairs.emplace_back(key, r.s());
    }
    return out;
}

// Records flags at every update and every call of the set-enabled operation.
class Watched : public cGameObject {
public:
    using cGameObject::cGameObject;
    void update(float dt) override {
        // The flags are stored before the base class runs, so the entry shows the state the
        // request left behind and not what the update made of it.
        updates.push_back({dt, flags()});
        cGameObject::update(dt);
    }
    void setEnabled(bool enabled) override {
        // Recorded and then forwarded: the tests check both that this override was reached and
        // that isEnabled() really changed.
        enables.push_back(enabled);
        cGameObject::setEnabled(enabled);
    }
    std::vector<std::pair<float, u32>> updates;
    std::vector<bool> enables;
};

// Records the calls it receives as "play NAME" and "stop".
class Recorder : public cAnimationController {
public:
    // The log is borrowed, not owned. Each test declares it before the Recorder so that it
    // outlives it.
    explicit Recorder(std::vector<std::string>* log) : m_log(log) {}
    const NameId& currentAnimation() const override { return m_current; }
    // True only if all bits of the mask are set, not just one of them.
    bool hasFlags(u32 mask) const override { return (m_flags & mask) == mask; }
    float time() const override { return 0; }
    float lengthOf(const NameId&) const override { return 1; }
    float length() const override { return 1; }
    void setSpeed(const NameId&, float) override {}
    void setLoop(const NameId&, bool) override {}
    void setTime(float) override {}
    void setProgress(float) override {}
    void setReversed(bool) override {}
    void play(const NameId& anim) override {
        m_log->push_back("play " + anim.toString());
        m_current = anim;
        // play() and stop() keep this bit up to date so that hasFlags() gives a true answer to
        // code that asks whether the controller is playing. stop() leaves m_current as it was.
        m_flags |= kPlaying;
    }
    void resume() override {}
    void stop() override {
        m_log->push_back("stop");
        m_flags &= ~kPlaying;
    }
    void update(float) override {}

private:
    std::vector<std::string>* m_log;
    NameId m_current;
    u32 m_flags = 0;
};

// A connected client and an inspector over a small tree:
//   root
//     door (marker "exit")   knob, hinge, frame
//     lamp                   bulb
//     twin, twin
struct InspectorTest : ::testing::Test {
    // The listening end of the channel. As a member it is ready before SetUp() creates the client,
    // and being declared first it is destroyed after the tree.
    sockettest::ToolEnd tool{"inspector.sock"};

    // The root has to be declared before the objects below, whose initializers take its address.
    // Siblings are created in the order in which the tree and child replies are expected to list
    // them: door, lamp, twin, twin.
    cGameObject root{NameId("root"), nullptr};
    Watched* door = new Watched(NameId("door"), &root);
    cGameObject* knob = new cGameObject(NameId("knob"), door);
    cGameObject* hinge = new cGameObject(NameId("hinge"), door);
    cGameObject* doorFrame = new cGameObject(NameId("frame"), door);
    cGameObject* lamp = new cGameObject(NameId("lamp"), &root);
    cGameObject* bulb = new cGameObject(NameId("bulb"), lamp);
    cGameObject* twin1 = new cGameObject(NameId("twin"), &root);
    cGameObject* twin2 = new cGameObject(NameId("twin"), &root);

    cTestsClient* client = nullptr;
    cSceneInspector* inspector = nullptr;

    void SetUp() override {
        ASSERT_GE(tool.listener, 0);
        // The client connects while it is being constructed, so the listener is checked before
        // this line and the connection is accepted after it. The inspector comes last because
        // attach() binds to the client that is current at that moment.
        client = new cTestsClient;
        ASSERT_TRUE(client->isConnected());
        ASSERT_TRUE(tool.accept());
        inspector = new cSceneInspector(&root);
        inspector->attach();
    }
    void TearDown() override {
        // The inspector goes first: its destructor takes its handlers off the client, which must
        // still exist. A test that has already deleted the inspector sets the pointer to null, and
        // deleting null does nothing.
        delete inspector;
        delete client;
    }

    void request(const Bytes& bytes) { tool.write(bytes); }
    Message next() {
        Message m;
        // A message is an 8-byte header, the id and then the payload length, both little-endian,
        // followed by that many payload bytes.
        const Bytes header = tool.read(8);
        if (header.size() < 8) return m;
        m.id = loadU32LE(header.data());
        m.payload = tool.read(loadU32LE(header.data() + 4));
        return m;
    }
    // Sends the requests followed by a tree request, polls once and returns every reply before the
    // tree reply that the fence brings.
    std::vector<Message> exchange(const Bytes& requests) {
        Bytes all = requests;
        // The tree request always has an answer, so its reply marks the end of what the earlier
        // requests produced. A test can thus prove that a request got no reply without waiting for
        // a timeout. It also shows that the stream was still in step after those requests. Tree
        // requests themselves cannot be tested through exchange(), since their reply would end the
        // loop.
        const Bytes fence = frame(cSceneInspector::kTreeRequest, {});
        all.insert(all.end(), fence.begin(), fence.end());
        request(all);
        inspector->update();
        std::vector<Message> replies;
        for (Message m = next(); m.id != cSceneInspector::kTreeReply; m = next()) {
            // Without this check a broken channel would loop forever, as next() keeps returning id
            // 0.
            if (m.id == 0) {
                ADD_FAILURE() << "no fence";
                break;
            }
            replies.push_back(m);
        }
        return replies;
    }
};

TEST_F(InspectorTest, IdsCarryTheNameAndTheUpperCaseAddress) {
    const std::string id = cSceneInspector::objectId(*door);
    ASSERT_EQ(id.rfind("door#", 0), 0u);
    // Skips the five characters of "door#". What remains must be plain upper-case hex with no 0x
    // prefix and no leading zero, and must read back as the object's own address.
    const std::string hex = id.substr(5);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
    EXPECT_NE(hex[0], '0');
    EXPECT_EQ(std::strtoull(hex.c_str(), nullptr, 16), reinterpret_cast<uintptr_t>(door));
}

TEST_F(InspectorTest, TreeReplyListsEveryObjectDepthFirstWithItsChildCount) {
    request(frame(cSceneInspector::kTreeRequest, {}));
    inspector->update();
    const Message m = next();
    ASSERT_EQ(m.id, cSceneInspector::kTreeReply);
    Bytes expected;
    put32(expected, 1);
    // Each object comes before its children, with the number of its direct children only: root has
    // 4 (door, lamp and two twins), not all 8 objects below it. Names and counts in this order are
    // enough to rebuild the tree.
    const std::vector<std::pair<cGameObject*, u32>> order = {
        {&root, 4}, {door, 3}, {knob, 0}, {hinge, 0}, {doorFrame, 0}, {lamp, 1}, {bulb, 0}, {twin1, 0}, {twin2, 0},
    };
    for (const auto& [object, count] : order) {
        putString(expected, cSceneInspector::objectId(*object));
        put32(expected, count);
    }
    // The payload is compared as a whole, so extra or missing bytes at the end fail too.
    EXPECT_EQ(m.payload, expected);
}

TEST_F(InspectorTest, DescribeSendsTheObjectThenEachChildWithAllPairsInOrder) {
    door->setMarker(NameId("exit"));
    door->transform().setLocalColor(cColor(0.5f, 0.25f, 1.0f, 0.75f));
    cMatrix at = cMatrix::identity;
    at.m[3][0] = 1.5f;
    at.m[3][1] = -2.0f;
    at.m[3][2] = 3.0f;
    door->transform().setLocalMatrix(at);
    // Moving the root makes the global position differ from the local one: x is 10 + 1.5 = 11.5,
    // while y and z stay at -2 and 3. The refresh below brings the new matrices down to the door
    // before it is described.
    cMatrix rootAt = cMatrix::identity;
    rootAt.m[3][0] = 10.0f;
    root.transform().setLocalMatrix(rootAt);
    root.refresh(true, true);
    door->properties().getOrCreate(NameId("note"))->setString("a note");
    hinge->setVisible(false);

    // Numbers keep their '.' whatever the C locale says (tried with a decimal-comma locale when one
    // is installed here).
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const std::vector<Message> replies = exchange(pathRequest(cSceneInspector::kDescribeRequest, "door"));
    // The locale belongs to the whole process. It is put back before the first assertion, because
    // a failing ASSERT leaves the function and would carry the comma locale into later tests.
    std::setlocale(LC_NUMERIC, "C");

    // One object reply for the door and one child reply for each of knob, hinge and frame.
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0].id, cSceneInspector::kObjectReply);
    const ObjectReply object = parseObject(replies[0].payload);
    EXPECT_EQ(object.path, "door");
    const std::vector<std::pair<std::string, std::string>> fixedPart = {
        {"id", "door"},
        {"marker", "exit"},
        {"type", "object"},
        {"visible", "true"},
        {"real_visible", "true"},
        {"enabled", "true"},
        {"real_enabled", "true"},
        {"geometry_color", "0.500000 0.250000 1.000000 0.750000"},
        {"global_pos", "11.500000 -2.000000 3.000000"},
        {"local_pos", "1.500000 -2.000000 3.000000"},
    };
    // Must be an ASSERT: the iterator arithmetic below would run past the end of a shorter list.
    ASSERT_GE(object.pairs.size(), fixedPart.size());
    EXPECT_EQ(std::vector(object.pairs.begin(), object.pairs.begin() + fixedPart.size()), fixedPart);
    // Then every property, in the set's order, as text.
    std::vector<std::pair<std::string, std::string>> properties;
    // The expected pairs are read from the door's own property set, so a newly added property
    // needs no change here. Only the order and the text form are pinned.
    for (const auto& [name, accessor] : door->properties().entries()) {
        std::string value;
        accessor->getString(value);
        properties.emplace_back(name.toString(), value);
    }
    EXPECT_EQ(std::vector(object.pairs.begin() + fixedPart.size(), object.pairs.end()), properties);
    EXPECT_EQ(object["note"], "a note");

    const cGameObject* children[] = {knob, hinge, doorFrame};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replies[i + 1].id, cSceneInspector::kChildReply);
        const ObjectReply child = parseObject(replies[i + 1].payload);
        EXPECT_EQ(child.path, "door");  // the request's path, not the child's
        EXPECT_EQ(child["id"], children[i]->name().toString());
        EXPECT_EQ(child["visible"], children[i] == hinge ? "false" : "true");
    }
}

// A zoomer tells where it is in its zoom, so that a test can wait for a double click's effect.
TEST_F(InspectorTest, AZoomerReportsTheFullViewTheZoomAndTheMovesBetween) {
    auto* zoomer = new cZoomer(NameId("zoomer"), lamp);
    // Describing does not advance the zoomer, as nothing here updates the tree. Its state moves
    // only through the explicit update() and doubleClick() calls below, which makes the steps
    // between them exact.
    const auto zoomOf = [&] {
        const std::vector<Message> replies = exchange(pathRequest(cSceneInspector::kDescribeRequest, "lamp.zoomer"));
        return replies.empty() ? std::string("<no reply>") : parseObject(replies[0].payload)["zoom"];
    };
    const auto doubleClick = [&] { zoomer->handlePointer(cVec3{10.0f, 10.0f, 0.0f}, true, true, true); };
    zoomer->update(0.0f);  // ends the construction's empty animation
    EXPECT_EQ(zoomOf(), "full");
    // No time passes between the double click and the next request, so the move has begun but not
    // advanced. One update by the whole kZoomTime then finishes it in a single step.
    doubleClick();
    EXPECT_EQ(zoomOf(), "to_zoom");
    zoomer->update(cZoomer::kZoomTime);
    EXPECT_EQ(zoomOf(), "zoomed");
    doubleClick();
    EXPECT_EQ(zoomOf(), "to_full");
    zoomer->update(cZoomer::kZoomTime);
    EXPECT_EQ(zoomOf(), "full");
    // Other objects carry no such pair.
    const std::vector<Message> replies = exchange(pathRequest(cSceneInspector::kDescribeRequest, "lamp"));
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(parseObject(replies[0].payload)["zoom"], "<missing>");
    delete zoomer;
}

TEST_F(InspectorTest, VisibilityRequestSetsTheFlagMarksTheChangeOnceAndUpdatesWithZero) {
    const u32 visible = cGameObject::kVisible;
    const u32 changed = cGameObject::kVisibilityChanged;
    struct Step {
        u32 value;
        bool visibleAfter;
        bool changeSeen;  // flag 0x10 as the update finds it
    };
    // The rows build on each other, as the door keeps its state from one to the next. It starts
    // visible, so the first row is a real change. 0x100 has a low byte of 0 and means hide; 0x101
    // has a low byte of 1 and means show.
    const Step steps[] = {
        {0, false, true},      // hide
        {0, false, false},     // again: nothing changes
        {0x100, false, false}, // only the low byte counts: still hidden
        {0x101, true, true},   // show
        {1, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        door->updates.clear();
        const std::vector<Message> replies = exchange(valueRequest(cSceneInspector::kVisibleRequest, "door", s.value));
        // One update per request, even when the value changed nothing, and with a time step of
        // zero so that a request does not move animations forward.
        ASSERT_EQ(door->updates.size(), 1u);
        EXPECT_EQ(door->updates[0].first, 0.0f);
        EXPECT_EQ((door->updates[0].second & visible) != 0, s.visibleAfter);
        EXPECT_EQ((door->updates[0].second & changed) != 0, s.changeSeen);
        // Unlike a describe request, this one is answered with the object alone, although the door
        // has three children.
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].id, cSceneInspector::kObjectReply);
        EXPECT_EQ(parseObject(replies[0].payload)["visible"], s.visibleAfter ? "true" : "false");
    }
}

TEST_F(InspectorTest, EnableRequestCallsTheObjectsOwnSetEnabledThenUpdates) {
    // The door starts enabled, so disabling first makes both passes real changes.
    for (u32 value : {0u, 1u}) {
        SCOPED_TRACE(value);
        door->updates.clear();
        door->enables.clear();
        const std::vector<Message> replies = exchange(valueRequest(cSceneInspector::kEnableRequest, "door", value));
        // An inspector that changed the flag directly would leave this list empty and bypass
        // whatever a derived class does in setEnabled().
        EXPECT_EQ(door->enables, std::vector<bool>{value != 0});
        ASSERT_EQ(door->updates.size(), 1u);
        EXPECT_EQ(door->updates[0].first, 0.0f);
        EXPECT_EQ(door->isEnabled(), value != 0);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(parseObject(replies[0].payload)["enabled"], value ? "true" : "false");
    }
}

TEST_F(InspectorTest, PathsResolveByNameOrByNameAndAddressOfADirectChild) {
    // Addresses differ from run to run, so the paths are put together from the live objects' ids.
    // Only the part after '#' is kept.
    auto hex = [](const cGameObject* o) {
        const std::string id = cSceneInspector::objectId(*o);
        return id.substr(id.rfind('#') + 1);
    };
    // An empty path means the root itself. With an address, name and address must both match the
    // same direct child: "lamp#" with the door's address finds nothing although both objects
    // exist. A digit appended to a valid address makes it another number, so it must fail and not
    // match by its beginning.
    const std::pair<std::string, cGameObject*> cases[] = {
        {"", &root},
        {"door", door},
        {"door.knob", knob},
        {"door#" + hex(door) + ".frame", doorFrame},
        {"lamp.bulb#" + hex(bulb), bulb},
        {"twin", twin1},                 // a plain name takes the first of that name
        {"twin#" + hex(twin2), twin2},   // the address tells them apart
        {"ghost", nullptr},
        {"door.ghost", nullptr},         // a found head does not make a partial match
        {"door.knob.deeper", nullptr},
        {"knob", nullptr},               // only direct children are looked at
        {"lamp#" + hex(door), nullptr},  // the address of a sibling with another name
        {"door#" + hex(knob), nullptr},  // the address of an object elsewhere in the tree
        {"door#", nullptr},
        {"door#XYZ", nullptr},
        {"door#" + hex(door) + "0", nullptr},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(inspector->resolve(path), expected) << path;
    }
}

TEST_F(InspectorTest, UnresolvedPathsAreConsumedWithoutReplyOrChange) {
    // The lamp's name joined to the door's address; substr(5) drops "door#".
    const std::string sibling = "lamp#" + cSceneInspector::objectId(*door).substr(5);
    for (const std::string& path : {std::string("ghost"), std::string("door.ghost"), sibling}) {
        SCOPED_TRACE(path);
        // Describe, hide and disable go out together for each path. Had the mixed path been
        // resolved by its name, the lamp would end up hidden and disabled; had it been resolved by
        // its address, the door would have recorded an update.
        Bytes requests = pathRequest(cSceneInspector::kDescribeRequest, path);
        for (const Bytes& b : {valueRequest(cSceneInspector::kVisibleRequest, path, 0),
                               valueRequest(cSceneInspector::kEnableRequest, path, 0)}) {
            requests.insert(requests.end(), b.begin(), b.end());
        }
        EXPECT_TRUE(exchange(requests).empty());
        EXPECT_TRUE(lamp->isVisible());
        EXPECT_TRUE(lamp->isEnabled());
        EXPECT_TRUE(door->updates.empty());
    }
}

TEST_F(InspectorTest, MalformedRequestsAreLoggedAndNeverReadPastTheirPayload) {
    LogCapture capture;
    // A path whose count claims more than the payload holds; the next message's bytes
    // ("door" in a following request) must not be taken for it.
    Bytes longCount;
    // Claims 40 bytes of path with none behind the count. A reader that trusted the count would go
    // on into the frames that follow.
    put32(longCount, 40);
    Bytes shortValue;  // a path but no value
    // Used for both the visibility and the enable request. The path is valid, so only the missing
    // value can be the reason for refusing them.
    putString(shortValue, "door");
    Bytes animNoName;  // mode 1 without the animation name
    putString(animNoName, "door");
    put32(animNoName, 1);
    Bytes requests;
    for (const Bytes& b : {frame(cSceneInspector::kDescribeRequest, longCount),
                           pathRequest(cSceneInspector::kDescribeRequest, "lamp"),
                           frame(cSceneInspector::kVisibleRequest, shortValue),
                           frame(cSceneInspector::kEnableRequest, shortValue),
                           frame(cSceneInspector::kAnimationRequest, animNoName)}) {
        requests.insert(requests.end(), b.begin(), b.end());
    }
    const std::vector<Message> replies = exchange(requests);
    // Only the well-formed "lamp" request is answered: the object and its one child.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(parseObject(replies[0].payload).path, "lamp");
    EXPECT_TRUE(door->isVisible());
    EXPECT_TRUE(door->enables.empty());
    // Five frames were sent and one was well formed, which leaves one log entry for each of the
    // four bad ones. The channel stays connected: a bad payload costs only its own message.
    EXPECT_EQ(capture.entries.size(), 4u);
    EXPECT_TRUE(client->isConnected());
}

TEST_F(InspectorTest, AnimationRequestsPlayAndStopOverTheSubtreeWithoutReply) {
    std::vector<std::string> doorCalls, knobCalls, lampCalls;
    // One log per controller shows how far a request reaches. The lamp's must stay empty, as it
    // lies outside the door's subtree.
    Recorder doorCtl(&doorCalls), knobCtl(&knobCalls), lampCtl(&lampCalls);
    door->animations().add(&doorCtl);
    knob->animations().add(&knobCtl);
    lamp->animations().add(&lampCtl);

    EXPECT_TRUE(exchange(animationRequest("door", 1, "open")).empty());
    EXPECT_EQ(doorCalls, std::vector<std::string>{"play open"});
    EXPECT_EQ(knobCalls, std::vector<std::string>{"play open"});
    EXPECT_TRUE(exchange(animationRequest("door", 2, "open")).empty());
    EXPECT_EQ(knobCalls, (std::vector<std::string>{"play open", "stop"}));
    // Aimed at the knob, the request reaches the knob but not its parent: the door's list gets no
    // "play turn".
    EXPECT_TRUE(exchange(animationRequest("door.knob", 1, "turn")).empty());
    // Mode 0 stops without naming an animation. The door's controller gets a second "stop"
    // although it is no longer playing, so the call is not limited to running animations.
    EXPECT_TRUE(exchange(animationRequest("door", 0, "")).empty());
    EXPECT_EQ(doorCalls, (std::vector<std::string>{"play open", "stop", "stop"}));
    EXPECT_EQ(knobCalls, (std::vector<std::string>{"play open", "stop", "play turn", "stop"}));
    EXPECT_TRUE(lampCalls.empty());
    {
        // Opened only around the unknown mode, so that the one entry can come from nothing else.
        LogCapture capture;
        EXPECT_TRUE(exchange(animationRequest("door", 7, "")).empty());  // unknown mode
        EXPECT_EQ(capture.entries.size(), 1u);
    }
    EXPECT_EQ(doorCalls.size(), 3u);

    // The controllers are locals of this test while the tree belongs to the fixture and lives
    // longer. Left in place, their pointers would dangle when the tree is torn down.
    door->animations().remove(&doorCtl);
    knob->animations().remove(&knobCtl);
    lamp->animations().remove(&lampCtl);
}

TEST_F(InspectorTest, HandlersStayRegisteredOnlyWhileTheInspectorLivesEvenAfterTheChannelBreaks) {
    const u32 ids[] = {0xB05, 0xB06, 0xB0A, 0xB16, 0xB17};
    for (u32 id : ids) EXPECT_TRUE(client->hasHandler(id)) << id;
    tool.hangUp();
    // The break is noticed while polling. After that no client is current, but the client object
    // is still alive and still holds the handlers.
    inspector->update();
    EXPECT_EQ(cTestsClient::current(), nullptr);
    inspector->update();  // nothing current: nothing polled
    // The inspector has to take its handlers off the client it attached to, not off the current
    // one, which is null by now. Handlers left behind would refer to a deleted inspector.
    delete inspector;
    inspector = nullptr;
    for (u32 id : ids) EXPECT_FALSE(client->hasHandler(id)) << id;

    // Attaching with no current client leaves the inspector unbound, and its destructor then has
    // to cope with having no client.
    cSceneInspector unbound(&root);
    unbound.attach();  // no client is current
    EXPECT_EQ(unbound.client(), nullptr);
}

TEST(SceneInspectorDefaults, ResolvesFromTheScenesRootObject) {
    cGameScene* scene = cGameScene::instance();
    auto* shelf = new cGameObject(NameId("inspected_shelf"), &scene->root());
    auto* book = new cGameObject(NameId("book"), shelf);
    // Never attached: resolving a path needs only the root, not a channel.
    cSceneInspector inspector;
    EXPECT_EQ(&inspector.root(), &scene->root());
    EXPECT_EQ(inspector.resolve("inspected_shelf.book"), book);
    // The scene is shared by the whole test program, so the shelf must not stay under its root.
    delete shelf;
}

// The probe tool against a live inspector: it waits for an object, prints the tree without addresses,
// describes, toggles and animates, and says "no reply" for a path that names nothing.
TEST(ProbeTool, DrivesTheInspectorAndPrintsWhatItAnswers) {
    const std::string probe = std::string(VELMOR_BINARY_DIR) + "/velmor_probe";
    if (!std::filesystem::exists(probe)) GTEST_SKIP() << "velmor_probe is not built";
    TempFolder folder;
    const std::string path = folder / "probe.sock";

    cGameObject root{NameId("root"), nullptr};
    auto* room = new cGameObject(NameId("room"), &root);
    auto* chest = new cGameObject(NameId("chest"), room);
    new cGameObject(NameId("lid"), chest);
    std::vector<std::string> calls;
    Recorder chestCtl(&calls);
    chest->animations().add(&chestCtl);

    // The tool carries out its options from left to right, and the checks below depend on that
    // order. The error stream is merged into the output so that one pipe delivers everything it
    // prints.
    const std::string command = probe + " --socket " + path +
                                " --timeout 10 --wait-for room.chest --tree --describe room.chest"
                                " --visible room.chest 0 --enable room 0 --play room.chest open"
                                " --describe room.ghost --stop-all room 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[512];
    // In this test the tool is the listening side. Reading its first line before the client is
    // constructed makes sure that there is something to connect to.
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    EXPECT_STREQ(line, "listening\n");

    cTestsClient::setChannelPath(path);
    std::string text;
    {
        cTestsClient client;
        cSceneInspector inspector(&root);
        inspector.attach();
        // Reading the pipe blocks until the tool prints, and the tool prints only once the
        // inspector has answered. Doing both on one thread would lock up, so a second thread reads
        // while this one keeps polling. The scene objects are touched by this thread alone.
        std::atomic<bool> finished{false};
        std::thread reader([&] {
            while (std::fgets(line, sizeof line, out)) text += line;
            finished = true;
        });
        // Longer than the tool's own limit of 10 seconds, so a tool that gives up has time to end
        // by itself and close the pipe.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!finished && std::chrono::steady_clock::now() < until) {
            inspector.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The join comes before text is read below and before pclose() closes the stream the
        // thread was reading.
        reader.join();
    }
    cTestsClient::setChannelPath("");
    // Waits for the tool to end and returns its wait status, from which the exit code has to be
    // extracted.
    const int status = ::pclose(out);
    chest->animations().remove(&chestCtl);

    // Only the beginning is pinned: the wait, the tree with two spaces per level, and the first
    // pair of the description.
    const std::string expected =
        "found room.chest\n"
        "root\n"
        "  room\n"
        "    chest\n"
        "      lid\n"
        "object room.chest\n"
        "id=chest\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
    EXPECT_NE(text.find("child room.chest\nid=lid\n"), std::string::npos) << text;
    // The earlier description of the chest had visible=true, so this text can come only from the
    // answer to the visibility command.
    EXPECT_NE(text.find("id=chest\nmarker=\ntype=object\nvisible=false\n"), std::string::npos) << text;
    EXPECT_NE(text.find("id=room\nmarker=\ntype=object\nvisible=true\nreal_visible=true\nenabled=false\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("no reply\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('#'), std::string::npos) << text;
    // The stop was sent to the room and reached the chest below it. It also follows the unanswered
    // describe on the command line, which shows that the tool went on after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"play open", "stop"}));
    EXPECT_FALSE(chest->isVisible());
    EXPECT_FALSE(room->isEnabled());
    // The unanswered describe makes the run fail, after the remaining commands have run.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(ProbeTool, GivesUpWhenNoGameConnects) {
    const std::string probe = std::string(VELMOR_BINARY_DIR) + "/velmor_probe";
    if (!std::filesystem::exists(probe)) GTEST_SKIP() << "velmor_probe is not built";
    TempFolder folder;
    // The error stream is dropped here, so the comparison below covers standard output alone.
    const std::string command = probe + " --socket " + (folder / "none.sock") + " --timeout 1 --tree 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char line[256];
    while (std::fgets(line, sizeof line, out)) text += line;
    // No reader thread is needed in this test: there is no inspector to poll, and the loop above
    // ends when the tool gives up after its one second.
    const int status = ::pclose(out);
    EXPECT_EQ(text, "listening\n");
    ASSERT_TRUE(WIFEXITED(status));
    // A code of its own for a game that never connected, apart from the 1 that an unanswered
    // command gives.
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
