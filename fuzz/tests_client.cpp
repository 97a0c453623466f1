// Fuzz target of the test channel's receiving side: any bytes, taken as what the tool sent, are
// framed and dispatched to the scene inspector over a tiny scene without reading outside a buffer
// or a payload; replies go to a real socket that is read and thrown away. The client never takes
// more than it is offered, and the requests (describe, animate, enable, show) leave the scene's
// objects and their places as they were.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "core/cTestsClient.h"
#include "platform/PlatformSocket.h"
#include "scene/cGameObject.h"
#include "scene/cSceneInspector.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Reads and drops whatever the client writes until the client closes its end.
void drain(int fd) {
    std::thread([fd] {
        char chunk[65536];
        for (;;) {
            if (platform::waitReadable(fd, -1) != 1) break;
            size_t got = 0;
            int error = 0;
            if (platform::receiveSome(fd, chunk, sizeof chunk, &got, &error) == platform::SocketRead::kClosed) break;
        }
        platform::closeSocket(fd);
    }).detach();
}

struct Harness {
    std::string path;
    int listener = -1;
    cGameObject root{NameId("root"), nullptr};
    cTestsClient* client = nullptr;
    cSceneInspector* inspector = nullptr;

    Harness() {
        char folder[] = "/tmp/velmor-fuzz-XXXXXX";
        check(::mkdtemp(folder) != nullptr);
        path = std::string(folder) + "/tests.sock";
        int error = 0;
        listener = platform::listenLocalSocket(path, &error);
        check(listener >= 0);
        cTestsClient::setChannelPath(path);
        static std::string folderPath = folder;
        static std::string socketPath = path;
        std::atexit([] {
            ::unlink(socketPath.c_str());
            ::rmdir(folderPath.c_str());
        });

        cGameObject* door = new cGameObject(NameId("door"), &root);
        new cGameObject(NameId("knob"), door);
        new cGameObject(NameId("hinge"), door);
        new cGameObject(NameId("lamp"), &root);
        door->properties().getOrCreate(NameId("note"))->setString("n");

        client = new cTestsClient;
        connected();
        inspector = new cSceneInspector(&root);
        inspector->attach();
        check(inspector->client() == client);
    }
    void connected() {
        check(client->isConnected());
        const int peer = platform::acceptLocalSocket(listener, 5000);
        check(peer >= 0);
        drain(peer);
    }
};

}  // namespace

// The objects of the tree and their places: names in depth-first order, with the child counts.
std::string shape(const cGameObject& object) {
    std::string text = object.name().toString() + "(" + std::to_string(object.children().size()) + ")";
    for (const cGameObject* child : object.children()) text += shape(*child);
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static Harness* h = new Harness;
    static const std::string treeShape = shape(h->root);
    cTestsClient& client = *h->client;
    size_t at = 0;
    while (at < size && client.isConnected()) {
        const u32 piece = static_cast<u32>(std::min<size_t>(size - at, cTestsClient::kBufferSize));
        const u32 taken = client.receive(data + at, piece);
        check(taken <= piece);
        check(client.input().position() < cTestsClient::kBufferSize);
        if (taken == 0) break;
        at += taken;
    }
    client.discardInput();
    if (!client.isConnected()) {
        check(cTestsClient::current() == nullptr);
        client.connect();
        h->connected();
    }
    check(cTestsClient::current() == &client);
    check(shape(h->root) == treeShape);
    return 0;
}
