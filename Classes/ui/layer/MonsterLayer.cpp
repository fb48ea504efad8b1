// MonsterLayer: the battlefield of one copy.
#include "ui/layer/MonsterLayer.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "datapool/DataLimits.h"
#include "datapool/DataPool.h"
#include "datapool/EndlessTables.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteFrameCache.h"
#include "ui/rules/MonsterRules.h"
#include "ui/sprite/MonsterSound.h"

namespace {

// Drives one copy's waves by a clock. loadData() builds the records of a batch, update() advances
// the clock and finds the wave that is due, announceWave() tells the delegate and nextWave() makes
// the sprites. When no enemy is left standing, checkWavesOver() jumps to the next wave or reports
// the end. m_vBatchWaves owns the waves, m_pNextWave shares the announced one and m_mMonster
// merely points at them, so they have to change together. Battlefield statuses advance in the same
// update, which shows ice and shield and deals the ice damage.
constexpr float kUpdateInterval = 0.2f; ///< seconds between two periodic updates
constexpr const char* kShieldSound = "sounds/monster_atk_shield.mp3";

// Assertion texts, in Chinese as the game has always logged them, encoded as UTF-8 like every other log line.
constexpr const char* kNoWavesText = // "the static table has no waves for this copy"
    "\xe9\x9d\x99\xe6\x80\x81\xe8\xa1\xa8\xe4\xb8\xad\xe6\x9c\xaa\xe9\x85\x8d\xe7\xbd\xae\xe8\xaf\xa5\xe5\x89"
    "\xaf\xe6\x9c\xac\xe7\x9a\x84\xe6\xb3\xa2\xe6\x95\xb0";
constexpr const char* kNoMonsterText = // "the static table has no such monster"
    "\xe9\x9d\x99\xe6\x80\x81\xe8\xa1\xa8\xe4\xb8\xad\xe4\xb8\x8d\xe5\xad\x98\xe5\x9c\xa8\xe8\xaf\xa5\xe6\x80"
    "\xaa\xe7\x89\xa9\xe5\xaf\xb9\xe8\xb1\xa1";
constexpr const char* kNoFramesText = // "the monster's frames are empty"
    "\xe6\x80\xaa\xe7\x89\xa9\xe7\xba\xb9\xe7\x90\x86\xe4\xb8\xba\xe7\xa9\xba";

} // namespace

MonsterLayer* MonsterLayer::create(int copyId) {
    return engine::createAutoreleased<MonsterLayer>(copyId);
}

MonsterLayer::MonsterLayer() {
    // Requested ahead of onMonsterAttackShield(), which plays this sound.
    monster::preloadEffect(kShieldSound);
}

MonsterLayer::~MonsterLayer() {
    // Children may outlive the layer when something else holds them: they must not call back into it.
    for (engine::Node* child : getChildren()) {
        if (auto* monsterNode = dynamic_cast<MonsterNode*>(child)) {
            monsterNode->setDelegate(nullptr);
        } else if (auto* shield = dynamic_cast<ShieldLayer*>(child)) {
            shield->detach();
        }
    }
}

bool MonsterLayer::init(int copyId) {
    if (!Layer::init()) {
        return false;
    }
    // Stored first because loadData() looks up the copy by this id.
    m_nCopyId = copyId;
    // The tag cannot have been set by the creator yet, so loadData() tells an endless copy by its
    // table row.
    loadData();
    return true;
}

// ---- Waves ----

std::shared_ptr<MonsterData> MonsterLayer::newMonsterData(const ConfigMonsterItem* config, int row) {
    auto data = std::make_shared<MonsterData>(config);
    // loadData() does not restart the counter, so a sprite left over from an earlier batch does
    // not share its id with a new monster. getMonsterNode() relies on that.
    data->m_nId = m_nNextMonsterId++;
    data->m_nRowIndex = row;
    return data;
}

MonsterDataManager* MonsterLayer::addBatchWave(int index) {
    // The vector owns the wave and the map holds a plain pointer to it. If an index comes twice,
    // the map keeps the later wave while the vector keeps both.
    m_vBatchWaves.push_back(std::make_shared<MonsterDataManager>());
    MonsterDataManager* wave = m_vBatchWaves.back().get();
    m_mMonster[index] = wave;
    return wave;
}

void MonsterLayer::loadData() {
    // Folds the finished waves into the offset. With the index at 6 the offset grows by 5 and the
    // index returns to 1, so the number announced next is 1 + 5 = 6 and the count goes on.
    if (m_nWaveIndex > 5 && m_nCopyId == kInfiniteCopyId) {
        m_nWaveOffset += m_nWaveIndex - 1;
        m_nWaveIndex = 1;
    }
    // The previous batch's waves go, and with them every record that no sprite still holds. A wave that was
    // announced and not yet created stays held by m_pNextWave until nextWave() creates it.
    m_mMonster.clear();
    // Has to go together with the map, whose pointers would otherwise refer to freed waves.
    m_vBatchWaves.clear();
    m_bOverReported = false;
    DataPool* pool = DataPool::shareInstance();
    const ConfigCopyItem* copy = pool->m_configCopy.getConfigCopyItem(static_cast<unsigned>(m_nCopyId));
    const bool endless = copy != nullptr && copy->infinite != 0;
    std::vector<ConfigCopyWaveItem*> waves;
    if (endless) {
        pool->createWaveMonsterForInfiniti(kInfiniteCopyId);
        // Endless rows get the current clock and their times are used as they come, whereas the
        // times of a fixed copy are worked out in the loop below.
        waves = pool->createCopyWaveForInfiniti(kInfiniteCopyId, m_fTime);
    } else {
        waves = pool->m_configCopyWave.getConfigCopyWaveItemList(static_cast<unsigned>(m_nCopyId));
    }
    m_nWaveCount = static_cast<int>(waves.size());
    if (waves.empty()) {
        engine::logAssert(__FILE__, "loadData", __LINE__, kNoWavesText);
    }
    // t is the start of the wave being built. The first gets kFirstWaveTime, and a later one
    // starts after the steps of all monsters before it: if wave one has steps of 2, 2 and 3, wave
    // two starts 7 after it.
    float t = monster::kFirstWaveTime;
    for (ConfigCopyWaveItem* row : waves) {
        if (!endless) {
            // This writes into the shared table row. Each load works the time out afresh, so a
            // value left by an earlier run does no harm.
            row->copy_wave_time = t;
        }
        MonsterDataManager* wave = addBatchWave(row->copy_wave_index);
        wave->m_fTime = row->copy_wave_time;
        std::vector<ConfigWaveMonsterItem*> monsters;
        if (endless) {
            monsters = pool->getCurWaveMonsterItem(row->id);
        } else {
            monsters = pool->m_configWaveMonster.getWaveMonsterItemList(static_cast<unsigned>(row->id));
            // Counts the table rows, so a monster skipped below for want of a config still delays
            // the next wave.
            t = resetMonsterWaveTime(t, monsters);
        }
        for (const ConfigWaveMonsterItem* item : monsters) {
            const ConfigMonsterItem* config =
                pool->m_configMonster.getConfigMonsterItem(static_cast<unsigned>(item->monster_id));
            if (config == nullptr) {
                engine::logAssert(__FILE__, "loadData", __LINE__, kNoMonsterText);
                continue;
            }
            // A stored row outside the battlefield is drawn on its nearest row.
            wave->addMonster(newMonsterData(
                config, data_limits::clamp(item->row_index, config->boss ? data_limits::kBossRowIndex
                                                                         : data_limits::kRowIndex)));
        }
    }
    schedule(&MonsterLayer::update, kUpdateInterval);
    // updateMonsterWave() clears this flag when a copy without the endless tag has no wave left,
    // and the clock stands still until it is set again.
    m_bWaveRunning = true;
}

// Returns the start time of the following wave; for a wave without monsters that is the time
// passed in.
float MonsterLayer::resetMonsterWaveTime(float time, const std::vector<ConfigWaveMonsterItem*>& monsters) {
    for (const ConfigWaveMonsterItem* item : monsters) {
        time += monster::waveTimeStep(item->monster_id);
    }
    return time;
}

void MonsterLayer::announceWave(MonsterDataManager* wave) {
    // Finds the owner behind the plain pointer, so that the announced wave survives a loadData()
    // before nextWave(). A pointer outside this batch leaves m_pNextWave null, and nextWave()
    // would then create nothing.
    m_pNextWave.reset();
    for (const auto& owned : m_vBatchWaves) {
        if (owned.get() == wave) {
            m_pNextWave = owned;
        }
    }
    // With nobody to answer the announcement, the wave is created at once.
    if (m_pDelegate == nullptr) {
        nextWave();
        return;
    }
    // Set before the call, because the delegate may call nextWave() from inside it. Set
    // afterwards, the flag would undo that call's reset and hold the waves back.
    m_bWaitWave = true;
    // In an endless layer the second wave after an offset of 5 is announced as number 7. The count
    // beside it covers the current batch alone.
    const int number = m_nWaveIndex + (getTag() == kEndlessTag ? m_nWaveOffset : 0);
    m_pDelegate->onNewWave(number, static_cast<int>(m_mMonster.size()));
}

void MonsterLayer::updateMonsterWave(float dt) {
    // The clock stands still while an announced wave waits, so the delegate's banner does not
    // bring the following wave closer.
    if (m_bWaitWave || !m_bWaveRunning) {
        return;
    }
    m_fTime += dt;
    // Waves are found by exact index, so the indexes must run without a gap: with waves 1, 2 and 4
    // the lookup of 3 finds nothing and the clock does not start wave 4.
    auto it = m_mMonster.find(m_nWaveIndex);
    // A wave that is already on the field (the monsters a skill summoned) is passed over, never created
    // twice.
    while (it != m_mMonster.end() && it->second->m_bAppear) {
        ++m_nWaveIndex;
        it = m_mMonster.find(m_nWaveIndex);
    }
    if (it == m_mMonster.end()) {
        // An endless layer keeps its clock running here, and the next loadData() passes that time
        // on when it asks for new waves.
        if (getTag() != kEndlessTag) {
            m_bWaveRunning = false;
        }
        return;
    }
    // A summon clears the waiting flag; the wave it interrupted was announced already and is not told twice.
    if (it->second == m_pNextWave.get()) {
        return;
    }
    // Tested once per update, so a wave appears at the first tick at or past its time, about 0.2
    // seconds late at worst when ticks are on time.
    if (it->second->m_fTime <= m_fTime) {
        announceWave(it->second);
    }
}

void MonsterLayer::nextWave() {
    // Forgotten before the creation, so a second call (or one from inside a delegate) creates nothing twice;
    // the local share keeps the wave alive while its monsters are made.
    const std::shared_ptr<MonsterDataManager> wave = std::move(m_pNextWave);
    m_pNextWave.reset();
    // Nothing is announced, so the index and the waiting flag stay as they are.
    if (wave == nullptr) {
        return;
    }
    ++m_nWaveIndex;
    // The wave may have reached the field in another way since it was announced; the index still
    // moves past it.
    if (!wave->m_bAppear) {
        createNewWaveMonster(wave.get());
    }
    // Lets updateMonsterWave() advance the clock again.
    m_bWaitWave = false;
}

void MonsterLayer::createNewWaveMonster(MonsterDataManager* wave) {
    std::map<int, int> perRow; // monsters placed so far in each row of this wave
    for (MonsterData* data : wave->m_vMonsterData) {
        const std::vector<std::string> frames = data->getMoveAnimateFrames();
        if (frames.empty()) {
            engine::logAssert(__FILE__, "createNewWaveMonster", __LINE__, kNoFramesText);
        }
        MonsterNode* node = MonsterNode::create(data);
        if (node == nullptr) {
            // The record stays in its wave without a sprite. isAppearOver() looks at sprites, so
            // such a record does not hold the wave open.
            continue;
        }
        if (!frames.empty() && engine::SpriteFrameCache::getInstance().hasSpriteFrame(frames[0])) {
            node->setSpriteFrame(engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frames[0]));
        } else if (!frames.empty()) {
            engine::SpriteFrameCache::getInstance().getSpriteFrameByName(
                frames[0]); // logs the missing name once
        }
        node->setAnchorPoint(engine::Vec2(1, 0));
        node->setDelegate(this);
        node->setFlipX(true);
        const int row = data->m_nRowIndex;
        // The content size comes from the frame set above, so that step has to come first: the
        // place where the monster stops depends on its width.
        node->setEndPos(
            monster::attackPosition(data->getLaunchPosPercent(), node->getContentSize().width, row));
        // The counter is read before it grows, so monsters in rows 2, 2 and 3 get places 0, 1 and
        // 0, and two in the same row do not start on the same spot.
        node->setPosition(monster::startPosition(row, perRow[row]++));
        node->runMonsterAction();
        // Bosses are drawn over ordinary monsters, and both over the ice and the shield, which sit
        // at -1.
        addChild(node, data->isBoss() ? 2 : 0);
    }
    // From here on the target searches see the wave's records, and updateMonsterWave() passes it
    // over.
    wave->m_bAppear = true;
}

// Finds the earliest wave still ahead of the clock: at 10, with waves at 5, 12 and 20, it is the
// one at 12. A wave due exactly now does not count.
MonsterDataManager* MonsterLayer::getNextWaveMonsterData() {
    MonsterDataManager* best = nullptr;
    for (const auto& entry : m_mMonster) {
        MonsterDataManager* wave = entry.second;
        if (wave->m_fTime > m_fTime && (best == nullptr || wave->m_fTime < best->m_fTime)) {
            best = wave;
        }
    }
    return best;
}

bool MonsterLayer::isExsitNextWave() {
    return getNextWaveMonsterData() != nullptr;
}

// Unlike isExsitNextWave() this moves the clock: at 10 with the next wave at 12 it becomes 12.
// That wave then no longer counts as ahead, so a second call gives the one after it.
MonsterDataManager* MonsterLayer::getNextWave() {
    MonsterDataManager* wave = getNextWaveMonsterData();
    if (wave != nullptr) {
        m_fTime = wave->m_fTime;
    }
    return wave;
}

bool MonsterLayer::isAppearOver() {
    // An announced wave without sprites yet keeps the field open. Otherwise a death during the
    // banner would announce another wave or report the end too early.
    if (m_pNextWave != nullptr && !m_pNextWave->m_bAppear) {
        return false;
    }
    for (engine::Node* child : getChildren()) {
        auto* node = dynamic_cast<MonsterNode*>(child);
        // A sprite without hit points that is still a child does not count, nor does a monster
        // that has changed sides.
        if (node != nullptr && node->getMonsterData()->m_nHp > 0 && !node->getMonsterData()->isOwnUser()) {
            return false;
        }
    }
    return true;
}

// Attacks come last, so ice applied in this tick can already strike, and a status that was over
// when the tick began is gone by then.
void MonsterLayer::update(float dt) {
    updateMonsterWave(dt);
    updateSceneStatus(dt);
    updateSceneStatusAttack(dt);
}

// ---- Monster events ----

void MonsterLayer::checkWavesOver() {
    if (!isAppearOver()) {
        return;
    }
    if (!isExsitNextWave()) {
        // Once per batch: later deaths (two in one frame, a monster still flying, a turned one) find the
        // waves over again, and an endless receiver would load a second batch on top of the first. Marked
        // before the call, so a loadData() from inside it starts the next batch's count.
        if (m_bOverReported) {
            return;
        }
        m_bOverReported = true;
        if (m_pDelegate != nullptr) {
            m_pDelegate->onMonsterOver();
        }
        return;
    }
    // The field was cleared early, so the clock jumps ahead: at 10 with the next wave due at 25,
    // the remaining 15 are skipped. Waves after it keep their distance to it.
    announceWave(getNextWave());
}

void MonsterLayer::onMonsterDead(MonsterNode* monster) {
    // A monster that is not on the field pays no gold and does not affect the waves.
    if (!isOnField(monster)) {
        return;
    }
    const MonsterData* data = monster->getMonsterData();
    // The reward depends on the full hit points, as the current ones are used up. It is worked out
    // before removeChild(), which may free the sprite and its record.
    const int gold = monster::goldReward(data->m_nMaxHp, data->isBoss());
    if (m_pDelegate != nullptr) {
        m_pDelegate->onUserGoldChanged(gold);
    }
    // The gold has been reported by now, so the delegate hears of it before a possible
    // onMonsterOver().
    removeChild(monster, true);
    checkWavesOver();
}

void MonsterLayer::onMonsterOwnUser(MonsterNode* monster) {
    // A turned monster stays and fights, but no longer holds its wave open: if it was the last one fighting
    // for the other side, the next wave (or the end) comes now rather than when it dies.
    if (isOnField(monster)) {
        checkWavesOver();
    }
}

void MonsterLayer::onMonsterAttack(MonsterNode* monster, int damage) {
    if (m_pDelegate != nullptr) {
        m_pDelegate->onMonsterAttackWall(monster, damage);
    }
}

void MonsterLayer::onMonsterAttack(MonsterNode* /*attacker*/, MonsterNode* target, int damage) {
    if (!isOnField(target)) {
        return; // the target left the battlefield while the attack played
    }
    target->beAttacked(damage, 920, 150, static_cast<int>(target->getPositionX()),
                       static_cast<int>(target->getPositionY()), 4);
}

void MonsterLayer::onMonsterAttackShield(MonsterNode* monster) {
    // The shield is looked up by its tag at each strike. Once it is gone the strike is dropped,
    // without sound or damage.
    auto* shield = dynamic_cast<ShieldLayer*>(getChildByTag(kTagShield));
    if (shield == nullptr || monster == nullptr) {
        return;
    }
    monster::playEffect(kShieldSound);
    const int row = monster->getRowIndex();
    // A boss strikes two neighbouring rows, so one in row 2 hits 2 and 3; an ordinary monster
    // passes -1 for the second.
    shield->beAttacked(row, monster->getMonsterData()->isBoss() ? row + 1 : -1);
}

// This callback and the four after it leave the battlefield unchanged.
void MonsterLayer::onMonsterLaunchSkill(MonsterNode* /*monster*/, MonsterNode* /*target*/) {}
void MonsterLayer::onBossBeAttack() {}
void MonsterLayer::onShieldAppear(ShieldLayer* /*shield*/) {}
void MonsterLayer::onShieldDisappear(ShieldLayer* /*shield*/) {}
void MonsterLayer::onShieldAttack(int /*damage*/) {}

void MonsterLayer::onBossDead() {
    // Stops just the skill timer; the periodic update() goes on, so waves and statuses continue
    // after a boss.
    unschedule(&MonsterLayer::updateMonsterSkill);
}

// ---- Queries ----

std::vector<MonsterNode*> MonsterLayer::getMonsterNodes() const {
    // The result is a separate list, so callers may remove sprites while they walk it. Dying and
    // turned monsters are included.
    std::vector<MonsterNode*> out;
    for (engine::Node* child : getChildren()) {
        if (auto* node = dynamic_cast<MonsterNode*>(child)) {
            out.push_back(node);
        }
    }
    return out;
}

size_t MonsterLayer::keptRecordCount() const {
    // A set, because a record usually sits in a wave and on a sprite at once and should count
    // once. Two waves with 3 and 4 records, one sprite left from an earlier batch and one status
    // give 2 + 8 + 1 = 11.
    std::set<const MonsterData*> records;
    for (const auto& wave : m_vBatchWaves) {
        records.insert(wave->m_vMonsterData.begin(), wave->m_vMonsterData.end());
    }
    size_t waves = m_vBatchWaves.size();
    if (m_pNextWave != nullptr &&
        std::none_of(m_vBatchWaves.begin(), m_vBatchWaves.end(),
                     [this](const std::shared_ptr<MonsterDataManager>& w) { return w == m_pNextWave; })) {
        ++waves; // announced before the last reload
        records.insert(m_pNextWave->m_vMonsterData.begin(), m_pNextWave->m_vMonsterData.end());
    }
    // Sprites from an earlier batch still hold records that no listed wave contains.
    for (const MonsterNode* node : getMonsterNodes()) {
        records.insert(node->getMonsterData());
    }
    return waves + records.size() + m_vSceneStatus.size();
}

// Searches the sprites, so it returns null for a monster whose record is still in its wave but
// whose sprite is gone.
MonsterNode* MonsterLayer::getMonsterNode(int id) {
    for (engine::Node* child : getChildren()) {
        auto* node = dynamic_cast<MonsterNode*>(child);
        if (node != nullptr && node->getMonsterData()->m_nId == id) {
            return node;
        }
    }
    return nullptr;
}

std::vector<MonsterData*> MonsterLayer::liveMonsters() const {
    std::vector<MonsterData*> out;
    for (const auto& entry : m_mMonster) {
        const MonsterDataManager* wave = entry.second;
        // Waves without sprites yet are left out, so a skill cannot pick a monster that has not
        // appeared.
        if (!wave->m_bAppear || wave->isOver()) {
            continue;
        }
        for (MonsterData* data : wave->m_vMonsterData) {
            if (data->m_nHp > 0 && !data->isOwnUser()) {
                out.push_back(data);
            }
        }
    }
    return out;
}

// Returns the first suitable monster in wave order that is not excluded. If all suitable ones are
// excluded it falls back to the last: with 4, 5 and 6 suitable, excluding 4 gives 5, and excluding
// all three gives 6. The damage plays no part.
MonsterNode* MonsterLayer::getBeAttackedMonster(int /*damage*/, const std::vector<int>& excludedIds) {
    engine::log("m_mMonster.count = %d", static_cast<int>(m_mMonster.size()));
    MonsterData* last = nullptr;
    for (const auto& entry : m_mMonster) {
        const MonsterDataManager* wave = entry.second;
        if (!wave->m_bAppear || wave->isOver()) {
            engine::log("continue");
            continue;
        }
        engine::log("refMonsterData.count = %d", static_cast<int>(wave->m_vMonsterData.size()));
        for (MonsterData* data : wave->m_vMonsterData) {
            // A monster that still has hit points but no pending ones left is passed over too.
            if (data->m_nHp <= 0 || data->isOwnUser() || data->m_nPendingHp <= 0) {
                continue;
            }
            if (std::find(excludedIds.begin(), excludedIds.end(), data->m_nId) == excludedIds.end()) {
                return getMonsterNode(data->m_nId);
            }
            last = data;
        }
    }
    return last != nullptr ? getMonsterNode(last->m_nId) : nullptr;
}

int MonsterLayer::getAppearAliveMonsterNum() {
    return static_cast<int>(liveMonsters().size());
}

MonsterNode* MonsterLayer::getSkillAttackMonster() {
    MonsterData* best = nullptr;
    for (MonsterData* data : liveMonsters()) {
        // Strictly greater, so the first one wins a tie: priorities 3, 7 and 7 pick the second
        // monster.
        if (best == nullptr || data->getBeSkillAttackedPriority() > best->getBeSkillAttackedPriority()) {
            best = data;
        }
    }
    return best != nullptr ? getMonsterNode(best->m_nId) : nullptr;
}

MonsterNode* MonsterLayer::getSkillDizzyMonster() {
    MonsterData* best = nullptr;
    for (MonsterData* data : liveMonsters()) {
        // Dizzy monsters are left out whatever their priority, so the result is null when all live
        // ones are dizzy already.
        if (!data->isDizzy() &&
            (best == nullptr || data->getBeSkillAttackedPriority() > best->getBeSkillAttackedPriority())) {
            best = data;
        }
    }
    return best != nullptr ? getMonsterNode(best->m_nId) : nullptr;
}

std::vector<MonsterNode*> MonsterLayer::getSkillGroupAttackMonster() {
    std::vector<MonsterNode*> out;
    for (MonsterData* data : liveMonsters()) {
        MonsterNode* node = getMonsterNode(data->m_nId);
        // createNewWaveMonster() can leave a record without a sprite; it is logged and left out,
        // so the returned list holds no null.
        if (node == nullptr) {
            engine::logAssert(__FILE__, "getSkillGroupAttackMonster", __LINE__,
                              "live monster without a sprite");
            continue;
        }
        out.push_back(node);
    }
    return out;
}

// ---- Battlefield statuses ----

void MonsterLayer::addSceneStatus(SceneStatusData* status) {
    if (status == nullptr) {
        return;
    }
    // The layer owns the status from the call on, even when it is refused. A second one of a type
    // already present is deleted, so it neither extends nor replaces the running one.
    if (existSceneStatus(status->getStatusType())) {
        delete status;
        return;
    }
    m_vSceneStatus.emplace_back(status);
}

bool MonsterLayer::existSceneStatus(StatusType type) const {
    return std::any_of(
        m_vSceneStatus.begin(), m_vSceneStatus.end(),
        [type](const std::shared_ptr<SceneStatusData>& s) { return s->getStatus(type) != nullptr; });
}

void MonsterLayer::addStatusDeltaTime(float dt) {
    for (const auto& status : m_vSceneStatus) {
        // This loop advances ice alone; a shield gets no time from it.
        if (status->getStatusType() == STATUS_ICE) {
            status->addStatusDeltaTime(dt);
        }
    }
}

std::vector<SceneStatusData*> MonsterLayer::getNewSceneStatus() const {
    std::vector<SceneStatusData*> out;
    for (const auto& status : m_vSceneStatus) {
        if (!status->isDeal()) {
            out.push_back(status.get());
        }
    }
    return out;
}

std::vector<SceneStatusData*> MonsterLayer::getOverSceneStatus() const {
    // As on a monster, a status is over only once it has been applied.
    std::vector<SceneStatusData*> out;
    for (const auto& status : m_vSceneStatus) {
        if (status->isDeal() && status->isOver()) {
            out.push_back(status.get());
        }
    }
    return out;
}

void MonsterLayer::updateNewStatus(float /*dt*/) {
    for (SceneStatusData* status : getNewSceneStatus()) {
        switch (status->getStatusType()) {
        case STATUS_ICE:
            if (engine::Sprite* ice = engine::Sprite::create("ice.png")) {
                ice->setAnchorPoint(engine::Vec2(0, 0));
                // The fight places this layer at x -10, so an offset of 10 puts the picture's left
                // edge at 0 in the scene.
                ice->setPosition(10, 0);
                addChild(ice, -1, kTagIceField);
            }
            break;
        case STATUS_SHIELD:
            if (ShieldLayer* shield = ShieldLayer::create(status, this)) {
                // The tag is how onMonsterAttackShield() finds the shield again.
                addChild(shield, -1, kTagShield);
            }
            break;
        default:
            break;
        }
        // Set even if no picture could be made, so the status is not tried again at each tick.
        // Ending a status and striking with ice both require this mark.
        status->setDeal(true);
    }
}

void MonsterLayer::updateOverStatus(float /*dt*/) {
    for (SceneStatusData* status : getOverSceneStatus()) {
        if (status->getStatusType() == STATUS_ICE) {
            removeChildByTag(kTagIceField);
        }
    }
    // Comes after the loop, which needs the finished statuses to know that the ice picture must
    // go.
    clearOverSceneStatus();
}

void MonsterLayer::clearOverSceneStatus() {
    // A status dropped here is freed, unless its shield still holds it (the shield reads it until it goes).
    m_vSceneStatus.erase(
        std::remove_if(m_vSceneStatus.begin(), m_vSceneStatus.end(),
                       [](const std::shared_ptr<SceneStatusData>& s) { return s->isDeal() && s->isOver(); }),
        m_vSceneStatus.end());
}

// Finished statuses are dropped before time is added, so ice that runs out in this tick stays
// until the next one. A new status already receives this tick's time before it is shown.
void MonsterLayer::updateSceneStatus(float dt) {
    updateOverStatus(dt);
    addStatusDeltaTime(dt);
    updateNewStatus(dt);
}

void MonsterLayer::updateSceneStatusAttack(float dt) {
    for (const auto& status : m_vSceneStatus) {
        if (!status->isDeal() || status->getStatusType() != STATUS_ICE || !status->isExistAttackStatus()) {
            continue;
        }
        // A tick either charges the attack or strikes. The one that completes the charge does not
        // strike itself; the next one does, and adds no time.
        if (!status->enableAttack()) {
            status->addAttackDeltaTime(dt);
            continue;
        }
        // Works on a separate list, so a monster that dies from the hit and leaves the layer does
        // not break the loop.
        for (MonsterNode* node : getMonsterNodes()) {
            if (node->isOnIce()) {
                node->beAttacked(1, 0, 0, 0, 0, 0);
            }
        }
        // Called once after the loop, so the monsters on the ice share one strike instead of the
        // first using it up.
        status->launchAttack();
    }
}
