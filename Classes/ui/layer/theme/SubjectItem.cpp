// A theme page: picture, name from the text table, lock.
#include "ui/layer/theme/SubjectItem.h"

#include <string>

#include "datapool/DataPool.h"
#include "engine/render/LabelTTF.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/layer/theme/ThemeRules.h"
#include "ui/layer/welcome/HelpText.h"

namespace {

const engine::Vec2 kLockPosition(194, 128);
constexpr float kNameFromBottom = 38; ///< the name sits on the card's plate
constexpr float kNameFontSize = 28;
// A wider name is scaled down to this width; a narrower one keeps its size.
constexpr float kNameWidth = 210;
const engine::Color3B kNameColour(255, 230, 120);

} // namespace

SubjectItem* SubjectItem::create() {
    return engine::createAutoreleased<SubjectItem>();
}

// Called once per page, after create(): each call adds new child nodes and removes none.
void SubjectItem::initSubjectIdx(int theme) {
    m_nTheme = theme::clampTheme(theme);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_pPicture = engine::Sprite::createWithSpriteFrameName("jmthemebg" + std::to_string(m_nTheme) + ".png");
    if (m_pPicture != nullptr) {
        const engine::Size size = m_pPicture->getContentSize();
        // The page takes the picture's size, so with the centred anchor the picture's middle lands
        // on the point the carousel gives the page.
        setContentSize(size);
        m_pPicture->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        addChild(m_pPicture);
        const std::string name = help::themeName(*DataPool::shareInstance(), m_nTheme);
        if (!name.empty()) {
            if (engine::LabelTTF* label = engine::LabelTTF::create(name, "Arial", kNameFontSize)) {
                const float width = label->getContentSize().width;
                if (width > kNameWidth) {
                    // A name 300 wide is scaled by 0.7 to fit 210, keeping its proportions.
                    label->setScale(kNameWidth / width);
                }
                label->setColor(kNameColour);
                label->setPosition(engine::Vec2(size.width / 2, kNameFromBottom));
                // As a child of the picture, the name is hidden together with it on a locked page.
                m_pPicture->addChild(label, 1, kTagName);
            }
        }
    }
    // Read once, while the page is built; a level unlocked later does not change a page that
    // already exists.
    const int unlocked = QelUserDefaultManager::sharedQelUserDefaultManager()->unlockedLevel;
    m_bLocked = !theme::isThemeOpen(m_nTheme, unlocked);
    if (m_bLocked) {
        if (m_pPicture != nullptr) {
            // Hidden rather than removed, so getPicture() stays valid on a locked page.
            m_pPicture->setVisible(false);
        }
        m_pLock =
            engine::Sprite::createWithSpriteFrameName("jmthemebg" + std::to_string(m_nTheme) + "_lock.png");
        // Without the lock frame the page stays empty, yet m_bLocked is still true.
        if (m_pLock != nullptr) {
            m_pLock->setPosition(kLockPosition);
            addChild(m_pLock, kLockDepth);
        }
    }
}
