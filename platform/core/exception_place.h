#pragma once
// Where an exception left the game, for whoever catches it at the top (the console, the
// program) to name: "Enemy.Update on 'Level/Enemy (3)'", "loading scene 'Wix03GamePlay'".
// The places it passes note themselves without catching it for good:
//
//   try { c->update(); } catch (...) { ExceptionPlace::note(*c, "Update"); throw; }
//
// The innermost place wins: outer ones that see the same exception go by keep its note.
// A try block costs nothing until something is thrown.
#include <exception>
#include <string>

namespace mb {

class Component;

struct ExceptionPlace {
    // In a catch block: the exception being handled passed `place`.
    static void note(const std::string& place);
    // "CLASS.CALL on 'PATH'": the component's class, the call, the object's path in the scene.
    static void note(const Component& component, const char* call);
    // Where `e` was noted, or empty when no place saw it.
    static std::string of(const std::exception_ptr& e);
};

}  // namespace mb
