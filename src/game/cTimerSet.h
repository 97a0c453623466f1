// cTimerSet: the named countdown timers of one location on one running clock, with their stored
// form inside the location's saved state.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/cByteReader.h"
#include "core/cByteWriter.h"

struct TimerRecord {
    float due = 0.0f;       // the set's clock value at which the timer comes due, seconds
    float duration = 0.0f;  // seconds
    bool loop = false;
    bool enabled = false;
    std::string name;
    std::string function;
};

class cTimerSet {
public:
    static constexpr size_t kMaxTimers = 16;
    // The longest interval, seconds: what a script can ask for in whole milliseconds.
    static constexpr float kLongestDuration = static_cast<float>(INT32_MAX) / 1000.0f;

    cTimerSet() = default;
    cTimerSet(const cTimerSet& other);
    cTimerSet& operator=(const cTimerSet& other);
    // Moving keeps the list nodes, so the index stays valid.
    cTimerSet(cTimerSet&&) noexcept = default;
    cTimerSet& operator=(cTimerSet&&) noexcept = default;
    virtual ~cTimerSet();

    void reset();
    // A new disabled timer due at 0; false when the set is full or the name exists.
    bool create(const std::string& name, float duration);
    TimerRecord* find(const std::string& name);
    bool contains(const std::string& name) const { return m_index.count(name) != 0; }
    // due := duration + clock.
    void restart(const std::string& name);
    bool remove(const std::string& name);
    void tick(float dt);
    // Turns due times into remaining times and the clock back to 0.
    void normalize();

    void write(cByteWriter& out) const;
    // Reads the stored form; false on a damaged one (the set is then empty). hadTimers tells
    // whether any timer was read.
    bool read(cByteReader& in, bool* hadTimers = nullptr);

    float clock() const { return m_clock; }
    bool active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    size_t size() const { return m_timers.size(); }
    const std::list<TimerRecord>& timers() const { return m_timers; }
    // Copies of the timers that came due in the last tick, in due order; the caller empties it.
    std::vector<TimerRecord>& dueList() { return m_due; }

private:
    void rebuildIndex();

    float m_clock = 0.0f;
    bool m_active = true;
    bool m_needsSort = false;
    std::list<TimerRecord> m_timers;
    std::vector<TimerRecord> m_due;
    std::map<std::string, TimerRecord*> m_index;
};
