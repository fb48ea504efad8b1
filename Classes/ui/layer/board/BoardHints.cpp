// BoardLayer, the hints: the search for a possible move, the hint markers, the refresh of a stuck board
// and the idle timer that advertises the hint prop.
#include "ui/layer/BoardLayer.h"

#include "ui/layer/board/BoardLayerParts.h"

using engine::Vec2;
using namespace board::parts;

// ---- Hints ----

bool BoardLayer::hasPossibleCombos(int* out) {
    // The search runs on a grid taken from the board and starts from the stored partner indexes.
    // They are copied back whether or not a move was found.
    board::CellGrid grid = toGrid();
    board::HintPair hint{m_nHintIndex1, m_nHintIndex2};
    const bool found = board::hasPossibleCombos(grid, out, hint, m_bHintPair);
    m_nHintIndex1 = hint.index1;
    m_nHintIndex2 = hint.index2;
    return found;
}

engine::Sprite* BoardLayer::makeHintMarker(int tag, int cellIndex) {
    engine::Sprite* marker = effectSprite("hinit.png");
    // Cell indexes run row by row: the quotient by kColumns is the row and the remainder the
    // column, so index kColumns + 2 is row 1, column 2.
    marker->setPosition(getGemPosition(cellIndex / board::kColumns, cellIndex % board::kColumns));
    addChild(marker, 5, tag);
    return marker;
}

void BoardLayer::pulseHintMarker(engine::Node* marker) {
    // Stops the earlier pulse first; otherwise repeated showHint() calls would stack scalings that
    // fight over the same marker. One pulse takes 0.4 s.
    marker->stopActionByTag(kTagHint);
    engine::Action* pulse = engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.8f), engine::ScaleTo::create(0.2f, 1.0f)));
    pulse->setTag(kTagHint);
    marker->runAction(pulse);
}

void BoardLayer::showHint() {
    int out = -1;
    // Starting out at -1 makes a search that leaves it unset count as no hint; markers already on
    // the board then stay as they are.
    if (!hasPossibleCombos(&out) || out < 0) {
        return;
    }
    engine::Node* main = getChildByTag(kTagHint);
    if (main == nullptr) {
        main = makeHintMarker(kTagHint, out);
    }
    if (m_bHintPair) {
        const int partners[2][2] = {{kTagHintPartner1, m_nHintIndex1}, {kTagHintPartner2, m_nHintIndex2}};
        for (const auto& partner : partners) {
            engine::Node* marker = getChildByTag(partner[0]);
            // A partner index outside the board gets no marker, since it has no cell to point at.
            if (marker == nullptr && partner[1] >= 0 && partner[1] < board::kCells) {
                marker = makeHintMarker(partner[0], partner[1]);
            }
            if (marker != nullptr) {
                marker->setVisible(true);
                pulseHintMarker(marker);
            }
        }
    }
    main->setVisible(true);
    main->setPosition(getGemPosition(out / board::kColumns, out % board::kColumns));
    pulseHintMarker(main);
}

void BoardLayer::hideHint() {
    if (engine::Node* main = getChildByTag(kTagHint)) {
        removeChild(main, true);
        // Reset only when a main marker was showing, so the next search begins with the pair flag
        // set.
        m_bHintPair = true;
    }
    for (int tag : {kTagHintPartner1, kTagHintPartner2}) {
        if (engine::Node* marker = getChildByTag(tag)) {
            removeChild(marker, true);
        }
    }
}

void BoardLayer::refresh() {
    // The markers point at cells of the old board, so they go before newGame() replaces it.
    hideHint();
    newGame();
    m_bImmobile = false;
}

void BoardLayer::updateUserRestTime(float dt) {
    m_fUserRestTime += dt;
    // Without a delegate the time keeps adding up, so one set later is called at the next update
    // past the limit. Zeroing the timer after the call makes the notice repeat after each further
    // kIdleSeconds of idling.
    if (m_fUserRestTime >= kIdleSeconds && m_pDelegate != nullptr) {
        m_pDelegate->onUserHaveRemoveGemPassTime();
        m_fUserRestTime = 0;
    }
}
