// Decoding pictures ahead on worker threads.
#include "engine/render/DecodeAhead.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// One worker: it decodes while the main thread goes on, and a scene's sheets go up one a frame anyway.
constexpr int kWorkers = 1;
// A new job starts only once the pixels decoded before were taken (uploaded): at most one decoded sheet
// waits, so decoding ahead adds little to the peak memory of a scene that loads many sheets at once.
constexpr size_t kBudgetBytes = 1;
} // namespace

void DecodeBudget::release(size_t bytes) {
    if (bytes == 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        held -= bytes;
    }
    freed.notify_all();
}

DecodeJob::~DecodeJob() {
    if (m_budget) {
        m_budget->release(m_held);
    }
}

bool DecodeJob::take(std::vector<uint8_t>& rgba, int& width, int& height) {
    int expected = kQueued;
    if (m_state.compare_exchange_strong(expected, kTaken, std::memory_order_acq_rel)) {
        return false; // no worker started it: the caller decodes now, no later than it would have anyway
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [this] { return m_state.load(std::memory_order_acquire) != kRunning; });
    if (!m_ok) {
        return false;
    }
    rgba = std::move(m_rgba);
    width = m_width;
    height = m_height;
    m_ok = false; // taken once
    if (m_budget) {
        m_budget->release(m_held);
    }
    m_held = 0;
    return true;
}

void DecodeJob::takeMasks(std::vector<uint64_t>& reach, std::vector<uint64_t>& opaque, size_t& words) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_words == 0) {
        return;
    }
    reach = std::move(m_reach);
    opaque = std::move(m_opaque);
    words = m_words;
    m_words = 0;
}

void DecodeJob::run() {
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    // decodeImage writes no log line and touches no shared state: nothing a script can see changes.
    const bool ok = decodeImage(m_bytes.data(), m_bytes.size(), rgba, w, h, m_allowJpeg);
    std::vector<uint8_t>().swap(m_bytes);
    std::vector<uint64_t> reach;
    std::vector<uint64_t> opaque;
    size_t words = 0;
    if (ok) {
        // Decoded images are straight alpha.
        Texture2D::findPixelMasks(rgba, w, h, false, reach, opaque, words);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ok = ok;
        m_rgba = std::move(rgba);
        m_width = w;
        m_height = h;
        m_reach = std::move(reach);
        m_opaque = std::move(opaque);
        m_words = words;
        if (m_budget && ok) {
            m_held = m_rgba.size();
            std::lock_guard<std::mutex> budgetLock(m_budget->mutex);
            m_budget->held += m_held;
        }
        m_state.store(kDone, std::memory_order_release);
    }
    m_finished.notify_all();
}

DecodeWorkers& DecodeWorkers::getInstance() {
    static DecodeWorkers instance;
    return instance;
}

DecodeWorkers::~DecodeWorkers() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    {
        std::lock_guard<std::mutex> lock(m_budget->mutex);
        m_budget->stopping = true;
    }
    m_wake.notify_all();
    m_budget->freed.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void DecodeWorkers::submit(std::shared_ptr<DecodeJob> job) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_threads.empty()) {
            for (int i = 0; i < kWorkers; ++i) {
                m_threads.emplace_back([this] { work(); });
            }
        }
        job->m_budget = m_budget;
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void DecodeWorkers::work() {
    for (;;) {
        std::shared_ptr<DecodeJob> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_next < m_queue.size(); });
            if (m_stopping) {
                return;
            }
            job = std::move(m_queue[m_next++]);
            if (m_next == m_queue.size()) {
                m_queue.clear();
                m_next = 0;
            }
        }
        {
            // Not started before the held pixels fall below the bound: the job stays queued meanwhile, so
            // the main thread, should it need the picture first, decodes it itself instead of waiting here.
            std::unique_lock<std::mutex> lock(m_budget->mutex);
            m_budget->freed.wait(lock,
                                 [this] { return m_budget->stopping || m_budget->held < kBudgetBytes; });
            if (m_budget->stopping) {
                return;
            }
        }
        int expected = DecodeJob::kQueued;
        // A job its texture already took over (or dropped) is skipped.
        if (job.use_count() > 1 &&
            job->m_state.compare_exchange_strong(expected, DecodeJob::kRunning, std::memory_order_acq_rel)) {
            job->run();
        }
    }
}

} // namespace engine
