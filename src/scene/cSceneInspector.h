// cSceneInspector: answers the test tool's requests about the scene tree through the current test
// client: the tree, an object and its children, visibility, enabling and animations.
#pragma once

#include <string>

#include "core/Types.h"
#include "core/cStream.h"

class cGameObject;
class cTestsClient;

class cSceneInspector {
public:
    // Requests.
    enum : u32 {
        kTreeRequest = 0xB05,       // empty
        kDescribeRequest = 0xB06,   // path
        kAnimationRequest = 0xB0A,  // path, u32 mode (0 stop all, 1 play, 2 stop), name for 1 and 2
        kEnableRequest = 0xB16,     // path, u32 value
        kVisibleRequest = 0xB17,    // path, u32 value (low byte)
        kClockRequest = 0xB18,      // empty
    };
    // Replies.
    enum : u32 {
        kTreeReply = 0x105,    // u32 1, then the root's node: id, u32 child count, the children's nodes
        kChildReply = 0x106,   // path, then the key/value pairs of one child
        kObjectReply = 0x107,  // path, then the key/value pairs of the object
        kClockReply = 0x108,   // the pairs "frames" (frames presented since attach) and "game_time"
    };

    // Paths are resolved from root; null means the scene's root object.
    explicit cSceneInspector(cGameObject* root = nullptr);
    cSceneInspector(const cSceneInspector&) = delete;
    cSceneInspector& operator=(const cSceneInspector&) = delete;
    // Unregisters its handlers from the client it attached to; that client must still exist.
    ~cSceneInspector();

    // When a client is current: binds to it and registers the five request handlers there.
    void attach();
    // Counts the frame and polls the current client (call once per frame, after the frame is
    // presented).
    void update();
    // The client the handlers are registered with, or null.
    cTestsClient* client() const { return m_client; }

    // "name#ADDRESS": the name text and the object's address in upper-case hexadecimal.
    static std::string objectId(const cGameObject& object);
    // The object named by ids joined by "." below the root; null when a part names no direct child.
    cGameObject* resolve(const std::string& path) const;
    cGameObject& root() const;

private:
    static void onTree(cSceneInspector* self, cMemoryStream& input);
    static void onDescribe(cSceneInspector* self, cMemoryStream& input);
    static void onAnimation(cSceneInspector* self, cMemoryStream& input);
    static void onEnable(cSceneInspector* self, cMemoryStream& input);
    static void onVisible(cSceneInspector* self, cMemoryStream& input);
    static void onClock(cSceneInspector* self, cMemoryStream& input);

    void unregisterAll();
    void writeNode(cStream& out, const cGameObject& object) const;
    // The reply id, the path and the object's pairs, then send.
    void sendObject(u32 replyId, const std::string& path, cGameObject& object);

    cGameObject* m_root;
    cTestsClient* m_client = nullptr;
    u64 m_frames = 0;
};
