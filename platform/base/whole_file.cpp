#include "platform/base/whole_file.h"

#include <SDL_error.h>
#include <SDL_rwops.h>

namespace mb {

namespace {

constexpr Sint64 kBelievableSize = Sint64(1) << 31;

template <class Bytes>
bool readInto(const std::filesystem::path& file, Bytes& bytes, std::string* why) {
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) {
        if (why) *why = SDL_GetError();
        return false;
    }
    // Straight into the container at the size the file says it has (a level's scene is a few
    // megabytes), then on in small reads until the end: a file may grow while it is read, and
    // some streams cannot tell their size. A folder claims the largest size there is.
    Sint64 size = SDL_RWsize(in);
    bytes.resize(size > 0 && size < kBelievableSize ? size_t(size) : 0);
    size_t got = 0;
    char more[4096];
    // A read of nothing is the end or an error, which only SDL's error says apart.
    SDL_ClearError();
    for (;;) {
        size_t room = bytes.size() - got;
        size_t n = SDL_RWread(in, room ? static_cast<void*>(bytes.data() + got) : more, 1, room ? room : sizeof more);
        if (n == 0) break;
        if (!room) bytes.insert(bytes.end(), more, more + n);
        got += n;
    }
    bytes.resize(got);
    const char* error = SDL_GetError();
    bool failed = error && *error;
    if (failed && why) *why = error;
    SDL_RWclose(in);
    return !failed;
}

}  // namespace

bool readWholeFile(const std::filesystem::path& file, std::string& bytes, std::string* why) {
    return readInto(file, bytes, why);
}

bool readWholeFile(const std::filesystem::path& file, std::vector<unsigned char>& bytes, std::string* why) {
    return readInto(file, bytes, why);
}

}  // namespace mb
