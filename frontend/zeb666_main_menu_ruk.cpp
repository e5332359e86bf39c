/*
 * Runs the home screen's buttons: a delayed move to the next scene, a quit question, and two links
 * to store pages. Play schedules waitloa by name, and waitloa does the loading. Exit swaps the
 * three main buttons for the dialog, and ButtonNo swaps them back. The links are built anew on
 * each press from the settings, with the id escaped, and nothing opens when the settings fail to
 * load.
 */
#include "frontend/zeb666_main_menu_ruk.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "frontend/custom_analytics.h"
#include "platform/game.h"

using namespace mb;

namespace {

// A query value as a link may carry it: anything but letters, digits and - . _ ~ + is escaped,
// so a value from the settings file cannot add parameters or end the query.
std::string queryValue(const std::string& value) {
    // For example, "a b&c" becomes "a%20b%26c", while "a+b" passes unchanged.
    std::string out;
    // The unsigned type matters: std::isalnum is undefined for negative values, and a byte from
    // 0x80 up must print as two hex digits.
    for (unsigned char ch : value) {
        if (std::isalnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '+') {
            out += char(ch);
        } else {
            // Room for the percent sign, two digits and the closing null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", ch);
            out += hex;
        }
    }
    return out;
}

// The store host's page at `path` with the query id=`id`.
std::string storePage(const char* path, std::string AdsSettings::*id) {
    AdsSettings settings;
    std::string error;
    if (!AdsSettings::load(settings, error)) {
        mb::log("Zeb666_MainMenu_Ruk: no store link: " + error);
        return {};
    }
    // The path begins with a slash, so slashes at the end of the host are dropped to avoid
    // doubling them.
    std::string host = settings.storeHost;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + path + "?id=" + queryValue(settings.*id);
}

}  // namespace

std::string Zeb666_MainMenu_Ruk::developerPage() {
    return storePage("/store/apps/developer", &AdsSettings::developerAccount);
}
std::string Zeb666_MainMenu_Ruk::gamePage() { return storePage("/store/apps/details", &AdsSettings::packageId); }

void Zeb666_MainMenu_Ruk::click() {
    if (auto* source = getComponent<AudioSource>()) source->playOneShot(buttonSound, 1);
}

void Zeb666_MainMenu_Ruk::Play() {
    // The home button of a paused level arrives here with the time scale at 0.
    Time::setTimeScale(1);
    CustomAnalytics::logLevelStarted("Play ", "MainMenu");
    click();
    // The string has to match the name waitloa is registered under below; renaming one means
    // renaming both.
    invoke("waitloa", 6);
}

// Depends on the build order: the scene that follows the menu must sit one position higher.
void Zeb666_MainMenu_Ruk::waitloa() { Scenes::load(Scenes::activeIndex() + 1); }

// Hides the buttons behind the question so that Play cannot be pressed while it is open. ButtonNo
// must restore the same three.
void Zeb666_MainMenu_Ruk::Exit() {
    CustomAnalytics::logLevelStarted("Exit ", "MainMenu");
    click();
    setActive(dialogexit, true);
    setActive(play, false);
    setActive(feedback, false);
    setActive(exitbt, false);
}

void Zeb666_MainMenu_Ruk::ButtonYes() {
    CustomAnalytics::logLevelStarted("Exit_Yes", "MainMenu");
    click();
    Application::quit();
}

void Zeb666_MainMenu_Ruk::ButtonNo() {
    CustomAnalytics::logLevelStarted("Exit_No", "MainMenu");
    click();
    setActive(dialogexit, false);
    setActive(play, true);
    setActive(feedback, true);
    setActive(exitbt, true);
}

void Zeb666_MainMenu_Ruk::MoreApps() {
    click();
    // An empty link means the settings could not be read, which storePage has already logged.
    if (std::string link = developerPage(); !link.empty()) Links::open(link);
}

void Zeb666_MainMenu_Ruk::FeedBack() {
    click();
    if (std::string link = gamePage(); !link.empty()) Links::open(link);
}

using M = Zeb666_MainMenu_Ruk;
MB_REGISTER(Zeb666_MainMenu_Ruk) {
    c.field("dialogexit", &M::dialogexit);
    c.field("play", &M::play);
    c.field("feedback", &M::feedback);
    c.field("exitbt", &M::exitbt);
    c.field("buttonSound", &M::buttonSound);
    c.op("Play", &M::Play);
    c.op("waitloa", &M::waitloa);
    c.op("Exit", &M::Exit);
    c.op("ButtonYes", &M::ButtonYes);
    c.op("ButtonNo", &M::ButtonNo);
    c.op("MoreApps", &M::MoreApps);
    c.op("FeedBack", &M::FeedBack);
}
