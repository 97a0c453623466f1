// Start-up to the first presented frame and to the main menu: the real game on the sample content, with the player's
// profile "Player" on disk (made by a first run's test entry, loaded by every measured run), from
// its folders and from the packs "velmor -pack" writes, beside a bare SDL2 + OpenGL program that opens the same
// 1024 x 768 window and presents one cleared frame. Each run is a fresh process; the game's first
// presented frame is seen through the test-automation channel (the game answers its first request
// right after presenting a frame); for the main menu a player in a hurry clicks each splash away as
// soon as the game's log says it takes a click (one click through the X test extension, so the
// player costs the game's processor next to nothing), and the channel is asked once a frame, from
// the moment the log tells of the way to the main menu, until the menu is really visible.
// Run under a display: xvfb-run -a build/bench/bench_startup [runs]
#include <GL/gl.h>
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The bare program: the same window, one cleared frame, then one byte on the pipe named by fd.
int runBare(int fd) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return 3;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 4;
    SDL_PumpEvents();
    glViewport(0, 0, 1024, 768);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    const char done = 1;
    if (write(fd, &done, 1) != 1) return 5;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// Milliseconds from the start of a bare run to its first presented frame; negative on failure.
double timeBare(const std::string& self) {
    int fds[2];
    if (pipe(fds) != 0) return -1.0;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl(self.c_str(), self.c_str(), "--bare", fd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char byte = 0;
    pollfd p{fds[0], POLLIN, 0};
    double ms = -1.0;
    if (poll(&p, 1, 30000) == 1 && read(fds[0], &byte, 1) == 1) {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

bool readAll(int fd, void* buffer, size_t count, int timeoutMs) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) != 1) return false;
        const ssize_t n = read(fd, bytes, count);
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Milliseconds of processor time that the threads of a live process have run so far.
double cpuMilliseconds(pid_t pid) {
    double ns = 0.0;
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        unsigned long long onCpu = 0;
        std::ifstream(task.path() / "schedstat") >> onCpu;
        ns += static_cast<double>(onCpu);
    }
    return ns / 1e6;
}

// Reads one framed reply {u32 id, u32 length, payload}; false when none came in time.
bool readReply(int fd, uint32_t& id, std::string& payload) {
    uint32_t header[2] = {0, 0};
    if (!readAll(fd, header, sizeof(header), 30000) || header[1] > (1u << 24)) return false;
    id = header[0];
    payload.resize(header[1]);
    return payload.empty() || readAll(fd, payload.data(), payload.size(), 30000);
}

bool sendRequest(int fd, uint32_t id, const std::string& payload = {}) {
    std::string message(8, '\0');
    const uint32_t header[2] = {id, static_cast<uint32_t>(payload.size())};
    std::memcpy(message.data(), header, sizeof(header));
    message += payload;
    return write(fd, message.data(), message.size()) == static_cast<ssize_t>(message.size());
}

std::string framedString(const std::string& text) {
    std::string out(4, '\0');
    const uint32_t size = static_cast<uint32_t>(text.size());
    std::memcpy(out.data(), &size, 4);
    return out + text;
}

// A bounded walk over a scene-tree reply: u32 1, then nodes of {string id, u32 child count,
// children}. Finds the path (ids joined by ".", the root left out) of the first object whose id
// starts with prefix.
class cTreeWalk {
public:
    explicit cTreeWalk(const std::string& bytes) : m_bytes(bytes) {}
    bool find(const std::string& prefix, std::string& path) {
        uint32_t version = 0;
        return u32(version) && node(prefix, "", true, path);
    }

private:
    bool u32(uint32_t& value) {
        if (m_bytes.size() - m_at < 4) return false;
        std::memcpy(&value, m_bytes.data() + m_at, 4);
        m_at += 4;
        return true;
    }
    bool node(const std::string& prefix, const std::string& above, bool root, std::string& path) {
        uint32_t size = 0, children = 0;
        if (!u32(size) || m_bytes.size() - m_at < size) return false;
        const std::string id = m_bytes.substr(m_at, size);
        m_at += size;
        const std::string here = root ? std::string() : above.empty() ? id : above + "." + id;
        if (!root && id.compare(0, prefix.size(), prefix) == 0) {
            path = here;
            return true;
        }
        if (!u32(children)) return false;
        for (uint32_t i = 0; i < children; ++i)
            if (node(prefix, here, false, path)) return true;
        return false;
    }
    const std::string& m_bytes;
    size_t m_at = 0;
};

// Whether an object reply's key/value pairs say "real_visible" "true".
bool reallyVisible(const std::string& reply) {
    const std::string key = framedString("real_visible") + framedString("true");
    return reply.find(key) != std::string::npos;
}

// The game's log as it grows: lines are taken as they are completed, the folder watched for changes
// in between, so waiting costs no processor time.
class cLogTail {
public:
    explicit cLogTail(const std::string& folder) : m_path(folder + "/log.txt") {
        m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_watch >= 0) inotify_add_watch(m_watch, folder.c_str(), IN_CREATE | IN_MODIFY);
    }
    ~cLogTail() {
        if (m_watch >= 0) close(m_watch);
    }
    cLogTail(const cLogTail&) = delete;
    cLogTail& operator=(const cLogTail&) = delete;

    // The next whole line, waiting up to timeoutMs for it; false when none came.
    bool next(std::string& line, int timeoutMs) {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const size_t end = m_pending.find('\n');
            if (end != std::string::npos) {
                line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                return true;
            }
            if (readMore()) continue;
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
            if (m_watch < 0 || left <= 0) return false;
            pollfd p{m_watch, POLLIN, 0};
            if (poll(&p, 1, left) == 1) {
                char events[4096];
                while (read(m_watch, events, sizeof(events)) > 0) {
                }
            }
        }
    }

private:
    bool readMore() {
        const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        char buffer[4096];
        const ssize_t n = pread(fd, buffer, sizeof(buffer), off_t(m_read));
        close(fd);
        if (n <= 0) return false;
        m_read += size_t(n);
        m_pending.append(buffer, size_t(n));
        return true;
    }

    std::string m_path;
    int m_watch = -1;
    size_t m_read = 0;
    std::string m_pending;
};

// The player's mouse: clicks at (60, 60) in the game's window, where no button of the main menu
// lies, through the X test extension of the bench's own display connection.
class cMouse {
public:
    cMouse() : m_display(XOpenDisplay(nullptr)) {}
    ~cMouse() {
        if (m_display) XCloseDisplay(m_display);
    }
    cMouse(const cMouse&) = delete;
    cMouse& operator=(const cMouse&) = delete;

    bool usable() const {
        int event = 0, error = 0, major = 0, minor = 0;
        return m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor);
    }
    // False when the game has no viewable window.
    bool click() {
        const Window window = find(DefaultRootWindow(m_display));
        if (!window) return false;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 60, 60, &x, &y, &child);
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
        return true;
    }

private:
    // The viewable window of the game's class at or below w.
    Window find(Window w) {
        XClassHint hint{};
        if (XGetClassHint(m_display, w, &hint)) {
            const bool game = hint.res_class && std::strcmp(hint.res_class, "Velmor_survey") == 0;
            XFree(hint.res_name);
            XFree(hint.res_class);
            XWindowAttributes attributes{};
            if (game && XGetWindowAttributes(m_display, w, &attributes) && attributes.map_state == IsViewable) return w;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(m_display, w, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) found = find(children[i]);
            if (children) XFree(children);
        }
        return found;
    }

    Display* m_display;
};

// The game's scene tree asked for once a frame until the main menu is in it and really visible;
// true when it was seen.
bool waitForMainMenu(int channel) {
    std::string menuPath, payload;
    uint32_t id = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        if (menuPath.empty()) {
            if (!sendRequest(channel, 0xB05) || !readReply(channel, id, payload) || id != 0x105) return false;
            cTreeWalk(payload).find("main_menu#", menuPath);
        } else {
            if (!sendRequest(channel, 0xB06, framedString(menuPath))) return false;
            // No reply comes when the object has gone; the tree is asked for again then.
            pollfd p{channel, POLLIN, 0};
            if (poll(&p, 1, 2000) != 1) {
                menuPath.clear();
                continue;
            }
            if (!readReply(channel, id, payload)) return false;
            if (id == 0x107 && reallyVisible(payload)) return true;
        }
    }
    return false;
}

// The splashes clicked away, each once the log reports that it takes a click, until the log tells
// of the way to the main menu (true then). A click that brings no word for 10 s is taken as lost
// and made again (counted in extraClicks); firstSplashMs is when the first splash was reported.
bool clickThroughSplashes(cLogTail& log, cMouse& mouse, Clock::time_point start, double& firstSplashMs,
                          int& extraClicks) {
    int clicks = 0;
    for (;;) {
        std::string line;
        if (!log.next(line, 10000)) {
            if (clicks == 0 || extraClicks >= 5 || !mouse.click()) return false;
            ++extraClicks;
            continue;
        }
        if (line.rfind("Logo: splash '", 0) == 0 && line.find("' takes a click") != std::string::npos) {
            if (firstSplashMs < 0) firstSplashMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (!mouse.click()) return false;
            ++clicks;
        } else if (line.find("Game: back to the main menu") != std::string::npos) {
            return true;
        }
    }
}

// One game run: milliseconds from its spawn to its first presented frame, its first splash shown
// and its main menu (negative when not reached), and the processor time its threads had used by
// the last of them.
struct GameRun {
    double firstFrameMs = -1.0;
    double firstSplashMs = -1.0;
    double menuMs = -1.0;
    double cpuMs = 0.0;
    int extraClicks = 0;
};

// Spawns the game in folder and follows it to its first presented frame (it answers a scene-tree
// request right after presenting a frame) or, given a mouse, to its main menu.
GameRun runGame(const std::string& game, const std::string& folder, const std::string& dataHome,
                const std::vector<std::string>& args = {}, cMouse* mouse = nullptr) {
    GameRun run;
    const std::string socketPath = dataHome + "/bench.sock";
    unlink(socketPath.c_str());
    // A log left by the run before would tell of splashes this one has not shown yet.
    unlink((folder + "/log.txt").c_str());
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(server, 1) != 0) {
        close(server);
        return run;
    }
    cLogTail log(folder);
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("VELMOR_TEST_SOCKET", socketPath.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>(game.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(game.c_str(), argv.data());
        _exit(127);
    }
    auto since = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    pollfd p{server, POLLIN, 0};
    if (poll(&p, 1, 30000) == 1) {
        const int channel = accept(server, nullptr, nullptr);
        std::string payload;
        uint32_t id = 0;
        if (channel >= 0 && sendRequest(channel, 0xB05) && readReply(channel, id, payload) && id == 0x105) {
            run.firstFrameMs = since();
            if (!mouse) {
                run.cpuMs = cpuMilliseconds(pid);
            } else if (clickThroughSplashes(log, *mouse, start, run.firstSplashMs, run.extraClicks) &&
                       waitForMainMenu(channel)) {
                run.menuMs = since();
                run.cpuMs = cpuMilliseconds(pid);
            }
        }
        if (channel >= 0) close(channel);
    }
    int status = 0;
    close(server);
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    unlink(socketPath.c_str());
    return run;
}

// Milliseconds to the first presented frame (negative on failure), with the processor time by
// then in cpuMs.
double timeGame(const std::string& game, const std::string& folder, const std::string& dataHome, double& cpuMs,
                const std::vector<std::string>& args = {}) {
    const GameRun run = runGame(game, folder, dataHome, args);
    cpuMs = run.cpuMs;
    return run.firstFrameMs;
}

struct Figures {
    std::vector<double> runs;
    double median() const {
        std::vector<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    }
    double best() const { return runs.empty() ? 0.0 : *std::min_element(runs.begin(), runs.end()); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--bare") == 0) return runBare(std::atoi(argv[2]));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    const fs::path self = fs::canonical("/proc/self/exe");
    const fs::path build = self.parent_path().parent_path();
    const std::string game = (build / "velmor").string();
    const fs::path content = build / "content";
    if (!fs::exists(game) || !fs::exists(content / "game_pack")) {
        std::fprintf(stderr, "needs %s and the assembled content in %s\n", game.c_str(), content.c_str());
        return 1;
    }
    // A private settings folder asking for a 1024 x 768 window, and the packs written once.
    const TempFolder scratch;  // removed on every way out
    const fs::path work = scratch.path;
    const fs::path dataHome = work / "data";
    fs::create_directories(dataHome / "zorvi-games" / "Velmor_survey");
    std::ofstream(dataHome / "zorvi-games" / "Velmor_survey" / "config.xml")
        << "<config>\n<video.width value=\"1024\"/>\n<video.height value=\"768\"/>\n"
           "<video.window value=\"true\"/>\n</config>\n";
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path folders = work / "folders";
    const fs::path packs = work / "packs";
    fs::copy(content, folders, fs::copy_options::recursive);
    fs::copy(content, work / "packer", fs::copy_options::recursive);
    const std::string pack = "cd '" + (work / "packer").string() + "' && '" + game + "' -pack >/dev/null 2>&1";
    const int packStatus = std::system(pack.c_str());
    if (packStatus != 0) {
        std::fprintf(stderr, "velmor -pack failed (status %d)\n", packStatus);
        for (const fs::directory_entry& entry : fs::directory_iterator(work / "packer")) {
            const std::string name = entry.path().filename().string();
            if (name == "log.txt" || name.find("crash") != std::string::npos) {
                std::ifstream in(entry.path());
                std::fprintf(stderr, "---- %s\n%s\n", name.c_str(),
                             std::string(std::istreambuf_iterator<char>(in), {}).c_str());
            }
        }
    }
    fs::create_directories(packs);
    for (const fs::directory_entry& entry : fs::directory_iterator(work / "packer" / "packed")) {
        fs::copy(entry.path(), packs / entry.path().filename());
    }
    fs::copy(content / "splash", packs / "splash", fs::copy_options::recursive);

    cMouse mouse;
    if (!mouse.usable()) {
        std::fprintf(stderr, "needs a display with the X test extension (DISPLAY=%s)\n",
                     getenv("DISPLAY") ? getenv("DISPLAY") : "");
        return 1;
    }
    Figures bare, fromFolders, fromPacks, cpuFolders, cpuPacks, menuFolders, menuPacks, menuCpuFolders, menuCpuPacks,
        splashFolders, splashPacks;
    int extraClicks = 0;
    double fCpu = 0.0, pCpu = 0.0;
    // The player's profile: a first run's test entry makes "Player" and its quit saves it; every
    // measured run then loads the index and that slot.
    timeGame(game, folders.string(), dataHome.string(), fCpu, {"-location", "sample_room"});
    const fs::path slot = dataHome / "zorvi-games" / "Velmor_survey" / "slot0.slot";
    if (!fs::exists(slot)) {
        std::fprintf(stderr, "no profile was made (%s is missing)\n", slot.c_str());
        return 1;
    }
    std::printf("profile \"Player\": %s, %ju bytes\n", slot.filename().c_str(),
                static_cast<uintmax_t>(fs::file_size(slot)));
    // One warm-up of each of the three, so no side's first measured run pays for cold caches alone.
    timeBare(self.string());
    timeGame(game, folders.string(), dataHome.string(), fCpu);
    timeGame(game, packs.string(), dataHome.string(), pCpu);
    for (int i = 0; i < runs; ++i) {
        // Folders and packs take turns at going first, so neither always runs right after the other.
        const double b = timeBare(self.string());
        const bool foldersFirst = i % 2 == 0;
        double f = foldersFirst ? timeGame(game, folders.string(), dataHome.string(), fCpu) : 0.0;
        const double p = timeGame(game, packs.string(), dataHome.string(), pCpu);
        if (!foldersFirst) f = timeGame(game, folders.string(), dataHome.string(), fCpu);
        // The whole start-up to the main menu, the splashes clicked away as they come.
        const GameRun mf = runGame(game, folders.string(), dataHome.string(), {}, &mouse);
        const GameRun mp = runGame(game, packs.string(), dataHome.string(), {}, &mouse);
        extraClicks += mf.extraClicks + mp.extraClicks;
        if (b < 0 || f < 0 || p < 0 || mf.menuMs < 0 || mp.menuMs < 0) {
            std::fprintf(stderr, "run %d failed (bare %.1f, folders %.1f, packs %.1f, menu %.1f, %.1f)\n", i, b, f, p,
                         mf.menuMs, mp.menuMs);
            continue;
        }
        menuFolders.runs.push_back(mf.menuMs);
        menuPacks.runs.push_back(mp.menuMs);
        menuCpuFolders.runs.push_back(mf.cpuMs);
        menuCpuPacks.runs.push_back(mp.cpuMs);
        splashFolders.runs.push_back(mf.firstSplashMs);
        splashPacks.runs.push_back(mp.firstSplashMs);
        bare.runs.push_back(b);
        fromFolders.runs.push_back(f);
        fromPacks.runs.push_back(p);
        cpuFolders.runs.push_back(fCpu);
        cpuPacks.runs.push_back(pCpu);
    }
    if (bare.runs.empty()) return 1;
    std::printf("start-up to the first presented frame, %zu runs (median, best), milliseconds\n", bare.runs.size());
    std::printf("  bare SDL2 + OpenGL window   %8.1f  %8.1f\n", bare.median(), bare.best());
    std::printf("  game from content folders   %8.1f  %8.1f   ratio %.2f\n", fromFolders.median(), fromFolders.best(),
                fromFolders.median() / bare.median());
    std::printf("  game from packs             %8.1f  %8.1f   ratio %.2f\n", fromPacks.median(), fromPacks.best(),
                fromPacks.median() / bare.median());
    // The two games of one run share the machine's state of that moment: their difference is the
    // steadier figure of what packs cost against folders.
    Figures difference;
    for (size_t i = 0; i < fromPacks.runs.size(); ++i)
        difference.runs.push_back(fromPacks.runs[i] - fromFolders.runs[i]);
    std::printf("  packs against folders: %.2fx (medians), median difference per run %+.1f ms\n",
                fromPacks.median() / fromFolders.median(), difference.median());
    std::printf("start-up to the first splash taking a click (median, best), milliseconds\n");
    std::printf("  game from content folders   %8.1f  %8.1f   ratio %.2f\n", splashFolders.median(), splashFolders.best(),
                splashFolders.median() / bare.median());
    std::printf("  game from packs             %8.1f  %8.1f   ratio %.2f\n", splashPacks.median(), splashPacks.best(),
                splashPacks.median() / bare.median());
    std::printf("start-up to the main menu shown, each splash clicked once it takes a click (median, best), "
                "milliseconds\n");
    std::printf("  bare SDL2 + OpenGL window   %8.1f  %8.1f\n", bare.median(), bare.best());
    std::printf("  game from content folders   %8.1f  %8.1f   ratio %.2f\n", menuFolders.median(), menuFolders.best(),
                menuFolders.median() / bare.median());
    std::printf("  game from packs             %8.1f  %8.1f   ratio %.2f\n", menuPacks.median(), menuPacks.best(),
                menuPacks.median() / bare.median());
    // Processor time up to the first frame depends far less on what else the machine runs.
    std::printf("processor time of the game to its first presented frame (median, best), milliseconds\n");
    std::printf("  from content folders        %8.1f  %8.1f\n", cpuFolders.median(), cpuFolders.best());
    std::printf("  from packs                  %8.1f  %8.1f   packs against folders %.2fx\n", cpuPacks.median(),
                cpuPacks.best(), cpuPacks.median() / cpuFolders.median());
    std::printf("processor time of the game to its main menu (median, best), milliseconds\n");
    std::printf("  from content folders        %8.1f  %8.1f\n", menuCpuFolders.median(), menuCpuFolders.best());
    std::printf("  from packs                  %8.1f  %8.1f\n", menuCpuPacks.median(), menuCpuPacks.best());
    if (extraClicks) std::printf("clicks made again after 10 s without word from the game: %d\n", extraClicks);
    return 0;
}
