// The scheduler: per-frame updates and interval timers of nodes, with pausing of single targets.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// Calls node methods as game time passes. The director calls update(dt) once a frame unless it is paused.
//
// Per-frame updates run first, in the order scheduled; then interval timers, in the order first scheduled.
// An interval timer adds up the deltas of the frames after the one it was scheduled (or resumed) in; once the
// sum reaches its interval it is called once with that sum, and the sum starts again at zero, so it fires at
// most once a frame. Interval 0 means every frame. Entries are not retained: a node removes its own entries
// when it is cleaned up or destroyed, and is retained only while it is being called.
//
// Every call that names a target finds its entries through an index by target, and unscheduled entries are
// only marked, then swept once they are as many as the live ones: scheduling, unscheduling, pausing and
// looking up cost the same with 5,000 scheduled nodes as with 50.
class Scheduler {
public:
    static Scheduler& getInstance();

    // Per-frame update: target->update(dt) every frame, starting with the next scheduler step.
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;
    // Interval timer; scheduling an existing one only changes its interval (it keeps its place and its sum).
    void scheduleTimer(Node* target, Node::TimerFn fn, float interval, bool paused);
    void unscheduleTimer(Node* target, Node::TimerFn fn); // harmless when not scheduled
    bool isTimerScheduled(const Node* target, Node::TimerFn fn) const;
    void unscheduleAll(Node* target); // the update and every timer of the target
    // A paused target's entries neither run nor count time; entries scheduled later keep their own flag.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const; // true when the target has entries and all are paused

    // One step of game time.
    void update(float dt);
    void unscheduleEverything(); // tests and shutdown

    size_t getUpdateCount() const; // live per-frame entries
    size_t getTimerCount() const;  // live interval timers

private:
    Scheduler() = default;

    struct UpdateEntry {
        Node* target = nullptr; ///< null once unscheduled (compacted after the running step)
        bool paused = false;    ///< waits while its target is paused
    };
    struct TimerEntry {
        Node* target = nullptr;      ///< null once unscheduled
        Node::TimerFn fn = nullptr;  ///< the method called
        float interval = 0;          ///< seconds between calls; 0 every frame
        float elapsed = 0;           ///< time summed since the last call
        bool paused = false;         ///< neither runs nor counts while set
        unsigned long countFrom = 0; ///< first step whose delta counts
    };

    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    // Where a target's entries stand in the two lists.
    struct TargetSlots {
        size_t update = kNoSlot;    ///< its per-frame entry, if any
        std::vector<size_t> timers; ///< its live timers, in first-scheduled order
    };

    unsigned long nextCountingStep() const; // the first step that counts for an entry made or resumed now
    TargetSlots* slotsOf(const Node* target);
    const TargetSlots* slotsOf(const Node* target) const;
    void dropSlotsIfEmpty(const Node* target);
    void compact(); // sweeps marked entries once they are many, unless a step is running
    void sweep();   // drops marked entries and renumbers the index

    std::vector<UpdateEntry> m_updates;                   ///< per-frame entries in scheduling order
    std::vector<TimerEntry> m_timers;                     ///< interval timers in first-scheduled order
    std::unordered_map<const Node*, TargetSlots> m_index; ///< live entries by target
    size_t m_deadUpdates = 0;                             ///< marked per-frame entries waiting for a sweep
    size_t m_deadTimers = 0;                              ///< marked timers waiting for a sweep
    unsigned long m_step = 0;                             ///< number of update() calls begun
    bool m_inUpdate = false;                              ///< inside update(): removals only mark entries
};

} // namespace engine
