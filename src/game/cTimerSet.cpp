// cTimerSet: named countdown timers on one running clock, and their stored form.
#include "game/cTimerSet.h"

#include "core/SaturatingMath.h"
#include "core/cLog.h"

// Holds the timers in a list ordered by due time, with an index from name to list node for
// lookups. Due times are absolute values on m_clock, which moves only in tick; tick copies each
// enabled timer that has come due into m_due, then reschedules or removes it. Whatever changes a
// due time out of order sets m_needsSort, and the next tick sorts before it looks.
cTimerSet::cTimerSet(const cTimerSet& other)
    : m_clock(other.m_clock), m_active(other.m_active), m_needsSort(other.m_needsSort),
      m_timers(other.m_timers), m_due(other.m_due) {
    // The copied index would point into the other set's list, so it is built anew over this one's
    // nodes.
    rebuildIndex();
}

cTimerSet& cTimerSet::operator=(const cTimerSet& other) {
    if (this != &other) {
        m_clock = other.m_clock;
        m_active = other.m_active;
        m_needsSort = other.m_needsSort;
        m_timers = other.m_timers;
        m_due = other.m_due;
        rebuildIndex();
    }
    return *this;
}

cTimerSet::~cTimerSet() { reset(); }

void cTimerSet::rebuildIndex() {
    m_index.clear();
    for (TimerRecord& t : m_timers) m_index[t.name] = &t;
}

void cTimerSet::reset() {
    m_clock = 0.0f;
    m_needsSort = false;
    m_timers.clear();
    m_index.clear();
    m_due.clear();
}

bool cTimerSet::create(const std::string& name, float duration) {
    if (m_timers.size() >= kMaxTimers || m_index.count(name)) return false;
    TimerRecord record;
    record.duration = duration;
    record.name = name;
    m_timers.push_back(record);
    // The pointer stays good because list nodes keep their address through sorting and through the
    // removal of others.
    m_index[name] = &m_timers.back();
    m_needsSort = true;
    return true;
}

TimerRecord* cTimerSet::find(const std::string& name) {
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : it->second;
}

void cTimerSet::restart(const std::string& name) {
    if (TimerRecord* t = find(name)) {
        // With the clock at 5, a duration of 2 comes due at 7.
        t->due = t->duration + m_clock;
        m_needsSort = true;
    }
}

bool cTimerSet::remove(const std::string& name) {
    auto it = m_index.find(name);
    if (it == m_index.end()) return false;
    const TimerRecord* target = it->second;
    m_index.erase(it);
    // Matches by address, so exactly the indexed node goes. Copies already in m_due stay there.
    m_timers.remove_if([target](const TimerRecord& t) { return &t == target; });
    return true;
}

void cTimerSet::tick(float dt) {
    if (!m_active || m_timers.empty()) return;
    if (m_needsSort) {
        m_timers.sort([](const TimerRecord& a, const TimerRecord& b) { return a.due < b.due; });
        m_needsSort = false;
    }
    m_clock += dt;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        // The list was sorted above, so nothing behind the first timer not yet due needs a look.
        if (it->due > m_clock) break;
        if (!it->enabled) {
            it->due = it->duration + m_clock;
            m_needsSort = true;
            ++it;
            continue;
        }
        m_due.push_back(*it);
        if (it->loop) {
            // Counts from the present clock, so a long step fires a loop once: due at 1 with
            // duration 1, a step from 0 to 3.5 gives one entry and the next due time 4.5.
            it->due = it->duration + m_clock;
            m_needsSort = true;
            ++it;
        } else {
            // The index entry goes first, while the node still holds the name.
            m_index.erase(it->name);
            it = m_timers.erase(it);
        }
    }
}

void cTimerSet::normalize() {
    // Moves the times to a clock of 0 and keeps their order: at clock 10, a due time of 12.5
    // becomes 2.5 and an overdue 9 becomes 0.
    for (TimerRecord& t : m_timers) t.due = t.due > m_clock ? t.due - m_clock : 0.0f;
    m_clock = 0.0f;
}

void cTimerSet::write(cByteWriter& out) const {
    out.u8le(m_active ? 1 : 0).floatle(m_clock).u32le(u32(m_timers.size()));
    for (const TimerRecord& t : m_timers) {
        out.string(t.name).string(t.function).floatle(t.duration);
        out.u8le(t.enabled ? 1 : 0).u8le(t.loop ? 1 : 0);
    }
}

namespace {
bool readBool(cByteReader& in, bool& out, const char* what) {
    u8 byte = 0;
    if (!in.readU8(byte, what)) return false;
    if (byte > 1) return in.fail(what);
    out = byte != 0;
    return true;
}
}  // namespace

bool cTimerSet::read(cByteReader& in, bool* hadTimers) {
    // Emptied first, so a failed read leaves no timers behind.
    reset();
    if (hadTimers) *hadTimers = false;
    bool active = true;
    float clock = 0.0f;
    u32 count = 0;
    // A stored timer takes at least two empty strings, a float and two bytes.
    constexpr size_t kMinTimer = 4 + 4 + 4 + 1 + 1;
    if (!readBool(in, active, "timer set active flag") || !in.readFloat(clock, "timer clock") ||
        !in.readCount(count, kMinTimer, "timer count"))
        return false;
    if (count > kMaxTimers) return in.fail("timer count above the limit");
    std::list<TimerRecord> timers;
    for (u32 i = 0; i < count; ++i) {
        TimerRecord t;
        if (!in.readString(t.name, "timer name") || !in.readString(t.function, "timer function") ||
            !in.readFloat(t.duration, "timer duration") || !readBool(in, t.enabled, "timer enabled flag") ||
            !readBool(in, t.loop, "timer loop flag"))
            return false;
        // An interval is read within what a script can ask for: one below 0 or NaN as 0.
        t.duration = clampedFloat(t.duration, 0.0f, kLongestDuration, 0.0f);
        // The stored form keeps no due time: every timer read comes due at the first tick.
        t.due = 0.0f - clock;
        timers.push_back(std::move(t));
    }
    m_active = active;
    m_timers = std::move(timers);
    for (TimerRecord& t : m_timers) {
        // A repeated name would leave a timer the index cannot reach, so the whole set is refused.
        if (!m_index.emplace(t.name, &t).second) {
            reset();
            return in.fail("duplicate timer name");
        }
    }
    m_clock = 0.0f;
    m_needsSort = count != 0;
    if (hadTimers) *hadTimers = count != 0;
    return true;
}
