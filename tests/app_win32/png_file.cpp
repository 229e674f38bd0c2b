/*
 * Builds a whole PNG in memory and writes it out in one piece. WritePng lays out the header
 * fields, puts a filter byte before every pixel row and passes each part to PutChunk, which adds
 * the length and the checksum from Crc32. The pixel rows first go through Stored, which wraps them
 * as zlib data with a checksum of its own. Numbers are written high byte first by PutBigEndian,
 * except the block lengths inside Stored, which deflate wants low byte first.
 */
#include "png_file.h"

#include <array>
#include <fstream>
#include <string>

namespace rendalix::app_win32::testing {

namespace {

std::uint32_t Crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the body alone, while the checksum covers the four letters of the kind as
// well. An empty body, as for IEND, still gets both.
void PutChunk(std::string& out, const char* kind, const std::string& body) {
    PutBigEndian(out, static_cast<std::uint32_t>(body.size()));
    const std::string typed = std::string(kind, 4) + body;
    out += typed;
    PutBigEndian(out, Crc32(typed));
}

// A zlib stream of stored blocks.
std::string Stored(const std::string& data) {
    std::string out("\x78\x01", 2);
    std::uint32_t a = 1, b = 0;
    for (const char byte : data) {
        // The cast matters where char is signed: a byte such as 0xFF would otherwise count as -1.
        // Both sums stay below 65521, so each fits one half of the 32-bit value at the end.
        a = (a + static_cast<std::uint8_t>(byte)) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t at = 0;
    // A block length has 16 bits, so longer data is split: 70000 bytes give a block of 65535 with
    // flag 0 and one of 4465 with flag 1. The loop tests at its end so that empty data still gets
    // its final block.
    do {
        const std::size_t length = std::min<std::size_t>(65535, data.size() - at);
        const bool last = at + length == data.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out.append(data, at, length);
        at += length;
    } while (at < data.size());
    PutBigEndian(out, (b << 16) | a);
    return out;
}

}  // namespace

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgb) {
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
    std::string rows;
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        rows += '\0';  // no filter
        rows.append(reinterpret_cast<const char*>(rgb.data()) + y * stride, stride);
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", Stored(rows));
    PutChunk(png, "IEND", "");
    std::ofstream out(file, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace rendalix::app_win32::testing
