#pragma once
// The files as one conversion run sees them. A run makes one FileContext at
// its start and does its file work through it; the context is dropped with
// the run, so that nothing it learnt outlives it.
//
// Names are looked up ignoring letter case through the listing of each
// folder as the run first read it, plus the entries the run itself has
// created since: a file another program adds to a folder during the run
// may be found only by its exact name, and the next run sees it. Before its
// first staged file in a folder, the run removes the temporary files that
// killed writers left there (see stale_temporaries.h), once per folder.
//
// Static files can be copied on a second thread while the run goes on (see
// CopyFileIfAbsentSoon); the context answers every other call as it would
// once those copies are done. Apart from that, one context serves one
// thread at a time; two contexts, even in one process, share nothing.
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_contents.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"

namespace rendalix::platform {

// What a commit made later answers (FileContext::CommitSoon).
class PendingCommit {
  public:
    explicit PendingCommit(std::future<bool> answer) : answer_(std::move(answer)) {}
    // Waits for the commit and tells what StagedWrite::Commit would have.
    bool Wait() { return answer_.get(); }

  private:
    std::future<bool> answer_;
};

class FileContext {
  public:
    FileContext();
    // Waits for the copies asked for.
    ~FileContext();
    FileContext(FileContext&&) noexcept;
    FileContext& operator=(FileContext&&) noexcept;
    FileContext(const FileContext&) = delete;
    FileContext& operator=(const FileContext&) = delete;

    // What the functions of the same names in file_system.h do, seen through
    // this context. A StagedWrite may outlive the context it was staged in.
    bool PathExists(std::u16string_view path);
    ReadStatus ReadRegularFile(std::u16string_view path, FileContents& contents);
    std::optional<StagedWrite> Stage(std::u16string_view path,
                                     const std::vector<std::string_view>& pieces);
    bool CopyFileIfAbsent(std::u16string_view source, std::u16string_view target);
    // What CopyFileIfAbsent does, made now or later, in the order asked,
    // while the caller goes on; whether it worked is not told. Every other
    // call first waits for these copies wherever they could change its
    // answer, and any change to the files waits for them all.
    void CopyFileIfAbsentSoon(std::u16string_view source, std::u16string_view target);
    // Commits the staged write as StagedWrite::Commit does, made now or
    // later, after the copies asked for so far, while the caller goes on.
    PendingCommit CommitSoon(StagedWrite write);
    // Waits until the copies and commits asked for are made. What went
    // wrong so badly in a copy that it threw is thrown here.
    void FinishCopies();
    std::optional<FileIdentity> IdentifyFile(std::u16string_view path);
    bool LiesInsideFolder(std::u16string_view path, std::u16string_view folder);

    // What the context keeps; each home of the platform layer defines it.
    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace rendalix::platform
