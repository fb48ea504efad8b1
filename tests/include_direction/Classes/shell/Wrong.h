// A shell file that names a scene.
#include "ui/scene/Road.h"
