// Reference counting and the autorelease pool.
#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Ref::Ref() = default;
Ref::~Ref() = default;

void Ref::retain() {
    ++m_referenceCount;
}

void Ref::release() {
    if (m_referenceCount == 0) {
        ENGINE_ASSERT_LOG(false, "release of an object without references");
        return;
    }
    if (--m_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    // Never destroyed, like the other engine singletons: nothing is released during static destruction.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::drain() {
    // Releases may delete objects whose destructors autorelease others; those wait for the next drain.
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace engine
