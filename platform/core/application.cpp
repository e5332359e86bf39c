/*
 * Records a quit request in a flag and a counter, then logs it.
 */
#include "platform/core/application.h"

#include "platform/base/log.h"

namespace mb {

void Application::quit() {
    quitRequested_ = true;
    ++quitRequests_;
    mb::log("Application.Quit");
}

}  // namespace mb
