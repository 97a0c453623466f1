// cSceneInspector: path resolution, the tree and object replies and the request handlers.
#include "scene/cSceneInspector.h"

#include <cinttypes>
#include <cstdio>

#include "core/Values.h"
#include "core/cByteReader.h"
#include "core/cLog.h"
#include "core/cSharedPtr.h"
#include "app/cWin32Data.h"
#include "core/cTestsClient.h"
#include "scene/cGameObject.h"
#include "scene/cGameScene.h"
#include "scene/cMoviePlayer.h"
#include "scene/cMovieRenderNode.h"
#include "scene/cSceneWindow.h"
#include "scene/cZoomer.h"

namespace {

// The payload of a request: the input stands at its u32 length; a length past the input gives a
// reader that has failed.
cByteReader payloadOf(cMemoryStream& input) {
    // The reader spans the whole input and then seeks, so its bounds are those of the buffer. The
    // payload becomes a reader of its own that ends after the stated length, and a handler cannot
    // read on into the bytes behind it.
    cByteReader frame(input.data(), size_t(input.size()));
    cByteReader payload;
    u32 length = 0;
    if (!frame.seek(input.position(), "request") || !frame.readU32(length, "request length") ||
        !frame.readSub(payload, length, "request payload"))
        payload.fail(frame.failure());
    return payload;
}

void logMalformed(u32 id) {
    VLOG(kLogNotice, "test request 0x%X: the payload is shorter than its fields", id);
}

std::string floats(const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += ' ';
        text += toString(values[i]);
    }
    return text;
}

// A pair is two strings one after the other, with no count in front of the pairs of a reply.
void writePair(cStream& out, const std::string& key, const std::string& value) {
    cTestsClient::writeString(out, key);
    cTestsClient::writeString(out, value);
}

const char* boolText(bool on) {
    return on ? "true" : "false";
}

// Whether the direct child matches one id of a path: a plain name, or "name#ADDRESS".
bool matches(const cGameObject& child, const std::string& id, size_t hash, uintptr_t address, bool addressOk) {
    // Without a '#' the name alone decides, and the address arguments are ignored.
    if (hash == std::string::npos) return child.name().toString() == id;
    // The address is only compared with that of a child that exists, never followed, so an
    // outdated one from an earlier reply simply fails to match.
    if (!addressOk || reinterpret_cast<uintptr_t>(&child) != address) return false;
    // The name before the '#' must match as well, which refuses an address that has since been
    // reused by an object of another name.
    return child.name().toString().compare(0, std::string::npos, id, 0, hash) == 0;
}

// Parses the hexadecimal address after '#'; false when it is empty, too long or not hexadecimal.
bool parseAddress(const std::string& text, size_t from, uintptr_t& out) {
    const size_t digits = text.size() - from;
    // Two digits per byte is the most a pointer can need, 16 on a 64-bit build; this also keeps
    // the shift below from losing high bits.
    if (digits == 0 || digits > sizeof(uintptr_t) * 2) return false;
    uintptr_t value = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        u32 d;
        if (c >= '0' && c <= '9') {
            d = u32(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            d = u32(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            d = u32(c - 'a' + 10);
        } else {
            return false;
        }
        // Each digit moves the value up by four bits: "1F" gives 1, then 16 + 15 = 31.
        value = (value << 4) | d;
    }
    out = value;
    return true;
}

}  // namespace

cSceneInspector::cSceneInspector(cGameObject* root) : m_root(root) {}

cSceneInspector::~cSceneInspector() {
    // The registered handlers carry a plain pointer to this object, so they must be gone before it
    // is.
    unregisterAll();
}

cGameObject& cSceneInspector::root() const {
    // Without a root of its own the inspector asks for the scene's root at each call and does not
    // keep it.
    return m_root ? *m_root : cGameScene::instance()->root();
}

void cSceneInspector::unregisterAll() {
    // A null client means nothing is registered, so a second call does nothing.
    if (!m_client) return;
    for (u32 id : {kTreeRequest, kDescribeRequest, kAnimationRequest, kEnableRequest, kVisibleRequest, kClockRequest}) {
        m_client->unregisterHandler(id);
    }
    m_client = nullptr;
}

void cSceneInspector::attach() {
    cTestsClient* client = cTestsClient::current();
    // With no current client the existing binding stays as it is.
    if (!client) return;
    // On a change of client the handlers leave the old table first; once m_client is overwritten,
    // that table could no longer be reached.
    if (m_client != client) unregisterAll();
    m_client = client;
    using Handler = void (*)(cSceneInspector*, cMemoryStream&);
    // The ids here must match the list in unregisterAll(). One added only here would leave a
    // handler pointing at a destroyed inspector.
    const std::pair<u32, Handler> handlers[] = {
        {kTreeRequest, &cSceneInspector::onTree},         {kDescribeRequest, &cSceneInspector::onDescribe},
        {kAnimationRequest, &cSceneInspector::onAnimation}, {kEnableRequest, &cSceneInspector::onEnable},
        {kVisibleRequest, &cSceneInspector::onVisible},   {kClockRequest, &cSceneInspector::onClock},
    };
    for (const auto& [id, fn] : handlers) {
        client->registerHandler(id, cSharedPtr<cDelegateBase>(new cFunctionDelegate(fn, this)));
    }
}

void cSceneInspector::update() {
    // The bound client is kept even while none is current, so that destruction can still take the
    // handlers out of its table.
    ++m_frames;
    if (cTestsClient* client = cTestsClient::current()) client->poll();
}

std::string cSceneInspector::objectId(const cGameObject& object) {
    // Room for two hexadecimal digits per byte and the terminator. The address is written without
    // a "0x" prefix, the form parseAddress() reads back.
    char address[2 * sizeof(uintptr_t) + 1];
    std::snprintf(address, sizeof address, "%" PRIXPTR, reinterpret_cast<uintptr_t>(&object));
    return object.name().toString() + "#" + address;
}

cGameObject* cSceneInspector::resolve(const std::string& path) const {
    // The walk starts at the root, whose own name is not part of the path: an empty path gives the
    // root, and "a.b" its grandchild. Since '.' separates the ids, a name that contains one cannot
    // be reached.
    cGameObject* object = &root();
    size_t at = 0;
    while (at < path.size()) {
        const size_t dot = path.find('.', at);
        const size_t stop = dot == std::string::npos ? path.size() : dot;
        const std::string id = path.substr(at, stop - at);
        // A trailing dot puts the position at the end and ends the loop, so "a." means the same as
        // "a".
        at = dot == std::string::npos ? path.size() : dot + 1;

        // The last '#' counts, so a name may contain one itself if an address follows. Without the
        // address, "a#b c" matches nothing, as the part after '#' does not parse.
        const size_t hash = id.rfind('#');
        uintptr_t address = 0;
        const bool addressOk = hash != std::string::npos && parseAddress(id, hash + 1, address);
        cGameObject* found = nullptr;
        // Among siblings of the same name, a plain name takes the first; the address form picks a
        // particular one.
        for (cGameObject* child : object->children()) {
            if (matches(*child, id, hash, address, addressOk)) {
                found = child;
                break;
            }
        }
        if (!found) return nullptr;
        object = found;
    }
    return object;
}

// Each node is written before its children: its id, its child count, then each child in the same
// way. A root with two leaves gives root, 2, leaf, 0, leaf, 0, and the counts alone let the
// receiver rebuild the tree.
void cSceneInspector::writeNode(cStream& out, const cGameObject& object) const {
    cTestsClient::writeString(out, objectId(object));
    const std::vector<cGameObject*>& children = object.children();
    cTestsClient::writeU32(out, static_cast<u32>(children.size()));
    for (const cGameObject* child : children) writeNode(out, *child);
}

// The callers check m_client first, as it is used here without a test. The path is echoed as
// given, so a child's reply carries the path that was asked for and not the child's own.
void cSceneInspector::sendObject(u32 replyId, const std::string& path, cGameObject& object) {
    cMemoryStream& out = m_client->output();
    m_client->beginMessage(replyId);
    cTestsClient::writeString(out, path);
    writePair(out, "id", object.name().toString());
    writePair(out, "marker", object.marker().toString());
    writePair(out, "type", object.typeId().toString());
    writePair(out, "visible", boolText(object.flags() & cGameObject::kVisible));
    writePair(out, "real_visible", boolText(object.flags() & cGameObject::kReallyVisible));
    writePair(out, "enabled", boolText(object.flags() & cGameObject::kEnabled));
    writePair(out, "real_enabled", boolText(object.flags() & cGameObject::kReallyEnabled));
    const cColor& c = object.transform().localColor();
    const float colour[4] = {c.r, c.g, c.b, c.a};
    writePair(out, "geometry_color", floats(colour, 4));
    // Row 3 of the matrix holds the translation, so its first three floats are the position.
    writePair(out, "global_pos", floats(object.transform().world().m[3], 3));
    writePair(out, "local_pos", floats(object.transform().local().m[3], 3));
    // Where a window is in its show and hide: it takes input only while shown.
    if (const auto* window = dynamic_cast<const cSceneWindow*>(&object)) {
        static const char* const states[] = {"hidden", "showing", "shown", "hiding"};
        // The table is indexed by the window's state, so its order must follow that of the states;
        // a value of 4 or more gives "unknown" instead of reading past it.
        writePair(out, "window_state", window->state() < 4 ? states[window->state()] : "unknown");
    }
    // Where a zoomer is: at the full view, zoomed in, or moving to one of them (a pan while zoomed
    // counts as moving to the zoom).
    if (const auto* zoomer = dynamic_cast<const cZoomer*>(&object)) {
        const char* state = zoomer->atHome() ? (zoomer->isAnimating() ? "to_full" : "full")
                                             : (zoomer->isAnimating() ? "to_zoom" : "zoomed");
        writePair(out, "zoom", state);
    }
    // A movie's own clock, which its picture and subtitles follow.
    if (object.typeId() == cMoviePlayer::key()) {
        // The render component may be absent or of another class; the cast then gives null and the
        // pair is left out.
        if (const auto* node = dynamic_cast<const cMovieRenderNode*>(object.renderComponent())) {
            writePair(out, "movie_time", toString(node->time()));
        }
    }
    for (const auto& [name, accessor] : object.properties().entries()) {
        std::string value;
        // A property without an accessor is still listed, with an empty value.
        if (accessor.get()) accessor->getString(value);
        writePair(out, name.toString(), value);
    }
    m_client->endMessage();
}

void cSceneInspector::onTree(cSceneInspector* self, cMemoryStream& input) {
    cByteReader payload = payloadOf(input);
    // A tree request has no fields to read, but its length must still fit the input, or no reply
    // is sent.
    if (!payload.ok() || !self->m_client) return;
    cMemoryStream& out = self->m_client->output();
    self->m_client->beginMessage(kTreeReply);
    cTestsClient::writeU32(out, 1);
    self->writeNode(out, self->root());
    self->m_client->endMessage();
}

void cSceneInspector::onDescribe(cSceneInspector* self, cMemoryStream& input) {
    cByteReader payload = payloadOf(input);
    std::string path;
    if (!payload.readString(path, "path")) return logMalformed(kDescribeRequest);
    cGameObject* object = self->resolve(path);
    // A path that leads nowhere gets no reply at all, here and in the handlers below.
    if (!object || !self->m_client) return;
    self->sendObject(kObjectReply, path, *object);
    // A failed send disconnects; the remaining replies would go nowhere.
    const std::vector<cGameObject*> children = object->children();
    // The loop runs over a copy of the child list, so a change to the object's own list would not
    // disturb it.
    for (cGameObject* child : children) {
        if (!self->m_client->isConnected()) break;
        self->sendObject(kChildReply, path, *child);
    }
}

void cSceneInspector::onAnimation(cSceneInspector* self, cMemoryStream& input) {
    cByteReader payload = payloadOf(input);
    std::string path;
    u32 mode = 0;
    if (!payload.readString(path, "path") || !payload.readU32(mode, "mode")) return logMalformed(kAnimationRequest);
    std::string animation;
    // The animation name is in the payload only for modes 1 and 2. Reading it for mode 0 would
    // reject a valid request that ends after the mode.
    if ((mode == 1 || mode == 2) && !payload.readString(animation, "animation")) return logMalformed(kAnimationRequest);
    cGameObject* object = self->resolve(path);
    if (!object) return;
    switch (mode) {
        case 0: object->animations().stopAll(); break;
        case 1: object->animations().play(NameId(animation)); break;
        case 2: object->animations().stop(NameId(animation)); break;
        default: VLOG(kLogNotice, "test request 0x%X: unknown animation mode %u", kAnimationRequest, mode); break;
    }
}

void cSceneInspector::onEnable(cSceneInspector* self, cMemoryStream& input) {
    cByteReader payload = payloadOf(input);
    std::string path;
    u32 value = 0;
    if (!payload.readString(path, "path") || !payload.readU32(value, "value")) return logMalformed(kEnableRequest);
    cGameObject* object = self->resolve(path);
    if (!object) return;
    object->setEnabled(value != 0);
    // A step of zero time runs between the change and the reply, so the reply shows the flags as
    // they stand after an update.
    object->update(0.0f);
    if (self->m_client) self->sendObject(kObjectReply, path, *object);
}

void cSceneInspector::onVisible(cSceneInspector* self, cMemoryStream& input) {
    cByteReader payload = payloadOf(input);
    std::string path;
    u32 value = 0;
    if (!payload.readString(path, "path") || !payload.readU32(value, "value")) return logMalformed(kVisibleRequest);
    cGameObject* object = self->resolve(path);
    if (!object) return;
    // Only the low byte counts here: 0x100 hides the object, whereas the enable request takes the
    // same value as true.
    object->setVisible((value & 0xFF) != 0);
    object->update(0.0f);
    if (self->m_client) self->sendObject(kObjectReply, path, *object);
}

void cSceneInspector::onClock(cSceneInspector* self, cMemoryStream& input) {
    if (!payloadOf(input).ok() || !self->m_client) return;
    cMemoryStream& out = self->m_client->output();
    self->m_client->beginMessage(kClockReply);
    // This is the number of update() calls, counted whether or not a client was current.
    writePair(out, "frames", std::to_string(self->m_frames));
    writePair(out, "game_time", toString(cWin32Data::instance()->gameTime()));
    self->m_client->endMessage();
}
