/*
 * Opens store links kept in a JSON settings file and reports problems in the log instead of
 * passing them on. RateUs() and MoreApps() get their link through linkOf(), which loads and checks
 * the whole file on each call, so an edit counts from the next press. One component serves as the
 * shared instance: the first to wake claims it, and instance() searches for one when there is no
 * claim.
 */
#include "platform/kits/tovar_ads.h"

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/base/whole_file.h"
#include "platform/core/class_builder.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/kits/links.h"
#include "platform/scene/json_reader.h"

namespace mb {

std::filesystem::path AdsSettings::file() { return Paths::content() / "settings" / "ads.json"; }

bool AdsSettings::load(AdsSettings& out, std::string& error) {
    std::filesystem::path path = file();
    std::string text;
    if (!readWholeFile(path, text)) {
        error = path.string() + ": cannot be read";
        return false;
    }
    if (std::string problem = jsonTextProblem(text); !problem.empty()) {
        error = path.string() + ": " + problem;
        return false;
    }
    // Parsed without exceptions: malformed text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path.string() + ": not a JSON object";
        return false;
    }
    // Filled on the side and moved to `out` only at the end, so a failed load leaves the caller's
    // settings untouched. Keys that the file leaves out stay empty.
    AdsSettings settings;
    std::pair<const char*, std::string*> keys[] = {{"rateUs", &settings.rateUs},
                                                   {"moreApps", &settings.moreApps},
                                                   {"storeHost", &settings.storeHost},
                                                   {"developerAccount", &settings.developerAccount},
                                                   {"packageId", &settings.packageId}};
    for (auto& [k, v] : doc.items()) {
        bool known = false;
        for (auto& [key, slot] : keys) {
            if (k != key) continue;
            if (!v.is_string()) {
                error = path.string() + ": /" + k + ": expected a string";
                return false;
            }
            *slot = v.get<std::string>();
            known = true;
        }
        // An unknown key fails the whole load, so a misspelt one is reported instead of just
        // leaving its setting empty.
        if (!known) {
            error = path.string() + ": /" + k + ": unknown key";
            return false;
        }
    }
    out = std::move(settings);
    return true;
}

TovarAds* TovarAds::instance() {
    if (!instance_) instance_ = World::findObjectOfType<TovarAds>();
    return instance_.get();
}

void TovarAds::awake() {
    if (!instance_) instance_ = this;
}

void TovarAds::onDestroy() {
    // Only the component that holds the claim gives it up; destroying a duplicate leaves the
    // instance in place.
    if (instance_.get() == this) instance_ = nullptr;
}

namespace {
// The link of that name, or empty after logging why there is none.
std::string linkOf(const char* operation, std::string AdsSettings::*member) {
    AdsSettings settings;
    std::string error;
    if (!AdsSettings::load(settings, error)) {
        mb::log(std::string("TovarAds.") + operation + ": " + error);
        return {};
    }
    if ((settings.*member).empty()) mb::log(std::string("TovarAds.") + operation + ": " + AdsSettings::file().string() + ": no link set");
    return settings.*member;
}
}  // namespace

void TovarAds::RateUs() {
    std::string link = linkOf("RateUs", &AdsSettings::rateUs);
    // The log line is written only after Links::open() returns true, whereas MoreApps() logs
    // first, with or without a link.
    if (link.empty() || !Links::open(link)) return;
    mb::log("RateUs");
}

void TovarAds::MoreApps() {
    mb::log("MoreApps");
    std::string link = linkOf("MoreApps", &AdsSettings::moreApps);
    if (!link.empty()) Links::open(link);
}

MB_REGISTER(TovarAds) {
    c.op("RateUs", &TovarAds::RateUs);
    c.op("MoreApps", &TovarAds::MoreApps);
}

}  // namespace mb
