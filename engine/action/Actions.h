// Every action kind and the ActionManager, in one include.
#pragma once

#include "engine/action/Action.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/action/ActionProgress.h"
#include "engine/action/Animation.h"
