/*
 * Turns the results of the checks into one JSON text, converting UTF-16 to UTF-8 on the way.
 * CheckReportJson builds an object per document with DocumentOf, which calls small helpers for the
 * nested parts, and adds an overall verdict. Values that were not determined appear as null, so
 * their keys are present in each document; "against" is the exception and is left out when empty.
 */
#include "cli/check_report.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/text_encoding.h"

namespace rendalix::cli {

namespace {

// Keys in the order the schema lists them, which reads better than sorted.
using json = nlohmann::ordered_json;

std::string Utf8(std::u16string_view text) {
    return platform::Utf16ToUtf8(text);
}

json Strings(const std::vector<std::u16string>& texts) {
    json list = json::array();
    for (const std::u16string& text : texts) list.push_back(Utf8(text));
    return list;
}

// A null pointer becomes JSON null, which marks a document whose kind is not set.
json KindOf(const conversion::DocumentCheck& check) {
    if (!check.kind) return nullptr;
    return *check.kind == document::DocumentKind::Rtf ? "rtf" : "html";
}

json GeneralPropertiesOf(const conversion::DocumentCheck& check) {
    if (!check.generalProperties) return nullptr;
    const conversion::GeneralProperties& properties = *check.generalProperties;
    json items = json::array();
    for (const auto& [key, value] : properties.items) {
        // An array of key and value objects keeps the order of the items and would keep a repeated
        // key, which a JSON object can't promise.
        items.push_back({{"key", Utf8(key)}, {"value", Utf8(value)}});
    }
    // The library reads a brace list as an object when each element is a pair starting with a
    // string, so these entries become keys with their values.
    return {{"text", Utf8(properties.text)},
            {"parses", properties.parses},
            {"items", std::move(items)},
            {"staticFiles", Strings(properties.staticFiles)},
            {"pictures", Strings(properties.pictures)}};
}

json DocumentOf(const conversion::DocumentCheck& check, const std::u16string& against) {
    json bookmarks = json::array();
    for (const conversion::LinesBookmark& bookmark : check.bookmarks) {
        bookmarks.push_back({{"name", Utf8(bookmark.name)}, {"lines", Strings(bookmark.lines)}});
    }
    json others = json::array();
    for (const conversion::OtherBookmark& bookmark : check.otherBookmarks) {
        others.push_back({{"name", Utf8(bookmark.name)}, {"content", Utf8(bookmark.content)}});
    }
    json findings = json::array();
    for (const conversion::Finding& finding : check.findings) {
        findings.push_back({{"kind", std::string(conversion::FindingKindName(finding.kind))},
                            {"subject", Utf8(finding.subject)},
                            {"text", Utf8(finding.text)}});
    }
    json document = {{"path", Utf8(check.path)},
                     {"kind", KindOf(check)},
                     {"sound", check.Sound()},
                     {"generalProperties", GeneralPropertiesOf(check)},
                     {"bookmarks", std::move(bookmarks)},
                     {"otherBookmarks", std::move(others)},
                     {"findings", std::move(findings)}};
    // Added last, so it follows "findings": ordered_json keeps the order of insertion.
    if (!against.empty()) document["against"] = Utf8(against);
    return document;
}

}  // namespace

std::string CheckReportJson(const std::vector<conversion::DocumentCheck>& checks,
                            const std::u16string& against) {
    json documents = json::array();
    for (const conversion::DocumentCheck& check : checks) {
        documents.push_back(DocumentOf(check, against));
    }
    // all_of is true for an empty list, so a report without documents says "sound": true.
    const bool sound = std::all_of(checks.begin(), checks.end(),
                                   [](const conversion::DocumentCheck& c) { return c.Sound(); });
    const json report = {{"sound", sound}, {"documents", std::move(documents)}};
    // Text that is not valid UTF-8 (it can't be, from UTF-16) would throw.
    return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace rendalix::cli
