#pragma once
// Whole files read through SDL's file layer: a plain file on the desktop, an asset of the
// package on Android, a file of the packed content in the browser build. The readers of the
// content (scenes, templates, meshes, images, sounds, fonts, settings) all go through here, so
// the content can live wherever the platform keeps it.
#include <filesystem>
#include <string>
#include <vector>

namespace mb {

// The file's bytes in `bytes`. False when it cannot be opened or read to its end; `why` then
// says what SDL was told.
bool readWholeFile(const std::filesystem::path& file, std::string& bytes, std::string* why = nullptr);
bool readWholeFile(const std::filesystem::path& file, std::vector<unsigned char>& bytes, std::string* why = nullptr);

}  // namespace mb
