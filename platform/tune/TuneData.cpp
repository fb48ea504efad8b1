// Text edits of the game data document: rows are found by their table's element and their attributes, and
// only the numbers a knob moves are rewritten.
#include "tune/TuneData.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace tune {
namespace {

// Monsters a wave holds before added monsters go to the wave before it: three a lane, a rush that a quick
// player cannot clear before it reaches the wall, so the wall feels it whoever plays.
constexpr size_t kRushSize = 12;

// One "item" row of a table: where it stands in the document.
struct Row {
    size_t begin = 0; ///< the '<' of "<item"
    size_t end = 0;   ///< one past its "/>"
};

// The rows of the table element `name`, in document order (empty when the table is missing).
std::vector<Row> rowsOf(const std::string& doc, const std::string& name) {
    std::vector<Row> rows;
    const size_t open = doc.find("<" + name + ">");
    if (open == std::string::npos) {
        return rows;
    }
    const size_t close = doc.find("</" + name + ">", open);
    size_t at = open;
    while ((at = doc.find("<item ", at)) != std::string::npos && at < close) {
        const size_t end = doc.find("/>", at);
        if (end == std::string::npos || end > close) {
            break;
        }
        rows.push_back({at, end + 2});
        at = end + 2;
    }
    return rows;
}

// Where the value of `name` starts within the row, or npos.
size_t valueAt(const std::string& doc, const Row& row, const std::string& name) {
    const std::string key = " " + name + "=\"";
    size_t at = doc.find(key, row.begin);
    if (at == std::string::npos || at >= row.end) {
        return std::string::npos;
    }
    return at + key.size();
}

int attribute(const std::string& doc, const Row& row, const std::string& name) {
    const size_t at = valueAt(doc, row, name);
    return at == std::string::npos ? 0 : std::atoi(doc.c_str() + at);
}

// Rewrites the value of `name`; false when the row has no such attribute.
bool setAttribute(std::string* doc, const Row& row, const std::string& name, int value) {
    const size_t at = valueAt(*doc, row, name);
    if (at == std::string::npos) {
        return false;
    }
    const size_t quote = doc->find('"', at);
    doc->replace(at, quote - at, std::to_string(value));
    return true;
}

bool findRow(const std::string& doc, const std::string& table, int id, Row* out) {
    for (const Row& row : rowsOf(doc, table)) {
        if (attribute(doc, row, "id") == id) {
            *out = row;
            return true;
        }
    }
    return false;
}

// The copy's wave ids in id order.
std::vector<int> wavesOf(const std::string& doc, int copy) {
    std::vector<int> waves;
    for (const Row& row : rowsOf(doc, "copywave")) {
        if (attribute(doc, row, "copy_id") == copy) {
            waves.push_back(attribute(doc, row, "id"));
        }
    }
    std::sort(waves.begin(), waves.end());
    return waves;
}

// One monster of a wave as a row of "wavemonster".
struct Member {
    int id;
    int monster;
    int lane;
};

std::map<int, std::vector<Member>> membersByWave(const std::string& doc) {
    std::map<int, std::vector<Member>> out;
    for (const Row& row : rowsOf(doc, "wavemonster")) {
        out[attribute(doc, row, "wave_id")].push_back(
            {attribute(doc, row, "id"), attribute(doc, row, "monster_id"), attribute(doc, row, "row_index")});
    }
    for (auto& entry : out) {
        std::sort(entry.second.begin(), entry.second.end(),
                  [](const Member& a, const Member& b) { return a.id < b.id; });
    }
    return out;
}

std::set<int> bossMonsters(const std::string& doc) {
    std::set<int> bosses;
    for (const Row& row : rowsOf(doc, "monster")) {
        if (attribute(doc, row, "boss") != 0) {
            bosses.insert(attribute(doc, row, "id"));
        }
    }
    return bosses;
}

bool hasBoss(const std::vector<Member>& members, const std::set<int>& bosses) {
    return std::any_of(members.begin(), members.end(),
                       [&](const Member& m) { return bosses.count(m.monster) != 0; });
}

// The kind added monsters are of: the strongest (hit points times aggression; the lowest id of equals) among
// the kinds that cast a skill, when the copy has such, else among all; so the copy's skill comes to the wall
// with them.
int addedKind(const std::string& doc, const std::set<int>& kinds) {
    std::map<int, long long> strength;
    std::set<int> casters;
    for (const Row& row : rowsOf(doc, "monster")) {
        const int id = attribute(doc, row, "id");
        strength[id] = static_cast<long long>(attribute(doc, row, "hp")) * attribute(doc, row, "aggression");
        if (kinds.count(id) && attribute(doc, row, "skill_id") != 0) {
            casters.insert(id);
        }
    }
    const std::set<int>& pool = casters.empty() ? kinds : casters;
    int best = *pool.begin();
    for (int kind : pool) {
        if (strength[kind] > strength[best]) {
            best = kind;
        }
    }
    return best;
}

void addMember(std::string* doc, int wave, int kind, const std::vector<Member>& members) {
    int lanes[4] = {};
    for (const Member& m : members) {
        if (m.lane >= 0 && m.lane < 4) {
            ++lanes[m.lane];
        }
    }
    const int lane = static_cast<int>(std::min_element(lanes, lanes + 4) - lanes);
    int id = 0;
    for (const Row& row : rowsOf(*doc, "wavemonster")) {
        id = std::max(id, attribute(*doc, row, "id"));
    }
    const size_t close = doc->find("</wavemonster>");
    const size_t lineStart = doc->rfind('\n', close) + 1;
    const std::string line = "    <item id=\"" + std::to_string(id + 1) + "\" wave_id=\"" +
                             std::to_string(wave) + "\" monster_id=\"" + std::to_string(kind) +
                             "\" row_index=\"" + std::to_string(lane) + "\"/>\n";
    doc->insert(lineStart, line);
}

void removeMember(std::string* doc, int id) {
    Row row;
    if (!findRow(*doc, "wavemonster", id, &row)) {
        return;
    }
    size_t begin = doc->rfind('\n', row.begin);
    begin = begin == std::string::npos ? row.begin : begin;
    doc->erase(begin, row.end - begin);
}

} // namespace

bool readCopyRow(const std::string& doc, int copy, CopyRow* out) {
    Row row;
    if (!findRow(doc, "copy", copy, &row)) {
        return false;
    }
    out->hp = attribute(doc, row, "hp");
    out->oneStarSec = attribute(doc, row, "one_star_sec");
    out->twoStarSec = attribute(doc, row, "two_star_sec");
    out->threeStarSec = attribute(doc, row, "three_star_sec");
    out->oneStarHp = attribute(doc, row, "one_star_hp");
    out->twoStarHp = attribute(doc, row, "two_star_hp");
    out->threeStarHp = attribute(doc, row, "three_star_hp");
    out->monsterCount = attribute(doc, row, "monster_count");
    return true;
}

bool writeCopyRow(std::string* doc, int copy, const CopyRow& values) {
    const std::pair<const char*, int> fields[] = {
        {"hp", values.hp},
        {"one_star_sec", values.oneStarSec},
        {"two_star_sec", values.twoStarSec},
        {"three_star_sec", values.threeStarSec},
        {"one_star_hp", values.oneStarHp},
        {"two_star_hp", values.twoStarHp},
        {"three_star_hp", values.threeStarHp},
        {"monster_count", values.monsterCount},
    };
    for (const auto& field : fields) {
        // The row moves as its numbers change length: find it again for every field.
        Row row;
        if (!findRow(*doc, "copy", copy, &row)) {
            return false;
        }
        setAttribute(doc, row, field.first, field.second);
    }
    return true;
}

bool setWall(std::string* doc, int copy, int hp) {
    CopyRow row;
    if (!readCopyRow(*doc, copy, &row)) {
        return false;
    }
    if (row.hp > 0) {
        const auto scaled = [&](int limit) {
            return static_cast<int>(static_cast<long long>(limit) * hp / row.hp);
        };
        row.oneStarHp = scaled(row.oneStarHp);
        row.twoStarHp = scaled(row.twoStarHp);
        row.threeStarHp = scaled(row.threeStarHp);
    }
    row.hp = hp;
    return writeCopyRow(doc, copy, row);
}

int countMonsters(const std::string& doc, int copy) {
    const auto members = membersByWave(doc);
    int count = 0;
    for (int wave : wavesOf(doc, copy)) {
        auto it = members.find(wave);
        count += it == members.end() ? 0 : static_cast<int>(it->second.size());
    }
    return count;
}

int addMonsters(std::string* doc, int copy, int delta) {
    const std::set<int> bosses = bossMonsters(*doc);
    // The waves without a boss, last first: added monsters press hardest where the copy already does.
    std::vector<int> waves;
    std::set<int> kinds;
    {
        const auto members = membersByWave(*doc);
        for (int wave : wavesOf(*doc, copy)) {
            auto it = members.find(wave);
            if (it != members.end() && !it->second.empty() && !hasBoss(it->second, bosses)) {
                waves.insert(waves.begin(), wave);
                for (const Member& m : it->second) {
                    kinds.insert(m.monster);
                }
            }
        }
    }
    if (waves.empty()) {
        return 0;
    }
    const int kind = addedKind(*doc, kinds);
    int moved = 0;
    for (int step = 0; step < std::abs(delta); ++step) {
        const auto members = membersByWave(*doc);
        if (delta > 0) {
            // The last wave that is not yet a full rush takes it; when every wave is, the smallest.
            int wave = 0;
            for (int w : waves) {
                if (members.at(w).size() < kRushSize) {
                    wave = w;
                    break;
                }
            }
            if (wave == 0) {
                wave = *std::min_element(waves.begin(), waves.end(), [&](int a, int b) {
                    return members.at(a).size() < members.at(b).size();
                });
            }
            addMember(doc, wave, kind, members.at(wave));
            ++moved;
            continue;
        }
        // The fullest wave, the last of equals, gives its last monster.
        int from = 0;
        size_t most = 1;
        for (int wave : waves) {
            const size_t size = members.at(wave).size();
            if (size > most || (size == most && size > 1 && from == 0)) {
                most = size;
                from = wave;
            }
        }
        if (from == 0) {
            break;
        }
        removeMember(doc, members.at(from).back().id);
        ++moved;
    }
    CopyRow row;
    if (readCopyRow(*doc, copy, &row)) {
        row.monsterCount = countMonsters(*doc, copy);
        writeCopyRow(doc, copy, row);
    }
    return delta < 0 ? -moved : moved;
}

} // namespace tune
