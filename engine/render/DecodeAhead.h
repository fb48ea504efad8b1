// Pictures decoded ahead of their first upload on worker threads, so that a screen showing a large sheet for
// the first time does not wait for its PNG to decode. A job decodes only: what it gives is what the main
// thread would have decoded itself, and the main thread takes the job over when no worker has started it yet.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// The bytes of decoded pixels that workers hold for textures that have not taken them yet. Workers start no
// new job while it is at their bound, so a scene that loads many sheets at once does not hold them all
// decoded at the same time (they go up one a frame).
struct DecodeBudget {
    std::mutex mutex;
    std::condition_variable freed;
    size_t held = 0;
    bool stopping = false;
    void release(size_t bytes);
};

class DecodeJob {
public:
    DecodeJob(std::vector<uint8_t> bytes, bool allowJpeg)
        : m_bytes(std::move(bytes)), m_allowJpeg(allowJpeg) {}
    ~DecodeJob();
    DecodeJob(const DecodeJob&) = delete;
    DecodeJob& operator=(const DecodeJob&) = delete;

    // Whether a worker has finished it (its result can be taken without waiting).
    bool isDone() const { return m_state.load(std::memory_order_acquire) == kDone; }
    // The decoded pixels: waits while a worker decodes; false at once when no worker had started (the job is
    // then the caller's: no worker will run it), or when the bytes did not decode.
    bool take(std::vector<uint8_t>& rgba, int& width, int& height);

    // After a take that gave pixels: the masks of those pixels (Texture2D::findPixelMasks), found on the
    // worker as well.
    void takeMasks(std::vector<uint64_t>& reach, std::vector<uint64_t>& opaque, size_t& words);

private:
    friend class DecodeWorkers;
    enum State : int { kQueued, kRunning, kDone, kTaken };
    void run(); // on a worker, when it won the job

    std::vector<uint8_t> m_bytes;
    bool m_allowJpeg;
    std::atomic<int> m_state{kQueued};
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_ok = false;
    std::vector<uint8_t> m_rgba;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint64_t> m_reach;
    std::vector<uint64_t> m_opaque;
    size_t m_words = 0;
    std::shared_ptr<DecodeBudget> m_budget; ///< set when submitted
    size_t m_held = 0;                      ///< bytes of m_rgba counted in the budget
};

// The worker thread (started with the first job, stopped at exit). Jobs run in the order given.
class DecodeWorkers {
public:
    static DecodeWorkers& getInstance();
    ~DecodeWorkers();
    DecodeWorkers(const DecodeWorkers&) = delete;
    DecodeWorkers& operator=(const DecodeWorkers&) = delete;

    void submit(std::shared_ptr<DecodeJob> job);

private:
    DecodeWorkers() = default;
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::shared_ptr<DecodeJob>> m_queue; ///< oldest first
    size_t m_next = 0;                               ///< first job of m_queue not yet handed out
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
    std::shared_ptr<DecodeBudget> m_budget = std::make_shared<DecodeBudget>();
};

} // namespace engine
