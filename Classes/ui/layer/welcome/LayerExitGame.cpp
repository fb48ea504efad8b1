// The exit dialog: its pictures, buttons and their handlers.
#include "ui/layer/welcome/LayerExitGame.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/AAABridge.h"
#include "ui/layer/welcome/LayerWelcome.h"
#include "ui/layer/welcome/RoadScreens.h"

namespace {

engine::Sprite* addPicture(engine::Node* parent, const char* file, const engine::Vec2& position, int depth) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (sprite != nullptr) {
        sprite->setPosition(position);
        parent->addChild(sprite, depth);
    }
    return sprite;
}

// A one-item menu of image files; an empty callback makes a touch blocker.
void addImageButton(engine::Node* parent, const char* normal, const char* pressed,
                    const engine::Vec2& position, int depth, engine::MenuCallback callback) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(normal, pressed, std::move(callback));
    if (item == nullptr) {
        return;
    }
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    parent->addChild(menu, depth);
}

} // namespace

LayerExitGame* LayerExitGame::create() {
    return engine::createAutoreleased<LayerExitGame>();
}

bool LayerExitGame::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // The blocker takes every tap on the dialog's area, so nothing under it reacts.
    addImageButton(this, "exit/bgbg.png", "", engine::Vec2(400, 240), 0, nullptr);
    addPicture(this, "exit/promptbg.png", engine::Vec2(400, 240), 1);
    addPicture(this, "exit/exittitle.png", engine::Vec2(400, 461), 20);
    addImageButton(this, "exit/bgbgbg.jpg", "", engine::Vec2(400, 273), 3,
                   [this](engine::Ref*) { gotomarketFun(); });
    addImageButton(this, "exit/exitcancelbtn1.png", "exit/exitcancelbtn2.png", engine::Vec2(606, 38), 3,
                   [this](engine::Ref*) { cancelFun(); });
    addImageButton(this, "exit/exitgamebtn1.png", "exit/exitgamebtn2.png", engine::Vec2(195, 38), 4,
                   [this](engine::Ref*) { exitFun(); });
    addImageButton(this, "exit/exitmorebtn1.png", "exit/exitmorebtn2.png", engine::Vec2(400, 37), 5,
                   [this](engine::Ref*) { moreFun(); });
    AAABridge::showBanner();
    return true;
}

LayerWelcome* LayerExitGame::owner() const {
    return dynamic_cast<LayerWelcome*>(getParent());
}

void LayerExitGame::exitFun() {
    road::playEffect(road::kClickSound);
    if (m_bExiting) {
        return;
    }
    m_bExiting = true;
    // The host quits the app; the director's end also stops a host that only logs the call.
    AAABridge::exit();
    engine::Director::getInstance().end();
}

void LayerExitGame::cancelFun() {
    road::playEffect(road::kClickSound);
    if (LayerWelcome* welcome = owner()) {
        welcome->closeExitGame();
    }
}

void LayerExitGame::gotomarketFun() {
    // The picture promotes this game itself: it opens the game's own more-games panel.
    openMoreGames();
}

void LayerExitGame::moreFun() {
    openMoreGames();
}

void LayerExitGame::openMoreGames() {
    LayerWelcome* welcome = owner();
    if (welcome != nullptr && welcome->getMoreGames() == nullptr) {
        welcome->moreFun(); // plays the click itself
        return;
    }
    road::playEffect(road::kClickSound);
}
