#pragma once
// The two events a game module raises on its root item. The sandbox in the stage raises them,
// so the class itself lives there.

#include "stage/GameEvent.h"

using GameEventBridge = stage::GameEvent;
