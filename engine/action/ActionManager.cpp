// The ActionManager: stepping, lookup, pause and removal of running actions, safe against changes made by the
// actions' own call-backs.
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Keeps slots and entries in place while a call runs, then compacts them.
class BusyScope {
public:
    // A counter and not a flag, because calls nest: a call-back run from update() may call
    // removeAction(), which opens its own scope. Slots stay put until the outermost scope has
    // closed. Closing a scope does not compact, so each caller ends its block first and then calls
    // compact().
    explicit BusyScope(unsigned& busy) : m_busy(busy) { ++m_busy; }
    ~BusyScope() { --m_busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    unsigned& m_busy; ///< the manager's counter
};

} // namespace

ActionManager& ActionManager::getInstance() {
    // Never destroyed: releasing nodes during static destruction would reach other, already destroyed,
    // singletons.
    static ActionManager* instance = new ActionManager();
    return *instance;
}

ActionManager::~ActionManager() {
    for (Entry* entry : m_entries) {
        delete entry;
    }
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: %s", action ? "no target" : "no action");
        return;
    }
    if (action->m_managed) {
        log("ActionManager::addAction: the action already runs on a node");
        return;
    }
    Entry* entry = find(target);
    if (!entry) {
        entry = new Entry();
        entry->target = target;
        // The paused argument counts only when the target gets a new entry. An existing entry
        // keeps its own state, even one whose actions have all been removed but which compact()
        // has not dropped yet; adding here raises its live count and so keeps it.
        entry->paused = paused;
        target->retain();
        m_entries.push_back(entry);
        m_byTarget[target] = entry;
    }
    action->retain();
    action->m_managed = true;
    action->m_pendingStart = true;
    action->m_originalTarget = target;
    // update() skips actions that carry its own stamp. Added during update 7, an action gets 7 and
    // waits for update 8; added between updates 7 and 8, it gets 6 and runs in 8. The stamp
    // matters when a call-back adds to a target later in the list, whose action count has not been
    // read yet.
    action->m_addedStamp = m_updating ? m_updateStamp : m_updateStamp - 1;
    entry->actions.push_back(action);
    ++entry->live;
}

// Callers must hold a BusyScope, since stop() may call back into the manager and a compact() there
// could delete the entry. The slot, the live count and the flags are all settled before stop(), so
// such a call no longer finds this action. The release comes last because it may destroy the
// action.
void ActionManager::removeAt(Entry* entry, size_t index) {
    Action* action = entry->actions[index];
    entry->actions[index] = nullptr;
    --entry->live;
    m_dirty = true;
    action->m_managed = false;
    const bool started = !action->m_pendingStart;
    action->m_pendingStart = false;
    // An action that was added but never stepped has had no startWithTarget(), so it gets no
    // stop() either.
    if (started) {
        action->stop();
    }
    action->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    {
        BusyScope busy(m_busy);
        if (Entry* entry = find(target)) {
            // The size is read again on each pass, so an action that a stop() adds to this target
            // during the loop is removed as well.
            for (size_t i = 0; i < entry->actions.size(); ++i) {
                if (entry->actions[i]) {
                    removeAt(entry, i);
                }
            }
        }
    }
    // Must stay outside the block above: while the scope is open m_busy is not zero and compact()
    // would do nothing.
    compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->m_managed) {
        return;
    }
    {
        BusyScope busy(m_busy);
        if (Entry* entry = find(action->m_originalTarget)) {
            auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
            if (it != entry->actions.end()) {
                removeAt(entry, static_cast<size_t>(it - entry->actions.begin()));
            }
        }
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    {
        BusyScope busy(m_busy);
        if (Entry* entry = find(target)) {
            for (size_t i = 0; i < entry->actions.size(); ++i) {
                if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
                    removeAt(entry, i);
                    break;
                }
            }
        }
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Entry* entry = find(target)) {
        for (Action* action : entry->actions) {
            if (action && action->getTag() == tag) {
                return action;
            }
        }
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    // The live count, not the size of the list, which may still hold emptied slots.
    return entry ? entry->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) {
        entry->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    {
        BusyScope busy(m_busy);
        // Restored at the end so that an update() called from a call-back does not clear the flag
        // for the outer one.
        const bool wasUpdating = m_updating;
        m_updating = true;
        const unsigned long stamp = ++m_updateStamp;
        // Targets that arrive during this update wait for the next one.
        const size_t entryCount = m_entries.size();
        // Both loops go by index because call-backs may append and make the vectors reallocate.
        // The Entry itself is a separate heap object and stays at its address.
        for (size_t i = 0; i < entryCount; ++i) {
            Entry* entry = m_entries[i];
            const size_t actionCount = entry->actions.size();
            // The pause flag is tested before each action, so a call-back that pauses its target
            // also holds back that target's remaining actions in this frame.
            for (size_t j = 0; j < actionCount && !entry->paused; ++j) {
                Action* action = entry->actions[j];
                if (!action || action->m_addedStamp == stamp) {
                    continue;
                }
                // Held so that a call-back removing the action (or its node) leaves both valid until the step
                // ends.
                RefPtr<Action> hold(action);
                if (action->m_pendingStart) {
                    // Cleared before the start, so that a removal from inside startWithTarget()
                    // counts the action as started and stops it.
                    action->m_pendingStart = false;
                    action->startWithTarget(entry->target);
                }
                action->step(dt);
                // The step may have removed the action already, leaving the slot null; removing it
                // again would count it twice. Slots are not reused while busy, so a match means it
                // is still listed.
                if (entry->actions[j] == action && action->isDone()) {
                    removeAt(entry, j);
                }
            }
        }
        m_updating = wasUpdating;
    }
    compact();
}

void ActionManager::removeAllActions() {
    {
        BusyScope busy(m_busy);
        for (size_t i = 0; i < m_entries.size(); ++i) {
            Entry* entry = m_entries[i];
            for (size_t j = 0; j < entry->actions.size(); ++j) {
                if (entry->actions[j]) {
                    removeAt(entry, j);
                }
            }
        }
    }
    compact();
}

size_t ActionManager::numberOfTargets() const {
    size_t count = 0;
    for (const Entry* entry : m_entries) {
        count += entry->live > 0 ? 1 : 0;
    }
    return count;
}

void ActionManager::compact() {
    // Does nothing inside a running call; the outermost one does the work. The flag is cleared
    // first because releasing nodes can empty more entries, and the loop then goes round again.
    while (m_dirty && m_busy == 0) {
        m_dirty = false;
        std::vector<Node*> released;
        size_t kept = 0;
        for (Entry* entry : m_entries) {
            if (entry->live == 0) {
                m_byTarget.erase(entry->target);
                released.push_back(entry->target);
                delete entry;
                continue;
            }
            entry->actions.erase(std::remove(entry->actions.begin(), entry->actions.end(), nullptr),
                                 entry->actions.end());
            // Moves the kept entries forward in their old order. With A, B, C and B empty, C goes
            // from index 2 to 1 and the list is cut to 2. Nodes are released only after this, when
            // the list and the index agree again.
            m_entries[kept++] = entry;
        }
        m_entries.resize(kept);
        // A released node may be destroyed here, and its destructor may call back into the manager.
        BusyScope busy(m_busy);
        for (Node* node : released) {
            node->release();
        }
    }
}

} // namespace engine
