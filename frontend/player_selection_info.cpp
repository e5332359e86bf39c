/*
 * Rewrites the texts, markers and locks every frame from Zeb666_CameraController, whose static
 * count is the model in view. Nothing is remembered here, so a change of model or an unlock shows
 * at the next update.
 */
#include "frontend/player_selection_info.h"

#include "frontend/zeb666_camera_controller.h"
#include "platform/game.h"

using namespace mb;

namespace {
// Returns a reference, so the empty fallback must be static to outlive the call. A negative k is
// ruled out before the cast, which would turn it into a huge index.
const std::string& entry(const std::vector<std::string>& list, int32_t k) {
    static const std::string none;
    return k >= 0 && size_t(k) < list.size() ? list[size_t(k)] : none;
}
}  // namespace

void PlayerSelectionInfo::update() {
    const int32_t k = Zeb666_CameraController::count;
    const bool locked = !Zeb666_CameraController::available(k);
    if (nameText) nameText->text = entry(names, k);
    if (taglineText) taglineText->text = entry(taglines, k);
    if (hintText) hintText->text = locked ? entry(hints, k) : std::string();
    setActive(lockSign, locked);
    for (size_t m = 0; m < markers.size(); ++m)
        if (ui::Image* marker = markers[m].get()) marker->color.a = int32_t(m) == k ? 1.0f : 0.3f;
    // The position in the list is the model's number, so a model without a padlock still needs its
    // empty entry to keep the later ones in line.
    for (size_t m = 0; m < locks.size(); ++m) setActive(locks[m], !Zeb666_CameraController::available(int32_t(m)));
}

MB_REGISTER(PlayerSelectionInfo) {
    c.field("names", &PlayerSelectionInfo::names);
    c.field("taglines", &PlayerSelectionInfo::taglines);
    c.field("hints", &PlayerSelectionInfo::hints);
    c.field("nameText", &PlayerSelectionInfo::nameText);
    c.field("taglineText", &PlayerSelectionInfo::taglineText);
    c.field("hintText", &PlayerSelectionInfo::hintText);
    c.field("lockSign", &PlayerSelectionInfo::lockSign);
    c.field("markers", &PlayerSelectionInfo::markers);
    c.field("locks", &PlayerSelectionInfo::locks);
}
