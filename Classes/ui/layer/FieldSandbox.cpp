// The battlefield sandbox: recording delegate, scene, commands and the dump's "field" object.
#include "ui/layer/FieldSandbox.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "datapool/DataPool.h"
#include "datapool/SpriteSkill.h"
#include "engine/action/Actions.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"

namespace {

// Runs one copy's monster layer in a scene of its own and lets text commands act on it. The
// delegate turns the layer's callbacks, bar the skill launch, into event lines, keeps the wall's
// hit points and starts an announced wave after a delay. Commands reach the layer through the
// running scene, so they fail with a message while another scene runs, and they check their words
// before touching a monster. fieldJson() writes the state and empties the event list, so an event
// appears in one dump.
const engine::Vec2 kLayerPosition(-10, 65); ///< where the fight places the monster layer
const char* const kSheets[] = {"jmplaygame.plist", "jmeffect.plist", "jmmonsters.plist"};

// Six significant digits without trailing zeros: 2.0 gives "2", and a float 0.2 gives "0.2"
// although its stored value is slightly off. The longest such text fits easily in 32 bytes.
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

// Writes *out on success alone. strtol skips leading blanks and takes a sign, so " +7" gives 7,
// while "7x" stops at the x and fails. The lower bound is -2147483647, so the smallest 32-bit
// value is refused.
bool parseInt(const std::string& text, int* out) {
    if (text.empty()) {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Where long has 32 bits, an overflow comes back as 2147483647, which passes the range test;
    // errno is what catches it.
    if (*end != '\0' || errno != 0 || value < -2147483647L || value > 2147483647L) {
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

// Returns false so that a command can set its message and leave in one statement. Helpers that
// return pointers ignore the result and return null themselves. A null error drops the message.
bool fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

// The running sandbox's layer, or null with the reason.
MonsterLayer* sandboxLayer(std::string* error) {
    FieldSandboxScene* scene = runningFieldSandbox();
    if (scene == nullptr || scene->getLayer() == nullptr) {
        fail(error, "no field is running (start one with 'scene field COPY')");
        return nullptr;
    }
    return scene->getLayer();
}

// Zero and negative ids are refused before the cast to unsigned, which would turn -1 into
// 4294967295. Malformed text and an unknown row get different messages.
const ConfigSpriteSkillStatusItem* statusRow(const std::string& text, std::string* error) {
    int id = 0;
    if (!parseInt(text, &id) || id <= 0) {
        fail(error, "'" + text + "' is not a status row id");
        return nullptr;
    }
    const ConfigSpriteSkillStatusItem* row =
        DataPool::shareInstance()->m_configSpriteSkillStatus.getSpriteSkillStatusItem(
            static_cast<unsigned>(id));
    if (row == nullptr) {
        fail(error, "no spriteskillstatus row " + text);
    }
    return row;
}

MonsterNode* monsterById(MonsterLayer* layer, const std::string& text, std::string* error) {
    int id = 0;
    if (!parseInt(text, &id)) {
        fail(error, "'" + text + "' is not a monster id");
        return nullptr;
    }
    MonsterNode* node = layer->getMonsterNode(id);
    if (node == nullptr) {
        fail(error, "no monster with id " + text + " on the field");
    }
    return node;
}

} // namespace

// ---- Recorder ----

void FieldSandboxDelegate::onNewWave(int waveNumber, int waveCount) {
    m_events.push_back("onNewWave " + std::to_string(waveNumber) + " " + std::to_string(waveCount));
    // Without a scene to run the delay or a layer to answer, the call is just recorded and the
    // wave stays announced until something else calls nextWave().
    if (m_pScene == nullptr || m_pLayer == nullptr) {
        return;
    }
    // The fight shows a banner that fades for two seconds, then starts the wave.
    engine::RefPtr<MonsterLayer> layer(m_pLayer);
    // The callback holds its own reference, so the layer outlives the delay even if it leaves the
    // scene meanwhile. If the wave was created before the delay ends, nextWave() finds nothing
    // announced and returns.
    m_pScene->runAction(engine::Sequence::create(engine::DelayTime::create(FieldSandboxScene::kBannerSeconds),
                                                 engine::CallFunc::create([layer]() { layer->nextWave(); })));
}

void FieldSandboxDelegate::onMonsterAttackWall(MonsterNode* monster, int damage) {
    // A strike without a monster is recorded under id 0.
    const int id = monster != nullptr ? monster->getMonsterData()->m_nId : 0;
    m_events.push_back("onMonsterAttackWall " + std::to_string(id) + " " + std::to_string(damage));
    // A negative damage is recorded but does not heal the wall. The floor is zero: 5 hit points
    // less a strike of 8 leave 0.
    if (damage > 0) {
        m_nWallHp = std::max(0, m_nWallHp - damage);
    }
}

void FieldSandboxDelegate::onMonsterOver() {
    m_events.push_back("onMonsterOver");
    // An endless copy starts its next batch, as the fight does.
    if (m_pLayer != nullptr && m_pLayer->getTag() == MonsterLayer::kEndlessTag) {
        // This runs inside the layer's checkWavesOver(), which set its reported flag before
        // calling. loadData() clears that flag, so the new batch can report its own end.
        m_pLayer->loadData();
    }
}

void FieldSandboxDelegate::onUserGoldChanged(int gold) {
    m_events.push_back("onUserGoldChanged " + std::to_string(gold));
}

// Nothing is recorded here, so a skill launch leaves no line of its own in the dump.
void FieldSandboxDelegate::onMonsterLaunchShill(MonsterNode* /*monster*/,
                                                const ConfigMonsterSkillItem* /*skill*/) {}

void FieldSandboxDelegate::onMonsterLaunchSkillLetBoardShake() {
    m_events.push_back("onMonsterLaunchSkillLetBoardShake");
}

std::vector<std::string> FieldSandboxDelegate::takeEvents() {
    std::vector<std::string> events;
    events.swap(m_events);
    return events;
}

// ---- Scene ----

FieldSandboxScene* FieldSandboxScene::create(int copyId) {
    return engine::createAutoreleased<FieldSandboxScene>(copyId);
}

bool FieldSandboxScene::init(int copyId) {
    if (!Scene::init()) {
        return false;
    }
    setName("field");
    const ConfigCopyItem* copy =
        DataPool::shareInstance()->m_configCopy.getConfigCopyItem(static_cast<unsigned>(copyId));
    // A copy without a table row starts with a wall of 0 hit points.
    m_recorder.m_nWallHp = copy != nullptr ? copy->hp : 0;
    m_pLayer = MonsterLayer::create(copyId);
    if (m_pLayer == nullptr) {
        return false;
    }
    if (copy != nullptr && copy->infinite != 0) {
        // loadData() has already run inside create() and went by the copy's row. The tag is read
        // later, when waves are announced, when they run out and in onMonsterOver() above.
        m_pLayer->setTag(MonsterLayer::kEndlessTag);
    }
    m_pLayer->setPosition(kLayerPosition);
    // Loading the waves calls no delegate, so none of the layer's events is missed by setting it
    // after create().
    m_pLayer->setDelegate(&m_recorder);
    m_recorder.m_pScene = this;
    m_recorder.m_pLayer = m_pLayer;
    addChild(m_pLayer, 2);
    return true;
}

FieldSandboxScene::~FieldSandboxScene() {
    // The recorder is a member and dies with the scene, while the layer may live on if something
    // else holds it. Cutting the link keeps it from calling a destroyed delegate.
    if (m_pLayer != nullptr) {
        m_pLayer->setDelegate(nullptr);
    }
}

engine::Scene* createFieldSandboxScene(int copyId, std::string* error) {
    if (DataPool::shareInstance()->m_configCopy.getConfigCopyItem(static_cast<unsigned>(copyId)) == nullptr) {
        fail(error, "no copy " + std::to_string(copyId));
        return nullptr;
    }
    // createNewWaveMonster() looks up the monsters' first frames by name in this cache, so the
    // sheets have to be loaded before a wave is created.
    for (const char* sheet : kSheets) {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
    FieldSandboxScene* scene = FieldSandboxScene::create(copyId);
    if (scene == nullptr) {
        fail(error, "the field of copy " + std::to_string(copyId) + " could not be built");
    }
    return scene;
}

FieldSandboxScene* runningFieldSandbox() {
    // The cast gives null both when no scene runs and when the running scene is of another type.
    return dynamic_cast<FieldSandboxScene*>(engine::Director::getInstance().getRunningScene());
}

// ---- Commands ----

bool fieldHitCommand(const std::vector<std::string>& args, std::string* error) {
    if (args.size() != 3) {
        return fail(error, "usage: hit ID DAMAGE KIND");
    }
    MonsterLayer* layer = sandboxLayer(error);
    if (layer == nullptr) {
        return false;
    }
    int damage = 0;
    int kind = 0;
    if (!parseInt(args[1], &damage) || damage < 0) {
        return fail(error, "'" + args[1] + "' is not a damage");
    }
    if (!parseInt(args[2], &kind) || kind < 0) {
        return fail(error, "'" + args[2] + "' is not a bounce count");
    }
    // The hit lands at the monster's own position, cut to whole numbers: x 312.7 is passed as 312.
    auto hit = [damage, kind](MonsterNode* node) {
        node->beAttacked(damage, 900, 200, static_cast<int>(node->getPositionX()),
                         static_cast<int>(node->getPositionY()), kind);
    };
    if (args[0] == "all") {
        // Held for the length of the command: a hit may call back into the layer.
        std::vector<engine::RefPtr<MonsterNode>> targets;
        // getMonsterNodes() returns a list of its own, so a hit that removes a sprite does not
        // disturb the loops here.
        for (MonsterNode* node : layer->getMonsterNodes()) {
            if (!node->isDead()) {
                targets.emplace_back(node);
            }
        }
        for (const auto& node : targets) {
            hit(node.get());
        }
        return true;
    }
    MonsterNode* node = monsterById(layer, args[0], error);
    if (node == nullptr) {
        return false;
    }
    hit(node);
    return true;
}

bool fieldStatusCommand(const std::vector<std::string>& args, std::string* error) {
    if (args.size() != 2) {
        return fail(error, "usage: status ID ROW");
    }
    MonsterLayer* layer = sandboxLayer(error);
    if (layer == nullptr) {
        return false;
    }
    const ConfigSpriteSkillStatusItem* row = statusRow(args[1], error);
    // The row is resolved first. If that fails, the monster is not looked up, so the message about
    // the row is not overwritten when both words are wrong.
    MonsterNode* node = row != nullptr ? monsterById(layer, args[0], error) : nullptr;
    if (node == nullptr) {
        return false;
    }
    node->getMonsterData()->addStatus(row);
    return true;
}

bool fieldSceneStatusCommand(const std::vector<std::string>& args, std::string* error) {
    if (args.empty()) {
        return fail(error, "usage: fieldstatus ROW...");
    }
    MonsterLayer* layer = sandboxLayer(error);
    if (layer == nullptr) {
        return false;
    }
    // All rows are resolved before anything is allocated, so a bad third word leaves neither a
    // half-built status nor a leak.
    std::vector<const ConfigSpriteSkillStatusItem*> rows;
    for (const std::string& word : args) {
        const ConfigSpriteSkillStatusItem* row = statusRow(word, error);
        if (row == nullptr) {
            return false;
        }
        rows.push_back(row);
    }
    auto* status = new SceneStatusData();
    for (const ConfigSpriteSkillStatusItem* row : rows) {
        status->addStatus(new StatusData(row));
    }
    // The layer takes ownership and may delete the status at once if that type is already on the
    // field, so it must not be used after this call. The command succeeds in that case too.
    layer->addSceneStatus(status);
    return true;
}

bool fieldHeroSkillCommand(const std::vector<std::string>& args, std::string* error) {
    int skillId = 0;
    if (args.size() != 1 || !parseInt(args[0], &skillId) || skillId <= 0) {
        return fail(error, "usage: heroskill SKILLID");
    }
    MonsterLayer* layer = sandboxLayer(error);
    if (layer == nullptr) {
        return false;
    }
    // Checked apart from the result below, so an unknown skill and a known one without a result
    // give different messages.
    if (DataPool::shareInstance()->m_configSpriteSkill.getConfigSpriteSkillItem(
            static_cast<unsigned>(skillId)) == nullptr) {
        return fail(error, "no spriteskill row " + args[0]);
    }
    SpriteSkillResult* result =
        SpriteSkillManager::shareInstance()->getSkillResult(static_cast<unsigned>(skillId));
    if (result == nullptr) {
        return fail(error, "spriteskill " + args[0] + " does nothing");
    }
    // Targets as the fight chooses them, held for the length of the command.
    std::vector<engine::RefPtr<MonsterNode>> targets;
    if (result->m_bGroup) {
        for (MonsterNode* node : layer->getSkillGroupAttackMonster()) {
            targets.emplace_back(node);
        }
    } else {
        // Action type 4 picks among monsters that are not dizzy yet. Both pickers return null when
        // nothing qualifies; that null entry is skipped below, and the skill's field statuses and
        // recovery still apply.
        targets.emplace_back(result->m_eActionType == 4 ? layer->getSkillDizzyMonster()
                                                        : layer->getSkillAttackMonster());
    }
    std::vector<const ConfigSpriteSkillStatusItem*> monsterStatuses;
    auto* fieldStatus = new SceneStatusData();
    for (const ConfigSpriteSkillStatusItem* row : result->m_vStatus) {
        // Shield and ice belong to the field, attack goes to both sides and other types go to the
        // monsters. Rows of ice, attack and a third type thus give the monsters attack and the
        // third, and the field ice and attack.
        if (row->type != STATUS_SHIELD && row->type != STATUS_ICE) {
            monsterStatuses.push_back(row);
        }
        if (row->type == STATUS_SHIELD || row->type == STATUS_ICE || row->type == STATUS_ATTACK) {
            fieldStatus->addStatus(new StatusData(row));
        }
    }
    for (const auto& target : targets) {
        // Tested per target at its turn, since a hit on an earlier one may have changed the field.
        if (!target || !target->isOnBattlefield()) {
            continue;
        }
        if (result->m_nDamage != 0) {
            target->beAttacked(result->m_nDamage, 900, 200, static_cast<int>(target->getPositionX()),
                               static_cast<int>(target->getPositionY()), 4);
        }
        for (const ConfigSpriteSkillStatusItem* row : monsterStatuses) {
            target->getMonsterData()->addStatus(row);
        }
    }
    // An empty status is not handed over, so it has to be freed here; otherwise the layer becomes
    // its owner.
    if (fieldStatus->m_vStatus.empty()) {
        delete fieldStatus;
    } else {
        layer->addSceneStatus(fieldStatus);
    }
    if (result->m_nRecovery > 0) {
        runningFieldSandbox()->getRecorder()->m_nWallHp += result->m_nRecovery;
    }
    // Comes last because the damage, the recovery and the list of rows are read from the result up
    // to this point.
    result->release();
    return true;
}

// ---- Dump ----

std::string fieldJson(MonsterLayer* layer, FieldSandboxDelegate* recorder) {
    std::string out = "{\"clock\":" + number(layer->getTime());
    out += ",\"waveIndex\":" + std::to_string(layer->getWaveIndex());
    out += ",\"waveCount\":" + std::to_string(layer->getWaveCount());
    out += std::string(",\"waiting\":") + (layer->isWaitWave() ? "true" : "false");
    out += ",\"skillCharge\":" + number(layer->getSkillTime());
    out += std::string(",\"skillEnable\":") + (layer->isSkillEnable() ? "true" : "false");
    out += ",\"keptRecords\":" + std::to_string(layer->keptRecordCount());
    out += ",\"monsters\":[";
    bool first = true;
    for (MonsterNode* node : layer->getMonsterNodes()) {
        const MonsterData* data = node->getMonsterData();
        out += first ? "" : ",";
        first = false;
        out += "{\"id\":" + std::to_string(data->m_nId);
        // A record without a config row is written as config 0.
        out += ",\"config\":" + std::to_string(data->m_pConfig != nullptr ? data->m_pConfig->id : 0);
        out += ",\"hp\":" + std::to_string(data->m_nHp);
        out += ",\"pending\":" + std::to_string(data->m_nPendingHp);
        out += ",\"maxHp\":" + std::to_string(data->m_nMaxHp);
        out += ",\"row\":" + std::to_string(data->m_nRowIndex);
        out += ",\"x\":" + number(node->getPositionX());
        out += ",\"y\":" + number(node->getPositionY());
        out += ",\"situation\":" + std::to_string(static_cast<int>(data->m_eSituation));
        out += ",\"statuses\":[";
        for (size_t i = 0; i < data->m_vStatus.size(); ++i) {
            out += (i > 0 ? "," : "") + std::to_string(static_cast<int>(data->m_vStatus[i]->getStatusType()));
        }
        out += std::string("],\"ownUser\":") + (data->isOwnUser() ? "true" : "false");
        out += std::string(",\"boss\":") + (data->isBoss() ? "true" : "false") + "}";
    }
    out += "],\"events\":[";
    // Taking the events empties the recorder, so a second dump straight afterwards shows an empty
    // list. Without a recorder the list is empty too.
    const std::vector<std::string> events =
        recorder != nullptr ? recorder->takeEvents() : std::vector<std::string>();
    for (size_t i = 0; i < events.size(); ++i) {
        // The recorded lines consist of fixed words and whole numbers, so they need no JSON
        // escaping. An event carrying free text would.
        out += (i > 0 ? ",\"" : "\"") + events[i] + "\"";
    }
    return out + "]}";
}

std::string fieldJson() {
    FieldSandboxScene* scene = runningFieldSandbox();
    if (scene == nullptr || scene->getLayer() == nullptr) {
        return "";
    }
    return fieldJson(scene->getLayer(), scene->getRecorder());
}
