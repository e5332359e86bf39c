/*
 * Registers the shared level index as a static field named CurrLevelIndex.
 */
#include "gameplay/global_scripts.h"

#include "platform/game.h"

MB_REGISTER(GlobalScripts) { c.staticField("CurrLevelIndex", &GlobalScripts::CurrLevelIndex); }
