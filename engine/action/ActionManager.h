// The ActionManager: the running actions of every node, stepped once a frame in a stable order.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Holds the running actions per target node. Targets are stepped in the order their first action arrived, and
// a target's actions in the order they were added. The manager retains each target that has actions and each
// action. Every call is safe from inside a step (call-backs may stop, remove or add actions, or remove their
// node): an action added while updating takes its first step at the next update.
class ActionManager {
public:
    static ActionManager& getInstance();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused); // retains; first step at the next update
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);             // first match only
    Action* getActionByTag(int tag, const Node* target) const; // first match, or null
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const; // false for a target without actions
    void update(float dt);
    void removeAllActions();        // tests and shutdown
    size_t numberOfTargets() const; // targets that have at least one action

private:
    struct Entry {
        Node* target = nullptr;       ///< retained while the entry is listed
        std::vector<Action*> actions; ///< retained; a slot is null once removed during an update
        size_t live = 0;              ///< non-null slots
        bool paused = false;          ///< skipped by update while set
    };

    Entry* find(const Node* target) const;
    void removeAt(Entry* entry, size_t index); // clears the slot, stops and releases the action
    void compact();                            // drops emptied slots and entries once no call is running

    std::vector<Entry*> m_entries;                      ///< owned, in order of first action added
    std::unordered_map<const Node*, Entry*> m_byTarget; ///< index of m_entries
    unsigned m_busy = 0;             ///< nesting of running calls; slots stay put while set
    bool m_updating = false;         ///< inside update()
    unsigned long m_updateStamp = 0; ///< number of the current or last update
    bool m_dirty = false;            ///< slots or entries wait for compact()
};

} // namespace engine
