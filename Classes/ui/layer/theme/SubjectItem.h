// One page of the theme carousel: the theme's picture with its name, or the lock picture while the theme
// is locked.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

class SubjectItem : public engine::Node {
public:
    static constexpr int kTagName = 1; ///< the name label, a child of the picture
    static constexpr int kLockDepth = 10;

    static SubjectItem* create();
    // Builds the page of a theme (1-3) for the player's highest unlocked level.
    void initSubjectIdx(int theme);

    int getTheme() const { return m_nTheme; }
    bool isLocked() const { return m_bLocked; }
    engine::Sprite* getPicture() const { return m_pPicture; }

private:
    engine::Sprite* m_pPicture = nullptr; ///< "jmthemebg%d.png" (child), null when the frame is missing
    engine::Sprite* m_pLock = nullptr;    ///< the lock picture (child) of a locked page, else null
    int m_nTheme = 0;                     ///< the theme shown, 1-3; 0 before initSubjectIdx
    bool m_bLocked = false;               ///< the page shows the lock picture
};
