#pragma once
// The advertising wrapper. Of the ad network it fronts, the game uses only the two store links
// of its configuration: rate this game, and more games of the studio. The links live in
// content/settings/ads.json together with the pieces of the main menu's own store links:
//
//   {"rateUs": "https://...", "moreApps": "https://...",
//    "storeHost": "https://...", "developerAccount": "...", "packageId": "..."}
//
// One TovarAds sits in a scene; buttons reach it through TovarAds::instance().
#include <filesystem>
#include <string>

#include "platform/base/object.h"
#include "platform/core/component.h"

namespace mb {

struct AdsSettings {
    std::string rateUs, moreApps;
    std::string storeHost, developerAccount, packageId;

    static std::filesystem::path file();
    // False with "FILE: what was wrong" in `error` when the file is missing or malformed.
    static bool load(AdsSettings& out, std::string& error);
};

class TovarAds : public Component {
    MB_CLASS(TovarAds, Component)
public:
    // The wrapper the game talks to: the first one that woke, else the first in the loaded
    // scenes (null when there is none).
    static TovarAds* instance();

    // Opens the rate-us link, then logs "RateUs". A failure is logged and goes no further.
    void RateUs();
    // Logs "MoreApps", then opens the more-apps link.
    void MoreApps();

    void awake() override;
    void onDestroy() override;

private:
    static inline Ref<TovarAds> instance_;
};

}  // namespace mb
