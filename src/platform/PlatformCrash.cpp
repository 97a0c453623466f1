// POSIX side of the crash handler: signal actions, alternate stacks, the terminate hook, module list,
// ELF symbol lookup, registers, local time and the crash-reporter process. Signal paths avoid locks.
#include "platform/PlatformCrash.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <typeinfo>

namespace platform {
namespace {

// The position in this list is also the index of the saved action in g_previous.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kCrashSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];
// Room for the handler to build a report when the thread's own stack is used up.
constexpr size_t kAltStackSize = 256 * 1024;
// Longer mangled names are written as they are: demangling them needs too much stack.
constexpr size_t kMaxDemangleInput = 1024;

// Atomic because signal handlers read it on whatever thread crashes.
std::atomic<CrashHandler> g_handler{nullptr};
std::atomic<bool> g_installed{false};
struct sigaction g_previous[kCrashSignalCount];
std::terminate_handler g_previousTerminate = nullptr;

char g_exePath[4096];
long g_pageSize = 4096;
// Seconds east of UTC, cached so that a crash can print local time without reading time zone data.
std::atomic<long> g_utcOffset{0};

// The thread that is writing a report; 0 when none.
std::atomic<pid_t> g_owner{0};
// Static rather than on the handler's stack; g_owner lets one thread at a time fill it.
CrashContext g_context;
char g_exceptionText[1024];

// Looks at no more than max bytes, so text without a terminator can be measured too.
size_t textLength(const char* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n]) ++n;
    return n;
}

// Cuts text that is too long and always terminates it, unless size is 0, when nothing is written.
void copyText(char* out, size_t size, const char* in) {
    if (size == 0) return;
    const size_t n = textLength(in, size - 1);
    std::memcpy(out, in, n);
    out[n] = 0;
}

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// Gives -1 for a signal that is not in the list, which the caller must test before indexing
// g_previous.
int signalIndex(int signal) {
    for (int i = 0; i < kCrashSignalCount; ++i)
        if (kCrashSignals[i] == signal) return i;
    return -1;
}

// ---- backtrace ----

const CrashModule* findModule(const CrashModule* modules, int count, uintptr_t address) {
    for (int i = 0; i < count; ++i)
        if (address >= modules[i].base && address < modules[i].end) return &modules[i];
    return nullptr;
}

// The trace starts at the frame whose address is first (the faulting instruction, or the caller of
// the terminate handler); when the unwinder did not pass it, first comes before the frames that
// remain after skipping the handler's own.
__attribute__((noinline)) void captureFrames(CrashContext& context, uintptr_t first, uint32_t skip) {
    void* raw[kCrashMaxFrames];
    const int n = backtrace(raw, static_cast<int>(kCrashMaxFrames));
    int start = static_cast<int>(skip);
    context.frameCount = 0;
    if (first != 0) {
        bool found = false;
        for (int i = 0; i < n; ++i) {
            if (reinterpret_cast<uintptr_t>(raw[i]) == first) {
                start = i;
                found = true;
                break;
            }
        }
        if (!found) context.frames[context.frameCount++] = first;
    }
    for (int i = start; i < n && context.frameCount < kCrashMaxFrames; ++i)
        context.frames[context.frameCount++] = reinterpret_cast<uintptr_t>(raw[i]);
}

// A crash inside the C library's allocator (a corrupted heap) must not be reported with code that
// allocates, or the report itself would hang or fault.
bool crashedInAllocator(const CrashContext& context) {
    const CrashModule* modules = nullptr;
    const int count = readCrashModules(&modules);
    // Without a module list the question cannot be answered, and the heap is taken as usable.
    if (count <= 0) return false;
    static const char* const kAllocatorNames[] = {"malloc", "free", "realloc", "calloc", "memalign",
                                                  "_int_", "tcache", "arena", "sbrk"};
    // The innermost frames are enough: an allocator fault has its allocator functions near the
    // top.
    const uint32_t frames = context.frameCount < 8 ? context.frameCount : 8;
    for (uint32_t i = 0; i < frames; ++i) {
        const CrashModule* module = findModule(modules, count, context.frames[i]);
        if (!module || !contains(module->path, "/libc.so")) continue;
        char name[256];
        uintptr_t displacement = 0;
        // Frames after the first hold return addresses, which point past the call. When the call
        // is a function's last instruction, that is already the next function, so one byte is
        // taken off.
        const uintptr_t address = i == 0 ? context.frames[i] : context.frames[i] - 1;
        // Demangling is off because it allocates, which this check has to avoid.
        if (!crashSymbol(address, *module, false, name, sizeof name, &displacement)) continue;
        for (const char* allocatorName : kAllocatorNames)
            if (contains(name, allocatorName)) return true;
    }
    return false;
}

// ---- signal and terminate hooks ----

void onCrashSignal(int signal, siginfo_t* info, void* machineContext) {
    // The handler can return to the interrupted code, which must find errno as it was.
    const int savedErrno = errno;
    const pid_t self = gettid();
    pid_t expected = 0;
    // On failure expected receives the current owner, which separates a nested crash on this
    // thread from a crash on another one.
    if (!g_owner.compare_exchange_strong(expected, self)) {
        // A fault inside the handler itself, or abort() after an exception was reported: end at once.
        if (expected == self) endWithDefaultAction(signal);
        // Another thread is writing the report; it ends the process when done.
        for (;;) pause();
    }

    CrashContext& context = g_context;
    // Clears what an earlier, unhandled signal may have left.
    context = CrashContext();
    context.signal = signal;
    context.signalCode = info ? info->si_code : 0;
    context.faultAddress = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
    context.machineContext = machineContext;
    const ucontext_t* uc = static_cast<const ucontext_t*>(machineContext);
    if (uc) {
#if defined(__x86_64__)
        context.instructionAddress = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
        context.stackPointer = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
        context.instructionAddress = static_cast<uintptr_t>(uc->uc_mcontext.pc);
        context.stackPointer = static_cast<uintptr_t>(uc->uc_mcontext.sp);
#endif
    }
    // The three skipped frames are captureFrames, this handler and the signal return stub.
    captureFrames(context, context.instructionAddress, 3);
    // Settled before the handler runs, so that it can avoid allocating when the heap is in doubt.
    context.heapUnsafe = crashedInAllocator(context);

    const CrashHandler handler = g_handler.load();
    const int handled = handler ? handler(context) : 0;
    // Dying from the signal itself, not by a plain exit, lets the parent process see the true
    // cause.
    if (handled) endWithDefaultAction(signal);

    // Not ours to report: give the signal to the action that was there before.
    const int index = signalIndex(signal);
    // Only this signal's action is put back; the others stay hooked.
    if (index >= 0) sigaction(signal, &g_previous[index], nullptr);
    // Released before the signal comes again, so that a later crash can claim the report.
    g_owner.store(0);
    // A sent signal is sent again (it stays pending until this handler returns); a fault happens
    // again when the instruction is retried.
    if (!info || info->si_code <= 0) raise(signal);
    errno = savedErrno;
}

// Turns an uncaught exception into a report of the same kind as a signal's. Ownership is kept to
// the end, so the SIGABRT of a following abort ends the process at once and is not reported again.
[[noreturn]] void onTerminate() {
    const pid_t self = gettid();
    pid_t expected = 0;
    if (!g_owner.compare_exchange_strong(expected, self)) {
        if (expected == self) endWithDefaultAction(SIGABRT);
        for (;;) pause();
    }
    // Not a signal handler: the usual library calls are fine here.
    refreshCrashTimeZone();
    g_exceptionText[0] = 0;
    if (std::exception_ptr current = std::current_exception()) {
        // The type is read from the runtime, so exceptions not derived from std::exception are
        // named too.
        const std::type_info* type = abi::__cxa_current_exception_type();
        const char* typeName = type ? type->name() : "unknown type";
        int status = 0;
        char* demangled = type ? abi::__cxa_demangle(typeName, nullptr, nullptr, &status) : nullptr;
        copyText(g_exceptionText, sizeof g_exceptionText, demangled ? demangled : typeName);
        // Null when demangling failed or was not tried, which free accepts.
        std::free(demangled);
        try {
            // Rethrowing is the way to reach what() from an exception_ptr. Other types land in the
            // empty catch and keep just their type name.
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            // Each append starts at the present terminator with the space that is left, giving
            // text such as "std::runtime_error: disk full", cut at the end if it is too long.
            const size_t used = textLength(g_exceptionText, sizeof g_exceptionText);
            copyText(g_exceptionText + used, sizeof g_exceptionText - used, ": ");
            const size_t used2 = textLength(g_exceptionText, sizeof g_exceptionText);
            copyText(g_exceptionText + used2, sizeof g_exceptionText - used2, e.what());
        } catch (...) {
        }
    } else {
        copyText(g_exceptionText, sizeof g_exceptionText, "terminate called without an active exception");
    }

    CrashContext& context = g_context;
    context = CrashContext();
    context.exceptionText = g_exceptionText;
    // Skips captureFrames and this function when the return address is not in the trace.
    captureFrames(context, reinterpret_cast<uintptr_t>(__builtin_return_address(0)), 2);

    const CrashHandler handler = g_handler.load();
    const int handled = handler ? handler(context) : 0;
    // The previous handler normally aborts; the call below covers one that returns, a missing one
    // and a handled report.
    if (!handled && g_previousTerminate) g_previousTerminate();
    endWithDefaultAction(SIGABRT);
}

// ---- alternate stacks ----

struct AltStack {
    void* memory = nullptr;
    // Runs at thread exit. The stack is disabled before it is unmapped, or a late signal would run
    // on memory that is gone.
    ~AltStack() {
        if (!memory) return;
        stack_t off;
        std::memset(&off, 0, sizeof off);
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, kAltStackSize);
    }
};
// An alternate stack belongs to one thread, so each thread needs its own record.
thread_local AltStack t_altStack;

// ---- ELF symbol tables ----

struct ElfImage {
    // The module's base address, by which imageOf finds the entry again.
    uintptr_t base = 0;
    bool tried = false;
    // The mapped file. It stays mapped because symbols and strings point into it.
    const unsigned char* data = nullptr;
    size_t size = 0;
    // Null when no usable table was found, which sends crashSymbol to the dynamic linker.
    const ElfW(Sym)* symbols = nullptr;
    size_t symbolCount = 0;
    const char* strings = nullptr;
    size_t stringsSize = 0;
    // What to add to an address in the file to get the address in memory.
    uintptr_t bias = 0;
};
constexpr int kMaxImages = 32;
// A fixed array, so that looking up symbols during a crash needs no heap.
ElfImage g_images[kMaxImages];
std::atomic<int> g_imageCount{0};

// Compares by subtraction because offset + size could overflow. In a file of 100 bytes, offset 90
// with size 20 fails, as 20 is more than the 10 left.
bool inFile(const ElfImage& image, uint64_t offset, uint64_t size) {
    return offset <= image.size && size <= image.size - offset;
}

// Maps the module's file and finds its symbol table without allocating. Each early return leaves
// symbols null, so a damaged or foreign file just means no names from it.
void loadSymbols(ElfImage& image, const CrashModule& module) {
    image.tried = true;
    const int fd = open(module.path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    // A file shorter than the header would be read past its end below.
    if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(ElfW(Ehdr)))) {
        close(fd);
        return;
    }
    void* mapped = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after the descriptor is closed.
    close(fd);
    if (mapped == MAP_FAILED) return;
    image.data = static_cast<const unsigned char*>(mapped);
    image.size = static_cast<size_t>(st.st_size);

    ElfW(Ehdr) header;
    std::memcpy(&header, image.data, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return;
#if __SIZEOF_POINTER__ == 8
    if (header.e_ident[EI_CLASS] != ELFCLASS64) return;
#else
    if (header.e_ident[EI_CLASS] != ELFCLASS32) return;
#endif
    // The tables are indexed with these structures' sizes, so entries of another size cannot be
    // read.
    if (header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_phentsize != sizeof(ElfW(Phdr))) return;
    if (!inFile(image, header.e_shoff, static_cast<uint64_t>(header.e_shnum) * sizeof(ElfW(Shdr)))) return;
    if (!inFile(image, header.e_phoff, static_cast<uint64_t>(header.e_phnum) * sizeof(ElfW(Phdr)))) return;

    // The load bias: where the first loadable segment's page ended up.
    bool haveLoad = false;
    uintptr_t firstVaddr = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) ph;
        std::memcpy(&ph, image.data + header.e_phoff + i * sizeof ph, sizeof ph);
        if (ph.p_type != PT_LOAD) continue;
        // The lowest address counts, whatever order the segments are listed in.
        if (!haveLoad || ph.p_vaddr < firstVaddr) firstVaddr = ph.p_vaddr;
        haveLoad = true;
    }
    if (!haveLoad) return;
    // The address is rounded down because mappings start on a page. A program linked at 0x400000
    // and loaded there has bias 0; one linked at 0 has its load address as bias.
    image.bias = module.base - (firstVaddr & ~static_cast<uintptr_t>(g_pageSize - 1));

    const ElfW(Shdr)* sections = reinterpret_cast<const ElfW(Shdr)*>(image.data + header.e_shoff);
    const ElfW(Shdr)* table = nullptr;
    // The full table also names local functions. Stripped files lack it, so the dynamic table is
    // the second choice.
    for (unsigned i = 0; i < header.e_shnum; ++i)
        if (sections[i].sh_type == SHT_SYMTAB) table = &sections[i];
    if (!table)
        for (unsigned i = 0; i < header.e_shnum; ++i)
            if (sections[i].sh_type == SHT_DYNSYM) table = &sections[i];
    // sh_link is the index of the section that holds the names, so it is checked before use.
    if (!table || table->sh_link >= header.e_shnum || table->sh_entsize != sizeof(ElfW(Sym))) return;
    const ElfW(Shdr)& strings = sections[table->sh_link];
    if (!inFile(image, table->sh_offset, table->sh_size) || !inFile(image, strings.sh_offset, strings.sh_size))
        return;
    image.symbols = reinterpret_cast<const ElfW(Sym)*>(image.data + table->sh_offset);
    image.symbolCount = table->sh_size / sizeof(ElfW(Sym));
    image.strings = reinterpret_cast<const char*>(image.data + strings.sh_offset);
    image.stringsSize = strings.sh_size;
}

// Returns the cached entry for a module, reading its file on first use. A failed load keeps its
// entry, so the file is not opened again; null means the table is full.
ElfImage* imageOf(const CrashModule& module) {
    const int count = g_imageCount.load();
    for (int i = 0; i < count; ++i)
        if (g_images[i].base == module.base) return &g_images[i];
    if (count >= kMaxImages) return nullptr;
    ElfImage& image = g_images[count];
    image = ElfImage();
    image.base = module.base;
    g_imageCount.store(count + 1);
    loadSymbols(image, module);
    return &image;
}

// Scans the whole table, as symbols are not sorted by address. nameLimit gets the bytes left in
// the string table, so the caller can bound a name that lacks its terminator.
bool symbolFromImage(const ElfImage& image, uintptr_t address, const char** name, size_t* nameLimit,
                     uintptr_t* start) {
    if (!image.symbols || address < image.bias) return false;
    const uintptr_t offset = address - image.bias;
    const ElfW(Sym)* best = nullptr;
    for (size_t i = 0; i < image.symbolCount; ++i) {
        const ElfW(Sym)& sym = image.symbols[i];
        const unsigned type = ELF64_ST_TYPE(sym.st_info);
        // An undefined symbol is only a reference to another module and has no address here.
        if ((type != STT_FUNC && type != STT_GNU_IFUNC) || sym.st_shndx == SHN_UNDEF) continue;
        if (sym.st_name >= image.stringsSize || image.strings[sym.st_name] == 0) continue;
        // Symbols without a size, such as assembly labels, match just their exact start.
        const uintptr_t size = sym.st_size ? sym.st_size : 1;
        if (offset < sym.st_value || offset - sym.st_value >= size) continue;
        // Where ranges overlap, the symbol that starts closest below the address wins.
        if (!best || sym.st_value > best->st_value) best = &sym;
    }
    if (!best) return false;
    *name = image.strings + best->st_name;
    *nameLimit = image.stringsSize - best->st_name;
    *start = image.bias + best->st_value;
    return true;
}

}  // namespace

// ---- ending the process ----

void endWithDefaultAction(int signal) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // The signal is blocked while its own handler runs; without this, raise would leave it
    // pending.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // Used if raise did not end the process. It follows the shell's convention: SIGSEGV, 11, gives
    // 139.
    _exit(128 + signal);
}

// ---- installation ----

bool installCrashSignals(CrashHandler handler) {
    g_handler.store(handler);
    if (g_installed.load()) return true;

    const ssize_t n = readlink("/proc/self/exe", g_exePath, sizeof g_exePath - 1);
    // readlink adds no terminator; a failure leaves an empty path.
    g_exePath[n > 0 ? n : 0] = 0;
    g_pageSize = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
    refreshCrashTimeZone();
    // The first backtrace loads the unwinder library; do that now rather than inside a handler.
    void* warm[4];
    backtrace(warm, 4);
    // Covers the calling thread only; other threads must call addCrashSignalStack themselves.
    addCrashSignalStack();

    bool ok = true;
    for (int i = 0; i < kCrashSignalCount; ++i) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = onCrashSignal;
        // SA_ONSTACK moves the handler to the alternate stack, without which a stack overflow
        // would leave it no room to run.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        // A failure is remembered but does not stop the loop, so the other signals are still
        // hooked.
        if (sigaction(kCrashSignals[i], &action, &g_previous[i]) != 0) ok = false;
    }
    g_previousTerminate = std::set_terminate(onTerminate);
    g_installed.store(true);
    return ok;
}

// Puts back the actions saved at installation, replacing whatever was set since, and allows a
// fresh installation. Does nothing when not installed.
void restoreCrashSignals() {
    if (!g_installed.load()) return;
    for (int i = 0; i < kCrashSignalCount; ++i) sigaction(kCrashSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
    g_previousTerminate = nullptr;
    g_handler.store(nullptr);
    g_installed.store(false);
}

bool crashSignalsInstalled() { return g_installed.load(); }

// Can be called repeatedly: a thread that has its stack gets true at once.
bool addCrashSignalStack() {
    if (t_altStack.memory) return true;
    void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = memory;
    stack.ss_size = kAltStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, kAltStackSize);
        return false;
    }
    // Recorded only after registration, so the destructor frees a stack that is really in use.
    t_altStack.memory = memory;
    return true;
}

const char* executablePath() { return g_exePath; }

// ---- modules ----

int readCrashModules(const CrashModule** modules) {
    static CrashModule s_modules[kCrashMaxModules];
    static bool s_executable[kCrashMaxModules];
    static char s_names[64 * 1024];
    static char s_chunk[4096];
    // Holds a long path plus the fields in front of it.
    static char s_line[4096 + 64];
    *modules = s_modules;

    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    int count = 0;
    size_t namesUsed = 0;
    size_t lineLength = 0;
    bool lineTooLong = false;

    // Takes one line such as "7f10-7f30 r-xp 0 08:01 5 /lib/libx.so". Lines that do not fit the
    // pattern are skipped.
    auto parseLine = [&](char* line, size_t length) {
        line[length] = 0;
        char* p = line;
        // Leaves p on the first character that is not a lowercase hex digit, so the separator can
        // be tested next.
        auto hex = [&p]() {
            uintptr_t value = 0;
            for (;; ++p) {
                const char c = *p;
                if (c >= '0' && c <= '9') value = value * 16 + static_cast<uintptr_t>(c - '0');
                else if (c >= 'a' && c <= 'f') value = value * 16 + static_cast<uintptr_t>(c - 'a' + 10);
                else break;
            }
            return value;
        };
        const uintptr_t start = hex();
        if (*p++ != '-') return;
        const uintptr_t end = hex();
        if (*p++ != ' ') return;
        if (textLength(p, 4) < 4) return;
        const bool executable = p[2] == 'x';
        // perms, offset, device, inode, then the path after the spaces.
        for (int field = 0; field < 4; ++field) {
            while (*p && *p != ' ') ++p;
            while (*p == ' ') ++p;
        }
        const char* path = p;
        // Keeps files and the vDSO; the heap, stacks and anonymous memory are dropped.
        if (path[0] != '/' && std::strcmp(path, "[vdso]") != 0) return;
        int index = -1;
        // A file has several mappings, which become one module: 1000-2000 and 2000-5000 give base
        // 1000 and end 5000.
        for (int i = 0; i < count; ++i)
            if (std::strcmp(s_modules[i].path, path) == 0) index = i;
        if (index < 0) {
            const size_t size = textLength(path, sizeof s_names) + 1;
            // When either table is full, further modules are left out rather than stored with a
            // cut path.
            if (count >= static_cast<int>(kCrashMaxModules) || namesUsed + size > sizeof s_names) return;
            std::memcpy(s_names + namesUsed, path, size);
            index = count++;
            s_modules[index].path = s_names + namesUsed;
            s_modules[index].base = start;
            s_modules[index].end = end;
            s_executable[index] = false;
            namesUsed += size;
        }
        if (start < s_modules[index].base) s_modules[index].base = start;
        if (end > s_modules[index].end) s_modules[index].end = end;
        // One executable mapping is enough to make the whole file a module.
        if (executable) s_executable[index] = true;
    };

    for (;;) {
        // Lines may be split between two reads, so they are put together in s_line.
        const ssize_t got = read(fd, s_chunk, sizeof s_chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            const char c = s_chunk[i];
            if (c == '\n') {
                if (!lineTooLong) parseLine(s_line, lineLength);
                lineLength = 0;
                lineTooLong = false;
            } else if (lineLength < sizeof s_line - 1) {
                s_line[lineLength++] = c;
            } else {
                lineTooLong = true;
            }
        }
    }
    // Handles a last line without a newline.
    if (lineLength && !lineTooLong) parseLine(s_line, lineLength);
    close(fd);

    // Files mapped only as data (fonts, locale archives) are not modules.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (s_executable[i]) s_modules[kept++] = s_modules[i];
    return kept;
}

// ---- symbols ----

namespace {
struct DemangleOutput {
    char* out;
    size_t size;
    size_t used;
};
// Cuts at the buffer's end and always leaves room for the terminator; size must be at least 1.
void demangleCallback(const char* text, size_t size, void* opaque) {
    DemangleOutput& o = *static_cast<DemangleOutput*>(opaque);
    while (size-- && o.used + 1 < o.size) o.out[o.used++] = *text++;
    o.out[o.used] = 0;
}
}  // namespace

// Looks in the module's own file first, then asks the dynamic linker. Pass demangle as false when
// the heap may be damaged, because demangling allocates.
bool crashSymbol(uintptr_t address, const CrashModule& module, bool demangle, char* name, size_t nameSize,
                 uintptr_t* displacement) {
    if (nameSize == 0) return false;
    name[0] = 0;
    const char* raw = nullptr;
    size_t rawLimit = 0;
    uintptr_t start = 0;
    ElfImage* image = imageOf(module);
    if (!image || !symbolFromImage(*image, address, &raw, &rawLimit, &start)) {
        // Not readable as a file (the vDSO, a deleted file): ask the dynamic linker.
        Dl_info info;
        if (dladdr(reinterpret_cast<void*>(address), &info) == 0 || !info.dli_sname) return false;
        raw = info.dli_sname;
        rawLimit = textLength(raw, 4096) + 1;
        start = reinterpret_cast<uintptr_t>(info.dli_saddr);
    }
    *displacement = address - start;
    const size_t rawLength = textLength(raw, rawLimit);
    if (demangle && rawLength < kMaxDemangleInput && raw[0] == '_' && raw[1] == 'Z') {
        char mangled[kMaxDemangleInput];
        // The copy guarantees a terminator, which the string table may lack.
        std::memcpy(mangled, raw, rawLength);
        mangled[rawLength] = 0;
        int status = 0;
        char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        if (demangled) {
            DemangleOutput out{name, nameSize, 0};
            demangleCallback(demangled, std::strlen(demangled), &out);
            std::free(demangled);
            return true;
        }
    }
    // Reached when demangling is off, fails or does not apply; the raw name is cut to fit.
    const size_t n = rawLength < nameSize - 1 ? rawLength : nameSize - 1;
    std::memcpy(name, raw, n);
    name[n] = 0;
    return true;
}

// ---- registers ----

uint32_t crashRegisters(const CrashContext& context, CrashRegister* out, uint32_t max) {
    const ucontext_t* uc = static_cast<const ucontext_t*>(context.machineContext);
    if (!uc) return 0;
    uint32_t n = 0;
    auto add = [&](const char* name, uint64_t value, uint8_t digits) {
        // Registers beyond max are dropped quietly.
        if (n < max) out[n++] = CrashRegister{name, value, digits};
    };
#if defined(__x86_64__)
    const greg_t* g = uc->uc_mcontext.gregs;
    static const struct {
        const char* name;
        int index;
    } kRegisters[] = {{"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX},
                      {"RSI", REG_RSI}, {"RDI", REG_RDI}, {"RBP", REG_RBP}, {"RSP", REG_RSP},
                      {"R8", REG_R8},   {"R9", REG_R9},   {"R10", REG_R10}, {"R11", REG_R11},
                      {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14}, {"R15", REG_R15},
                      {"RIP", REG_RIP}, {"FLG", REG_EFL}};
    for (const auto& r : kRegisters) add(r.name, static_cast<uint64_t>(g[r.index]), 16);
    // Several 16-bit selectors are packed in one value, CS lowest, then GS and FS. A value of 0x33
    // gives CS 0x33 and zero for the others.
    const uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    add("CS", segments & 0xFFFF, 4);
    add("GS", (segments >> 16) & 0xFFFF, 4);
    add("FS", (segments >> 32) & 0xFFFF, 4);
#elif defined(__aarch64__)
    static const char* const kNames[] = {"X0",  "X1",  "X2",  "X3",  "X4",  "X5",  "X6",  "X7",
                                         "X8",  "X9",  "X10", "X11", "X12", "X13", "X14", "X15",
                                         "X16", "X17", "X18", "X19", "X20", "X21", "X22", "X23",
                                         "X24", "X25", "X26", "X27", "X28", "FP",  "LR"};
    for (int i = 0; i < 31; ++i) add(kNames[i], uc->uc_mcontext.regs[i], 16);
    add("SP", uc->uc_mcontext.sp, 16);
    add("PC", uc->uc_mcontext.pc, 16);
    add("PST", uc->uc_mcontext.pstate, 16);
#endif
    return n;
}

uint16_t crashCodeSegment(const CrashContext& context) {
#if defined(__x86_64__)
    const ucontext_t* uc = static_cast<const ucontext_t*>(context.machineContext);
    if (uc) return static_cast<uint16_t>(uc->uc_mcontext.gregs[REG_CSGSFS] & 0xFFFF);
#else
    (void)context;
#endif
    return 0;
}

const char* crashSignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        case SIGTRAP: return "SIGTRAP";
        case SIGSYS: return "SIGSYS";
        default: return nullptr;
    }
}

const char* crashSignalDescription(int signal) { return sigdescr_np(signal); }

// An estimate: a fault within 64 KiB of the stack pointer, on either side, counts as an overflow.
// A stack pointer of 0x7ffc1000 and a fault at 0x7ffc0ff8 are 8 bytes apart, so this is true.
bool crashIsStackOverflow(const CrashContext& context) {
    if (context.signal != SIGSEGV || context.stackPointer == 0) return false;
    const uintptr_t sp = context.stackPointer, fault = context.faultAddress;
    // Subtracts the smaller from the larger, since an unsigned difference would wrap.
    const uintptr_t distance = fault > sp ? fault - sp : sp - fault;
    return distance < 64 * 1024;
}

// For SIGILL and SIGFPE the reported address is that of the instruction, not of data.
bool crashHasDataAddress(const CrashContext& context) {
    return context.signal == SIGSEGV || context.signal == SIGBUS;
}

// The codes for sent signals apply to any signal and are tested first. The rest have meaning only
// with their signal: code 1 is an unmapped address for SIGSEGV but bad alignment for SIGBUS. Null
// means no text is known.
const char* crashSignalCodeText(int signal, int code) {
    if (code == SI_USER) return "sent by kill";
    if (code == SI_TKILL) return "sent by the process";
    if (code == SI_QUEUE) return "sent by sigqueue";
    switch (signal) {
        case SIGSEGV:
            if (code == SEGV_MAPERR) return "address not mapped to object";
            if (code == SEGV_ACCERR) return "invalid permissions for mapped object";
            break;
        case SIGBUS:
            if (code == BUS_ADRALN) return "invalid address alignment";
            if (code == BUS_ADRERR) return "nonexistent physical address";
            if (code == BUS_OBJERR) return "object-specific hardware error";
            break;
        case SIGILL:
            if (code == ILL_ILLOPC) return "illegal opcode";
            if (code == ILL_ILLOPN) return "illegal operand";
            if (code == ILL_ILLADR) return "illegal addressing mode";
            if (code == ILL_ILLTRP) return "illegal trap";
            if (code == ILL_PRVOPC) return "privileged opcode";
            if (code == ILL_PRVREG) return "privileged register";
            if (code == ILL_COPROC) return "coprocessor error";
            if (code == ILL_BADSTK) return "internal stack error";
            break;
        case SIGFPE:
            if (code == FPE_INTDIV) return "integer divide by zero";
            if (code == FPE_INTOVF) return "integer overflow";
            if (code == FPE_FLTDIV) return "floating-point divide by zero";
            if (code == FPE_FLTOVF) return "floating-point overflow";
            if (code == FPE_FLTUND) return "floating-point underflow";
            if (code == FPE_FLTRES) return "floating-point inexact result";
            if (code == FPE_FLTINV) return "floating-point invalid operation";
            if (code == FPE_FLTSUB) return "subscript out of range";
            break;
        default:
            break;
    }
    return nullptr;
}

// ---- time ----

void refreshCrashTimeZone() {
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local)) g_utcOffset.store(local.tm_gmtoff);
}

// Uses arithmetic alone, so it can run inside a signal handler. The offset is the one from the
// last refresh.
CrashTime crashLocalTime() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t seconds = static_cast<int64_t>(now.tv_sec) + g_utcOffset.load();
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 are moved down a day: -1 second becomes
    // day -1 at 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01.
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the counted year that began the March before, hence the added
    // 1.
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    CrashTime t;
    t.year = static_cast<int>(year);
    t.month = static_cast<int>(month);
    t.day = static_cast<int>(day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

// ---- files and memory ----

int createCrashFile(const char* path) {
    // Replaces an existing file. The result is -1 on failure, which writeCrashFile and
    // closeCrashFile tolerate.
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Unbuffered, so what was written survives if the report itself crashes. Short writes are
// continued, interrupted ones retried, and other errors drop the rest.
void writeCrashFile(int fd, const char* text, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        size -= static_cast<size_t>(n);
    }
}

void closeCrashFile(int fd) {
    if (fd >= 0) close(fd);
}

// Text beyond 1 MiB is cut.
void writeCrashStderr(const char* text) { writeCrashFile(2, text, textLength(text, 1 << 20)); }

// The kernel does the copy and returns an error for a bad address, where a plain read would fault
// again. Returns the number of bytes read before the first failure.
size_t readCrashMemory(uintptr_t address, void* out, size_t size) {
    // One page at a time, so the copy stops exactly at the first unreadable page.
    size_t done = 0;
    const pid_t self = getpid();
    while (done < size) {
        const uintptr_t at = address + done;
        // With 4096-byte pages, address 0x1ff0 is 16 bytes from the page's end, so a 64-byte
        // request is read as 16 and then 48.
        const size_t toPageEnd = static_cast<size_t>(g_pageSize) - (at & static_cast<uintptr_t>(g_pageSize - 1));
        const size_t chunk = size - done < toPageEnd ? size - done : toPageEnd;
        struct iovec local = {static_cast<char*>(out) + done, chunk};
        struct iovec remote = {reinterpret_cast<void*>(at), chunk};
        const ssize_t n = process_vm_readv(self, &local, 1, &remote, 1, 0);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
        if (static_cast<size_t>(n) < chunk) break;
    }
    return done;
}

// ---- crash reporter ----

bool startCrashReporter(const char* path, const char* workingFolder) {
    // An absolute path does not depend on the current folder, which the child changes before it
    // starts the program.
    if (!path || path[0] != '/') return false;
    struct stat st;
    // Checked before the fork, because the parent does not see a failure in the child. True
    // therefore means that the child was made, not that the program ran.
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || access(path, X_OK) != 0) return false;
    // _Fork runs no pthread_atfork handlers, so it can be called from a signal handler.
    const pid_t pid = _Fork();
    if (pid < 0) return false;
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        // The mask is kept across execv, and the crash signal is blocked when this is called from
        // its handler.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // A new session keeps the reporter apart from the terminal and process group of the dying
        // program.
        setsid();
        if (workingFolder && workingFolder[0] && chdir(workingFolder) != 0) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        // Keeps the program's open files from passing to the reporter; the loop serves systems
        // where close_range fails.
        if (close_range(3, ~0U, 0) != 0)
            for (int fd = 3; fd < 1024; ++fd) close(fd);
        char* const argv[] = {const_cast<char*>(path), nullptr};
        execv(path, argv);
        // _exit skips exit handlers and stdio buffers, which belong to the parent.
        _exit(127);
    }
    return true;
}

}  // namespace platform
