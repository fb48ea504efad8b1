// The shared frame of every configuration table: rows owned in an id-ordered map, the row loader, lookups.
#pragma once

#include <map>
#include <vector>

#include <tinyxml.h>

#include "engine/base/Log.h"

// Deletes every row of an id map and empties it.
template <class Key, class Item> void clearMap(std::map<Key, Item*>& items) {
    for (auto& entry : items) {
        delete entry.second;
    }
    items.clear();
}

// Base of the tables with an m_items map of heap rows keyed by their unsigned id. The table owns the rows;
// lookups and lists hand out pointers that stay valid until the table is cleared or destroyed.
template <class Item> class ConfigTable {
public:
    ConfigTable() = default;
    ConfigTable(const ConfigTable&) = delete;
    ConfigTable& operator=(const ConfigTable&) = delete;
    virtual ~ConfigTable() { clearMap(m_items); }

    // Deletes every row.
    void clear() { clearMap(m_items); }

    std::map<unsigned, Item*> m_items; ///< rows by id, ascending

protected:
    // The row with the id, or null.
    Item* findItem(unsigned id) const {
        auto it = m_items.find(id);
        return it == m_items.end() ? nullptr : it->second;
    }

    // Every row in id order.
    std::vector<const Item*> allItems() const {
        std::vector<const Item*> out;
        out.reserve(m_items.size());
        for (const auto& entry : m_items) {
            out.push_back(entry.second);
        }
        return out;
    }

    // The rows that pass the test, in id order.
    template <class Ptr, class Pred> std::vector<Ptr> itemsWhere(Pred pred) const {
        std::vector<Ptr> out;
        for (const auto& entry : m_items) {
            if (pred(*entry.second)) {
                out.push_back(entry.second);
            }
        }
        return out;
    }

    // The common row loading: a missing table element writes the assertion line (source, "loadFromXml",
    // line) and leaves the table unchanged; otherwise the table is cleared and every child "item" becomes a
    // zero-filled row filled by read(row, element), stored under its id (a later row with the same id wins).
    template <class ReadFn>
    void loadItems(const TiXmlElement* table, const char* source, int line, ReadFn read) {
        if (!table) {
            engine::logAssert(source, "loadFromXml", line);
            return;
        }
        clear();
        for (const TiXmlElement* el = table->FirstChildElement("item"); el;
             el = el->NextSiblingElement("item")) {
            Item* row = new Item();
            read(*row, el);
            const unsigned id = static_cast<unsigned>(row->id);
            auto it = m_items.find(id);
            if (it != m_items.end()) {
                delete it->second;
                it->second = row;
            } else {
                m_items.emplace(id, row);
            }
        }
    }
};
