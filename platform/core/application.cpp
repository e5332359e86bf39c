#include "platform/core/application.h"

#include "platform/core/log.h"

namespace mb {

void Application::quit() {
    quitRequested_ = true;
    ++quitRequests_;
    mb::log("Application.Quit");
}

}  // namespace mb
