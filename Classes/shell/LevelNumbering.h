// The level numbering of the level grid: which copy and mode a level number plays, and its theme.
#pragma once

// A copy in one of its two versions.
struct LevelCopy {
    int copyId = 0;       ///< the copy
    bool mineral = false; ///< its mineral version
};

// Level 1 is copy 1 normal; an even level L is copy L / 2 mineral; an odd level L above 1 is copy L / 2
// (integer division) normal. A level below 1 gives copy 0.
LevelCopy copyOfLevel(int level);

// The theme (1 to 3) of a level number: 1-15 theme 1, 16-30 theme 2, 31 and above theme 3.
int themeOfLevel(int level);
