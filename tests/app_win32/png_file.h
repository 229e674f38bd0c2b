#pragma once
// Writes 24-bit RGB pictures as PNG files, uncompressed (stored deflate
// blocks), so that the screenshot helper needs no image library.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace rendalix::app_win32::testing {

// `rgb` holds width * height pixels, three bytes each, rows top down.
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgb);

}  // namespace rendalix::app_win32::testing
