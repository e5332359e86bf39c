#pragma once
// The scheduler behind timed sequences (time/sequence.h), the engine's side: a component starts
// and stops its sequences here, each listed on the component's own list, and the frame resumes
// the due ones once.
#include <cstddef>
#include <string>

#include "platform/time/sequence.h"

namespace mb {

class Object;

struct Sequences {
    // Runs the sequence up to its first wait; `owner` is the list of the component it belongs to
    // (`component`, named in the log when the sequence throws).
    static SequenceHandle start(detail::SequenceList& owner, Sequence sequence, std::string name = {},
                                const Object* component = nullptr);
    static void stop(SequenceHandle handle);
    static void stopAll(detail::SequenceList& owner);
    static void stopByName(detail::SequenceList& owner, const std::string& name);
    static bool isRunning(SequenceHandle handle);
    // Resumes every sequence whose wait is over.
    static void resumeDue();
    static size_t pendingCount();
    // Ends every sequence (scene teardown of the whole engine).
    static void clear();
};

}  // namespace mb
