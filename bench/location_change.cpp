// Location change benchmark: the click on a door to the first frame that shows the next room with
// nothing of the room left over it, in the game's own frames, with the content read from folders
// and from a pack. Between the two the old room is left (its step sound, the profile's slot written
// and flushed to disk on the main thread), a loader thread builds the next room (its description,
// graphics scene and pictures decoded: a 1024 x 768 JPEG backdrop, a 1024 x 256 PNG foreground, 20
// PNG items of 128 x 128 and the door), the main thread attaches it, runs its set-up script and
// draws it, uploading its pictures.
// The reference, run in the same iteration: the same picture files read and decoded by libjpeg and
// libpng, uploaded and drawn by a bare OpenGL program, and the same slot bytes written to a
// temporary file, flushed and renamed over the slot.
// Prints medians of the change and of the reference, their ratio, the main thread's longest frame
// and the longest less what of it is the reference's own part (the flush of the slot, the upload),
// and the main thread's CPU time: on one core the frames drawn while the loader runs share it.
// Goal: the change within 1.5x its reference, no frame longer than 50 ms of the game's own work.
#include <SDL.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "ReferenceKit.h"
#include "GSceneWriter.h"
#include "app/cResourceManager.h"
#include "app/cScriptServer.h"
#include "core/FileSystem.h"
#include "core/cLog.h"
#include "game/GameMain.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "game/cProfileManager.h"
#include "graphics/ImageCodecs.h"
#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "support/InputEventKit.h"
#include "support/SampleScreen.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

constexpr int kItems = 20;
constexpr int kChanges = 10;  // timed changes per content form, alternating between the rooms
// The door, in design pixels (y up), and where the pointer clicks it (window pixels, y down).
constexpr int kDoorX = 940, kDoorY = 290;

// One picture of a room: its file name (without extension), size, file type and where it is drawn.
struct Picture {
    std::string name;
    u32 width, height;
    bool jpeg;
    float x, y;  // centre, design pixels
    float z;
};

std::vector<Picture> roomPictures(const std::string& room) {
    std::vector<Picture> pictures = {{room + "_bg", 1024, 768, true, 512, 384, 100},
                                     {room + "_front", 1024, 256, false, 512, 128, 90}};
    for (int i = 0; i < kItems; ++i)
        pictures.push_back({room + "_item_" + std::to_string(i), 128, 128, false, 110.0f + 160.0f * float(i % 5),
                            240.0f + 110.0f * float(i / 5), 60});
    pictures.push_back({room + "_door", 128, 256, false, float(kDoorX), float(kDoorY), 50});
    return pictures;
}

// A photo-like picture: smooth gradients with some noise (so that compression and filters are
// realistic), opaque for the JPEG backdrop, with a soft alpha edge for the PNGs.
cImage makePicture(const Picture& p, u32 seed) {
    cImage image;
    image.allocate(p.width, p.height, kPixelA8R8G8B8);
    u32 noise = seed * 2654435761u + 1;
    for (u32 y = 0; y < p.height; ++y) {
        u8* row = image.row(y);
        for (u32 x = 0; x < p.width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const u32 n = (noise >> 16) & 7;
            row[x * 4 + 0] = u8((x / 4 + n + seed * 13) & 0xFF);
            row[x * 4 + 1] = u8((y / 3 + n + seed * 7) & 0xFF);
            row[x * 4 + 2] = u8(((x + y) / 7 + seed) & 0xFF);
            const u32 edge = std::min({x, y, p.width - 1 - x, p.height - 1 - y});
            row[x * 4 + 3] = p.jpeg ? 0xFF : u8(std::min<u32>(255, edge * 32));
        }
    }
    return image;
}

std::string fileName(const Picture& p) { return p.name + (p.jpeg ? ".jpg" : ".png"); }

std::string placed(float x, float y, float z) {
    return "local=\"1 0 0  0 1 0  0 0 1  " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\"";
}

// The scratch content: game_pack with both rooms (description, script, pictures), their graphics
// scene, the panel's description and the config; the same folder written into a pack.
struct Content {
    TempFolder temp;
    fs::path previous = fs::current_path();
    std::string folder, pack;

    Content() {
        fs::current_path(temp.path);
        folder = temp / "game_pack";
        fs::create_directories(folder + "/scripts");
        fs::create_directories(folder + "/scenes");
        fs::create_directories(folder + "/textures");
        fs::create_directories(temp / "packed");
        pack = temp / "packed/game_pack";
        write("config.xml", "<config><title name=\"t\"/></config>\n");
        write("scripts/main.lua", "\n");
        write("scenes/games_panel.resource",
              "<scene><resource name=\"games_panel\" type=\"resource_scene\"><object name=\"inv_panel\"/>"
              "<object name=\"ispy_panel\"/></resource></scene>\n");
        u32 seed = 1;
        for (const char* room : {"room_a", "room_b"}) {
            // Each room has its graphics scene of its own: its pictures go with it.
            std::string gscene = "collision door_hit quad=128,256\n";
            const std::string other = std::string(room) == "room_a" ? "room_b" : "room_a";
            write(std::string("scripts/") + room + ".lua",
                  "function onLoadLocation(h) loc_enable(h, true, \"door\") loc_set_state(h, \"on_click\", \"\", \"\", \"\") end\n"
                  "function on_click(h, name) if name == \"door\" then game_location_run(\"" + other + "\") end end\n");
            std::string scene = std::string("<scene><resource name=\"") + room + "\" type=\"resource_scene\">\n";
            for (const Picture& p : roomPictures(room)) {
                const cImage image = makePicture(p, seed++);
                std::vector<u8> bytes;
                if (!(p.jpeg ? encodeJpeg(image, bytes) : encodePng(image, bytes))) std::printf("could not encode %s\n", p.name.c_str());
                std::ofstream(folder + "/textures/" + fileName(p), std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
                gscene += "quad " + p.name + " size=" + std::to_string(p.width) + "," + std::to_string(p.height) +
                          " texture=" + p.name + "\n";
                const bool door = p.name.ends_with("_door");
                scene += "  <geometry name=\"" + std::string(door ? "door" : p.name) + "\" model=\"" + room + "_models." + p.name + "\"" +
                         (door ? " collision=\"" + std::string(room) + "_models.door_hit\" cursor=\"cursor\"" : std::string()) + " " + placed(p.x, p.y, p.z) + "/>\n";
            }
            write(std::string("scenes/") + room + ".resource", scene + "</resource></scene>\n");
            cGSceneWriter writer;
            std::string error;
            if (!buildGSceneFromText(gscene, writer, error) ||
                !writer.writeFile(folder + "/scenes/" + room + "_models.gscene"))
                std::printf("the graphics scene of %s was not written: %s\n", room, error.c_str());
        }
    }
    ~Content() { fs::current_path(previous); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
};

// ---- The reference ----

std::vector<u8> readPlain(const std::string& path) {
    std::vector<u8> bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        bytes.resize(size_t(st.st_size));
        if (::read(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) bytes.clear();
    }
    ::close(fd);
    return bytes;
}

// libpng's simplified reader into BGRA rows.
bool decodeWithLibpng(const std::vector<u8>& file, std::vector<u8>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}



struct ReferenceTimes {
    double decodeMs = 0, uploadDrawMs = 0, saveMs = 0;
    double total() const { return decodeMs + uploadDrawMs + saveMs; }
};

// One reference change into room: its pictures read and decoded, uploaded and drawn in one frame,
// then the slot written. The batch (its program) is made before the clock starts.
ReferenceTimes referenceChange(const Content& content, const std::string& room, const std::string& slot,
                               const std::vector<u8>& slotBytes) {
    ReferenceTimes t;
    baregl::cBareBatch batch;
    std::vector<baregl::Quad> quads;
    std::vector<std::vector<u8>> pixels;
    const std::vector<Picture> pictures = roomPictures(room);
    glFinish();
    Clock::time_point start = Clock::now();
    for (const Picture& p : pictures) {
        const std::vector<u8> file = readPlain(content.folder + "/textures/" + fileName(p));
        pixels.emplace_back();
        if (!(p.jpeg ? (reference::decodeJpeg(file, pixels.back()), true) : decodeWithLibpng(file, pixels.back())))
            std::printf("the reference could not decode %s\n", p.name.c_str());
    }
    t.decodeMs = msSince(start);
    start = Clock::now();
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const int texture = batch.addTexture(int(p.width), int(p.height), pixels[i].data(), GL_LINEAR);
        quads.push_back({p.x - float(p.width) / 2, p.y - float(p.height) / 2, float(p.width), float(p.height), 0xFFFFFFFFu, texture});
    }
    batch.setQuadsInOrder(quads);
    batch.frame(baregl::mainWindow());
    glFinish();
    t.uploadDrawMs = msSince(start);
    start = Clock::now();
    if (!reference::writeFlushRename(slot, slotBytes)) std::printf("the reference could not write the slot\n");
    t.saveMs = msSince(start);
    return t;
}

// ---- The game side ----

struct Frame {
    double updateMs = 0, renderMs = 0;
    double cpuMs = 0;  // the main thread's own CPU time in the frame (not the loader's, not waits)
    double total() const { return updateMs + renderMs; }
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Change {
    double totalMs = 0;
    std::vector<Frame> frames;  // the first is the click's, the last the new room's first
};

class Player {
public:
    explicit Player(cGame& game) : m_game(game) {}

    // One frame as the window's loop runs it: the game's update with the time since the last one,
    // then its drawing and presentation.
    Frame frame(float dt = -1.0f) {
        Frame f;
        const double cpuStart = threadCpuMs();
        const Clock::time_point start = Clock::now();
        if (dt < 0) dt = std::min(0.5f, float(std::chrono::duration<double>(start - m_last).count()));
        m_last = start;
        m_game.update(dt);
        f.updateMs = msSince(start);
        const Clock::time_point drawn = Clock::now();
        m_game.render();
        // The window's presentation waits for the frame's drawing (the offscreen driver's does not:
        // its frames would pile up, drawn at whatever next waits for them).
        glFinish();
        f.renderMs = msSince(drawn);
        f.cpuMs = threadCpuMs() - cpuStart;
        return f;
    }

    bool shown(const char* room) const {
        const cGameLocation* location = m_game.currentLocation();
        return location && location->name() == NameId(room) && location->isVisible() &&
               (location->state() == cSceneWindow::kShowing || location->state() == cSceneWindow::kShown);
    }

    // What the player sees after a frame: the room is shown, and no other room is drawn over it (the
    // room left, drawn above the next one until it stops).
    bool seen(const char* room) const {
        if (!shown(room)) return false;
        for (const cGameObject* child : cGameScene::instance()->root().children()) {
            const auto* other = dynamic_cast<const cGameLocation*>(child);
            if (other && other != m_game.currentLocation() && other->isVisible()) return false;
        }
        return true;
    }

    // Frames of 0.1 s each until the room is the one shown, the one before it is gone and no
    // loader runs; false after a minute.
    bool settle(const char* room) {
        const Clock::time_point start = Clock::now();
        while (msSince(start) < 60000) {
            if (shown(room) && m_game.openLocationCount() == 1 && !cSceneLoaderBase::isLoading() &&
                m_game.currentLocation()->state() == cSceneWindow::kShown)
                return true;
            frame(0.1f);
        }
        const cGameLocation* l = m_game.currentLocation();
        std::printf("settle: current %s state %d open %zu loading %d\n", l ? l->name().toString().c_str() : "-",
                    l ? int(l->state()) : -1, m_game.openLocationCount(), int(cSceneLoaderBase::isLoading()));
        return false;
    }

    // The pointer rests on the door for a few frames and the button goes down; then the release
    // (the click: the door acts on it), timed from the start of its frame to the end of the first
    // frame in which the player sees the next room.
    Change change(const char* to) {
        inputtest::sendMotion(kDoorX, baregl::kHeight - kDoorY);
        for (int i = 0; i < 3; ++i) frame(0.02f);
        inputtest::sendButton(SDL_BUTTON_LEFT, true, kDoorX, baregl::kHeight - kDoorY);
        frame(0.02f);
        Change c;
        glFinish();
        m_last = Clock::now();
        const Clock::time_point start = m_last;
        inputtest::sendButton(SDL_BUTTON_LEFT, false, kDoorX, baregl::kHeight - kDoorY);
        for (int i = 0; i < 100000; ++i) {
            c.frames.push_back(frame());
            if (seen(to)) break;
        }
        c.totalMs = msSince(start);
        if (!seen(to)) std::printf("the change to %s did not end\n", to);
        return c;
    }

private:
    cGame& m_game;
    Clock::time_point m_last = Clock::now();
};

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Figures {
    std::vector<double> change, reference, ratio, decode, uploadDraw, save, longest, own, frames, clickFrame,
        arrivalFrame, mainCpu, beforeArrivalCpu;
    std::vector<std::string> frameLists;  // each change's frames, "update+render" in ms

    // The frames of the change whose ratio is the median.
    std::string medianFrames() const {
        const double m = median(ratio);
        size_t best = 0;
        for (size_t i = 0; i < ratio.size(); ++i)
            if (std::abs(ratio[i] - m) < std::abs(ratio[best] - m)) best = i;
        return frameLists.empty() ? std::string() : frameLists[best];
    }
};

// kChanges timed changes between the rooms from the content mounted now, each beside its reference.
bool measure(cGame& game, const Content& content, Figures& out) {
    Player player(game);
    cGameState* state = cGameState::current();
    state->currentLocationName = "room_a";
    game.setGameInProgress(true);
    if (!player.settle("room_a")) {
        std::printf("room_a was never shown\n");
        return false;
    }
    const char* rooms[2] = {"room_b", "room_a"};
    // One round trip first: the programs, the script states and the caches warm up.
    for (int i = 0; i < 2 + kChanges; ++i) {
        const char* to = rooms[i % 2];
        const Change c = player.change(to);
        if (!player.settle(to)) {
            std::printf("%s did not settle\n", to);
            return false;
        }
        if (i < 2) continue;
        const std::string slot = state->slotPath();
        const std::vector<u8> slotBytes = readPlain(slot);
        const ReferenceTimes r = referenceChange(content, to, slot, slotBytes);
        out.change.push_back(c.totalMs);
        out.reference.push_back(r.total());
        out.ratio.push_back(c.totalMs / r.total());
        out.decode.push_back(r.decodeMs);
        out.uploadDraw.push_back(r.uploadDrawMs);
        out.save.push_back(r.saveMs);
        out.frames.push_back(double(c.frames.size()));
        // The reference's own part of a frame: the slot's write and flush in the frame that saves (the
        // click's or the next: the one whose update takes longest), the upload and drawing in the
        // new room's first.
        const size_t saving = c.frames.size() > 1 && c.frames[1].updateMs > c.frames[0].updateMs ? 1 : 0;
        double longest = 0, own = 0;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            const double ms = c.frames[f].total();
            double unavoidable = 0;
            if (f == saving) unavoidable += r.saveMs;
            if (f + 1 == c.frames.size()) unavoidable += r.uploadDrawMs;
            longest = std::max(longest, ms);
            own = std::max(own, ms - unavoidable);
        }
        std::string list;
        char text[40];
        for (const Frame& f : c.frames) {
            std::snprintf(text, sizeof text, " %.1f+%.1f", f.updateMs, f.renderMs);
            list += text;
        }
        out.frameLists.push_back(list);
        out.longest.push_back(longest);
        out.own.push_back(own);
        out.clickFrame.push_back(c.frames[saving].total());
        double cpu = 0;
        for (const Frame& f : c.frames) cpu += f.cpuMs;
        out.mainCpu.push_back(cpu);
        out.beforeArrivalCpu.push_back(cpu - c.frames.back().cpuMs);
        out.arrivalFrame.push_back(c.frames.back().total());
    }
    return true;
}

void print(const char* form, const Figures& f) {
    std::printf("%-7s %8.2f %8.2f %6.2f | %7.2f %7.2f %7.2f | %6.0f %8.2f %8.2f %8.2f %8.2f\n", form, median(f.change),
                median(f.reference), median(f.ratio), median(f.decode), median(f.uploadDraw), median(f.save),
                median(f.frames), median(f.clickFrame), median(f.arrivalFrame), median(f.longest), median(f.own));
}

}  // namespace

// With no argument the program runs itself once for each content form, so that each starts from a
// fresh game and content; "folder" or "pack" measures that form.
int main(int argc, char** argv) {
    const std::string form = argc > 1 ? argv[1] : "";
    if (form != "folder" && form != "pack") {
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const int a = std::system(("'" + self + "' folder").c_str());
        const int b = std::system(("'" + self + "' pack").c_str());
        return a == 0 && b == 0 ? 0 : 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    cDirectGraphics* graphics = samplescreen::device();
    if (!graphics) return baregl::nothingMeasured();
    installLayerServices();
    cLog::setEchoToStderr(false);

    Content content;
    setAppDataFolder(content.temp / "data/");
    cResourceManager* manager = cResourceManager::instance();
    cScriptServer::instance();
    if (!manager->addContainer(content.folder) || !manager->writePackFile(content.folder, content.pack)) {
        std::printf("the content could not be mounted or packed\n");
        return 1;
    }
    if (form == "pack" && (!manager->removeContainer(content.folder) || !manager->addContainer(content.pack))) {
        std::printf("the pack could not be mounted\n");
        return 1;
    }
    auto game = std::make_unique<cGame>();
    if (!cProfileManager::instance()->createProfile(u"Bench") || !cGameState::current()) {
        std::printf("no game state\n");
        return 1;
    }
    // A game under way: variables of 30 places and a full inventory in the slot.
    cGameState* state = cGameState::current();
    for (int l = 0; l < 30; ++l)
        for (int v = 0; v < 10; ++v)
            state->variables[NameId("place_" + std::to_string(l))]["var_" + std::to_string(v)] = "value_" + std::to_string(v * l);
    for (int i = 0; i < 20; ++i) state->inventory.push_back({"item_" + std::to_string(i), 1});

    Figures figures;
    const bool ok = measure(*game, content, figures);
    if (form == "folder") {
        std::error_code error;
        baregl::printRenderer();
        std::printf("%zu changes, alternating between two rooms of %d pictures; slot %ju bytes; medians in ms\n",
                    figures.change.size(), kItems + 3, uintmax_t(fs::file_size(state->slotPath(), error)));
        std::printf("%-7s %8s %8s %6s | %7s %7s %7s | %6s %8s %8s %8s %8s\n", "content", "change", "ref", "ratio",
                    "decode", "upl+drw", "save", "frames", "saving", "arrival", "longest", "own");
    }
    print(form.c_str(), figures);
    std::printf("        main thread's CPU in the change %.2f ms, in its frames before the new room's %.2f ms\n",
                median(figures.mainCpu), median(figures.beforeArrivalCpu));
    std::printf("        frames of its median change (update+render ms):%s\n", figures.medianFrames().c_str());
    game->shutdown();
    return ok ? 0 : 1;
}
