// Per-frame updates and interval timers.
#include "engine/schedule/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr float kIntervalTolerance = 1.0f - 1e-5f;
constexpr size_t kMinSweep = 64; // marked entries tolerated before a sweep is worth its walk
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

Scheduler::TargetSlots* Scheduler::slotsOf(const Node* target) {
    auto it = m_index.find(target);
    return it != m_index.end() ? &it->second : nullptr;
}

const Scheduler::TargetSlots* Scheduler::slotsOf(const Node* target) const {
    auto it = m_index.find(target);
    return it != m_index.end() ? &it->second : nullptr;
}

void Scheduler::dropSlotsIfEmpty(const Node* target) {
    auto it = m_index.find(target);
    if (it != m_index.end() && it->second.update == kNoSlot && it->second.timers.empty()) {
        m_index.erase(it);
    }
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (target == nullptr) {
        return;
    }
    TargetSlots& slots = m_index[target];
    if (slots.update != kNoSlot) {
        return;
    }
    slots.update = m_updates.size();
    m_updates.push_back({target, paused});
}

void Scheduler::unscheduleUpdate(Node* target) {
    TargetSlots* slots = target != nullptr ? slotsOf(target) : nullptr;
    if (slots == nullptr || slots->update == kNoSlot) {
        return;
    }
    m_updates[slots->update].target = nullptr;
    ++m_deadUpdates;
    slots->update = kNoSlot;
    dropSlotsIfEmpty(target);
    compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    const TargetSlots* slots = target != nullptr ? slotsOf(target) : nullptr;
    return slots != nullptr && slots->update != kNoSlot;
}

void Scheduler::scheduleTimer(Node* target, Node::TimerFn fn, float interval, bool paused) {
    if (target == nullptr || fn == nullptr) {
        ENGINE_ASSERT_LOG(false, "scheduleTimer needs a target and a method");
        return;
    }
    if (interval < 0) {
        interval = 0;
    }
    TargetSlots& slots = m_index[target];
    for (size_t slot : slots.timers) {
        if (m_timers[slot].fn == fn) {
            m_timers[slot].interval = interval;
            return;
        }
    }
    TimerEntry entry;
    entry.target = target;
    entry.fn = fn;
    entry.interval = interval;
    entry.paused = paused;
    entry.countFrom = nextCountingStep();
    slots.timers.push_back(m_timers.size());
    m_timers.push_back(entry);
}

void Scheduler::unscheduleTimer(Node* target, Node::TimerFn fn) {
    TargetSlots* slots = target != nullptr ? slotsOf(target) : nullptr;
    if (slots == nullptr) {
        return;
    }
    for (auto it = slots->timers.begin(); it != slots->timers.end(); ++it) {
        if (m_timers[*it].fn == fn) {
            m_timers[*it].target = nullptr;
            ++m_deadTimers;
            slots->timers.erase(it);
            break;
        }
    }
    dropSlotsIfEmpty(target);
    compact();
}

bool Scheduler::isTimerScheduled(const Node* target, Node::TimerFn fn) const {
    const TargetSlots* slots = target != nullptr ? slotsOf(target) : nullptr;
    if (slots == nullptr) {
        return false;
    }
    return std::any_of(slots->timers.begin(), slots->timers.end(),
                       [this, fn](size_t slot) { return m_timers[slot].fn == fn; });
}

void Scheduler::unscheduleAll(Node* target) {
    auto it = target != nullptr ? m_index.find(target) : m_index.end();
    if (it == m_index.end()) {
        return;
    }
    if (it->second.update != kNoSlot) {
        m_updates[it->second.update].target = nullptr;
        ++m_deadUpdates;
    }
    for (size_t slot : it->second.timers) {
        m_timers[slot].target = nullptr;
        ++m_deadTimers;
    }
    m_index.erase(it);
    compact();
}

void Scheduler::pauseTarget(Node* target) {
    TargetSlots* slots = target != nullptr ? slotsOf(target) : nullptr;
    if (slots == nullptr) {
        return;
    }
    if (slots->update != kNoSlot) {
        m_updates[slots->update].paused = true;
    }
    for (size_t slot : slots->timers) {
        m_timers[slot].paused = true;
    }
}

void Scheduler::resumeTarget(Node* target) {
    TargetSlots* slots = target != nullptr ? slotsOf(target) : nullptr;
    if (slots == nullptr) {
        return;
    }
    if (slots->update != kNoSlot) {
        m_updates[slots->update].paused = false;
    }
    for (size_t slot : slots->timers) {
        TimerEntry& entry = m_timers[slot];
        if (entry.paused) {
            entry.paused = false;
            // The frame the target comes back in only partly belonged to it.
            entry.countFrom = std::max(entry.countFrom, nextCountingStep());
        }
    }
}

bool Scheduler::isTargetPaused(const Node* target) const {
    const TargetSlots* slots = target != nullptr ? slotsOf(target) : nullptr;
    if (slots == nullptr) {
        return false;
    }
    if (slots->update != kNoSlot && !m_updates[slots->update].paused) {
        return false;
    }
    for (size_t slot : slots->timers) {
        if (!m_timers[slot].paused) {
            return false;
        }
    }
    return slots->update != kNoSlot || !slots->timers.empty();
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
    // During a step the loops walk the entries by index: they only get marked then. A sweep walks every
    // entry, so it waits until the marked ones are at least as many as the live ones: its cost is spread
    // over the removals that made it necessary.
    if (m_inUpdate) {
        return;
    }
    const size_t dead = m_deadUpdates + m_deadTimers;
    const size_t live = m_updates.size() + m_timers.size() - dead;
    if (dead >= kMinSweep && dead >= live) {
        sweep();
    }
}

void Scheduler::sweep() {
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                   [](const UpdateEntry& e) { return e.target == nullptr; }),
                    m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [](const TimerEntry& e) { return e.target == nullptr; }),
                   m_timers.end());
    m_deadUpdates = 0;
    m_deadTimers = 0;
    // Renumber: the entries keep their order, so each target's timers stay in first-scheduled order.
    for (auto& entry : m_index) {
        entry.second.update = kNoSlot;
        entry.second.timers.clear();
    }
    for (size_t i = 0; i < m_updates.size(); ++i) {
        m_index[m_updates[i].target].update = i;
    }
    for (size_t i = 0; i < m_timers.size(); ++i) {
        m_index[m_timers[i].target].timers.push_back(i);
    }
}

void Scheduler::unscheduleEverything() {
    if (m_inUpdate) {
        // The running step walks the lists by index: mark everything, sweep after the step.
        for (UpdateEntry& entry : m_updates) {
            m_deadUpdates += entry.target != nullptr;
            entry.target = nullptr;
        }
        for (TimerEntry& entry : m_timers) {
            m_deadTimers += entry.target != nullptr;
            entry.target = nullptr;
        }
        m_index.clear();
        return;
    }
    m_updates.clear();
    m_timers.clear();
    m_index.clear();
    m_deadUpdates = 0;
    m_deadTimers = 0;
}

size_t Scheduler::getUpdateCount() const {
    return m_updates.size() - m_deadUpdates;
}

size_t Scheduler::getTimerCount() const {
    return m_timers.size() - m_deadTimers;
}

} // namespace engine
