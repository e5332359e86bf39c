#pragma once
// Where an exception left the game, for whoever catches it at the top (the console, the
// program) to name: "Enemy.Update on 'Level/Enemy (3)'", "loading scene 'Wix03GamePlay'".
// The places it passes note themselves without catching it for good:
//
//   try { c->update(); } catch (...) { ExceptionPlace::note(*c, "Update"); throw; }
//
// or, for a call of the component's own, ExceptionPlace::call(*c, &Component::awake, "Awake").
// The innermost place wins: outer ones that see the same exception go by keep its note.
// A try block costs nothing until something is thrown.
#include <exception>
#include <string>
#include <string_view>

namespace mb {

class Component;

struct ExceptionPlace {
    // In a catch block: the exception being handled passed `place`.
    static void note(const std::string& place);
    // "CLASS.CALL on 'PATH'": the component's class, the call, the object's path in the scene.
    static void note(const Component& component, std::string_view call);
    static std::string name(const Component& component, std::string_view call);  // (no call: "CLASS on 'PATH'")
    // Where `e` was noted, or empty when no place saw it.
    static std::string of(const std::exception_ptr& e);
    // "an exception in PLACE: WHAT", "an exception: WHAT" (no place noted), or "an exception
    // that says nothing of itself in PLACE" (not a std::exception).
    static std::string describe(const std::exception_ptr& e);

    // Calls `c`'s `fn` (awake, onEnable...), noting "CLASS.CALL on 'PATH'" for what it throws.
    template <class C>
    static void call(C& c, void (C::*fn)(), std::string_view callName) {
        try {
            (c.*fn)();
        } catch (...) {
            note(c, callName);
            throw;
        }
    }
};

}  // namespace mb
