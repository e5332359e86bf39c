#include "frontend/startup_loader.h"

#include "platform/reflect/class_builder.h"
#include "platform/scene/scene_manager.h"

void StartupLoader::start() { mb::Scenes::load(1); }

MB_REGISTER(StartupLoader) {}
