// A datapool file that reaches into the user interface.
#include "ui/sprite/MonsterNode.h"
