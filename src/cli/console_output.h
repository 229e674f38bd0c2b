#pragma once
// Standard output and standard error of a Windows program as C++ streams:
// text written as UTF-8 reaches a console as Unicode (WriteConsoleW), whatever
// the console's code page, and a pipe or file as the UTF-8 bytes themselves.
#include <windows.h>

#include <ostream>
#include <streambuf>
#include <string>

namespace rendalix::cli {

class ConsoleOutputBuffer : public std::streambuf {
  public:
    explicit ConsoleOutputBuffer(HANDLE handle);
    ~ConsoleOutputBuffer() override;
    ConsoleOutputBuffer(const ConsoleOutputBuffer&) = delete;
    ConsoleOutputBuffer& operator=(const ConsoleOutputBuffer&) = delete;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

  private:
    // Writes what is pending; an incomplete UTF-8 sequence at its end waits
    // for its other bytes when the target is a console.
    bool Flush();

    HANDLE handle_;
    bool isConsole_;
    std::string pending_;
};

class ConsoleStream : public std::ostream {
  public:
    explicit ConsoleStream(HANDLE handle) : std::ostream(nullptr), buffer_(handle) {
        rdbuf(&buffer_);
    }

  private:
    ConsoleOutputBuffer buffer_;
};

}  // namespace rendalix::cli
