#pragma once
// The settings store: string keys to 32-bit integers, persisted in the data folder.
// Every write is durable and atomic: temporary file, fsync, rename, fsync of the folder, so the
// file on disk is always the last complete write. When a write fails (a full disk, a read-only
// folder) the values stay in memory and are written again on the next change and at the end
// of the game (flush); the first failure is logged once, and the game shows savingNotice().
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace mb {

struct Prefs {
    // Reads the store of this folder. A corrupt or unreadable file is logged, kept aside under
    // a timestamped name, and the game carries on with an empty store.
    static void open(const std::filesystem::path& dataDir);
    // Forgets the file and every value: the store lives in memory only until the next open().
    static void close();
    static int32_t getInt(const std::string& key, int32_t defaultValue = 0);
    static void setInt(const std::string& key, int32_t value);
    static bool hasKey(const std::string& key);
    static void deleteKey(const std::string& key);
    static void deleteAll();
    static const std::map<std::string, int32_t>& all();
    static std::filesystem::path file();
    // Reads a store file's text into `values`; false with what is wrong (place and reason).
    static bool readText(const std::string& text, std::map<std::string, int32_t>& values, std::string& error);

    // Writes the values again if the last write failed (the game's end calls it).
    static void flush();
    // Why the values in memory are not on disk ("no space left"), empty when they are.
    static std::string saveProblem();
    // "Progress can't be saved: no space left" while a write has failed, else empty.
    static std::string savingNotice();
    // Counts the times saving went from working to failing: a new failure shows the notice again.
    static int saveFailures();
};

}  // namespace mb
