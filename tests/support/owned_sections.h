#pragma once
// Bookmark sections whose names and lines a test makes up on the fly: the
// engine's map only points into a description, so something has to own them.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "description/description_analysis.h"

namespace rendalix::testing {

class OwnedSections {
  public:
    OwnedSections() = default;
    // Moving keeps the views good: a deque hands its blocks over whole.
    OwnedSections(OwnedSections&&) = default;
    OwnedSections& operator=(OwnedSections&&) = default;

    // Adds an entry unless the name has one already (which then stays), as
    // the analysis of a description does.
    void Add(std::u16string name, const std::vector<std::u16string>& lines) {
        if (map_.contains(name)) return;
        std::vector<std::u16string_view> views;
        views.reserve(lines.size());
        for (const std::u16string& line : lines) views.push_back(Keep(line));
        map_.emplace(Keep(std::move(name)), std::move(views));
    }

    const description::BookmarkSectionMap& Map() const { return map_; }
    bool Empty() const { return map_.empty(); }

  private:
    // A deque never moves what it holds, so views into its strings stay good.
    std::u16string_view Keep(std::u16string text) { return storage_.emplace_back(std::move(text)); }

    std::deque<std::u16string> storage_;
    description::BookmarkSectionMap map_;
};

}  // namespace rendalix::testing
