// Per-frame updates and interval timers.
#include "engine/schedule/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr float kIntervalTolerance = 1.0f - 1e-5f;
} // namespace

Scheduler& Scheduler::getInstance() {
    // Never destroyed: nodes released during static destruction may still unschedule themselves.
    static Scheduler* instance = new Scheduler();
    return *instance;
}

unsigned long Scheduler::nextCountingStep() const {
    // Made during step k (or before it, between frames k-1 and k): the delta of step k covers time before
    // the entry existed, so counting begins with step k+1.
    return m_inUpdate ? m_step + 1 : m_step + 2;
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (target == nullptr) {
        return;
    }
    for (const UpdateEntry& entry : m_updates) {
        if (entry.target == target) {
            return;
        }
    }
    m_updates.push_back({target, paused});
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (target == nullptr) {
        return;
    }
    for (UpdateEntry& entry : m_updates) {
        if (entry.target == target) {
            entry.target = nullptr;
            m_dirty = true;
        }
    }
    compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return target != nullptr && std::any_of(m_updates.begin(), m_updates.end(),
                                            [target](const UpdateEntry& e) { return e.target == target; });
}

void Scheduler::scheduleTimer(Node* target, Node::TimerFn fn, float interval, bool paused) {
    if (target == nullptr || fn == nullptr) {
        ENGINE_ASSERT_LOG(false, "scheduleTimer needs a target and a method");
        return;
    }
    if (interval < 0) {
        interval = 0;
    }
    for (TimerEntry& entry : m_timers) {
        if (entry.target == target && entry.fn == fn) {
            entry.interval = interval;
            return;
        }
    }
    TimerEntry entry;
    entry.target = target;
    entry.fn = fn;
    entry.interval = interval;
    entry.paused = paused;
    entry.countFrom = nextCountingStep();
    m_timers.push_back(entry);
}

void Scheduler::unscheduleTimer(Node* target, Node::TimerFn fn) {
    if (target == nullptr) {
        return;
    }
    for (TimerEntry& entry : m_timers) {
        if (entry.target == target && entry.fn == fn) {
            entry.target = nullptr;
            m_dirty = true;
        }
    }
    compact();
}

bool Scheduler::isTimerScheduled(const Node* target, Node::TimerFn fn) const {
    return target != nullptr &&
           std::any_of(m_timers.begin(), m_timers.end(),
                       [target, fn](const TimerEntry& e) { return e.target == target && e.fn == fn; });
}

void Scheduler::unscheduleAll(Node* target) {
    if (target == nullptr) {
        return;
    }
    for (UpdateEntry& entry : m_updates) {
        if (entry.target == target) {
            entry.target = nullptr;
            m_dirty = true;
        }
    }
    for (TimerEntry& entry : m_timers) {
        if (entry.target == target) {
            entry.target = nullptr;
            m_dirty = true;
        }
    }
    compact();
}

void Scheduler::pauseTarget(Node* target) {
    for (UpdateEntry& entry : m_updates) {
        if (entry.target == target) {
            entry.paused = true;
        }
    }
    for (TimerEntry& entry : m_timers) {
        if (entry.target == target) {
            entry.paused = true;
        }
    }
}

void Scheduler::resumeTarget(Node* target) {
    for (UpdateEntry& entry : m_updates) {
        if (entry.target == target) {
            entry.paused = false;
        }
    }
    for (TimerEntry& entry : m_timers) {
        if (entry.target == target && entry.paused) {
            entry.paused = false;
            // The frame the target comes back in only partly belonged to it.
            entry.countFrom = std::max(entry.countFrom, nextCountingStep());
        }
    }
}

bool Scheduler::isTargetPaused(const Node* target) const {
    bool found = false;
    for (const UpdateEntry& entry : m_updates) {
        if (entry.target == target) {
            if (!entry.paused) {
                return false;
            }
            found = true;
        }
    }
    for (const TimerEntry& entry : m_timers) {
        if (entry.target == target) {
            if (!entry.paused) {
                return false;
            }
            found = true;
        }
    }
    return found;
}

void Scheduler::update(float dt) {
    if (m_inUpdate) {
        ENGINE_ASSERT_LOG(false, "Scheduler::update called from inside a scheduled call");
        return;
    }
    m_inUpdate = true;
    ++m_step;

    // Entries added during this step wait for the next one; vectors may grow, so walk by index.
    const size_t updateCount = m_updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        Node* target = m_updates[i].target;
        if (target == nullptr || m_updates[i].paused) {
            continue;
        }
        target->retain(); // may remove itself from its parent inside the call
        target->update(dt);
        target->release();
    }

    const size_t timerCount = m_timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        TimerEntry& entry = m_timers[i];
        if (entry.target == nullptr || entry.paused || m_step < entry.countFrom) {
            continue;
        }
        entry.elapsed += dt;
        // The relative tolerance absorbs float rounding of summed frame times: sixty frames of 1/60 s make
        // a 1-second timer fire on the sixtieth frame, not the sixty-first.
        if (entry.elapsed < entry.interval * kIntervalTolerance) {
            continue;
        }
        const float elapsed = entry.elapsed;
        entry.elapsed = 0;
        Node* target = entry.target;
        const Node::TimerFn fn = entry.fn;
        // `entry` may dangle after the call (the vector can grow); only locals are used from here.
        target->retain();
        (target->*fn)(elapsed);
        target->release();
    }

    m_inUpdate = false;
    compact();
}

void Scheduler::compact() {
    // During a step the loops walk the entries by index: they only get marked then.
    if (!m_dirty || m_inUpdate) {
        return;
    }
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                   [](const UpdateEntry& e) { return e.target == nullptr; }),
                    m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [](const TimerEntry& e) { return e.target == nullptr; }),
                   m_timers.end());
    m_dirty = false;
}

void Scheduler::unscheduleEverything() {
    for (UpdateEntry& entry : m_updates) {
        entry.target = nullptr;
    }
    for (TimerEntry& entry : m_timers) {
        entry.target = nullptr;
    }
    m_dirty = true;
    compact();
}

size_t Scheduler::getUpdateCount() const {
    return static_cast<size_t>(std::count_if(m_updates.begin(), m_updates.end(),
                                             [](const UpdateEntry& e) { return e.target != nullptr; }));
}

size_t Scheduler::getTimerCount() const {
    return static_cast<size_t>(std::count_if(m_timers.begin(), m_timers.end(),
                                             [](const TimerEntry& e) { return e.target != nullptr; }));
}

} // namespace engine
