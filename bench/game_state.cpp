// Saving and loading a large game state (200 locations with full object snapshots and timers, 2,000
// script variables) to a file flushed to disk, beside writing and reading the same bytes plainly.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReferenceKit.h"
#include "game/cGameState.h"
#include "platform/PlatformFiles.h"

namespace fs = std::filesystem;

namespace {

// The slot file's path, in a new folder made on the first call. mkdtemp fills in the trailing X's
// inside `pattern` itself, so afterwards the string names the real folder. The path is allocated
// with new and not freed, because the exit handler calls slotPath() again and must still find it
// intact.
const std::string& slotPath() {
    static const std::string* path = [] {
        std::string pattern = (fs::temp_directory_path() / "velmor-bench-slot-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            // Removes the whole folder, not just the slot file. The error_code overload reports
            // failure without a filesystem_error, which must not escape an exit handler.
            fs::remove_all(fs::path(slotPath()).parent_path(), ec);
        });
        return new std::string(pattern + "/slot1.slot");
    }();
    return *path;
}

// A location tree of 1 root, 12 groups and 10 objects per group, every object animated.
std::vector<u8> fullSnapshot(int location) {
    ObjectStateTables t;
    t.names.push_back("location_" + std::to_string(location));
    t.animations = {"idle", "open", "close", "shine"};
    // Record 0 is the root, 1 to 12 are the groups and 13 to 132 the objects. The table gets its
    // full size here because the loops below hold references into it, which growing it would
    // invalidate.
    t.records.resize(1 + 12 + 120);
    t.records[0].firstChild = 1;
    t.records[0].endChild = 13;
    for (u32 g = 0; g < 12; ++g) {
        ObjectRecord& group = t.records[1 + g];
        group.name = addUniqueString(t.names, "group_" + std::to_string(g));
        // Children are a half-open range of record indices: group 3 is record 4 and owns records
        // 43 to 52, with endChild 53.
        group.firstChild = 13 + g * 10;
        group.endChild = group.firstChild + 10;
        group.flags = ObjectRecord::kVisible | ObjectRecord::kEnabled;
        for (u32 o = 0; o < 10; ++o) {
            ObjectRecord& object = t.records[group.firstChild + o];
            object.name = addUniqueString(t.names, "object_" + std::to_string(g) + "_" + std::to_string(o));
            // Equal bounds make an empty range, so an object has no children; both are 133, one
            // past the last record.
            object.firstChild = object.endChild = u32(t.records.size());
            object.flags = ObjectRecord::kVisible;
            object.motionAnimation = i32(o % 4);
            object.motionPlaying = 4;
            object.motionTime = 0.5f * float(o);
            // One step ahead of the motion animation and wrapping at the four names above: object
            // 3 gets motion 3 and render 0.
            object.renderAnimation = i32((o + 1) % 4);
            object.renderTime = 0.25f;
        }
    }
    cByteWriter out;
    t.encode(out);
    return out.data();
}

// The state that is saved, built once on first use and then shared by the benchmarks. Contents
// derive only from the loop counters, so each run works on the same data. Ten variables for each
// of 200 locations give the 2,000 script variables.
cGameState& largeState() {
    static cGameState* state = [] {
        auto* s = new cGameState;
        for (int l = 0; l < 200; ++l) {
            const std::string name = "location_" + std::to_string(l);
            // The state is new, so this call has to supply an entry for a name it has not met
            // before; the result is dereferenced at once.
            cLocationState& loc = *s->locationState(NameId(name));
            loc.onClick = name + "_on_click";
            loc.onExit = name + "_on_exit";
            loc.musicTrack = "music_" + std::to_string(l % 7);
            loc.ambientSounds = {"wind", "birds"};
            loc.objectStates = fullSnapshot(l);
            for (int t = 0; t < 4; ++t) {
                const std::string timer = "timer_" + std::to_string(t);
                loc.timers.create(timer, 1.0f + float(t));
                // The handler's name is set through find() because create() is given only the name
                // and the duration.
                loc.timers.find(timer)->function = name + "_" + timer;
            }
            s->hints[name] = {{1, 5, 0, "object_1_1", "", 0}, {2, 5, 3, "door", "location_0", 0}};
            for (int v = 0; v < 10; ++v)
                s->variables[NameId(name)]["var_" + std::to_string(v)] = "value_" + std::to_string(v * l);
        }
        for (int i = 0; i < 40; ++i) s->inventory.push_back({"item_" + std::to_string(i), i});
        return s;
    }();
    return *state;
}

// The large state encoded as the bytes of a slot file. Each call encodes again, so the benchmarks
// call it outside their timed loops.
std::vector<u8> body() {
    cByteWriter out;
    out.reserve(cGameState::kSaveBufferSize);
    largeState().write(out);
    return out.data();
}

// Opening at the end makes tellg() give the file's size, then the read starts again from 0. The
// file must exist: on a stream that failed to open tellg() gives -1, which is no usable size.
std::vector<char> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(size_t(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

// Times encoding and the atomic write together, with a new writer each iteration so that
// allocating the buffer counts too.
void BM_Save_GameState(benchmark::State& state) {
    for (auto _ : state) {
        cByteWriter out;
        out.reserve(cGameState::kSaveBufferSize);
        largeState().write(out);
        if (!platform::writeFileAtomically(slotPath(), out.data().data(), out.size())) state.SkipWithError("write");
    }
    // The state is encoded once more after timing has ended, only to learn its size for the
    // throughput figure.
    state.SetBytesProcessed(i64(state.iterations()) * i64(body().size()));
}
BENCHMARK(BM_Save_GameState)->Unit(benchmark::kMillisecond);


// The baseline for saving: encoding happens before the loop, so only the file work is timed. What
// BM_Save_GameState takes beyond this is the encoding plus any difference between the two ways of
// writing.
void BM_Save_PlainBytes(benchmark::State& state) {
    const std::vector<u8> bytes = body();
    for (auto _ : state)
        if (!reference::writeFlushRename(slotPath(), bytes)) state.SkipWithError("write");
    state.SetBytesProcessed(i64(state.iterations()) * i64(bytes.size()));
}
BENCHMARK(BM_Save_PlainBytes)->Unit(benchmark::kMillisecond);

void BM_Load_GameState(benchmark::State& state) {
    const std::vector<u8> bytes = body();
    // Each loading benchmark writes the slot itself, so it can be run alone through a benchmark
    // filter, without a saving benchmark before it.
    platform::writeFileAtomically(slotPath(), bytes.data(), bytes.size());
    cGameState target;
    for (auto _ : state) {
        const std::vector<char> file = readWhole(slotPath());
        cByteReader in(file.data(), file.size());
        if (!target.read(in)) state.SkipWithError("read");
    }
    state.SetBytesProcessed(i64(state.iterations()) * i64(bytes.size()));
}
BENCHMARK(BM_Load_GameState)->Unit(benchmark::kMillisecond);

// The reference decoder: the slot layout read straight into plain standard containers, with no
// check of any count, range or flag, as a one-off reader of trusted bytes would be written.
namespace bare {

// A cursor over bytes it does not own, which must outlive it. Each call takes one field at `p` and
// moves past it, so the order of calls has to follow the layout. Numbers are copied with memcpy
// because strings of any length leave them at unaligned addresses; they are taken in the machine's
// own byte order.
struct Reader {
    const u8* p;
    u32 u32v() {
        u32 v;
        std::memcpy(&v, p, 4);
        p += 4;
        return v;
    }
    u16 u16v() {
        u16 v;
        std::memcpy(&v, p, 2);
        p += 2;
        return v;
    }
    float f() {
        float v;
        std::memcpy(&v, p, 4);
        p += 4;
        return v;
    }
    bool b() { return *p++ != 0; }
    // A 32-bit byte count, then the characters without a terminator: "wind" takes 4 + 4 = 8 bytes.
    std::string s() {
        const u32 n = u32v();
        std::string v(reinterpret_cast<const char*>(p), n);
        p += n;
        return v;
    }
    std::vector<std::string> strings() {
        std::vector<std::string> v(u32v());
        for (std::string& x : v) x = s();
        return v;
    }
    std::vector<std::pair<std::string, std::string>> pairs() {
        std::vector<std::pair<std::string, std::string>> v(u32v());
        // The comma operator evaluates left to right, so the first string of the pair is read
        // before the second.
        for (auto& [a, b] : v) a = s(), b = s();
        return v;
    }
    std::map<std::string, std::string> pairMap() {
        std::map<std::string, std::string> v;
        for (u32 n = u32v(); n; --n) {
            // The key is read in its own statement because the order in which a call's arguments
            // are evaluated is unspecified. If a key came twice, emplace would keep the first
            // value, yet the second would still be read and the cursor stay in step.
            std::string k = s();
            v.emplace(std::move(k), s());
        }
        return v;
    }
};

struct Timer {
    std::string name, function;
    float duration;
    bool enabled, loop;
};
// The snapshot stays as raw bytes, so the object records inside it are not decoded here. The 13
// callbacks are a fixed number, with no count stored before them.
struct Location {
    std::vector<u8> snapshot;
    std::string callbacks[13];
    std::vector<std::string> sequence, ambient, playing;
    float countdown, delay;
    bool lock, timersActive;
    float clock;
    std::vector<Timer> timers;
};
struct Ispy {
    std::vector<std::string> paths, markers, interactives, found;
    std::string field, effect;
    float elapsed;
};
// The members are not in stored order: in the slot, `count` comes after the two strings.
struct Hint {
    i32 id, kind, count;
    std::string object, target;
};
struct Progress {
    std::string id;
    std::u16string text;
    float value;
};
// Members are grouped by type, not by their place in the slot; the sequence is set by read()
// alone. The plain numbers and flags have no initial values, so they hold nothing usable until
// read() has run.
struct Body {
    std::map<std::string, Location> locations;
    std::vector<std::pair<std::string, std::string>> dialogQueue, spare, diaryBackgrounds, cursorReplacements;
    std::map<std::string, Ispy> ispy;
    bool ispyChanged, panelShown, hintButton, restart, extrasNotice, guideList, yesNo, mapVisible, mapEnabled, acquired;
    std::vector<std::string> comics, diary, handlers, earned, unseen, popups, messages, skulls, newSkulls, places,
        newPlaces, disabledPlaces;
    std::map<std::string, std::string> events;
    std::map<std::string, std::vector<std::string>> interactionRoots;
    std::vector<std::pair<std::string, i32>> inventory;
    std::map<std::string, std::map<std::string, std::string>> variables;
    std::string current, previous, movie, boxTitle, boxText, mapBackground;
    float hintClock, savedHintClock;
    std::map<std::string, std::vector<Hint>> hints;
    u32 diaryPage;
    i32 bonusMax, bonusFound, difficulty, guideChapter;
    std::map<std::string, i32> itemCounts;
    std::map<std::string, bool> panelModes;
    std::map<std::string, std::pair<u32, u32>> arcade;
    std::vector<Progress> progress;
};

// The order of these statements is the slot layout. Nothing in the data marks a field, so one that
// is left out, added or moved shifts everything read after it. Counted parts start with a 32-bit
// count, and a count of 0 reads nothing more. Maps are added to, not cleared, so `out` should
// start empty.
void read(Reader& r, Body& out) {
    for (u32 n = r.u32v(); n; --n) {
        Location& l = out.locations[r.s()];
        const u32 size = r.u32v();
        l.snapshot.assign(r.p, r.p + size);
        r.p += size;
        for (std::string& c : l.callbacks) c = r.s();
        l.sequence = r.strings();
        l.ambient = r.strings();
        l.playing = r.strings();
        l.countdown = r.f();
        l.delay = r.f();
        l.lock = r.b();
        l.timersActive = r.b();
        l.clock = r.f();
        l.timers.resize(r.u32v());
        for (Timer& t : l.timers) {
            t.name = r.s();
            t.function = r.s();
            t.duration = r.f();
            t.enabled = r.b();
            t.loop = r.b();
        }
    }
    out.dialogQueue = r.pairs();
    for (u32 n = r.u32v(); n; --n) {
        Ispy& i = out.ispy[r.s()];
        i.paths = r.strings();
        i.markers = r.strings();
        i.interactives = r.strings();
        i.found = r.strings();
        i.field = r.s();
        i.elapsed = r.f();
        i.effect = r.s();
    }
    out.ispyChanged = r.b();
    out.comics = r.strings();
    out.events = r.pairMap();
    for (u32 n = r.u32v(); n; --n) {
        // The key needs its own statement: in an assignment the right side is evaluated first, so
        // reading the key inside the brackets would take the list before its key.
        std::string k = r.s();
        out.interactionRoots[k] = r.strings();
    }
    out.inventory.resize(r.u32v());
    // Signed values are read as unsigned and cast back, so stored 0xFFFFFFFF becomes -1.
    for (auto& [item, count] : out.inventory) item = r.s(), count = i32(r.u32v());
    for (u32 n = r.u32v(); n; --n) {
        std::string k = r.s();
        out.variables[k] = r.pairMap();
    }
    out.spare = r.pairs();
    out.current = r.s();
    out.hintClock = r.f();
    out.savedHintClock = r.f();
    for (u32 n = r.u32v(); n; --n) {
        std::vector<Hint>& v = out.hints[r.s()];
        v.resize(r.u32v());
        for (Hint& h : v) {
            h.id = i32(r.u32v());
            h.kind = i32(r.u32v());
            h.object = r.s();
            h.target = r.s();
            h.count = i32(r.u32v());
        }
    }
    out.panelShown = r.b();
    out.previous = r.s();
    out.movie = r.s();
    out.hintButton = r.b();
    out.restart = r.b();
    out.diary = r.strings();
    out.diaryPage = r.u32v();
    out.diaryBackgrounds = r.pairs();
    out.bonusMax = i32(r.u32v());
    out.bonusFound = i32(r.u32v());
    for (u32 n = r.u32v(); n; --n) {
        std::string k = r.s();
        out.itemCounts[k] = i32(r.u32v());
    }
    for (u32 n = r.u32v(); n; --n) {
        std::string k = r.s();
        out.panelModes[k] = r.b();
    }
    out.difficulty = i32(r.u32v());
    out.handlers = r.strings();
    out.extrasNotice = r.b();
    out.guideList = r.b();
    out.guideChapter = i32(r.u32v());
    out.boxTitle = r.s();
    out.boxText = r.s();
    out.yesNo = r.b();
    out.earned = r.strings();
    out.unseen = r.strings();
    out.popups = r.strings();
    out.messages = r.strings();
    for (u32 n = r.u32v(); n; --n) {
        std::string k = r.s();
        const u32 a = r.u32v();
        out.arcade[k] = {a, r.u32v()};
    }
    out.skulls = r.strings();
    out.newSkulls = r.strings();
    out.progress.resize(r.u32v());
    for (Progress& p : out.progress) {
        p.id = r.s();
        // The count is in 16-bit units, not bytes: five units take 4 + 10 bytes.
        p.text.resize(r.u32v());
        for (char16_t& unit : p.text) unit = char16_t(r.u16v());
        p.value = r.f();
    }
    out.places = r.strings();
    out.newPlaces = r.strings();
    out.disabledPlaces = r.strings();
    out.mapVisible = r.b();
    out.mapEnabled = r.b();
    out.mapBackground = r.s();
    out.cursorReplacements = r.pairs();
    out.acquired = r.b();
}

}  // namespace bare

// The same file read and decoded by the reference decoder into a new body each run (the game's
// read, too, builds a fresh state and drops the one it replaces).
void BM_Load_BareDecoder(benchmark::State& state) {
    const std::vector<u8> bytes = body();
    platform::writeFileAtomically(slotPath(), bytes.data(), bytes.size());
    {
        bare::Body check;
        bare::Reader r{bytes.data()};
        bare::read(r, check);
        // An untimed trial decode guards the layout: the cursor must stop exactly at the end of
        // the bytes, and both maps must hold the 200 locations that largeState() makes. A field
        // added to the game's format but not to read() shows up here.
        if (r.p != bytes.data() + bytes.size() || check.locations.size() != 200 || check.variables.size() != 200)
            state.SkipWithError("the reference decoder does not read the slot layout");
    }
    for (auto _ : state) {
        const std::vector<char> file = readWhole(slotPath());
        // Declared inside the loop, so building and freeing the containers are both part of the
        // measured time.
        bare::Body target;
        bare::Reader r{reinterpret_cast<const u8*>(file.data())};
        bare::read(r, target);
        benchmark::DoNotOptimize(target.locations.size());
    }
    state.SetBytesProcessed(i64(state.iterations()) * i64(bytes.size()));
}
BENCHMARK(BM_Load_BareDecoder)->Unit(benchmark::kMillisecond);

// The floor for both decoding benchmarks: the same file is read into memory and not decoded.
// DoNotOptimize keeps the compiler from dropping the unused result.
void BM_Load_PlainBytes(benchmark::State& state) {
    const std::vector<u8> bytes = body();
    platform::writeFileAtomically(slotPath(), bytes.data(), bytes.size());
    for (auto _ : state) {
        const std::vector<char> file = readWhole(slotPath());
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(i64(state.iterations()) * i64(bytes.size()));
}
BENCHMARK(BM_Load_PlainBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
