// The theme selection: the carousel, its touches and page turns, the dots, the arrows and the way on.
#include "ui/layer/theme/LayerThemeSelect.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "shell/AAABridge.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/layer/fight/PopupParts.h"
#include "ui/layer/theme/SubjectItem.h"
#include "ui/layer/theme/ThemeRules.h"
#include "ui/layer/welcome/RoadScreens.h"
#include "ui/scene/Road.h"
#include "ui/scene/SceneSheets.h"

namespace {

constexpr int kTitleDepth = 10;
constexpr int kArrowDepth = 110;
constexpr int kBackDepth = 15;
// The white marker lies one step above the grey dots, so it covers the dot of the shown page
// instead of hiding behind it.
constexpr int kDotDepth = 12;
constexpr int kWhiteDotDepth = 13;
constexpr const char* kPageTurnSound = "sounds/tffontin.mp3";
constexpr const char* kLockSound = "sounds/levelclocksnd.mp3";

QelUserDefaultManager* settings() {
    return QelUserDefaultManager::sharedQelUserDefaultManager();
}

} // namespace

engine::Scene* LayerThemeSelect::scene() {
    return road::sceneWith(create(), "theme");
}

engine::Scene* makeThemeSelectScene() {
    return LayerThemeSelect::scene();
}

LayerThemeSelect* LayerThemeSelect::create() {
    return engine::createAutoreleased<LayerThemeSelect>();
}

bool LayerThemeSelect::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // The stored theme is not set past the last level: the nearest theme is shown.
    m_nTheme = theme::clampTheme(settings()->currentTheme);
    // The sheets must be loaded before the pages are built, because SubjectItem looks its pictures
    // up by frame name.
    loadSheetsForScene("theme");
    engine::Director& director = engine::Director::getInstance();
    m_visibleSize = director.getVisibleSize();
    m_origin = director.getVisibleOrigin();
    const float width = m_visibleSize.width;

    m_pContainer = engine::Layer::create();
    for (int theme = theme::kFirstTheme; theme <= theme::kLastTheme; ++theme) {
        SubjectItem* page = SubjectItem::create();
        page->initSubjectIdx(theme);
        page->setPosition(theme::pageCentre(theme, width));
        // The theme number is the page's tag, so a page can be found in the container by its
        // theme.
        m_pContainer->addChild(page, kPageDepth, theme);
    }
    // The content is three views wide: for a width of 960 it measures 2880, with page centres at
    // 480, 1440 and 2400.
    m_pContainer->setContentSize(engine::Size(width * theme::kLastTheme, m_visibleSize.height));
    m_pScrollView = engine::ScrollView::create(m_visibleSize, m_pContainer);
    m_pScrollView->setTouchEnabled(false); // this layer drives it
    m_pScrollView->setDelegate(this);
    m_pScrollView->setDirection(engine::ScrollViewDirection::Horizontal);
    m_pScrollView->setAnchorPoint(engine::Vec2(0, 0));
    m_pScrollView->setPosition(m_origin);
    addChild(m_pScrollView, kPageDepth);
    // The carousel starts on the stored theme without a glide; theme 2 at width 960 starts at
    // offset -960.
    m_pScrollView->setContentOffset(theme::pageOffset(m_nTheme, width), false);

    // Added after the carousel but at depth 0, so it still lies behind the pages at kPageDepth.
    fight::addFrameSprite(this, "jmwelcomebg.png", engine::Vec2(480, 320), 0);
    fight::addFrameSprite(this, "jmselectmodel.png", engine::Vec2(480, 540), kTitleDepth);
    // The left arrow calls rightBtn() on purpose: it acts like a drag to the right, which brings
    // in the page on the left. The right arrow and leftBtn() mirror this.
    m_pLeftArrowMenu = fight::addButton(this, "jmleftbtn1.png", "jmleftbtn2.png", engine::Vec2(180, 310),
                                        kArrowDepth, [this](engine::Ref*) { rightBtn(); });
    m_pRightArrowMenu = fight::addButton(this, "jmrightbtn1.png", "jmrightbtn2.png", engine::Vec2(780, 310),
                                         kArrowDepth, [this](engine::Ref*) { leftBtn(); });
    m_pBackMenu = fight::addButton(this, "jmbackbtn1.png", "jmbackbtn2.png", engine::Vec2(480, 80),
                                   kBackDepth, [this](engine::Ref*) { backAction(); });
    // Needs m_origin, m_visibleSize and the clamped m_nTheme, all set above.
    initExtra();
    road::addFallingLeaves(this);
    setKeypadEnabled(true);
    setTouchEnabled(true);
    return true;
}

void LayerThemeSelect::onEnter() {
    engine::Layer::onEnter();
    road::startTitleMusic();
    AAABridge::showBanner();
}

void LayerThemeSelect::initExtra() {
    const float centreX = m_origin.x + m_visibleSize.width / 2;
    for (int theme = theme::kFirstTheme; theme <= theme::kLastTheme; ++theme) {
        const engine::Vec2 dot = theme::pageDotPosition(theme, centreX, m_origin.y);
        // Kept so that updateWhitePoint() can move the marker without working the position out
        // again; theme 1 is at index 0.
        m_dotPositions[theme - 1] = dot;
        fight::addFrameSprite(this, "jmpage0.png", dot, kDotDepth);
    }
    m_pWhiteDot = fight::addFrameSprite(this, "jmpage1.png", m_dotPositions[m_nTheme - 1], kWhiteDotDepth);
}

void LayerThemeSelect::updateWhitePoint() {
    if (m_pWhiteDot != nullptr) {
        m_pWhiteDot->setPosition(m_dotPositions[theme::clampTheme(m_nTheme) - 1]);
    }
}

// Only the sign of dx matters, so a long drag still turns a single page. At either end the theme
// stays the same but the glide runs all the same, bringing a page dragged past the edge back into
// place: on theme 3 with dx = -50 at width 960, it returns to offset -1920.
void LayerThemeSelect::adjustView(float dx) {
    road::playEffect(kPageTurnSound);
    const int turned = theme::turnedTheme(m_nTheme, dx);
    if (turned != m_nTheme) {
        m_nTheme = turned;
        updateWhitePoint();
    }
    // Stored on every call, even for a locked theme or an unchanged one; a stored value outside
    // 1-3 is replaced by the clamped one here.
    settings()->currentTheme = m_nTheme;
    m_pScrollView->setContentOffset(theme::pageOffset(m_nTheme, m_visibleSize.width), true);
}

void LayerThemeSelect::rightBtn() {
    if (!m_bLeaving) {
        adjustView(1);
    }
}

void LayerThemeSelect::leftBtn() {
    if (!m_bLeaving) {
        adjustView(-1);
    }
}

void LayerThemeSelect::menuBegin() {
    road::playEffect(road::kClickSound);
    if (m_bLeaving) {
        return;
    }
    // The lock is tested against the unlocked level at the time of the tap, not against the state
    // the page was built with.
    if (theme::isThemeOpen(m_nTheme, settings()->unlockedLevel)) {
        settings()->currentTheme = m_nTheme;
        leaveFor(makeHubScene(), road::kFadeSeconds);
    } else {
        road::playEffect(kLockSound);
    }
}

void LayerThemeSelect::backAction() {
    road::playEffect(road::kClickSound);
    leaveFor(makeWelcomeScene(), road::kBackFadeSeconds);
}

void LayerThemeSelect::keyBackClicked() {
    backAction();
}

bool LayerThemeSelect::leaveFor(engine::Scene* scene, float seconds) {
    if (m_bLeaving || scene == nullptr) {
        return false;
    }
    // The flag takes the result of the fade request, so a refused fade leaves the screen usable
    // and a later press can try again.
    m_bLeaving = road::fadeTo(scene, seconds);
    return m_bLeaving;
}

void LayerThemeSelect::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, kTouchPriority, false);
}

bool LayerThemeSelect::onTouchBegan(engine::Touch* touch) {
    // One finger is followed at a time: a second one is turned away until the first ends or is
    // cancelled, and the id check in the other handlers ignores touches that are not the claimed
    // one.
    if (m_bLeaving || m_bTouching) {
        return false;
    }
    m_bTouching = true;
    m_nTouchId = touch->getId();
    m_touchPoint = touch->getLocation();
    m_lastTouchPoint = m_touchPoint;
    m_pScrollView->stopScrolling(); // the finger takes over from a glide
    return true;
}

void LayerThemeSelect::onTouchMoved(engine::Touch* touch) {
    if (!m_bTouching || touch->getId() != m_nTouchId) {
        return;
    }
    const engine::Vec2 point = touch->getLocation();
    // The content moves by the step since the last event and only sideways: a finger going from x
    // = 400 to 380 shifts the offset by -20, whatever its height.
    m_pScrollView->setContentOffset(
        m_pScrollView->getContentOffset() + engine::Vec2(point.x - m_lastTouchPoint.x, 0), false);
    m_lastTouchPoint = point;
}

void LayerThemeSelect::onTouchEnded(engine::Touch* touch) {
    if (!m_bTouching || touch->getId() != m_nTouchId) {
        return;
    }
    // Released before the touch is acted on, so the next touch is accepted whichever branch
    // follows.
    m_bTouching = false;
    const engine::Vec2 point = touch->getLocation();
    switch (theme::classifyTouchEnd(m_touchPoint, point)) {
    case theme::TouchEnd::Tap:
        engine::log("m_touchPoint.x: %f ", m_touchPoint.x);
        engine::log("m_touchPoint.y: %f ", m_touchPoint.y);
        // The starting point decides whether the picture was hit; the end point may lie up to the
        // tap slop outside it.
        if (theme::inTapRect(m_touchPoint)) {
            menuBegin();
        }
        break;
    case theme::TouchEnd::Swipe:
        // The drag is measured from where the touch began, not from the last move.
        adjustView(point.x - m_touchPoint.x);
        break;
    case theme::TouchEnd::Stay:
        // Too short for a page turn: the carousel rests where the finger left it.
        break;
    }
}

// A cancelled touch never counts as a tap, so it cannot enter a theme. A sideways drag already
// beyond the swipe distance still turns the page, measured to the last move: 25 points turn it,
// exactly 20 do not.
void LayerThemeSelect::onTouchCancelled(engine::Touch* touch) {
    if (!m_bTouching || touch->getId() != m_nTouchId) {
        return;
    }
    m_bTouching = false;
    const float dx = m_lastTouchPoint.x - m_touchPoint.x;
    if (std::fabs(dx) > theme::kSwipeDistance) {
        adjustView(dx);
    }
}
