// One shop offer and its grid cell.
#include "ui/layer/store/StoreTableViewCell.h"

#include "datapool/DataPool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "ui/layer/store/StoreRules.h"

namespace {

// A sprite of a frame of the loaded sheets, else of the image file of that name; null when neither exists.
engine::Sprite* spriteNamed(const std::string& name) {
    if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(name)) {
        return engine::Sprite::createWithSpriteFrameName(name);
    }
    return engine::Sprite::create(name);
}

// A picture added to `parent` at a point; without the picture, an empty node in its place keeps what hangs on
// it.
engine::Node* addPicture(engine::Node* parent, const std::string& name, const engine::Vec2& position,
                         int zOrder = 0) {
    engine::Node* node = spriteNamed(name);
    if (node == nullptr) {
        node = engine::Node::create();
    }
    // The result is never null, so init() can read its size or hang further nodes on it without a
    // check.
    node->setPosition(position);
    parent->addChild(node, zOrder);
    return node;
}

} // namespace

// The members are filled before init() runs, because init() builds the child nodes from the price
// text, the texture name and the prop id. Values set later would not reach the labels or pictures
// already made.
StoreChildSprite* StoreChildSprite::create(const char* priceText, const char* numText,
                                           const std::string& texture, unsigned propId) {
    auto* offer = new StoreChildSprite();
    // Building a std::string from a null pointer is undefined, so a missing text becomes an empty
    // one.
    offer->m_strPriceText = priceText != nullptr ? priceText : "";
    offer->m_strNumText = numText != nullptr ? numText : "";
    offer->m_strTexture = texture;
    offer->m_nPropId = propId;
    // A failed offer is deleted directly, as it has not been handed to the autorelease pool yet;
    // autorelease() comes only after init() has succeeded.
    if (!offer->init()) {
        delete offer;
        return nullptr;
    }
    offer->autorelease();
    return offer;
}

bool StoreChildSprite::init() {
    if (!engine::Node::init()) {
        return false;
    }
    // The background comes first because the button, the price plate, the prop frame and the texts
    // are all placed in its coordinates.
    m_pBackground = addPicture(this, "cellBackGround.png", engine::Vec2(324, 100));

    engine::MenuItem* buy =
        engine::MenuItemImage::create("buy1.png", "buy2.png", [this](engine::Ref* sender) { onBuy(sender); });
    if (buy != nullptr) {
        // The tag carries the prop id to onBuy(), which reads it back from the sender.
        buy->setTag(static_cast<int>(m_nPropId));
        buy->setPosition(0, 0);
        engine::Menu* menu = engine::Menu::create(buy);
        menu->setPosition(160, 45);
        m_pBackground->addChild(menu);
    }

    engine::Node* plate = addPicture(m_pBackground, "RMBBackGround.png", engine::Vec2(162, 105));
    // This text is the caller's, while onBuy() charges the price in the prop table. A change of
    // price has to reach both, or the offer shows one amount and tests the gold against another.
    if (engine::LabelTTF* price = engine::LabelTTF::create(m_strPriceText, "Arial", 24)) {
        price->setPosition(52, 23);
        plate->addChild(price);
    }

    // Frame, picture and badge are nested, each placed in its parent's coordinates, so moving the
    // frame moves the picture and the count with it.
    engine::Node* frame = addPicture(m_pBackground, "PropBackGround.png", engine::Vec2(55, 70));
    engine::Node* picture = addPicture(frame, m_strTexture, engine::Vec2(40, 55), 2);
    const unsigned held = DataPool::shareInstance()->m_userData.getPropNum(m_nPropId);
    // The count held, at (60, 85) on the picture, sits on a dark badge there: readable over any picture.
    engine::Node* badge = addPicture(picture, "propNumBg.png", engine::Vec2(60, 85));
    m_pNumLabel = engine::LabelTTF::create(std::to_string(held), "Arial", 24);
    if (m_pNumLabel != nullptr) {
        // The centre is worked out from the badge's own size, so other badge art keeps the number
        // in the middle.
        const engine::Size& size = badge->getContentSize();
        m_pNumLabel->setPosition(size.width / 2, size.height / 2);
        badge->addChild(m_pNumLabel);
    }
    addDescription();

    // This compares the characters, not the pointers, as m_strTexture is a std::string. The flag
    // depends on the texture name alone: it is set even when the extra picture or the particle
    // file cannot be loaded.
    if (m_strTexture == kMushroomTexture) {
        m_bMushroom = true;
        addPicture(m_pBackground, "shengnneng.png", engine::Vec2(50, 90), 1);
        if (engine::ParticleSystem* sparkles = engine::ParticleSystem::create("sheng.plist")) {
            sparkles->setPosition(50, 90);
            m_pBackground->addChild(sparkles, 1);
        }
    }
    return true;
}

// An id the prop table does not know leaves the offer without name and description; init() still
// succeeds and the rest of the cell is drawn.
void StoreChildSprite::addDescription() {
    const ConfigPropItem* prop = DataPool::shareInstance()->m_configProp.getConfigPropItem(m_nPropId);
    if (prop == nullptr) {
        return;
    }
    // The name above the price, the line that says what it does between the price and the buy button.
    if (engine::LabelTTF* name = engine::LabelTTF::create(prop->name, "Arial", 16)) {
        // Anchored at the middle of its left edge, the name starts at x = 100 whatever its length
        // and grows to the right.
        name->setAnchorPoint(engine::Vec2(0, 0.5f));
        name->setPosition(100, 139);
        m_pBackground->addChild(name, 3);
    }
    if (engine::LabelTTF* line = engine::LabelTTF::create(prop->desp, "Arial", 11, engine::Size(176, 16),
                                                          engine::TextAlignment::Center)) {
        line->setPosition(196, 72.5f);
        line->setColor(engine::Color3B(225, 245, 240));
        m_pBackground->addChild(line, 3);
    }
}

// Works out the purchase without storing it: the user data is only read here, and the delegate is
// told so that the shop can act. With 100 gold, a price of 30 and 2 held, the label changes to 3
// and the delegate is called; with 20 gold nothing happens. The new count comes from the stored
// one at each press, not from the label's text.
void StoreChildSprite::onBuy(engine::Ref* sender) {
    DataPool* pool = DataPool::shareInstance();
    const ConfigPropItem* prop = pool->m_configProp.getConfigPropItem(m_nPropId);
    if (prop == nullptr) {
        return;
    }
    const UserData& user = pool->m_userData;
    const store::Purchase purchase = store::buyOne(user.getGold(), prop->price, user.getPropNum(m_nPropId));
    if (!purchase.paid) {
        return; // nothing is shown: the price stays on the offer
    }
    if (m_pNumLabel != nullptr) {
        m_pNumLabel->setString(std::to_string(purchase.held));
    }
    // The cast gives null for a null sender or one that is not a node; the offer's own id is used
    // then, so onBuy() can also be called without a button.
    const auto* item = dynamic_cast<engine::Node*>(sender);
    const int propId = item != nullptr ? item->getTag() : static_cast<int>(m_nPropId);
    // Telling the delegate is the last step: no member of the offer is touched after the call.
    if (m_pDelegate != nullptr) {
        m_pDelegate->OnBuyItemChick(propId);
    }
}

// A cell is returned even when its offer could not be made, so getChildSprite() may be null on a
// valid cell.
StoreTableViewCell* StoreTableViewCell::create(const char* priceText, const char* numText,
                                               const std::string& texture, unsigned propId) {
    auto* cell = new StoreTableViewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    cell->m_pChild = StoreChildSprite::create(priceText, numText, texture, propId);
    if (cell->m_pChild != nullptr) {
        // This links the first half of the chain from offer to cell to shop. The second half is
        // the cell's own m_pDelegate, which create() leaves null for the shop to set.
        cell->m_pChild->m_pDelegate = cell;
        cell->m_pChild->setPosition(0, 0);
        cell->addChild(cell->m_pChild);
    }
    return cell;
}

// Forwards the id unchanged; while no shop is set, the press ends here.
void StoreTableViewCell::OnBuyItemChick(int propId) {
    if (m_pDelegate != nullptr) {
        m_pDelegate->OnBuyItemChick(propId);
    }
}
