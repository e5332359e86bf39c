#include "platform/core/exception_place.h"

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type.h"

namespace mb {

namespace {

struct Noted {
    std::exception_ptr exception;
    std::string place;
};

Noted& noted() {
    static Noted n;
    return n;
}

}  // namespace

void ExceptionPlace::note(const std::string& place) {
    Noted& n = noted();
    std::exception_ptr now = std::current_exception();
    if (!now || now == n.exception) return;
    n.exception = now;
    n.place = place;
}

void ExceptionPlace::note(const Component& component, const char* call) {
    std::exception_ptr now = std::current_exception();
    if (!now || now == noted().exception) return;
    std::string where = component.classInfo().name + "." + call;
    if (const GameObject* o = component.gameObject()) where += " on '" + o->path() + "'";
    note(where);
}

std::string ExceptionPlace::of(const std::exception_ptr& e) {
    const Noted& n = noted();
    return e && e == n.exception ? n.place : std::string();
}

}  // namespace mb
