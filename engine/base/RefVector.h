// RefVector: an ordered container that retains the reference-counted objects it holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Retains each object while it is held; removal and destruction release. Null objects are refused.
template <class T> class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& other) : m_items(other.m_items) { retainAll(); }
    RefVector& operator=(const RefVector& other) {
        RefVector copy(other);
        m_items.swap(copy.m_items);
        return *this;
    }
    ~RefVector() { clear(); }

    size_t size() const { return m_items.size(); }
    size_t count() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    T* at(size_t index) const {
        return index < m_items.size() ? m_items[index] : nullptr;
    } // null past the end
    T* back() const { return m_items.empty() ? nullptr : m_items.back(); }
    bool contains(const T* object) const {
        return std::find(m_items.begin(), m_items.end(), object) != m_items.end();
    }
    typename std::vector<T*>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return m_items.end(); }

    void pushBack(T* object) {
        if (object != nullptr) {
            object->retain();
            m_items.push_back(object);
        }
    }
    // Inserts before `index`; an index past the end appends.
    void insert(size_t index, T* object) {
        if (object == nullptr) {
            return;
        }
        object->retain();
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_items.size())),
                       object);
    }
    void popBack() {
        if (!m_items.empty()) {
            T* object = m_items.back();
            m_items.pop_back();
            object->release();
        }
    }
    void eraseAt(size_t index) {
        if (index < m_items.size()) {
            T* object = m_items[index];
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
            object->release();
        }
    }
    void eraseObject(T* object) { // the first occurrence
        auto at = std::find(m_items.begin(), m_items.end(), object);
        if (at != m_items.end()) {
            m_items.erase(at);
            object->release();
        }
    }
    void clear() {
        std::vector<T*> items;
        items.swap(m_items); // releases may reach back into this container
        for (T* object : items) {
            object->release();
        }
    }

private:
    void retainAll() {
        for (T* object : m_items) {
            object->retain();
        }
    }

    std::vector<T*> m_items; ///< retained, in order
};

} // namespace engine
