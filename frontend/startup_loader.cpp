/*
 * Leaves the scene it sits in for build position 1, from its start.
 */
#include "frontend/startup_loader.h"

#include "platform/game.h"

void StartupLoader::start() { mb::Scenes::load(1); }

MB_REGISTER(StartupLoader) {}
