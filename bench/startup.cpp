// Start-up to the first presented frame and to the main menu: the real game on the sample content, with the player's
// profile "Player" on disk (made by a first run's test entry, loaded by every measured run), from
// its folders and from the packs "velmor -pack" writes, beside a bare SDL2 + OpenGL program that opens the same
// 1024 x 768 window and presents one cleared frame. Each run is a fresh process; the game's first
// presented frame is seen through the test-automation channel (the game answers its first request
// right after presenting a frame); for the main menu the splashes are clicked away (xdotool) as a
// player in a hurry would, and the channel is asked once a frame until the menu is really visible.
// Run under a display: xvfb-run -a build/bench/bench_startup [runs]
#include <GL/gl.h>
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

// Where a game run ends: its first presented frame, or the main menu shown after the splashes,
// which a player clicks away as soon as each one appears.
enum class Until { kFirstFrame, kMainMenu };

// The player's clicks on the splashes: every 30 ms at the window's top left, where no button of
// the main menu lies, from the moment the window is viewable (looked for every 5 ms; xdotool's own
// wait for a window looks only twice a second). Returns the process id of the clicker, which leads
// its own process group.
pid_t startClicking() {
    const pid_t pid = fork();
    if (pid != 0) {
        if (pid > 0) setpgid(pid, pid);  // both sides set it, so that it holds whichever runs first
        return pid;
    }
    setpgid(0, 0);
    // The clicker outlives the group's SIGTERM to reap its xdotool, then ends.
    signal(SIGTERM, SIG_IGN);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const pid_t xdotool = fork();
        if (xdotool == 0) {
            signal(SIGTERM, SIG_DFL);
            execlp("xdotool", "xdotool", "search", "--onlyvisible", "--class", "Velmor_survey", "mousemove", "--window",
                   "%1", "60", "60", "click", "--repeat", "1000", "--delay", "30", "1", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(xdotool, &status, 0);
        if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 127)) break;  // stopped, or no xdotool
        usleep(5000);
    }
    _exit(0);
}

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

// Milliseconds from spawning the game in folder to its first presented frame (it answers a
// scene-tree request right after presenting a frame) or to its main menu (negative on failure),
// and the processor time its threads had used by then in cpuMs.
double timeGame(const std::string& game, const std::string& folder, const std::string& dataHome, double& cpuMs,
                const std::vector<std::string>& args = {}, Until until = Until::kFirstFrame) {
    const std::string socketPath = dataHome + "/bench.sock";
    unlink(socketPath.c_str());
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(server, 1) != 0) {
        close(server);
        return -1.0;
    }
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
    const pid_t clicker = until == Until::kMainMenu ? startClicking() : -1;
    double ms = -1.0;
    pollfd p{server, POLLIN, 0};
    if (poll(&p, 1, 30000) == 1) {
        const int channel = accept(server, nullptr, nullptr);
        std::string payload;
        uint32_t id = 0;
        if (channel >= 0 && sendRequest(channel, 0xB05) && readReply(channel, id, payload) && id == 0x105 &&
            (until == Until::kFirstFrame || waitForMainMenu(channel))) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            cpuMs = cpuMilliseconds(pid);
        }
        if (channel >= 0) close(channel);
    }
    int status = 0;
    if (clicker > 0) {
        kill(-clicker, SIGTERM);
        waitpid(clicker, &status, 0);
    }
    close(server);
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    unlink(socketPath.c_str());
    return ms;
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

    Figures bare, fromFolders, fromPacks, cpuFolders, cpuPacks, menuFolders, menuPacks, menuCpuFolders, menuCpuPacks;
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
        double mfCpu = 0.0, mpCpu = 0.0;
        const double mf = timeGame(game, folders.string(), dataHome.string(), mfCpu, {}, Until::kMainMenu);
        const double mp = timeGame(game, packs.string(), dataHome.string(), mpCpu, {}, Until::kMainMenu);
        if (b < 0 || f < 0 || p < 0 || mf < 0 || mp < 0) {
            std::fprintf(stderr, "run %d failed (bare %.1f, folders %.1f, packs %.1f, menu %.1f, %.1f)\n", i, b, f, p,
                         mf, mp);
            continue;
        }
        menuFolders.runs.push_back(mf);
        menuPacks.runs.push_back(mp);
        menuCpuFolders.runs.push_back(mfCpu);
        menuCpuPacks.runs.push_back(mpCpu);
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
    std::printf("start-up to the main menu shown, the splashes clicked away every 30 ms (median, best), milliseconds\n");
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
    return 0;
}
