#pragma once
#include "platform/game.h"

// Drops copies of a template from 20 above a square around itself, one every `TimeSpawn`
// seconds, while fewer than `ObjectCount` objects tagged "Enemy" are about.
class Spawner : public mb::Component {
    MB_CLASS(Spawner, mb::Component)
public:
    mb::Ref<mb::GameObject> ObjectSpawn;
    float timeSpawnTemp = 0;
    float TimeSpawn = 20;
    float ObjectCount = 0;
    int32_t Radiun = 0;

    void start() override;
    void update() override;
};
