/*
 * Answers a droid's questions about the player: whether it is seen, heard or dead, where it is and
 * how fast it moves. These queries first go through currentPlayer, which looks for a replacement
 * when the known player is gone or switched off. takePlayer then renews the player and its parts
 * together. The scene search behind this is shared by all sights within a frame.
 */
#include "combat/droids/ai_sight.h"

#include "platform/game.h"

using namespace mb;

namespace {

// One search of the scene per frame at most, however many droids lost their player at once.
GameObject* activePlayer() {
    static int64_t searchedIn = -1;
    static Ref<GameObject> found;
    // An empty result is kept for the frame too, so a missing player does not cost one search per
    // droid. A player switched off in mid-frame is looked up again.
    if (searchedIn != Time::frameCount() || (found && !found->activeInHierarchy())) {
        searchedIn = Time::frameCount();
        found = World::findWithTag("Player");
    }
    return found;
}

}  // namespace

void AISight::start() {
    if (!sight) sight = gameObject();
    takePlayer(World::findWithTag("Player"));
}

void AISight::takePlayer(GameObject* found) {
    player = found;
    // All parts are replaced together, and cleared when there is no player, so none is left over
    // from an earlier one.
    playerCollider = found ? found->getComponent<Collider>() : nullptr;
    playerRigidbody = found ? found->getComponent<PhysicsBody>() : nullptr;
    playerHealth = InterfaceRef<IHealth>::on(found);
}

GameObject* AISight::currentPlayer() {
    if (!player || !player->activeInHierarchy()) {
        GameObject* now = activePlayer();
        // When no other player is found the old reference stays, so the result can be an inactive
        // object.
        if (now && now != player.get()) takePlayer(now);
    }
    return player;
}

// Tests the distance to the box's centre, then the angles to its centre and two opposite corners;
// one of the three inside the cone is enough. A fov of 90 allows less than 45 degrees either side
// of forward.
bool AISight::IsVisible(const Bounds& box, const GameObject& eye, float fov, float near, float far) {
    const Vec3 from = eye.position();
    const float d2 = (box.center - from).sqrMagnitude();
    if (d2 < near * near || d2 > far * far) return false;
    const Vec3 forward = eye.forward();
    const float half = fov / 2;
    return angle(forward, box.center - from) < half || angle(forward, box.min() - from) < half ||
           angle(forward, box.max() - from) < half;
}

bool AISight::playerVisible() {
    GameObject* target = currentPlayer();
    if (!target || !playerCollider || !sight) return false;
    if (!IsVisible(playerCollider->bounds(), *sight, FOV, rangeMin, rangeMax)) return false;
    const Vec3 from = sight->position();
    const Vec3 to = target->position();
    hit = RaycastHit{};
    // The ray runs to the player's position, not to the box centre tested above, and ends there.
    // Hitting nothing counts as not seen, and so does hitting something else first.
    if (!Physics::raycast(from, to - from, hit, distance(from, to))) return false;
    return hit.transform() == target;
}

Vec3 AISight::playerCenter() {
    // Called for its effect: it may renew playerCollider, which the next line reads.
    currentPlayer();
    // Falls back from the collider's centre to the object's position, then to the zero vector
    // without a player.
    return playerCollider ? playerCollider->bounds().center : (player ? player->position() : Vec3{});
}

Vec3 AISight::playerDirection() {
    const Vec3 center = playerCenter();
    return sight ? center - sight->position() : Vec3{};
}

Vec3 AISight::playerVelocity() {
    currentPlayer();
    return playerRigidbody ? playerRigidbody->velocity() : Vec3{};
}

bool AISight::CanHearPlayer() {
    GameObject* target = currentPlayer();
    if (!target || !sight) return false;
    return (target->position() - sight->position()).sqrMagnitude() < hearingRange * hearingRange;
}

bool AISight::IsPlayerDead() {
    currentPlayer();
    // A player without a health component counts as not dead.
    return playerHealth && playerHealth->Dead();
}

// Shortens the way to the player horizontally and keeps its height. A direction of (3, 1, 4) is 5
// long on the ground, so an offset of 2 gives (1.8, 1, 2.4). An offset beyond that length points
// away from the player: 10 gives (-3, 1, -4).
Vec3 AISight::GetPlayerNearestDirection(float offsetFromTarget) {
    const Vec3 d = playerDirection();
    const Vec3 horizontal = Vec3{d.x, 0, d.z}.normalized();
    return d - horizontal * offsetFromTarget;
}

MB_REGISTER(AISight) {
    c.field("sight", &AISight::sight);
    c.field("FOV", &AISight::FOV);
    c.field("rangeMax", &AISight::rangeMax);
    c.field("rangeMin", &AISight::rangeMin);
    c.field("hearingRange", &AISight::hearingRange);
    c.field("playerCollider", &AISight::playerCollider);
    c.field("playerRigidbody", &AISight::playerRigidbody);
    c.property("playerHealth", [](const AISight& s) { return Ref<Component>(s.playerHealth.component()); });
    c.field("player", &AISight::player);
    c.field("targetPosition", &AISight::targetPosition);
    c.field("lastTargetPosition", &AISight::lastTargetPosition);
    // Reading these properties can change the object, since each may take up a new player; hence
    // the casts.
    c.property("playerVisible", [](const AISight& s) { return const_cast<AISight&>(s).playerVisible(); });
    c.property("playerCenter", [](const AISight& s) { return const_cast<AISight&>(s).playerCenter(); });
    c.property("playerDirection", [](const AISight& s) { return const_cast<AISight&>(s).playerDirection(); });
    c.property("playerVelocity", [](const AISight& s) { return const_cast<AISight&>(s).playerVelocity(); });
    c.op("CanSeePlayer", &AISight::CanSeePlayer);
    c.op("CanHearPlayer", &AISight::CanHearPlayer);
    c.op("IsPlayerDead", &AISight::IsPlayerDead);
    c.op("GetPlayerNearestDirection", &AISight::GetPlayerNearestDirection);
}
