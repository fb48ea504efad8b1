// Reference counting for engine and game objects, and the per-frame autorelease pool.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// An object shared by counting references. A new object holds one reference; release() at zero deletes it.
class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();      // adds one reference
    void release();     // drops one reference; deletes the object at zero
    Ref* autorelease(); // drops one reference when the pool is next drained (end of frame)
    unsigned getReferenceCount() const { return m_referenceCount; }

private:
    unsigned m_referenceCount = 1; ///< owners of this object
};

// Objects whose release is deferred to the end of the current frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object); // queue one deferred release
    void drain();                // release every queued object (objects queued while draining wait)
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects; ///< one entry per pending release
};

// Retains a Ref for the lifetime of the holder; the usual way for game code to keep a node it does not own.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : m_object(object) {
        if (m_object)
            m_object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~RefPtr() {
        if (m_object)
            m_object->release();
    }
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void reset(T* object = nullptr) { RefPtr(object).swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(m_object, other.m_object); }

private:
    T* m_object = nullptr; ///< retained object or null
};

// Creates a T with init(args...); returns it autoreleased, or null (and frees it) when init fails.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace engine
