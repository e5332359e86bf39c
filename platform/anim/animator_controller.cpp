/*
 * Turns the JSON text of an animator controller into an AnimatorController and answers lookups on
 * it by name, path or hash. parseAnimatorController() hands the document to a ControllerReader,
 * which checks it strictly and stops at the first problem. Names of parameters and states become
 * indices while reading, so parameters have to be read before the states and transitions that
 * refer to them. loadAnimatorController() and the asset loader registered at start-up both go
 * through one shared library.
 */
#include "platform/anim/animator_controller.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>

#include "platform/anim/data_file.h"
#include "platform/reflect/value.h"

namespace mb {

// This is the 32-bit FNV-1a hash. The unsigned type lets the product wrap, and the uint8_t cast
// gives the same result whether char is signed or not. The result can be negative as an int, so a
// negative identifier is a normal one, not an error value.
int AnimatorController::hashOf(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return int(int32_t(h));
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

// Compares with the hash stored when the parameter was read. Should two names share a hash, the
// first in the list is returned.
int AnimatorController::parameterIndex(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return int(i);
    return -1;
}

// Takes the bare name or the full path, so "Active" and "Base Layer.Active" give the same index.
// The comparison is exact, including case.
int AnimatorController::stateIndex(std::string_view nameOrPath) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == nameOrPath || states[i].fullPath == nameOrPath) return int(i);
    return -1;
}

namespace {

using Controller = AnimatorController;

const char* typeName(Controller::ParamType t) {
    switch (t) {
        case Controller::ParamType::Float: return "float";
        case Controller::ParamType::Int: return "int";
        case Controller::ParamType::Bool: return "bool";
        case Controller::ParamType::Trigger: return "trigger";
    }
    return "?";
}

// Fills c in place while reading. A false result from a method ends the whole read and can leave c
// half filled, so the caller has to drop it then.
struct ControllerReader {
    DataFile& f;
    Controller& c;

    bool parameters(const DataJson& list) {
        if (!list.is_array()) return f.fail("/parameters", "expected a list of parameters [{\"name\", \"type\"}]");
        for (size_t i = 0; i < list.size(); ++i) {
            const DataJson& j = list[i];
            std::string here = DataFile::at("/parameters", i);
            if (!f.object(j, here, "a parameter {\"name\", \"type\", \"default\"}") ||
                !f.onlyKeys(j, here, {"name", "type", "default"}, "a parameter"))
                return false;
            Controller::Parameter p;
            std::string type;
            if (!j.contains("name") || !j.contains("type")) return f.fail(here, "a parameter needs a \"name\" and a \"type\"");
            if (!f.string(j["name"], DataFile::at(here, "name"), p.name) ||
                !f.string(j["type"], DataFile::at(here, "type"), type))
                return false;
            if (p.name.empty()) return f.fail(DataFile::at(here, "name"), "a parameter's name is empty");
            // Compares with the parameters added so far, so the second of two equal names is the
            // one reported.
            if (c.parameterIndex(p.name) >= 0)
                return f.fail(DataFile::at(here, "name"), "a second parameter named '" + p.name + "'");
            if (type == "float")
                p.type = Controller::ParamType::Float;
            else if (type == "int")
                p.type = Controller::ParamType::Int;
            else if (type == "bool")
                p.type = Controller::ParamType::Bool;
            else if (type == "trigger")
                p.type = Controller::ParamType::Trigger;
            else
                return f.fail(DataFile::at(here, "type"), "unknown parameter type '" + type + "' (float, int, bool or trigger)");
            // Without this key the parameter keeps its initial value. The JSON type has to fit the
            // declared one: true is refused for an int and 1 for a bool, although an accepted true
            // is then stored as 1.
            if (j.contains("default")) {
                const DataJson& d = j["default"];
                std::string at = DataFile::at(here, "default");
                switch (p.type) {
                    case Controller::ParamType::Float:
                        if (!d.is_number()) return f.fail(at, "a float parameter's default is a number");
                        if (float x; f.number(d, at, x)) p.defaultValue = x;
                        else return false;
                        break;
                    case Controller::ParamType::Int:
                        if (!d.is_number_integer()) return f.fail(at, "an int parameter's default is a whole number");
                        if (int n; f.integer(d, at, n)) p.defaultValue = n;
                        else return false;
                        break;
                    case Controller::ParamType::Bool:
                        if (!d.is_boolean()) return f.fail(at, "a bool parameter's default is true or false");
                        p.defaultValue = d.get<bool>() ? 1 : 0;
                        break;
                    case Controller::ParamType::Trigger:
                        return f.fail(at, "a trigger has no default: it is set by code and used up by a transition");
                }
            }
            // Derived from the name and not read from the file, so it agrees with what
            // Animator::stringToHash() gives to callers.
            p.hash = Controller::hashOf(p.name);
            c.parameters.push_back(std::move(p));
        }
        return true;
    }

    // "NAME", "!NAME", "NAME > 0.1", "NAME == 2"
    bool condition(const DataJson& j, const std::string& place, Controller::Condition& out) {
        std::string text;
        if (!j.is_string())
            return f.fail(place, "expected a condition such as \"flymode\", \"!active\", \"vertical > 0.1\" or \"level == 2\"");
        text = j.get<std::string>();
        // Words are split at white space, so the blanks matter: "vertical > 0.1" is three words,
        // but "vertical>0.1" is one and is looked up as a parameter of that name. "! active" is
        // two words and is refused.
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.size() != 1 && words.size() != 3)
            return f.fail(place, "cannot read the condition \"" + text + "\" (write NAME, !NAME or NAME OP NUMBER)");
        std::string name = words[0];
        // The mark is taken off in the one-word form alone. A lone "!" leaves an empty name, which
        // parameters() does not allow, so it ends as an unknown parameter.
        bool negated = words.size() == 1 && !name.empty() && name[0] == '!';
        if (negated) name = name.substr(1);
        out.parameter = c.parameterIndex(name);
        if (out.parameter < 0) return f.fail(place, "no parameter named '" + name + "'");
        Controller::ParamType type = c.parameters[size_t(out.parameter)].type;
        std::string kind = typeName(type);
        if (words.size() == 1) {
            // Animator::take() uses up the triggers a transition tested, which has a meaning just
            // for a trigger tested as set.
            if (type == Controller::ParamType::Trigger && negated)
                return f.fail(place, "'" + name + "' is a trigger: it is tested as set (\"" + name + "\"), not as unset");
            if (type != Controller::ParamType::Bool && type != Controller::ParamType::Trigger)
                return f.fail(place, "'" + name + "' is " + (type == Controller::ParamType::Int ? "an " : "a ") + kind +
                                         ": compare it with a number, e.g. \"" + name + " > 0\"");
            out.test = negated ? Controller::Test::IsFalse : Controller::Test::IsTrue;
            return true;
        }
        const std::string& op = words[1];
        char* end = nullptr;
        out.threshold = std::strtod(words[2].c_str(), &end);
        // The number has to fill the whole word: "2x" stops at the x, and "abc" leaves end at the
        // start, so both are refused.
        if (*end || end == words[2].c_str()) return f.fail(place, "'" + words[2] + "' is not a number");
        if (type == Controller::ParamType::Bool || type == Controller::ParamType::Trigger)
            return f.fail(place, "'" + name + "' is a " + kind + ": test it as \"" + name + "\"" +
                                     (type == Controller::ParamType::Bool ? " or \"!" + name + "\"" : std::string()));
        if (op == ">")
            out.test = Controller::Test::Greater;
        else if (op == "<")
            out.test = Controller::Test::Less;
        else if (op == "==" || op == "!=") {
            // Damped floats move in steps that seldom land exactly on a given number, so equality
            // is kept for ints.
            if (type == Controller::ParamType::Float)
                return f.fail(place, "'" + name + "' is a float: compare it with > or <, not " + op);
            out.test = op == "==" ? Controller::Test::Equals : Controller::Test::NotEqual;
        } else {
            return f.fail(place, "unknown comparison '" + op + "' (>, <, == or !=)");
        }
        return true;
    }

    bool transition(const DataJson& j, const std::string& place, const DataJson& states, Controller::Transition& t) {
        if (!f.object(j, place, "a transition {\"to\", \"conditions\", \"exitTime\", \"duration\"}") ||
            !f.onlyKeys(j, place, {"to", "conditions", "exitTime", "duration"}, "a transition"))
            return false;
        std::string to;
        if (!j.contains("to")) return f.fail(place, "a transition needs a \"to\" state");
        if (!f.string(j["to"], DataFile::at(place, "to"), to)) return false;
        t.to = -1;
        // Searched in the document because c.states holds just the states read so far, while a
        // transition may lead to a later one or to its own. read() adds one state per entry in the
        // same order, so this index fits c.states afterwards. Later entries are still unchecked,
        // hence the tests for an object with a name. The full path does not match here.
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].is_object() && states[i].contains("name") && states[i]["name"] == to) t.to = int(i);
        if (t.to < 0) return f.fail(DataFile::at(place, "to"), "no state named '" + to + "'");
        if (j.contains("conditions")) {
            const DataJson& list = j["conditions"];
            if (!list.is_array()) return f.fail(DataFile::at(place, "conditions"), "expected a list of conditions");
            for (size_t i = 0; i < list.size(); ++i) {
                Controller::Condition cond;
                if (!condition(list[i], DataFile::at(DataFile::at(place, "conditions"), i), cond)) return false;
                t.conditions.push_back(cond);
            }
        }
        if (j.contains("exitTime")) {
            // Records that the key is there, so an exit time of 0 still counts as one in the check
            // below.
            t.hasExitTime = true;
            if (!f.number(j["exitTime"], DataFile::at(place, "exitTime"), t.exitTime)) return false;
            if (t.exitTime < 0) return f.fail(DataFile::at(place, "exitTime"), "an exit time cannot be negative");
        }
        if (j.contains("duration")) {
            if (!f.number(j["duration"], DataFile::at(place, "duration"), t.duration)) return false;
            if (t.duration < 0) return f.fail(DataFile::at(place, "duration"), "a duration cannot be negative");
        }
        if (t.conditions.empty() && !t.hasExitTime)
            return f.fail(place, "a transition needs \"conditions\", an \"exitTime\" or both, or it would never be taken");
        return true;
    }

    bool state(const DataJson& j, const std::string& place, const DataJson& states, Controller::State& s) {
        if (!f.object(j, place, "a state {\"name\", \"clip\", \"transitions\"}") ||
            !f.onlyKeys(j, place, {"name", "clip", "speed", "speedParameter", "transitions"}, "a state"))
            return false;
        if (!j.contains("name")) return f.fail(place, "a state needs a \"name\"");
        if (!f.string(j["name"], DataFile::at(place, "name"), s.name)) return false;
        if (s.name.empty()) return f.fail(DataFile::at(place, "name"), "a state's name is empty");
        s.fullPath = std::string(Controller::kLayerName) + "." + s.name;
        if (j.contains("clip")) {
            std::string clip, why;
            if (!f.string(j["clip"], DataFile::at(place, "clip"), clip)) return false;
            // Loaded while reading, so a clip that cannot be loaded fails the whole controller
            // here and not during play. A state without a clip is allowed; the animator then gives
            // it no events, root motion or samples.
            s.clip = loadAnimationClip(clip, why);
            if (!s.clip) return f.fail(DataFile::at(place, "clip"), why);
        }
        if (j.contains("speed") && !f.number(j["speed"], DataFile::at(place, "speed"), s.speed)) return false;
        if (j.contains("speedParameter")) {
            std::string p;
            std::string at = DataFile::at(place, "speedParameter");
            if (!f.string(j["speedParameter"], at, p)) return false;
            // Resolved and type-checked here, so Animator::stateSpeed() can index its values
            // directly; a negative index there means a factor of 1.
            s.speedParameter = c.parameterIndex(p);
            if (s.speedParameter < 0) return f.fail(at, "no parameter named '" + p + "'");
            if (c.parameters[size_t(s.speedParameter)].type != Controller::ParamType::Float)
                return f.fail(at, "'" + p + "' is not a float parameter");
        }
        if (j.contains("transitions")) {
            const DataJson& list = j["transitions"];
            std::string at = DataFile::at(place, "transitions");
            if (!list.is_array()) return f.fail(at, "expected a list of transitions");
            for (size_t i = 0; i < list.size(); ++i) {
                Controller::Transition t;
                if (!transition(list[i], DataFile::at(at, i), states, t)) return false;
                s.transitions.push_back(std::move(t));
            }
        }
        return true;
    }

    bool read(const DataJson& doc) {
        if (!f.object(doc, "", "an animator controller")) return false;
        if (!f.onlyKeys(doc, "", {"about", "parameters", "defaultState", "states", "anyState"}, "an animator controller"))
            return false;
        if (doc.contains("parameters") && !parameters(doc["parameters"])) return false;
        if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
            return f.fail("/states", "expected a list of states, at least one");
        const DataJson& states = doc["states"];
        std::set<std::string> names;
        for (size_t i = 0; i < states.size(); ++i) {
            Controller::State s;
            if (!state(states[i], DataFile::at("/states", i), states, s)) return false;
            // insert() reports in second whether the name was new. Unique names keep stateIndex()
            // and the target search in transition() from having two answers.
            if (!names.insert(s.name).second)
                return f.fail(DataFile::at(DataFile::at("/states", i), "name"), "a second state named '" + s.name + "'");
            c.states.push_back(std::move(s));
        }
        if (doc.contains("anyState")) {
            const DataJson& list = doc["anyState"];
            if (!list.is_array()) return f.fail("/anyState", "expected a list of transitions");
            for (size_t i = 0; i < list.size(); ++i) {
                Controller::Transition t;
                if (!transition(list[i], DataFile::at("/anyState", i), states, t)) return false;
                // Animator::update() does not call exitTimeReached() for these transitions, so an
                // exit time would have no effect. With it refused, such a transition must have
                // conditions, since transition() demands one or the other.
                if (t.hasExitTime)
                    return f.fail(DataFile::at(DataFile::at("/anyState", i), "exitTime"),
                                  "a transition from any state cannot wait for an exit time");
                c.anyState.push_back(std::move(t));
            }
        }
        if (doc.contains("defaultState")) {
            std::string name;
            if (!f.string(doc["defaultState"], "/defaultState", name)) return false;
            // Looked up once the states are in c, and through stateIndex(), so a full path works
            // here, unlike in a transition's "to". Without the key, defaultState keeps its initial
            // value.
            c.defaultState = c.stateIndex(name);
            if (c.defaultState < 0) return f.fail("/defaultState", "no state named '" + name + "'");
        }
        return true;
    }
};

}  // namespace

bool parseAnimatorController(const std::string& fileName, const std::string& text, const std::string& name,
                             std::shared_ptr<AnimatorController>& out, std::string& error) {
    DataFile f(fileName);
    DataJson doc;
    auto c = std::make_shared<AnimatorController>(name);
    ControllerReader reader{f, *c};
    if (!f.parse(text, doc) || !reader.read(doc)) {
        error = f.error;
        return false;
    }
    // Handed over after the whole document has been read, so on failure out keeps what it had and
    // error alone is set.
    out = std::move(c);
    return true;
}

namespace {
// Created at the first call, so it is ready even if another static initialiser asks for a
// controller early. It is not deleted, so it is still there for calls made during exit.
DataLibrary<AnimatorController>& library() {
    static auto* lib = new DataLibrary<AnimatorController>("animators", &parseAnimatorController);
    return *lib;
}

// The initialiser is run for its effect and the value is not read. The lambdas reach the library
// when they are called, so registering them does not create it.
const bool registered = [] {
    Assets::registerLoader(AnimatorController::kAssetType,
                           [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
                               return library().load(name, error);
                           });
    // An animator holds its controller by its own shared_ptr, so clearing the library does not
    // take away one that is playing.
    Assets::onClear([] { library().clear(); });
    return true;
}();
}  // namespace

std::shared_ptr<AnimatorController> loadAnimatorController(const std::string& name, std::string& error) {
    return library().load(name, error);
}

}  // namespace mb
