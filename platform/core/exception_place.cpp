/*
 * Keeps a single record for the whole program: the last exception noted and the place it passed.
 * Catch blocks on the way out hand in their place, the first one to do so for an exception is
 * kept, and of() and describe() match an exception_ptr against that record to get the text back.
 * Noting another exception overwrites it.
 */
#include "platform/core/exception_place.h"

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type.h"

namespace mb {

namespace {

// Holding the exception_ptr keeps the exception object alive, so a later one cannot take its
// address and pass for it.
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

void ExceptionPlace::note(const Component& component, std::string_view call) {
    // Tested here as well as in the other note(), so outer places do not build an object path only
    // to drop it.
    std::exception_ptr now = std::current_exception();
    if (!now || now == noted().exception) return;
    note(name(component, call));
}

std::string ExceptionPlace::name(const Component& component, std::string_view call) {
    std::string where = component.classInfo().name;
    if (!call.empty()) {
        where += '.';
        where += call;
    }
    if (const GameObject* o = component.gameObject()) where += " on '" + o->path() + "'";
    return where;
}

std::string ExceptionPlace::of(const std::exception_ptr& e) {
    const Noted& n = noted();
    return e && e == n.exception ? n.place : std::string();
}

std::string ExceptionPlace::describe(const std::exception_ptr& e) {
    if (!e) return "no exception";
    std::string where = of(e);
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return "an exception" + (where.empty() ? "" : " in " + where) + ": " + x.what();
    } catch (...) {}
    return "an exception that says nothing of itself" + (where.empty() ? "" : " in " + where);
}

}  // namespace mb
