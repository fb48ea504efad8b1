// The keys of the key-value store that the game reads, for the `kv` command's warning and the README's table.
#pragma once

#include <string>
#include <vector>

namespace gemwall::host {

// One key (or family of keys) the game reads. A "%d" in the name stands for a decimal id.
struct StoreKey {
    const char* name;    ///< "user_gold", or a pattern such as "prop_%d"
    const char* type;    ///< bool, int, float or text: how the game reads it
    const char* owner;   ///< "user data" or "settings"
    const char* meaning; ///< what the value is
};

// Every key the user data and the settings manager read, in that order.
const std::vector<StoreKey>& storeKeys();

// The entry whose name or pattern matches `key` exactly, or null.
const StoreKey* findStoreKey(const std::string& key);

// The key the game reads that looks most like `key` (a pattern shown with the id of `key` filled in, or 1).
std::string closestStoreKey(const std::string& key);

} // namespace gemwall::host
