// Process-level services of the shell layer: environment, home folder, folder tests and helper
// programs started with fork and execvp (never through a shell).
#include "platform/PlatformShell.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The argument vector execvp needs, built before fork so the child allocates nothing.
struct ArgVector {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
    explicit ArgVector(const std::vector<std::string>& argv) : texts(argv) {
        pointers.reserve(texts.size() + 1);
        for (std::string& t : texts) pointers.push_back(t.data());
        pointers.push_back(nullptr);
    }
};

int waitForChild(pid_t pid, int* status) {
    while (::waitpid(pid, status, 0) < 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Reads the exec error that a child reports through its close-on-exec pipe: 0 when the pipe closed
// without data, which means the exec succeeded.
int readExecError(int fd) {
    int error = 0;
    size_t got = 0;
    while (got < sizeof error) {
        const ssize_t n = ::read(fd, reinterpret_cast<char*>(&error) + got, sizeof error - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got == sizeof error ? error : 0;
}

// Runs in the forked child: standard input from /dev/null, then exec; on failure the errno goes
// through the pipe. Only async-signal-safe calls here.
[[noreturn]] void execChild(char* const* argv, int errorFd) {
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        if (devNull != STDIN_FILENO) ::close(devNull);
    }
    ::execvp(argv[0], argv);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(errorFd, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool hasEnvironmentVariable(const char* name) { return std::getenv(name) != nullptr; }

std::string homeFolder() {
    std::string home = environmentVariable("HOME");
    if (!home.empty()) return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return std::string(found->pw_dir);
    return std::string();
}

bool isFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool makeFolders(const std::string& path, uint32_t mode) {
    if (path.empty()) return false;
    if (isFolder(path)) return true;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && !isFolder(part) && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 &&
            errno != EEXIST)
            return false;
        if (slash == std::string::npos) break;
    }
    return isFolder(path);
}

bool findProgram(const std::string& program) {
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 && isRegularFile(program);
    const std::string path = environmentVariable("PATH");
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // An empty entry means the current folder.
        const std::string candidate =
            end == start ? "./" + program : path.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0 && isRegularFile(candidate)) return true;
        start = end + 1;
    }
    return false;
}

// Forks with a close-on-exec pipe through which the child reports why its exec failed. 0 on
// success (child is 0 in the child, its pid in the parent), else the errno of pipe2 or fork.
static int forkWithErrorPipe(int pipeFds[2], pid_t& child) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return errno;
    child = ::fork();
    if (child >= 0) return 0;
    const int error = errno;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return error;
}

int startDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return EINVAL;
    ArgVector args(argv);
    int pipeFds[2];
    pid_t child = 0;
    if (const int error = forkWithErrorPipe(pipeFds, child)) return error;
    if (child == 0) {
        // The intermediate child: starts the program in its own session and leaves at once, so the
        // program is adopted by init and never becomes our zombie.
        ::close(pipeFds[0]);
        const pid_t grandchild = ::fork();
        if (grandchild < 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &error, sizeof error);
            ::_exit(127);
        }
        if (grandchild == 0) {
            ::setsid();
            execChild(args.pointers.data(), pipeFds[1]);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int status = 0;
    waitForChild(child, &status);
    // The write end closes when the program's exec succeeds (close-on-exec) or after it reported why not.
    const int error = readExecError(pipeFds[0]);
    ::close(pipeFds[0]);
    return error;
}

int runAndWait(const std::vector<std::string>& argv, int* exitStatus) {
    if (exitStatus) *exitStatus = -1;
    if (argv.empty() || argv[0].empty()) return EINVAL;
    ArgVector args(argv);
    int pipeFds[2];
    pid_t child = 0;
    if (const int error = forkWithErrorPipe(pipeFds, child)) return error;
    if (child == 0) {
        ::close(pipeFds[0]);
        execChild(args.pointers.data(), pipeFds[1]);
    }
    ::close(pipeFds[1]);
    const int error = readExecError(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    if (waitForChild(child, &status) == 0 && exitStatus && WIFEXITED(status)) *exitStatus = WEXITSTATUS(status);
    return error;
}

}  // namespace platform
