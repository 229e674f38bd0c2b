#pragma once
// A symbolic link for a Windows test, removed at the end. Wine's
// CreateSymbolicLinkW makes nothing and Wine can't make junctions, so under
// Wine it is a link of the Linux file system, made with ln -s; Wine shows one
// to a file as a plain file and one to a folder as a folder that is a reparse
// point. On Windows it is a symbolic link, where the user may make one.
#include <filesystem>

namespace rendalix::testing {

class TestLink {
  public:
    TestLink(const std::filesystem::path& link, const std::filesystem::path& target, bool toFolder);
    ~TestLink();
    TestLink(const TestLink&) = delete;
    TestLink& operator=(const TestLink&) = delete;

    // False where links can't be made (the test then has nothing to test).
    bool made() const { return made_; }

  private:
    std::filesystem::path link_;
    bool toFolder_;
    bool made_ = false;
};

}  // namespace rendalix::testing
