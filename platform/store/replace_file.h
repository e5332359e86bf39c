#pragma once
// Replacing a file whole, so that a crash or a power cut at any moment leaves either the old file
// or the new one, never half of one: what the settings store and the user settings write with.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mb {

// Writes `text` as `file` (making its folder when missing): to a temporary file beside it that
// reaches the disk before it takes the name, then the folder synced so the rename survives too.
// Returns what went wrong ("cannot write FILE.tmp: No space left on device"), nothing when it
// went well; errno then still holds the reason, and no temporary file is left behind.
std::optional<std::string> replaceFile(const std::filesystem::path& file, std::string_view text);

}  // namespace mb
