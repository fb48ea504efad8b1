// A sprite that reaches into a layer.
#include "ui/layer/MonsterLayer.h"
