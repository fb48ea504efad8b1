// The level numbering of the level grid.
#include "shell/LevelNumbering.h"

LevelCopy copyOfLevel(int level) {
    if (level < 1) {
        return {};
    }
    if (level == 1) {
        return {1, false};
    }
    return {level / 2, level % 2 == 0};
}

int themeOfLevel(int level) {
    if (level <= 15) {
        return 1;
    }
    return level <= 30 ? 2 : 3;
}
