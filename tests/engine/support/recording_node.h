// RecordingNode: a node that records its timer and update calls (with the frame and the time passed) and,
// when asked, writes its stage hooks and its drawing into a shared log as "name.what".
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine_test {

class RecordingNode : public engine::Node {
public:
    using Log = std::vector<std::string>;
    struct Call {
        unsigned long frame; ///< director frame in which the call came
        float dt;            ///< time passed to the call
    };
    // What goes into the shared log.
    enum Notes : unsigned {
        kTimers = 1, ///< tick, other and update calls
        kStage = 2,  ///< onEnter and onExit
        kDraw = 4,   ///< draw
    };

    static RecordingNode* create(Log* log = nullptr, std::string name = "probe", unsigned notes = kTimers) {
        RecordingNode* node = engine::createAutoreleased<RecordingNode>();
        node->m_log = log;
        node->m_name = std::move(name);
        node->m_notes = notes;
        return node;
    }

    // Timer targets.
    void tick(float dt) {
        ticks.push_back({engine::Director::getInstance().getFrameCount(), dt});
        note(kTimers, "tick");
        if (onTick) {
            onTick(this);
        }
    }
    void other(float) { note(kTimers, "other"); }
    void update(float dt) override {
        updates.push_back({engine::Director::getInstance().getFrameCount(), dt});
        note(kTimers, "update");
    }

    void draw(engine::DrawList&, const engine::AffineTransform&) override { note(kDraw, "draw"); }
    void onEnter() override {
        note(kStage, "enter");
        Node::onEnter();
    }
    void onExit() override {
        note(kStage, "exit");
        Node::onExit();
    }

    std::vector<Call> ticks;                    ///< tick() calls
    std::vector<Call> updates;                  ///< update() calls
    std::function<void(RecordingNode*)> onTick; ///< run inside tick()

private:
    void note(unsigned kind, const char* what) {
        if (m_log != nullptr && (m_notes & kind) != 0) {
            m_log->push_back(m_name + "." + what);
        }
    }
    Log* m_log = nullptr;       ///< shared call log, or null
    std::string m_name;         ///< name in the log
    unsigned m_notes = kTimers; ///< Notes that are written
};

} // namespace engine_test
