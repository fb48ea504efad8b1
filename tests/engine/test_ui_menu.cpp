// Menus and menu items: placement and hit tests, pressed pictures while a finger slides, activation on
// release, visibility and priority rules, call-backs that tear the menu down, and the item kinds.
// Run only these: engine_tests --gtest_filter='Menu*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "support/temp_dir.h"
#include "test_ui_support.h"

using namespace engine;
using ui_test::box;

namespace {

// A receiver below the menus that records whether a touch reached it.
class Below : public TouchDelegate {
public:
    bool onTouchBegan(Touch*) override {
        // Counted before the answer, so a touch that is offered but not claimed counts too.
        ++began;
        return claims;
    }
    int began = 0;      ///< touches that reached it
    bool claims = true; ///< claims what reaches it
};

class MenuTest : public ui_test::UiFixture {
protected:
    // A one-item menu at (x, y) whose 100 x 40 item counts its activations; added to `parent` (the scene).
    MenuItemSprite* addButton(float x, float y, Node* parent = nullptr) {
        // The call-back writes to the fixture, so all buttons share one pair of counters. A test
        // that adds buttons in a loop has to reset the count itself.
        auto* item = MenuItemSprite::create(box(100, 40), box(100, 40), [this](Ref* sender) {
            ++activations;
            lastSender = sender;
        });
        Menu* menu = Menu::create(item);
        // The item stays at the menu's origin, so this point is the centre of the hit area. At
        // (300, 200) an unscaled item covers x 250 to 350 and y 180 to 220.
        menu->setPosition(x, y);
        (parent != nullptr ? parent : scene)->addChild(menu);
        return item;
    }

    int activations = 0;       ///< call-backs run
    Ref* lastSender = nullptr; ///< what the last call-back received
};

} // namespace

TEST_F(MenuTest, AnItemAtTheMenuOriginIsCentredOnTheMenuAndItsScaleBoundsTheHitArea) {
    struct Case {
        float scaleX, scaleY; // the item's scale
        float x, y;           // the tap
        // At scale 0.8 the half-extents are 40 by 16, so a tap 39.75 right and 15.75 up hits while
        // 45 right or 17 up misses. At 0.7 they are 35 by 14. With 0.8 by 0.7 a tap 15 up misses,
        // though 0.8 both ways would have caught it. Taps near an edge stay a quarter unit or more
        // away from it, so rounding cannot decide the result.
        bool hits;
    };
    // The menu sits at (300, 200); the item is 100 x 40, so its half-extents are 50*sx by 20*sy.
    const Case cases[] = {
        {1, 1, 300, 200, true},
        {1, 1, 250.25f, 180.25f, true},
        {1, 1, 350.25f, 200, false},
        {1, 1, 300, 179.75f, false},
        {0.8f, 0.8f, 339.75f, 215.75f, true},
        {0.8f, 0.8f, 345, 200, false},
        {0.8f, 0.8f, 300, 217, false},
        {0.7f, 0.7f, 265.25f, 186.25f, true},
        {0.7f, 0.7f, 262, 200, false},
        {0.8f, 0.7f, 339.75f, 213.75f, true},
        {0.8f, 0.7f, 300, 215, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.scaleX << "x" << c.scaleY << " tap " << c.x << "," << c.y);
        activations = 0;
        MenuItemSprite* item = addButton(300, 200);
        // The scale is set after the item has joined the menu, so the hit test must use the scale
        // at the time of the touch.
        item->setScaleX(c.scaleX);
        item->setScaleY(c.scaleY);
        tap(c.x, c.y);
        EXPECT_EQ(activations, c.hits ? 1 : 0);
        // The whole menu goes, not just the item. A button left over from an earlier case could
        // catch a tap that is meant to miss.
        item->getParent()->removeFromParent();
    }
}

TEST_F(MenuTest, TheCallbackReceivesTheItemSoItsTagCanBeRead) {
    MenuItemSprite* item = addButton(480, 320);
    item->setTag(17);
    tap(480, 320);
    ASSERT_EQ(activations, 1);
    // Stopping here keeps the cast below from being used on a wrong sender, for which it could
    // give null.
    ASSERT_EQ(lastSender, item);
    EXPECT_EQ(static_cast<Node*>(dynamic_cast<MenuItem*>(lastSender))->getTag(), 17);
}

TEST_F(MenuTest, SlidingOffShowsTheNormalPictureSlidingBackSelectsAndOnlyAReleaseOnTheItemActivates) {
    MenuItemSprite* item = addButton(300, 200);
    Node* normal = item->getNormalImage();
    Node* pressed = item->getSelectedImage();
    // One of the two pictures is shown at a time. The start state is asserted so that the later
    // checks prove a change.
    ASSERT_TRUE(normal->isVisible());
    ASSERT_FALSE(pressed->isVisible());

    down(300, 200);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());

    // This is 200 from the centre against a half-width of 50. The menu keeps the touch although
    // the item is no longer selected, which is why a later move can select it again.
    move(500, 200); // off the item
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    move(310, 205); // back on
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(pressed->isVisible());

    move(500, 200);
    up(500, 200); // lifted off the item
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(item->isSelected());

    down(300, 200);
    move(500, 200);
    // No move comes before this release and the last one was off the item, so the place of the
    // release itself must decide.
    up(320, 210); // lifted back on the item
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(MenuTest, ACancelledTouchRestoresThePictureWithoutActivating) {
    MenuItemSprite* item = addButton(300, 200);
    down(300, 200);
    ASSERT_TRUE(item->getSelectedImage()->isVisible());
    // A cancel has to undo the pressed look just as a release does, but it must not run the
    // call-back even though the finger was still on the item.
    cancel();
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_EQ(activations, 0);
    tap(300, 200); // the menu takes the next touch
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, HiddenOrDisabledMenusAndItemsNeitherReactNorSwallow) {
    struct Case {
        const char* name;
        // The change gets all three levels of the tree, so each case can switch off one of them
        // and leave the others as they were. With the ancestor hidden, the menu's own flag stays
        // true, so visibility has to be judged up the tree.
        std::function<void(Node* holder, Menu* menu, MenuItem* item)> change;
    };
    const Case cases[] = {
        {"menu hidden", [](Node*, Menu* m, MenuItem*) { m->setVisible(false); }},
        {"ancestor hidden", [](Node* h, Menu*, MenuItem*) { h->setVisible(false); }},
        {"item hidden", [](Node*, Menu*, MenuItem* i) { i->setVisible(false); }},
        {"item disabled", [](Node*, Menu*, MenuItem* i) { i->setEnabled(false); }},
        {"menu disabled", [](Node*, Menu* m, MenuItem*) { m->setEnabled(false); }},
    };
    Below below;
    // The menu is asked before this receiver, so its count shows whether the menu let the touch
    // pass.
    touches().addTargetedDelegate(&below, 0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activations = 0;
        below.began = 0;
        Node* holder = Node::create();
        scene->addChild(holder);
        MenuItemSprite* item = addButton(300, 200, holder);
        c.change(holder, static_cast<Menu*>(item->getParent()), item);
        tap(300, 200);
        EXPECT_EQ(activations, 0);
        EXPECT_EQ(below.began, 1); // the touch went on to the receiver below
        // The menu goes with its holder, so the next case again has one menu above the receiver.
        holder->removeFromParent();
    }
}

TEST_F(MenuTest, OfTwoMenusOnOneSpotOnlyTheVisibleOneReacts) {
    for (bool hideNewest : {false, true}) {
        SCOPED_TRACE(hideNewest ? "newest hidden" : "oldest hidden");
        int first = 0;
        int second = 0;
        // With no pressed picture given, the item must still take touches and activate.
        auto* a = MenuItemSprite::create(box(80, 80), nullptr, [&first](Ref*) { ++first; });
        auto* b = MenuItemSprite::create(box(80, 80), nullptr, [&second](Ref*) { ++second; });
        Menu* menuA = Menu::create(a);
        Menu* menuB = Menu::create(b);
        menuA->setPosition(573, 120);
        menuB->setPosition(573, 120);
        scene->addChild(menuA);
        scene->addChild(menuB);
        (hideNewest ? menuB : menuA)->setVisible(false);
        // Both menus cover this point, so the hidden one must neither run its call-back nor keep
        // the touch from the visible one.
        tap(573, 120);
        EXPECT_EQ(first, hideNewest ? 1 : 0);
        EXPECT_EQ(second, hideNewest ? 0 : 1);
        // Swap: the other switch of the pair is the one shown now.
        menuA->setVisible(!menuA->isVisible());
        menuB->setVisible(!menuB->isVisible());
        tap(573, 120);
        EXPECT_EQ(first + second, 2);
        // A sum of two with one for the first item means each item ran once, whichever was hidden
        // at the start.
        EXPECT_EQ(first, 1);
        menuA->removeFromParent();
        menuB->removeFromParent();
    }
}

TEST_F(MenuTest, AMenuUnderASwallowingPopupStillGetsTapsAlsoWhilePaused) {
    // A modal popup: priority -2, swallowing, claims every touch.
    Below popup;
    // The menu still gets the tap, so it has to be asked before priority -2. Changing the menu's
    // priority would break popups that contain buttons.
    touches().addTargetedDelegate(&popup, -2, true);
    Below game;
    // At priority 0 it comes after the popup, so its count stays at zero as long as either the
    // menu or the popup swallows the touch.
    touches().addTargetedDelegate(&game, 0, false);
    addButton(300, 200);

    tap(300, 200);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(popup.began, 0); // the menu swallowed it
    EXPECT_EQ(game.began, 0);

    // Pausing must not stop touches, or a pause menu could not be used.
    Director::getInstance().pause();
    tap(300, 200);
    EXPECT_EQ(activations, 2);

    tap(700, 500); // off the item: the popup takes it
    EXPECT_EQ(popup.began, 1);
    EXPECT_EQ(game.began, 0);
}

TEST_F(MenuTest, AnItemWithoutCallbackSwallowsTapsInItsAreaOnly) {
    // The item is enabled and lacks only a call-back. Placed at (400, 240) it covers x 300 to 500
    // and y 190 to 290, so the second tap at y 400 falls outside and passes through.
    auto* blocker = MenuItemSprite::create(box(200, 100), nullptr);
    ASSERT_NE(blocker, nullptr);
    Menu* menu = Menu::create(blocker);
    menu->setPosition(400, 240);
    scene->addChild(menu);
    Below below;
    touches().addTargetedDelegate(&below, 0, false);

    tap(400, 240);
    EXPECT_EQ(below.began, 0);
    tap(400, 400);
    EXPECT_EQ(below.began, 1);
}

TEST_F(MenuTest, CallbacksThatTearDownTheMenuOrTheSceneDoNotCrash) {
    struct Case {
        const char* name;
        // The action runs inside the item's call-back, so the tree is taken apart while the menu
        // is still handling the release.
        std::function<void(Ref* sender, Node* holder)> action;
    };
    const Case cases[] = {
        {"removes its menu",
         [](Ref* s, Node*) {
             static_cast<Node*>(static_cast<MenuItem*>(s))->getParent()->removeFromParent();
         }},
        {"removes its item", [](Ref* s, Node*) { static_cast<MenuItem*>(s)->removeFromParent(); }},
        {"removes the holder of its menu", [](Ref*, Node* h) { h->removeFromParent(); }},
        {"replaces the scene", [](Ref*, Node*) { Director::getInstance().replaceScene(Scene::create()); }},
        {"clears the scene",
         [](Ref*, Node*) { Director::getInstance().getRunningScene()->removeAllChildren(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        Node* holder = Layer::create();
        // The running scene is looked up afresh for each case, because one case replaces the scene
        // the fixture started with.
        Director::getInstance().getRunningScene()->addChild(holder);
        auto* item = MenuItemSprite::create(box(100, 40), box(100, 40), [&calls, &c, holder](Ref* sender) {
            // Counted before the action, which may destroy the item and the call-back it holds.
            ++calls;
            c.action(sender, holder);
        });
        Menu* menu = Menu::create(item);
        menu->setPosition(300, 200);
        holder->addChild(menu);
        frames(1); // the pool lets go: only the tree holds the menu now
        tap(300, 200);
        // Running frames before the second tap lets any teardown left for later happen, so the tap
        // meets the final state.
        frames(2);
        EXPECT_EQ(calls, 1);
        tap(300, 200); // a removed menu is not called again
        EXPECT_EQ(calls, 1);
        Director::getInstance().getRunningScene()->removeAllChildren();
    }
}

TEST_F(MenuTest, AMenuLeavingTheStageMidTouchForgetsItAndWorksWhenBack) {
    MenuItemSprite* item = addButton(300, 200);
    // This reference keeps the menu and its item alive while they are out of the scene.
    const RefPtr<Node> menu(item->getParent());
    down(300, 200);
    menu->removeFromParentAndCleanup(false);
    // Leaving the stage must clear the pressed state by itself, as the menu hears neither a
    // release nor a cancel for this touch.
    EXPECT_FALSE(item->isSelected());
    up(300, 200);
    EXPECT_EQ(activations, 0);

    scene->addChild(menu.get());
    tap(300, 200);
    EXPECT_EQ(activations, 1);
}

// Each kind of item gives null when its main picture or label is missing, so callers must check
// before using the result.
TEST_F(MenuTest, MissingPicturesGiveNoItemAndAnEmptyMenuIsHarmless) {
    EXPECT_EQ(MenuItemSprite::create(nullptr, box(10, 10)), nullptr);
    EXPECT_EQ(MenuItemSprite::createWithSpriteFrameNames("no-such-frame.png", ""), nullptr);
    EXPECT_EQ(MenuItemSprite::createWithSpriteFrameNameTinted("no-such-frame.png", Color3B(200, 200, 200)),
              nullptr);
    EXPECT_EQ(MenuItemImage::create("no-such-file.png", "no-such-file.png"), nullptr);
    EXPECT_EQ(MenuItemLabel::create(nullptr), nullptr);
    EXPECT_EQ(MenuItemToggle::create(nullptr, {nullptr}), nullptr);

    // The failed item is passed on as null, which the menu must accept and leave out instead of
    // storing it as a child.
    Menu* menu = Menu::create(MenuItemImage::create("no-such-file.png", ""), nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 0u);
    scene->addChild(menu);
    tap(0, 0);
}

TEST_F(MenuTest, ImageItemsLoadTheirFilesAndShowTheDisabledPictureWhileDisabled) {
    namespace fs = std::filesystem;
    engine_test::TempDir dir("ui");
    ASSERT_TRUE(dir.ok());
    const fs::path root = dir.path();
    fs::create_directories(root / "exit");
    // All three files hold the same opaque white picture, 60 * 30 pixels of 4 bytes. The checks
    // therefore compare picture nodes and not what they show.
    const std::vector<uint8_t> pixels(60 * 30 * 4, 255);
    for (const char* name : {"exit/a1.png", "exit/a2.png", "exit/a3.png"}) {
        ASSERT_TRUE(savePng((root / name).string(), pixels, 60, 30));
    }
    // The file lookup is shared by all tests, so earlier state is dropped before the temporary
    // folder becomes the only root. The relative names below then resolve inside it.
    FileUtils::getInstance().resetForTests();
    FileUtils::getInstance().setAssetRoots({root.string()});

    MenuItemImage* item = MenuItemImage::create("exit/a1.png", "exit/a2.png", "exit/a3.png", nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(60, 30));
    EXPECT_EQ(item->getShownImage(), item->getNormalImage());
    item->setEnabled(false);
    EXPECT_EQ(item->getShownImage(), item->getDisabledImage());
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    item->setEnabled(true);
    EXPECT_EQ(item->getShownImage(), item->getNormalImage());

    // Reset again so that later tests do not search a folder that belongs to this one.
    FileUtils::getInstance().resetForTests();
}

TEST_F(MenuTest, AToggleShowsItsNextSubItemBeforeItsCallbackRuns) {
    std::vector<size_t> seen;
    // Declared before it is assigned because the call-back captures it by reference. It is read
    // only when a tap runs the call-back, and by then create has returned.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::create(
        [&seen, &toggle](Ref* sender) {
            EXPECT_EQ(sender, toggle);
            seen.push_back(toggle->getSelectedIndex());
        },
        {MenuItemSprite::create(box(50, 50), nullptr), MenuItemSprite::create(box(50, 50), nullptr)});
    ASSERT_NE(toggle, nullptr);
    Menu* menu = Menu::create(toggle);
    menu->setPosition(100, 100);
    scene->addChild(menu);
    tap(100, 100);
    tap(100, 100);
    tap(100, 100);
    // The toggle starts at index 0 and moves on before the call-back reads it, so the first tap
    // reports 1. With two sub-items the second wraps to 0 and the third gives 1 again.
    EXPECT_EQ(seen, (std::vector<size_t>{1, 0, 1}));
    // Only the shown sub-item is a child of the toggle. The hidden one has no parent but can still
    // be reached by its index.
    EXPECT_EQ(toggle->getSelectedItem()->getParent(), toggle);
    EXPECT_EQ(toggle->getSubItem(0)->getParent(), nullptr);
}

TEST_F(MenuTest, ALabelItemGrowsWhilePressedAndReturnsToItsScale) {
    MenuItemLabel* item = MenuItemLabel::create(box(80, 20), nullptr);
    ASSERT_NE(item, nullptr);
    item->setScale(0.5f);
    Menu* menu = Menu::create(item);
    menu->setPosition(200, 200);
    scene->addChild(menu);
    down(200, 200);
    // The growth is a factor of 1.2 on the item's own scale, so 0.5 becomes 0.6. Starting from a
    // scale other than 1 shows that it is not a fixed size.
    EXPECT_FLOAT_EQ(item->getScale(), 0.6f);
    move(400, 400);
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);
    // The scale was already restored when the finger slid off, so this release must not shrink it
    // a second time.
    up(400, 400);
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);
}
