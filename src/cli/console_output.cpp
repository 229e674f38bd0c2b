/*
 * Gathers bytes in pending_ and writes them out once there are enough of them, when the stream is
 * flushed, or at destruction. The kind of target is settled once, at construction: a console gets
 * the text converted to UTF-16, anything else gets the bytes unchanged. A failed write reaches the
 * stream through the return values of overflow, xsputn and sync, which the stream turns into its
 * error state.
 */
#include "cli/console_output.h"

#include <algorithm>
#include <cstdint>

#include "platform/text_encoding.h"

namespace rendalix::cli {

namespace {

constexpr std::size_t kFlushFrom = 64 * 1024;
constexpr std::size_t kMostPerCall = 16 * 1024;

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// The length of the bytes' longest prefix that ends with a whole UTF-8
// sequence (or with bytes that can't start one, which go out as they are).
std::size_t CompleteUtf8Prefix(std::string_view bytes) {
    // An unfinished sequence has at most three bytes, so its lead byte is among the last three.
    // For 61 E2 82, the 82 is passed over, and E2 needs 3 bytes but has 2, so the result is 1 and
    // E2 82 waits.
    const std::size_t lookBack = std::min<std::size_t>(bytes.size(), 3);
    for (std::size_t back = 1; back <= lookBack; ++back) {
        const auto byte = static_cast<std::uint8_t>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

bool WriteBytes(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto count = static_cast<DWORD>(std::min(bytes.size(), kMostPerCall));
        if (!WriteFile(handle, bytes.data(), count, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool WriteWide(HANDLE handle, std::u16string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        const auto count = static_cast<DWORD>(std::min(text.size(), kMostPerCall));
        if (!WriteConsoleW(handle, text.data(), count, &written, nullptr) || written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

}  // namespace

ConsoleOutputBuffer::ConsoleOutputBuffer(HANDLE handle)
    : handle_(handle), isConsole_(IsConsole(handle)) {}

ConsoleOutputBuffer::~ConsoleOutputBuffer() {
    // The result is lost here, so a caller that must know of a failure flushes first.
    Flush();
}

ConsoleOutputBuffer::int_type ConsoleOutputBuffer::overflow(int_type c) {
    // End of file as the argument means there is no character to add; not_eof gives a value that
    // counts as success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (pending_.size() >= kFlushFrom && !Flush()) return traits_type::eof();
    return c;
}

std::streamsize ConsoleOutputBuffer::xsputn(const char* bytes, std::streamsize count) {
    pending_.append(bytes, static_cast<std::size_t>(count));
    if (pending_.size() >= kFlushFrom && !Flush()) return 0;
    return count;
}

int ConsoleOutputBuffer::sync() {
    return Flush() ? 0 : -1;
}

bool ConsoleOutputBuffer::Flush() {
    if (pending_.empty()) return true;
    if (!isConsole_) {
        const bool written = WriteBytes(handle_, pending_);
        // Dropped after a failure too, so that the destructor doesn't write the same bytes again.
        pending_.clear();
        return written;
    }
    const std::size_t complete = CompleteUtf8Prefix(pending_);
    const bool written =
        WriteWide(handle_, platform::Utf8ToUtf16(std::string_view(pending_).substr(0, complete)));
    pending_.erase(0, complete);
    return written;
}

}  // namespace rendalix::cli
