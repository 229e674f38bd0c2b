#pragma once
// What a dialog's run left out, for its log: the sections and picture
// bookmarks that found no bookmark to fill, and the static files that are
// missing, refused or not copied. The same facts the command line's run
// report is made of, gathered through the run's observer, one line per
// finding, in log order (per template: its map's entries, then its static
// files in description order).
#include <string>
#include <vector>

#include "conversion/run_observer.h"

namespace rendalix::front_end {

class RunFindings final : public conversion::RunObserver {
  public:
    void TemplateDone(const conversion::TemplateFacts& facts) override;

    // e.g. "invoice.ini: section [TOTAL_] found no bookmark TOTAL_ in
    // invoice.rtf; its lines are not in the result".
    const std::vector<std::u16string>& Lines() const { return m_lines; }

    // What the log gets after the summary: "\r\nCheck these templates:" and
    // each line after a "\r\n"; empty when the run left nothing out.
    std::u16string LogBlock() const;

  private:
    std::vector<std::u16string> m_lines;
};

}  // namespace rendalix::front_end
