// The battlefield sandbox: the layer's delegate, the scene and the commands.
#include "sandbox/FieldSandbox.h"

#include <algorithm>
#include <limits>

#include "HostNumbers.h"
#include "datapool/DataPool.h"
#include "datapool/SpriteSkill.h"
#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "sandbox/BattleInspect.h"
#include "ui/scene/BattleView.h"
#include "ui/scene/FightScene.h"
#include "ui/scene/SceneSheets.h"

namespace {

// Runs one copy's monster layer without the rest of a fight and lets script commands act on it.
// The scene wires itself, the layer and a delegate together; the layer then reports to the
// delegate, which starts waves and counts wall damage. The commands reach the layer through the
// running scene rather than through this scene type, so they also work inside a fight. Each checks
// its arguments before it changes anything, and failures come back as false or null with the
// reason in the caller's string.
const engine::Vec2 kLayerPosition(-10, 65); ///< where the fight places the monster layer

// Takes the whole range of int, so each caller rejects zero or negative values where they make no
// sense.
bool parseInt(const std::string& text, int* out) {
    return gemwall::host::parseIntegerIn(text, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max(), out);
}

// Returns false so that a command can refuse with a single return statement; a null error just
// drops the message.
bool fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

// The running scene's monster layer, or null with the reason.
MonsterLayer* sandboxLayer(std::string* error) {
    MonsterLayer* layer = runningField();
    if (layer == nullptr) {
        fail(error, "no field is running (start one with 'scene field COPY')");
    }
    return layer;
}

// The id must be above zero before the cast to unsigned, because a negative number would turn into
// a large id: -1 would become 4294967295.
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

// Any int passes as an id here, negative ones included; whether a monster has it is left to the
// layer's lookup.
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

// ---- Delegate ----

void FieldSandboxDelegate::onNewWave(int /*waveNumber*/, int /*waveCount*/) {
    // Both pointers are needed: the scene runs the delay and the layer receives nextWave().
    if (m_pScene == nullptr || m_pLayer == nullptr) {
        return;
    }
    // The fight shows a banner that fades for two seconds, then starts the wave.
    engine::RefPtr<MonsterLayer> layer(m_pLayer);
    // The callback holds its own reference to the layer, so the pointer stays valid for the whole
    // delay even if the scene lets go of its child meanwhile.
    m_pScene->runAction(engine::Sequence::create(engine::DelayTime::create(FieldSandboxScene::kBannerSeconds),
                                                 engine::CallFunc::create([layer]() { layer->nextWave(); })));
}

void FieldSandboxDelegate::onMonsterAttackWall(MonsterNode* /*monster*/, int damage) {
    // The counter stops at zero: a wall with 5 points struck for 8 is left with 0, not -3.
    // Reaching zero ends nothing here, and the waves go on.
    if (damage > 0) {
        m_nWallHp = std::max(0, m_nWallHp - damage);
    }
}

void FieldSandboxDelegate::onMonsterOver() {
    // An endless copy starts its next batch, as the fight does.
    if (m_pLayer != nullptr && m_pLayer->getTag() == MonsterLayer::kEndlessTag) {
        // The tag is the only sign of an endless copy that is looked at here; init() sets it. For
        // other copies the end of the monsters has no effect.
        m_pLayer->loadData();
    }
}

void FieldSandboxDelegate::onUserGoldChanged(int /*gold*/) {}

void FieldSandboxDelegate::onMonsterLaunchShill(MonsterNode* /*monster*/,
                                                const ConfigMonsterSkillItem* /*skill*/) {}

// There is no board in this scene to shake.
void FieldSandboxDelegate::onMonsterLaunchSkillLetBoardShake() {}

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
    // An unknown copy gives a wall of 0 here and the layer is still attempted;
    // createFieldSandboxScene() turns such copies away beforehand.
    m_delegate.m_nWallHp = copy != nullptr ? copy->hp : 0;
    m_pLayer = MonsterLayer::create(copyId);
    if (m_pLayer == nullptr) {
        return false;
    }
    if (copy != nullptr && copy->infinite != 0) {
        m_pLayer->setTag(MonsterLayer::kEndlessTag);
    }
    m_pLayer->setPosition(kLayerPosition);
    // The layer gets the address of a member of this scene, so the destructor has to take it back.
    m_pLayer->setDelegate(&m_delegate);
    m_delegate.m_pScene = this;
    m_delegate.m_pLayer = m_pLayer;
    // The layer joins the scene last, when its tag, position and delegate are in place. The
    // delegate's own pointers matter too: onNewWave() ignores an announcement while either is
    // null.
    addChild(m_pLayer, 2);
    return true;
}

FieldSandboxScene::~FieldSandboxScene() {
    // The layer can outlive the scene, for example through the reference held by a pending banner
    // callback. The delegate is destroyed with the scene, so the layer must stop pointing at it.
    // The pointer is null when init() failed before the layer was made.
    if (m_pLayer != nullptr) {
        m_pLayer->setDelegate(nullptr);
    }
}

engine::Scene* createFieldSandboxScene(int copyId, std::string* error) {
    // Checked before any sheet is loaded, so a wrong id changes nothing.
    if (DataPool::shareInstance()->m_configCopy.getConfigCopyItem(static_cast<unsigned>(copyId)) == nullptr) {
        fail(error, "no copy " + std::to_string(copyId));
        return nullptr;
    }
    // The battlefield alone draws no background: the fight's sheets without a theme's.
    loadSheetsForScene("fight");
    FieldSandboxScene* scene = FieldSandboxScene::create(copyId);
    if (scene == nullptr) {
        fail(error, "the field of copy " + std::to_string(copyId) + " could not be built");
    }
    return scene;
}

FieldSandboxScene* runningFieldSandbox() {
    // The cast also gives null when another kind of scene runs or none does.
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
    // The monster's own position goes along as whole numbers, with the fraction cut off: 12.9
    // becomes 12.
    auto hit = [damage, kind](MonsterNode* node) {
        node->beAttacked(damage, 900, 200, static_cast<int>(node->getPositionX()),
                         static_cast<int>(node->getPositionY()), kind);
    };
    if (args[0] == "all") {
        // Held for the length of the command: a hit may call back into the layer.
        std::vector<engine::RefPtr<MonsterNode>> targets;
        // Choosing the targets is kept apart from hitting them, so a hit that changes the layer's
        // list cannot upset this walk over it.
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
    // A bad row skips the monster lookup, so the error keeps the message about the row and one
    // null test covers both failures.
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
    // Every word is resolved before anything is created. If the last of three rows is unknown, the
    // first two are not applied either.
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
    // The status is handed over with this call; nothing here deletes it afterwards.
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
    // A missing row is told apart from a skill that exists but yields no result, so the script
    // gets the right message.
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
    // A group skill takes the layer's whole list, any other skill one monster, picked differently
    // for action type 4. That single pick may be null; it is stored all the same and skipped in
    // the loop below.
    if (result->m_bGroup) {
        for (MonsterNode* node : layer->getSkillGroupAttackMonster()) {
            targets.emplace_back(node);
        }
    } else {
        targets.emplace_back(result->m_eActionType == 4 ? layer->getSkillDizzyMonster()
                                                        : layer->getSkillAttackMonster());
    }
    std::vector<const ConfigSpriteSkillStatusItem*> monsterStatuses;
    auto* fieldStatus = new SceneStatusData();
    // Shield and ice go to the battlefield only, attack goes to both the monsters and the
    // battlefield, and the rest go to the monsters only. A skill with one ice row, one attack row
    // and one row of another type thus gives each target two statuses and the battlefield two.
    for (const ConfigSpriteSkillStatusItem* row : result->m_vStatus) {
        if (row->type != STATUS_SHIELD && row->type != STATUS_ICE) {
            monsterStatuses.push_back(row);
        }
        if (row->type == STATUS_SHIELD || row->type == STATUS_ICE || row->type == STATUS_ATTACK) {
            fieldStatus->addStatus(new StatusData(row));
        }
    }
    for (const auto& target : targets) {
        // Tested at each target's turn rather than when it was chosen, since a hit on an earlier
        // one may have changed the field.
        if (!target || !target->isOnBattlefield()) {
            continue;
        }
        // Damage lands before the new statuses are added, so they play no part in this hit. A
        // skill without damage only adds statuses.
        if (result->m_nDamage != 0) {
            target->beAttacked(result->m_nDamage, 900, 200, static_cast<int>(target->getPositionX()),
                               static_cast<int>(target->getPositionY()), 4);
        }
        for (const ConfigSpriteSkillStatusItem* row : monsterStatuses) {
            target->getMonsterData()->addStatus(row);
        }
    }
    // The layer is never given an empty status; until the handover this function owns it and has
    // to delete it.
    if (fieldStatus->m_vStatus.empty()) {
        delete fieldStatus;
    } else {
        layer->addSceneStatus(fieldStatus);
    }
    FieldSandboxScene* sandbox = runningFieldSandbox();
    if (result->m_nRecovery > 0 && sandbox != nullptr) {
        sandbox->getFieldDelegate()->m_nWallHp += result->m_nRecovery;
    }
    // Inside a fight the healing goes to the fight's wall.
    if (auto* fight =
            dynamic_cast<FightScene*>(findBattleView(engine::Director::getInstance().getRunningScene()))) {
        fight->onRecoveryHp(result->m_nRecovery);
    }
    // Released last, because the damage, the status rows and the healing are all read from the
    // result above.
    result->release();
    return true;
}
