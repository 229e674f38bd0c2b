/*
 * Plays the dialog's part in memory: setters overwrite or extend public fields, and the getters
 * read those same fields back. A test fills the answer queues, the selection and the hook
 * beforehand, lets the commands call in through the base interface, then inspects what was
 * recorded. Nothing is cleared between runs, so a reused object keeps accumulating messages,
 * counts and log text.
 */
#pragma once
// A view without widgets for driving front_end::DialogCommands: it keeps what
// the commands show, answers the desktop's dialogs from queues, and runs a
// hook wherever the run pumps events.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "front_end/dialog_view.h"

namespace rendalix::testing {

class StandInView final : public front_end::DialogView {
  public:
    void SetTemplateFolderText(std::u16string_view folder) override { templateFolder = folder; }
    // New lines drop the selection, since an old index could point at a different line or past the
    // end.
    void SetListLines(const std::vector<std::u16string>& lines) override {
        listLines = lines;
        selected.reset();
    }
    void AppendListLine(std::u16string_view line) override { listLines.emplace_back(line); }
    // The index must be below the number of lines; it is not checked here.
    void RemoveListLine(std::size_t index) override {
        listLines.erase(listLines.begin() + static_cast<std::ptrdiff_t>(index));
    }
    std::optional<std::size_t> SelectedListLine() const override { return selected; }
    void ClearListSelection() override { selected.reset(); }
    std::u16string ResultFolderText() const override { return resultFolder; }
    void SetResultFolderText(std::u16string_view folder) override { resultFolder = folder; }
    void SetLogText(std::u16string_view text) override { log = text; }
    void AppendToLog(std::u16string_view text) override { log += text; }
    void RepaintLog() override {}
    void ScrollLogToEnd() override {}
    void SetConvertEnabled(bool enabled) override { convertEnabled.push_back(enabled); }
    std::optional<std::u16string> ChooseFolder(std::u16string_view title) override {
        folderTitles.emplace_back(title);
        return TakeAnswer(folderAnswers);
    }
    std::optional<std::u16string> ChooseFile() override { return TakeAnswer(fileAnswers); }
    bool OpenFolder(const std::u16string& folder) override {
        // Recorded even when folderOpens is false, so failed attempts can be checked too.
        openedFolders.push_back(folder);
        return folderOpens;
    }
    void ShowFolderMessage(const front_end::FolderMessage& message) override {
        messages.push_back(message.Text());
    }
    void PumpEvents() override {
        // Counted before the hook runs, so during the first pump the hook already reads 1.
        ++pumps;
        // Calling an empty std::function would throw, so the hook is optional.
        if (duringPump) duringPump();
    }
    void EndDialog() override { ++dialogEnds; }

    std::u16string templateFolder;
    std::vector<std::u16string> listLines;
    std::optional<std::size_t> selected;
    std::u16string resultFolder;
    std::u16string log;
    std::vector<bool> convertEnabled;  // every change, in order
    // Answers in order; nothing (or an empty queue) answers "cancelled".
    std::deque<std::optional<std::u16string>> folderAnswers;
    std::deque<std::optional<std::u16string>> fileAnswers;
    std::vector<std::u16string> folderTitles;
    std::vector<std::u16string> openedFolders;
    bool folderOpens = true;
    std::vector<std::u16string> messages;
    int pumps = 0;
    std::function<void()> duringPump;
    int dialogEnds = 0;

  private:
    // With a queue of "/a" then nullopt, the first call returns "/a" and every later one nullopt.
    static std::optional<std::u16string> TakeAnswer(
        std::deque<std::optional<std::u16string>>& answers) {
        if (answers.empty()) return std::nullopt;
        // Copied out first, because pop_front destroys the element.
        std::optional<std::u16string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace rendalix::testing
