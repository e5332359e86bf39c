#include "gameplay/global_scripts.h"

#include "platform/reflect/class_builder.h"

MB_REGISTER(GlobalScripts) { c.staticField("CurrLevelIndex", &GlobalScripts::CurrLevelIndex); }
