#pragma once
// The settings store: string keys to 32-bit integers, persisted in the data folder.
// Every write is durable and atomic: temporary file, fsync, rename, fsync of the folder.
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
};

}  // namespace mb
