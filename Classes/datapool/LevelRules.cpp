// The design rules of the game data, checked on tables loaded by the game's own loaders.
#include "datapool/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <map>
#include <sstream>

#include <tinyxml.h>

#include "datapool/DataLimits.h"
#include "datapool/DataPool.h"
#include "datapool/SkillEnergy.h"
#include "datapool/xml_util.h"
#include "engine/io/XmlText.h"

namespace {

// Fixed prices of props 1 to 4: the fight scene shows these numbers beside the prop buttons.
const int kFightPropPrices[4] = {100, 500, 500, 1000};
// The only hero skills the skill bar can fire, in the order of its energy segments.
const int kBarSkills[4] = {15, 6, 1, 9};
// checkConstants walks this list and reports one problem for each key the loaded const table
// lacks, so a constant becomes mandatory by being added here. A const row that isn't listed is
// left alone.
const char* const kConstKeys[] = {"GEM_NORMAL_ATK_NUM",
                                  "GEM_NORMAL_AGGRESSION",
                                  "GEM_EXPLOSIVE_ATK_NUM",
                                  "GEM_EXPLOSIVE_AGGRESSION",
                                  "GEM_ROW_COLUMN_REMOVE_ATK_NUM",
                                  "GEM_ROW_COLUMN_REMOVE_AGGRESSION",
                                  "GEM_HYPERCUBE_ATK_NUM",
                                  "GEM_HYPERCUBE_AGGRESSION",
                                  "GEM_EXPLOSIVE_COMPOSE",
                                  "GEM_ROW_COLUMN_REMOVE_COMPOSE",
                                  "GEM_HYPERCUBE_COMPOSE",
                                  "DAILY_REWARD_GOLD"};

// Strips spaces, tabs and line ends from both ends and keeps those inside, so "  a b\r" becomes "a
// b". Text made only of such characters, or empty text, gives an empty string.
std::string trim(const std::string& text) {
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) {
        return std::string();
    }
    // A non-space character exists at this point, so the search from the end can't fail. For " ab
    // " first is 1 and the last position is 2, which gives a length of 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Rows of the elements of each table: table name -> row id (or const key) -> line of the last such row, and
// the ids that appear more than once.
struct DocumentLines {
    int rootLine = 0;                                          ///< line of the "basedata" element
    std::map<std::string, int> tableLine;                      ///< line of each table element
    // Keys are the decimal text of the scanned id, except in "const", where the id attribute
    // itself is the key. lineOf has to build its keys the same way or the lookup misses.
    std::map<std::string, std::map<std::string, int>> rowLine; ///< table -> id -> line of the winning row
    std::vector<LevelProblem> duplicates;                      ///< repeated ids, at the later row
};

// Walks the direct children of the root and, in each, the "item" elements, copying names and row
// numbers out. The result holds no pointers into the XML document. Its choice of table and row has
// to mirror the loaders, or a problem would point at a row the game doesn't use.
DocumentLines readLines(const TiXmlElement* root) {
    DocumentLines lines;
    lines.rootLine = root->Row();
    for (const TiXmlElement* table = root->FirstChildElement(); table; table = table->NextSiblingElement()) {
        const std::string name = table->Value();
        if (lines.tableLine.count(name)) {
            continue; // the loaders read the first element of each name only
        }
        lines.tableLine[name] = table->Row();
        // Creates the entry even when the table has no items; lineOf then finds no row in it and
        // falls back to the line of the table element.
        auto& rows = lines.rowLine[name];
        for (const TiXmlElement* item = table->FirstChildElement("item"); item;
             item = item->NextSiblingElement("item")) {
            const char* idText = item->Attribute("id");
            // A row without an id counts as id 0, so two such rows in one table are reported as
            // duplicates of each other.
            std::string id = idText ? idText : "0";
            // Scanning the number and printing it again gives the key the same spelling that the
            // int overload of lineOf produces. The value stays 0 if the scan stores nothing.
            // Constants are looked up by name, so their text is kept.
            if (name != "const") {
                int value = 0;
                xml_util::scanNumber(id.c_str(), xml_util::kNumberInt, &value);
                id = std::to_string(value);
            }
            if (rows.count(id)) {
                lines.duplicates.push_back({item->Row(), "duplicate",
                                            "\"" + name + "\" row id " + id + " repeats the row at line " +
                                                std::to_string(rows[id]) + "; the later row wins"});
            }
            rows[id] = item->Row();
        }
    }
    return lines;
}

// Runs the design rules over one loaded pool and collects what they find in m_problems. The checks
// only read the pool and the line index and don't use each other's results. Both are held by
// reference, so they must outlive the checker.
class Checker {
public:
    Checker(const DataPool& pool, const DocumentLines& lines) : m_pool(pool), m_lines(lines) {}

    int lineOf(const std::string& table, int id) const { return lineOf(table, std::to_string(id)); }
    // Looks for the row first, then the table element, then the root, so a caller can report a
    // missing row or even a missing table without testing for it beforehand.
    int lineOf(const std::string& table, const std::string& key) const {
        auto t = m_lines.rowLine.find(table);
        if (t != m_lines.rowLine.end()) {
            auto r = t->second.find(key);
            if (r != t->second.end()) {
                return r->second;
            }
        }
        auto e = m_lines.tableLine.find(table);
        return e != m_lines.tableLine.end() ? e->second : m_lines.rootLine;
    }

    // Problems are appended in the order the checks find them; nothing sorts them by line or
    // removes repeats.
    void report(int line, const char* rule, const std::string& message) {
        m_problems.push_back({line, rule, message});
    }

    // Rule "range": a stored number the game cannot play (it would clamp it).
    template <class Value, class Range>
    void checkRange(int line, const std::string& name, const char* attribute, Value value, Range range) {
        // The template serves integer and floating values alike. The stream prints a float such as
        // 1.5 as "1.5", where std::to_string would give "1.500000".
        if (!data_limits::inside(value, range)) {
            std::ostringstream text;
            text << name << ": " << attribute << " " << value << " is outside " << range.low << " to "
                 << range.high;
            report(line, "range", text.str());
        }
    }

    // The order of the calls decides only the order of the problems in the result. Both pointers
    // may be null: without frames the manifest lookups are skipped, and without notes that skip
    // goes unmentioned.
    void run(const std::set<std::string>* frames, std::vector<std::string>* notes) {
        checkConstants();
        checkCopies();
        checkChain();
        checkCopySkills();
        checkCopySkillOrder();
        checkWaves();
        checkMonsters(frames, notes);
        checkSkills();
        checkMonsterSkillCharge();
        checkProps();
    }

    std::vector<LevelProblem> m_problems; ///< every broken rule found

private:
    void checkConstants() {
        for (const char* key : kConstKeys) {
            // The value -1 alone doesn't prove that a constant is absent, since a row may really
            // store -1. The second test looks for the row itself, so such a constant passes.
            if (m_pool.m_configConst.getConst(key) == -1 && !m_pool.m_configConst.m_items.count(key)) {
                report(lineOf("const", std::string()), "const",
                       std::string("constant \"") + key + "\" is missing");
            }
        }
    }

    void checkCopies() {
        for (const auto& entry : m_pool.m_configCopy.m_items) {
            const ConfigCopyItem& c = *entry.second;
            const int line = lineOf("copy", c.id);
            const std::string name = "copy " + std::to_string(c.id);
            // Copies of both kinds, ordinary and infinite, go through these rules; only the chain
            // and wave index checks leave the infinite ones out.
            if (c.gem_num < 1 || c.gem_num > 7) {
                report(line, "gem_num",
                       name + ": gem_num " + std::to_string(c.gem_num) + " is outside 1 to 7");
            }
            // A better rating needs a shorter time, so the limits fall from one star to three.
            // Equal neighbours are accepted: 60, 40, 40 passes, while 60, 40, 0 fails on the last
            // condition.
            if (!(c.one_star_sec >= c.two_star_sec && c.two_star_sec >= c.three_star_sec &&
                  c.three_star_sec > 0)) {
                report(line, "stars",
                       name +
                           ": star times must satisfy one_star_sec >= two_star_sec >= three_star_sec > 0 (" +
                           std::to_string(c.one_star_sec) + ", " + std::to_string(c.two_star_sec) + ", " +
                           std::to_string(c.three_star_sec) + ")");
            }
            // Hit points run the other way from the times: more stars ask for more hit points
            // left, up to the full hp. With hp 300, the values 100, 200, 300 pass and 100, 200,
            // 301 fail.
            if (!(c.one_star_hp <= c.two_star_hp && c.two_star_hp <= c.three_star_hp &&
                  c.three_star_hp <= c.hp)) {
                report(
                    line, "stars",
                    name +
                        ": star hit points must satisfy one_star_hp <= two_star_hp <= three_star_hp <= hp (" +
                        std::to_string(c.one_star_hp) + ", " + std::to_string(c.two_star_hp) + ", " +
                        std::to_string(c.three_star_hp) + ", " + std::to_string(c.hp) + ")");
            }
            checkRange(line, name, "hp", c.hp, data_limits::kWallHp);
            // A map_id of 0 is accepted as naming no map; any other value has to match a loaded
            // map row.
            if (c.map_id != 0 && !m_pool.m_configMap.getConfigMapItem(static_cast<unsigned>(c.map_id))) {
                report(line, "reference", name + ": map_id " + std::to_string(c.map_id) + " names no map");
            }
        }
    }

    // The ordinary copies form one chain by prev_id: one start (prev_id 0), no fork, no loop, no gap.
    void checkChain() {
        // Keyed by copy id, so every later loop over it goes in ascending id order. That makes the
        // lowest id of a group the one reported or followed first. Copies with a nonzero infinite
        // field stay out, and a prev_id that points to one of them counts as broken.
        std::map<int, const ConfigCopyItem*> chain;
        for (const auto& entry : m_pool.m_configCopy.m_items) {
            if (entry.second->infinite == 0) {
                chain[entry.second->id] = entry.second;
            }
        }
        // The return is needed because the missing-start report further down reads chain.begin(),
        // which must not be dereferenced on an empty map.
        if (chain.empty()) {
            report(lineOf("copy", std::string()), "chain", "there is no ordinary copy");
            return;
        }
        // Turns the links round: predecessor id to the copies that follow it, in ascending order.
        // Key 0 collects the chain starts.
        std::map<int, std::vector<int>> byPrev;
        for (const auto& entry : chain) {
            const ConfigCopyItem& c = *entry.second;
            if (c.prev_id != 0 && !chain.count(c.prev_id)) {
                report(lineOf("copy", c.id), "chain",
                       "copy " + std::to_string(c.id) + ": prev_id " + std::to_string(c.prev_id) +
                           " names no ordinary copy (the chain is broken)");
            }
            // Copies with a broken prev_id are filed too, so two copies that name the same missing
            // predecessor are also reported as a branch.
            byPrev[c.prev_id].push_back(c.id);
        }
        // One report per fork, placed at the second follower, since the first could be the
        // rightful one. If copies 3 and 5 both have prev_id 2, the problem sits on the row of copy
        // 5.
        for (const auto& entry : byPrev) {
            if (entry.second.size() > 1) {
                std::ostringstream ids;
                for (size_t i = 0; i < entry.second.size(); ++i) {
                    ids << (i ? ", " : "") << entry.second[i];
                }
                report(lineOf("copy", entry.second[1]), "chain",
                       "copies " + ids.str() + " all follow " +
                           (entry.first == 0 ? std::string("nothing (several chain starts)")
                                             : "copy " + std::to_string(entry.first)) +
                           " (the chain branches)");
            }
        }
        // A loop: following prev_id from a copy comes back to it. Reported once, at its lowest id.
        std::set<int> inLoop;
        // Walks backwards from each copy. Take three copies where 5 follows 6, 6 follows 5 and 7
        // follows 5. From 5 the walk goes 6, 5 and reports a loop; from 6 it finds the loop
        // already marked; from 7 it circles without meeting 7 until the step limit ends it. Copy 7
        // is then left for the reachability check.
        for (const auto& entry : chain) {
            int id = entry.second->prev_id;
            // The count test must come before chain[id] in the body, because operator[] would
            // insert a null copy for an unknown id. The step limit is enough to close the longest
            // possible loop, one that contains every copy.
            for (size_t steps = 0; id != 0 && chain.count(id) && steps < chain.size(); ++steps) {
                if (id == entry.first) {
                    if (!inLoop.count(id)) {
                        report(lineOf("copy", id), "chain",
                               "copy " + std::to_string(id) + " follows itself through prev_id (a loop)");
                        // Marks every member of the loop by following prev_id until an id is
                        // already in the set; the work is done in the loop header. The marks keep
                        // the other members from reporting the same loop again.
                        for (int member = chain[id]->prev_id; inLoop.insert(member).second;
                             member = chain[member]->prev_id) {
                        }
                        inLoop.insert(id);
                    }
                    break;
                }
                id = chain[id]->prev_id;
            }
        }
        // Without a start no copy is reachable, so going on would add an unreachable report for
        // each copy outside a loop and bury the real cause.
        auto start = byPrev.find(0);
        if (start == byPrev.end()) {
            report(lineOf("copy", chain.begin()->first), "chain",
                   "no ordinary copy has prev_id 0 (no chain start)");
            return;
        }
        std::set<int> seen;
        // Follows only the lowest start and, at a fork, only the lowest follower. Copies on the
        // other branches are therefore reported twice over: once through the branch and once as
        // unreachable. With starts 1 and 4, copy 4 gets both.
        int id = start->second.front();
        while (id != 0) {
            if (!seen.insert(id).second) {
                report(lineOf("copy", id), "chain",
                       "the chain comes back to copy " + std::to_string(id) + " (a loop)");
                break;
            }
            auto next = byPrev.find(id);
            id = next == byPrev.end() ? 0 : next->second.front();
        }
        for (const auto& entry : chain) {
            // Loop members can't be reached from a start either, but their loop has been reported
            // already, so they are left out here.
            if (!seen.count(entry.first) && !inLoop.count(entry.first)) {
                report(lineOf("copy", entry.first), "chain",
                       "copy " + std::to_string(entry.first) + " cannot be reached from the chain start");
            }
        }
    }

    // The skill bar lights one button per 60 energy counting from the bottom, so its glows match the skill
    // thresholds only when a copy lists its skills (in row id order) as 15, 6, 1, 9 or a beginning of that.
    void checkCopySkillOrder() {
        std::map<int, std::vector<const ConfigCopySkillItem*>> perCopy;
        for (const auto& entry : m_pool.m_configCopySkill.m_items) {
            perCopy[entry.second->copy_id].push_back(entry.second);
        }
        for (const auto& entry : perCopy) {
            const std::vector<const ConfigCopySkillItem*>& skills = entry.second;
            // The bound of 4 keeps the index inside kBarSkills; surplus skills are the concern of
            // checkCopySkills. A shorter list is fine as long as it matches from the front: 15, 6
            // passes, and 15, 1 is reported at place 2, where 6 is due.
            for (size_t i = 0; i < skills.size() && i < 4; ++i) {
                if (skills[i]->skill_id != kBarSkills[i]) {
                    report(lineOf("copyskill", skills[i]->id), "skill_order",
                           "copy " + std::to_string(entry.first) + ": skill " +
                               std::to_string(skills[i]->skill_id) + " in place " + std::to_string(i + 1) +
                               " where " + std::to_string(kBarSkills[i]) +
                               " is due (the bar's glows follow the order 15, 6, 1, 9)");
                    // One wrong place usually shifts all the places after it, so only the first
                    // mismatch of a copy is reported. The list 6, 1, 9 gives one problem, not
                    // three.
                    break;
                }
            }
        }
    }

    // Checks each copyskill row by itself, then counts rows per copy. A skill that isn't on the
    // bar gets only that report; whether it has a spriteskill row is looked up just for the four
    // bar skills.
    void checkCopySkills() {
        std::map<int, int> perCopy;
        for (const auto& entry : m_pool.m_configCopySkill.m_items) {
            const ConfigCopySkillItem& s = *entry.second;
            const int line = lineOf("copyskill", s.id);
            bool onBar = false;
            for (int id : kBarSkills) {
                onBar = onBar || id == s.skill_id;
            }
            if (!onBar) {
                report(line, "copyskill",
                       "copyskill " + std::to_string(s.id) + ": skill " + std::to_string(s.skill_id) +
                           " cannot be fired from the skill bar (only 1, 6, 9 and 15)");
            } else if (!m_pool.m_configSpriteSkill.getConfigSpriteSkillItem(
                           static_cast<unsigned>(s.skill_id))) {
                report(line, "reference",
                       "copyskill " + std::to_string(s.id) + ": skill " + std::to_string(s.skill_id) +
                           " names no spriteskill row");
            }
            if (!m_pool.m_configCopy.getConfigCopyItem(static_cast<unsigned>(s.copy_id))) {
                report(line, "reference",
                       "copyskill " + std::to_string(s.id) + ": copy " + std::to_string(s.copy_id) +
                           " does not exist");
            }
            // Testing for exactly 5 reports the excess once, at the fifth row; a sixth or seventh
            // row of the same copy adds nothing.
            if (++perCopy[s.copy_id] == 5) {
                report(line, "copyskill",
                       "copy " + std::to_string(s.copy_id) +
                           " has more than four skills (the bar has four places)");
            }
        }
    }

    // Works in three passes: wave indexes of the ordinary copies, then the copy named by each
    // wave, then the monster, wave and row of each wavemonster. Waves of infinite copies skip the
    // first pass but not the second.
    void checkWaves() {
        for (const auto& entry : m_pool.m_configCopy.m_items) {
            const ConfigCopyItem& c = *entry.second;
            if (c.infinite != 0) {
                continue;
            }
            // The map sorts the waves by index, so their order in the document doesn't matter. A
            // repeated index keeps the id of the later wave and doesn't disturb the gap check
            // below.
            std::map<int, int> indexes; // index -> wave id
            for (const ConfigCopyWaveItem* w :
                 m_pool.m_configCopyWave.getConfigCopyWaveItemList(static_cast<unsigned>(c.id))) {
                if (indexes.count(w->copy_wave_index)) {
                    report(lineOf("copywave", w->id), "wave_index",
                           "copy " + std::to_string(c.id) + ": wave index " +
                               std::to_string(w->copy_wave_index) + " is used twice");
                }
                indexes[w->copy_wave_index] = w->id;
            }
            if (indexes.empty()) {
                report(lineOf("copy", c.id), "wave_index", "copy " + std::to_string(c.id) + " has no waves");
                continue;
            }
            // Indexes 1, 2, 4 stop at 4, where 3 was due. The check ends at the first gap because
            // every later index would be off as well. A list that starts at 0 is reported at once.
            int expected = 1;
            for (const auto& wave : indexes) {
                if (wave.first != expected) {
                    report(lineOf("copywave", wave.second), "wave_index",
                           "copy " + std::to_string(c.id) + ": wave index " + std::to_string(wave.first) +
                               " where " + std::to_string(expected) + " was due (indexes run 1, 2, 3, ...)");
                    break;
                }
                ++expected;
            }
        }
        for (const auto& entry : m_pool.m_configCopyWave.m_items) {
            const ConfigCopyWaveItem& w = *entry.second;
            if (!m_pool.m_configCopy.getConfigCopyItem(static_cast<unsigned>(w.copy_id))) {
                report(lineOf("copywave", w.id), "reference",
                       "copywave " + std::to_string(w.id) + ": copy " + std::to_string(w.copy_id) +
                           " does not exist");
            }
        }
        for (const auto& entry : m_pool.m_configWaveMonster.m_items) {
            const ConfigWaveMonsterItem& m = *entry.second;
            const int line = lineOf("wavemonster", m.id);
            const std::string name = "wavemonster " + std::to_string(m.id);
            const ConfigMonsterItem* monster =
                m_pool.m_configMonster.getConfigMonsterItem(static_cast<unsigned>(m.monster_id));
            if (!monster) {
                report(line, "reference",
                       name + ": monster " + std::to_string(m.monster_id) + " does not exist");
            }
            if (!m_pool.m_configCopyWave.m_items.count(static_cast<unsigned>(m.wave_id))) {
                report(line, "reference", name + ": wave " + std::to_string(m.wave_id) + " does not exist");
            }
            // A boss has its own, separate upper limit. When the monster row is missing, the limit
            // for ordinary monsters applies, so a bad reference can still come with a row_index
            // problem.
            const int maxRow =
                (monster && monster->boss ? data_limits::kBossRowIndex : data_limits::kRowIndex).high;
            if (m.row_index < 0 || m.row_index > maxRow) {
                report(line, "row_index",
                       name + ": row_index " + std::to_string(m.row_index) + " is outside 0 to " +
                           std::to_string(maxRow) + (maxRow == 2 ? " (a boss fills two rows)" : ""));
            }
        }
    }

    void checkMonsters(const std::set<std::string>* frames, std::vector<std::string>* notes) {
        // An empty set is treated like a missing manifest; otherwise every frame name of every
        // monster would be reported as unknown. The test for empty required names still runs in
        // both cases.
        const bool checkFrames = frames && !frames->empty();
        if (!checkFrames && notes) {
            notes->push_back("no asset manifest (or an empty one): monster frames were not checked");
        }
        for (const auto& entry : m_pool.m_configMonster.m_items) {
            const ConfigMonsterItem& m = *entry.second;
            const int line = lineOf("monster", m.id);
            const std::string name = "monster " + std::to_string(m.id);
            checkRange(line, name, "hp", m.hp, data_limits::kMonsterHp);
            checkRange(line, name, "aggression", m.aggression, data_limits::kMonsterAggression);
            checkRange(line, name, "weight", m.weight, data_limits::kMonsterWeight);
            checkRange(line, name, "speed", m.speed, data_limits::kMonsterSpeed);
            checkRange(line, name, "interval", m.interval, data_limits::kMonsterInterval);
            checkRange(line, name, "atk_pos", m.atk_pos, data_limits::kMonsterAtkPos);
            // A skill_id of 0 stands for a monster without a skill and needs no row.
            if (m.skill_id != 0 &&
                !m_pool.m_configMonsterSkill.getConfigMonsterSkillItem(static_cast<unsigned>(m.skill_id))) {
                report(line, "reference",
                       name + ": skill_id " + std::to_string(m.skill_id) + " names no monsterSkill");
            }
            // Pairs each attribute name with a pointer into the current monster row, so one loop
            // can test all eight. An empty name and an unknown name are separate problems.
            // atk_tex3 is absent because it may be empty; it is checked after the loop.
            const std::pair<const char*, const std::string*> required[] = {
                {"tex1", &m.tex1},           {"tex2", &m.tex2},
                {"tex3", &m.tex3},           {"atk_tex1", &m.atk_tex1},
                {"atk_tex2", &m.atk_tex2},   {"rest_tex1", &m.rest_tex1},
                {"rest_tex2", &m.rest_tex2}, {"be_atked_tex1", &m.be_atked_tex1}};
            for (const auto& frame : required) {
                if (frame.second->empty()) {
                    report(line, "frame", name + ": " + frame.first + " is empty");
                } else if (checkFrames && !frames->count(*frame.second)) {
                    report(line, "frame",
                           name + ": " + frame.first + " \"" + *frame.second +
                               "\" is not in the asset manifest");
                }
            }
            if (checkFrames && !m.atk_tex3.empty() && !frames->count(m.atk_tex3)) {
                report(line, "frame",
                       name + ": atk_tex3 \"" + m.atk_tex3 + "\" is not in the asset manifest");
            }
        }
        for (const auto& entry : m_pool.m_configMonsterSkill.m_items) {
            const ConfigMonsterSkillItem& s = *entry.second;
            const std::string skillName = "monsterSkill " + std::to_string(s.id);
            checkRange(lineOf("monsterSkill", s.id), skillName, "aggression", s.aggression,
                       data_limits::kSkillAmount);
            checkRange(lineOf("monsterSkill", s.id), skillName, "cool_time", s.cool_time,
                       data_limits::kCoolTime);
            // Skill 3 must name an existing monster even when its callMonsterId is 0. For the
            // other skills 0 means that no monster is called, and only a nonzero value is looked
            // up.
            if ((s.id == 3 || s.callMonsterId != 0) &&
                !m_pool.m_configMonster.getConfigMonsterItem(static_cast<unsigned>(s.callMonsterId))) {
                report(lineOf("monsterSkill", s.id), "reference",
                       "monsterSkill " + std::to_string(s.id) + ": callMonsterId " +
                           std::to_string(s.callMonsterId) + " names no monster");
            }
        }
    }

    // The skill kind is chosen from recovery, then power with status1, then power, then status1; the damage
    // of a skill lands only at the end of an effect animation, which action types 1, 3 and 7 have.
    void checkSkills() {
        for (const auto& entry : m_pool.m_configSpriteSkill.m_items) {
            const ConfigSpriteSkillItem& s = *entry.second;
            const std::string name = "spriteskill " + std::to_string(s.id);
            const int line = lineOf("spriteskill", s.id);
            checkRange(line, name, "power", s.power, data_limits::kSkillAmount);
            checkRange(line, name, "recovery", s.recovery, data_limits::kSkillAmount);
            checkRange(line, name, "cool_time", s.cool_time, data_limits::kCoolTime);
            // The branches exclude one another, so a skill gets at most one "skill" problem.
            // status2 alone doesn't count as an effect: with recovery, power and status1 all 0 the
            // skill is reported as doing nothing. A power of 50 with action_type 2 reaches the
            // last branch, while a pure status skill may have any action type.
            if (s.recovery != 0 && (s.power != 0 || s.status1 != 0 || s.status2 != 0)) {
                report(line, "skill", name + ": a healing skill deals no damage and applies no status");
            } else if (s.recovery == 0 && s.power == 0 && s.status1 == 0) {
                report(line, "skill",
                       name + ": recovery, power and status1 are 0, so the skill does nothing");
            } else if (s.recovery == 0 && s.power != 0 && s.action_type != 1 && s.action_type != 3 &&
                       s.action_type != 7) {
                report(line, "skill",
                       name + ": action_type " + std::to_string(s.action_type) +
                           " plays no effect animation, so the power is never dealt");
            }
            // A skill fires only once the bar gave its energy, and the bar holds at least the threshold when
            // the skill is enabled: a larger consume would make the skill refuse to fire at that threshold.
            const int threshold = fight::skillThreshold(s.id, fight::kMaxEnergy);
            // A consume equal to the threshold passes. A negative threshold switches the
            // comparison off, which leaves only the sign of consume to check.
            if (s.consume < 0) {
                report(line, "consume", name + ": consume " + std::to_string(s.consume) + " is negative");
            } else if (threshold >= 0 && s.consume > threshold) {
                report(line, "consume",
                       name + ": consume " + std::to_string(s.consume) + " exceeds the energy threshold " +
                           std::to_string(threshold) + " of the skill (of the bar's " +
                           std::to_string(fight::kMaxEnergy) + ")");
            }
            // Each status is looked up separately, and 0 means none. If both fields hold the same
            // unknown id, two problems are reported.
            for (int status : {s.status1, s.status2}) {
                if (status != 0 && !m_pool.m_configSpriteSkillStatus.getSpriteSkillStatusItem(
                                       static_cast<unsigned>(status))) {
                    report(lineOf("spriteskill", s.id), "reference",
                           "spriteskill " + std::to_string(s.id) + ": status " + std::to_string(status) +
                               " names no spriteskillstatus row");
                }
            }
        }
    }

    // A skill whose cool time is longer than any charge its caster can hold at a winning coin never fires.
    void checkMonsterSkillCharge() {
        for (const auto& entry : m_pool.m_configMonster.m_items) {
            const ConfigMonsterItem& m = *entry.second;
            const ConfigMonsterSkillItem* skill =
                m_pool.m_configMonsterSkill.getConfigMonsterSkillItem(static_cast<unsigned>(m.skill_id));
            if (m.skill_id <= 1 || skill == nullptr) {
                continue; // kind 1 needs no charge; a missing row is the reference rule's
            }
            // The result may be infinity, when some rhythm of attempts keeps hitting winning
            // coins. No cool time exceeds that, so such a monster isn't reported. A cool time
            // equal to the longest charge passes too.
            const double longest = longestWinningCharge(m.interval);
            if (static_cast<double>(skill->cool_time) > longest) {
                // snprintf stops at the size of the buffer and ends the text with a null, so an
                // extreme interval shortens the message instead of overrunning it.
                char text[160];
                std::snprintf(text, sizeof text,
                              ": monsterSkill %d needs a charge of %d s, but at an attack interval of %.1f s "
                              "the longest charge at a winning coin is %.1f s",
                              m.skill_id, skill->cool_time, static_cast<double>(m.interval), longest);
                report(lineOf("monster", m.id), "cooltime", "monster " + std::to_string(m.id) + text);
            }
        }
    }

    void checkProps() {
        // Prop ids start at 1 and the price array at 0, hence the id - 1 below. Prices must match
        // exactly, in either direction, and props beyond 4 have no price rule here.
        for (int id = 1; id <= 4; ++id) {
            const ConfigPropItem* prop = m_pool.m_configProp.getConfigPropItem(static_cast<unsigned>(id));
            const int expected = kFightPropPrices[id - 1];
            if (!prop) {
                report(lineOf("prop", std::string()), "price", "prop " + std::to_string(id) + " is missing");
            } else if (prop->price != expected) {
                report(lineOf("prop", id), "price",
                       "prop " + std::to_string(id) + ": price " + std::to_string(prop->price) +
                           " differs from the fight's label " + std::to_string(expected));
            }
        }
        for (const auto& entry : m_pool.m_configStore.m_items) {
            const ConfigStoreItem& s = *entry.second;
            // A shop row needs a prop for its own id as well as for its prop_id. The break keeps
            // it to one problem per row, which also avoids a repeat when both ids are equal. Lines
            // are looked up under "shop", the element name, although the pool calls the table
            // m_configStore.
            for (int id : {s.id, s.prop_id}) {
                if (!m_pool.m_configProp.getConfigPropItem(static_cast<unsigned>(id))) {
                    report(lineOf("shop", s.id), "reference",
                           "shop " + std::to_string(s.id) + ": prop " + std::to_string(id) +
                               " does not exist");
                    break;
                }
            }
        }
    }

    const DataPool& m_pool;       ///< the loaded tables
    const DocumentLines& m_lines; ///< element rows of the document
};

} // namespace

namespace {

// The coin of a cast attempt in a second: the low bit of the first draw of the C library's 48-bit generator
// seeded with that second. Only the seed's two low bits reach that bit, so the pattern repeats every 4 s.
int coinOfSecond(long long second) {
    // Redoes srand48 followed by lrand48 in plain integers, so the result doesn't depend on the
    // platform's library or disturb its generator state. Seconds 0 and 1 of each group of four
    // give 0, a losing coin; seconds 2 and 3 give 1, a winning one.
    constexpr uint64_t kMask48 = (1ULL << 48) - 1;
    // Seeding puts the low 32 bits of the second above the fixed 16-bit value 0x330E. The unsigned
    // product on the next line may wrap at 64 bits without harm, because only its low 48 bits are
    // kept.
    const uint64_t seeded = ((static_cast<uint64_t>(second) & 0xFFFFFFFFULL) << 16 | 0x330EULL) & kMask48;
    const uint64_t next = (seeded * 0x5DEECE66DULL + 0xBULL) & kMask48;
    // lrand48 returns the top 31 of the 48 bits, so its lowest bit is bit 17 of the state.
    return static_cast<int>((next >> 17) & 1);
}

} // namespace

double longestWinningCharge(float attackInterval) {
    constexpr int kTicksPerSecond = 10; // the monster's 0.1 s update
    constexpr int kPhases = 400;        // start phases over the four-second pattern, 0.01 s apart
    // The period is a whole number of tenths and the coin pattern spans 40 tenths, so the sequence
    // of coins repeats after 40 attempts at most. 400 attempts cover it several times over.
    constexpr int kAttempts = 400;      // attempts followed from each phase
    // The small subtraction keeps float error from adding a tick: a product of 3.0000002 must give
    // 3, not 4. The minimum of 1 covers intervals of zero or below.
    const int ticks = std::max(1, static_cast<int>(std::ceil(attackInterval * kTicksPerSecond - 1e-4)));
    // One tick is added to the interval, so an attack interval of 1.5 s means 15 ticks and
    // attempts 1.6 s apart.
    const double period = static_cast<double>(ticks + 1) / kTicksPerSecond;
    double longest = 0;
    for (int phase = 0; phase < kPhases; ++phase) {
        const double start = phase * 4.0 / kPhases;
        double reset = -1; // time of the last attempt at a losing coin, -1 before the first
        bool everLost = false;
        for (int k = 0; k < kAttempts; ++k) {
            const double t = start + k * period;
            // The coin depends on the whole second in which the attempt falls, so attempts within
            // the same second share one result.
            if (coinOfSecond(static_cast<long long>(std::floor(t))) == 0) {
                reset = t;
                everLost = true;
            } else if (everLost) {
                // Only a losing coin restarts the measurement; a win leaves reset alone, so a run
                // of wins keeps growing the charge. Wins before the first loss are skipped because
                // their charge has no known beginning.
                longest = std::max(longest, t - reset);
            }
        }
        if (!everLost) {
            // A phase that never loses has no upper bound, and one such phase settles the answer,
            // so the remaining phases needn't be tried.
            return std::numeric_limits<double>::infinity();
        }
    }
    return longest;
}

// Collects every non-empty cell of every line that contains a '|', whichever column it stands in.
// The line "| a.png | 3 |" yields "a.png" and "3". Header cells and other columns land in the set
// as well, which is harmless for a lookup by exact frame name.
std::set<std::string> parseManifestFrames(const std::string& manifestText) {
    std::set<std::string> frames;
    std::istringstream in(manifestText);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find('|') == std::string::npos) {
            continue;
        }
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '|')) {
            // Trimming also removes the carriage return of Windows line ends. The empty pieces
            // before the first bar and after the last one are dropped by the test that follows.
            field = trim(field);
            if (!field.empty()) {
                frames.insert(field);
            }
        }
    }
    return frames;
}

// Parses the text once for line numbers and then lets the pool load the same text for the values.
// A document that is refused, doesn't parse or has the wrong root returns a single "document"
// problem, and no rule runs. An empty result means that no rule was broken.
std::vector<LevelProblem> checkLevelData(const std::string& xmlText,
                                         const std::set<std::string>* manifestFrames,
                                         std::vector<std::string>* notes) {
    TiXmlDocument doc;
    std::string refusal;
    engine::parseXmlText(doc, xmlText.c_str(), xmlText.size(), TIXML_DEFAULT_ENCODING, &refusal);
    // Tested before the root element, so a refused document is reported with its reason and the
    // line where the nesting goes too deep, not as a general parse error.
    if (!refusal.empty()) {
        const int line =
            engine::lineWhereXmlNestsPast(xmlText.c_str(), xmlText.size(), engine::kXmlDepthLimit);
        return {{line, "document", "the document is refused: " + refusal}};
    }
    // Also catches text that parses without an error but holds no element; ErrorDesc is used only
    // when the parser did set an error.
    if (!doc.RootElement()) {
        return {
            {doc.ErrorRow(), "document",
             std::string("the document does not parse: ") + (doc.Error() ? doc.ErrorDesc() : "no element")}};
    }
    const TiXmlElement* root = doc.FirstChildElement("basedata");
    if (!root) {
        return {{doc.RootElement()->Row(), "document", "the root element is not \"basedata\""}};
    }
    // Must stay alive as long as the checker, which keeps a reference to it and to the pool.
    DocumentLines lines = readLines(root);
    DataPool pool;
    pool.loadTablesFromXml(xmlText.c_str());
    Checker checker(pool, lines);
    for (const char* table :
         {"const", "map", "copy", "monster", "wavemonster", "copywave", "spriteskill", "spriteskillstatus",
          "statustype", "prop", "copyprop", "copyskill", "shop", "monsterSkill"}) {
        // A missing table doesn't stop the run. The rules still go over whatever was loaded, so a
        // missing "const" element can bring reports for its constants besides this one.
        if (!lines.tableLine.count(table)) {
            checker.report(lines.rootLine, "table",
                           std::string("table element \"") + table + "\" is missing");
        }
    }
    checker.run(manifestFrames, notes);
    // Duplicates come first, then missing tables, then the rules in the order run calls them. A
    // caller that wants the problems by line has to sort them.
    std::vector<LevelProblem> problems = lines.duplicates;
    problems.insert(problems.end(), checker.m_problems.begin(), checker.m_problems.end());
    return problems;
}
