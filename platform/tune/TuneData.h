// Edits of the game data document that the tuner makes: each knob of a copy changes the document's text in
// place (one attribute of the copy's row, or rows of its waves), so the tuned document differs from the
// hand-written one only where a knob moved.
#pragma once

#include <string>
#include <vector>

namespace tune {

// A copy's row as the knobs see it.
struct CopyRow {
    int hp = 0;           ///< the wall
    int oneStarSec = 0;   ///< star time limits
    int twoStarSec = 0;   ///<
    int threeStarSec = 0; ///<
    int oneStarHp = 0;    ///< star wall limits
    int twoStarHp = 0;    ///<
    int threeStarHp = 0;  ///<
    int monsterCount = 0; ///< the monsters of its waves (as the row says)
};

// The copy's row; false when the document has none.
bool readCopyRow(const std::string& doc, int copy, CopyRow* row);

// Writes the row's numbers back into the copy's row (the other attributes stay); false when it has none.
bool writeCopyRow(std::string* doc, int copy, const CopyRow& row);

// Sets the wall to `hp` and moves the three star wall limits with it (the same share of the wall each).
bool setWall(std::string* doc, int copy, int hp);

// Monsters of the copy's waves, the boss waves left out: a positive `delta` adds monsters to the last wave
// until it holds twelve (three a lane, a rush), then to the wave before, and so on (when every wave holds
// twelve, to the smallest), each of the strongest kind the copy's waves hold (hit points times aggression; a
// kind that casts a skill first), in the wave's least used lane; a negative one takes the last monster off
// the fullest wave, the last wave first (a wave keeps at least one). The copy's monster_count follows.
// Returns the monsters actually moved (fewer when the waves cannot give more).
int addMonsters(std::string* doc, int copy, int delta);

// The monsters of every wave of the copy (its wave rows in id order).
int countMonsters(const std::string& doc, int copy);

} // namespace tune
