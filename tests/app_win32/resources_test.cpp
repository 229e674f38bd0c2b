// The resources as the program carries them: dialog templates 130 and 100
// control by control (dialog units, styles, ids, texts, order), the
// system-menu text, the icon's images, the manifest and the version.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app_win32/resource.h"
#include "app_win32/win_text.h"

namespace rendalix::app_win32 {
namespace {

// One control as the template stores it, in dialog units. The defaulted comparison covers each
// field, so a single differing style bit makes two items unequal. Help id, extended style and
// creation data are not kept.
struct TemplateItem {
    int id;
    std::string kind;  // "button", "edit", "static", "listbox"
    std::u16string text;
    int x, y, width, height;
    DWORD style;
    bool operator==(const TemplateItem&) const = default;
};

// GoogleTest finds this by its name and prints items with it when a comparison fails. Texts are
// narrowed character by character, which suits the ASCII texts expected here.
void PrintTo(const TemplateItem& item, std::ostream* out) {
    *out << item.id << " " << item.kind << " \"" << std::string(item.text.begin(), item.text.end())
         << "\" " << item.x << "," << item.y << " " << item.width << "x" << item.height
         << " style 0x" << std::hex << item.style << std::dec;
}

// The font fields keep their defaults when the style has no DS_SETFONT, since the template then
// doesn't store them.
struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::u16string caption;
    int pointSize = 0;
    std::u16string font;
    std::vector<TemplateItem> items;
};

// Reads an extended dialog template (DLGTEMPLATEEX and its items).
class TemplateReader {
  public:
    // Keeps only the pointer, so the data has to outlive the reader; resource data stays in place
    // while its module is loaded.
    explicit TemplateReader(const BYTE* data) : m_data(data) {}

    // The order of the calls is the layout of the template. Each read moves m_at on, so fields
    // nobody needs still have to be read, or all later ones would be taken from the wrong place.
    DialogTemplate Read() {
        DialogTemplate dialog;
        // This check and the next also consume their words; dropping one would shift everything
        // after it.
        EXPECT_EQ(Word(), 1);       // version
        EXPECT_EQ(Word(), 0xFFFF);  // extended template
        Dword();                    // help id
        dialog.exStyle = Dword();
        dialog.style = Dword();
        const int count = Word();
        dialog.x = Short();
        dialog.y = Short();
        dialog.width = Short();
        dialog.height = Short();
        NameOrOrdinal();  // menu
        NameOrOrdinal();  // class
        dialog.caption = String();
        // Without this style bit the items follow the caption directly, and reading font fields
        // would eat into the first item.
        if ((dialog.style & DS_SETFONT) != 0) {
            dialog.pointSize = Word();
            Word();     // weight
            // Two single bytes, skipped together.
            m_at += 2;  // italic, character set
            dialog.font = String();
        }
        for (int i = 0; i < count; ++i) dialog.items.push_back(Item());
        return dialog;
    }

  private:
    TemplateItem Item() {
        // Items start on a multiple of four bytes, counted from the start of the template. Adding
        // 3 and clearing the two low bits rounds up: 50 becomes 52, and 52 stays 52.
        m_at = (m_at + 3) & ~std::size_t{3};
        TemplateItem item;
        Dword();  // help id
        Dword();  // extended style
        item.style = Dword();
        item.x = Short();
        item.y = Short();
        item.width = Short();
        item.height = Short();
        // The id has 32 bits in an extended template, unlike the 16-bit coordinates before it. The
        // cast turns a stored 0xFFFFFFFF into -1.
        item.id = static_cast<int>(Dword());
        item.kind = ClassName(NameOrOrdinal());
        item.text = NameOrOrdinal();
        // The right side is evaluated first, so m_at already stands behind the length word when
        // the length is added. With length 0 it simply stays there.
        m_at += Word();  // creation data
        return item;
    }

    // Windows' own control classes may be stored as ordinals, which NameOrOrdinal returns as "#N".
    // Class names ignore case, so other names are lower-cased to compare equal however they were
    // written.
    static std::string ClassName(const std::u16string& nameOrOrdinal) {
        if (nameOrOrdinal == u"#128") return "button";
        if (nameOrOrdinal == u"#129") return "edit";
        if (nameOrOrdinal == u"#130") return "static";
        if (nameOrOrdinal == u"#131") return "listbox";
        std::string name(nameOrOrdinal.begin(), nameOrOrdinal.end());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }

    // Copied with memcpy because a value may lie at an address unsuitable for a direct read
    // through a WORD pointer.
    WORD Word() {
        WORD value;
        std::memcpy(&value, m_data + m_at, sizeof(value));
        m_at += sizeof(value);
        return value;
    }
    // Coordinates are signed: a stored 0xFFFF is -1, not 65535.
    short Short() { return static_cast<short>(Word()); }
    DWORD Dword() {
        DWORD value;
        std::memcpy(&value, m_data + m_at, sizeof(value));
        m_at += sizeof(value);
        return value;
    }
    std::u16string String() {
        std::u16string text;
        // The closing zero is read as well, so m_at ends up behind the string; an empty string
        // takes one word.
        for (WORD c = Word(); c != 0; c = Word()) text += static_cast<char16_t>(c);
        return text;
    }
    // "" for none, "#N" for an ordinal, else the name.
    std::u16string NameOrOrdinal() {
        // Looks at the first word without moving m_at, because for a name that word is already its
        // first character and String has to read it again.
        WORD first;
        std::memcpy(&first, m_data + m_at, sizeof(first));
        if (first == 0) {
            m_at += 2;
            return {};
        }
        // The marker is followed by the number itself: 0xFFFF, 0x0080 gives "#128".
        if (first == 0xFFFF) {
            m_at += 2;
            const std::string ordinal = "#" + std::to_string(Word());
            return std::u16string(ordinal.begin(), ordinal.end());
        }
        return String();
    }

    // Start of the template, not owned. m_at below is the offset in bytes of the next value to
    // read.
    const BYTE* m_data;
    std::size_t m_at = 0;
};

// Looks in the running executable, which a null module name stands for. Returns null when the
// resource is missing and then leaves size untouched. The result points into the loaded module, so
// there is nothing to free.
const BYTE* ResourceData(LPCWSTR type, LPCWSTR name, DWORD* size = nullptr) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr) return nullptr;
    if (size != nullptr) *size = SizeofResource(module, found);
    return static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
}

DialogTemplate ReadDialog(int id) {
    const BYTE* data = ResourceData(RT_DIALOG, MAKEINTRESOURCEW(id));
    // A missing template is recorded as a failure and answered with an empty one, so the caller's
    // comparisons fail too instead of reading through null.
    if (data == nullptr) {
        ADD_FAILURE() << "no dialog template " << id;
        return {};
    }
    return TemplateReader(data).Read();
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr int kStatic = IDC_STATIC;

TEST(DialogTemplates, MainDialogIsTemplate130AsDesigned) {
    const DialogTemplate dialog = ReadDialog(IDD_RENDALIX_DIALOG);
    EXPECT_EQ(dialog.caption, u"Rendalix");
    EXPECT_EQ(dialog.font, u"MS Shell Dlg");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.x, 0);
    EXPECT_EQ(dialog.y, 0);
    EXPECT_EQ(dialog.width, 320);
    EXPECT_EQ(dialog.height, 246);
    // Compared for equality, not tested bit by bit, so an extra style fails as well as a missing
    // one.
    EXPECT_EQ(dialog.style,
              static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                 WS_CLIPCHILDREN | DS_SETFONT | DS_FIXEDSYS));
    EXPECT_EQ(dialog.exStyle, static_cast<DWORD>(WS_EX_APPWINDOW));

    // The order counts too, because ElementsAreArray compares item by item and a dialog's tab
    // order follows its template. The Browse... button of the result folder uses WS_CHILD instead
    // of kChild, which is what leaves it hidden.
    const std::vector<TemplateItem> expected = {
        {IDC_RESULT_FOLDER, "edit", u"", 7, 138, 251, 14,
         kChild | ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP},
        {IDC_BROWSE_RESULT_FOLDER, "button", u"Browse...", 263, 122, 50, 14, WS_CHILD | WS_TABSTOP},
        {IDC_ADD_TEMPLATE, "button", u"Add...", 263, 59, 50, 14, kChild | WS_TABSTOP},
        {IDC_BROWSE_TEMPLATE_FOLDER, "button", u"Browse...", 263, 41, 50, 14, kChild | WS_TABSTOP},
        {IDC_DELETE_TEMPLATE, "button", u"Delete", 263, 74, 50, 14, kChild | WS_TABSTOP},
        {IDC_TEMPLATE_LIST, "listbox", u"", 7, 59, 251, 60,
         kChild | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_TEMPLATE_FOLDER, "edit", u"", 7, 41, 251, 14,
         kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {kStatic, "static", u"Select folder with templates to convert:", 7, 28, 130, 8,
         kChild | SS_LEFT | WS_GROUP},
        {kStatic, "static",
         u"This utility helps to convert polish report templates to new format. Select folder "
         u"with old templates and folder for new templates, then press CONVERT button.",
         7, 7, 306, 21, kChild | SS_LEFT | WS_GROUP},
        {kStatic, "static", u"Folder for converted templates:", 8, 126, 123, 8,
         kChild | SS_LEFT | WS_GROUP},
        {IDC_CONVERT, "button", u"CONVERT!", 211, 223, 102, 16, kChild | WS_TABSTOP},
        {IDC_CONVERSION_LOG, "edit", u"", 7, 158, 306, 60,
         kChild | ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY | WS_VSCROLL | WS_HSCROLL |
             WS_BORDER | WS_TABSTOP},
        {IDC_OPEN_RESULT_FOLDER, "button", u"Open", 263, 138, 50, 14, kChild | WS_TABSTOP},
    };
    EXPECT_THAT(dialog.items, ::testing::ElementsAreArray(expected));
}

TEST(DialogTemplates, AboutBoxIsTemplate100AsDesigned) {
    const DialogTemplate about = ReadDialog(IDD_ABOUTBOX);
    EXPECT_EQ(about.caption, u"About RendalixSmall");
    EXPECT_EQ(about.font, u"MS Shell Dlg");
    EXPECT_EQ(about.pointSize, 8);
    EXPECT_EQ(about.width, 170);
    EXPECT_EQ(about.height, 62);
    EXPECT_EQ(about.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                              DS_SETFONT | DS_FIXEDSYS));
    // The first text needs SS_NOPREFIX as the template has it; the second is listed without it,
    // and the exact comparison keeps them apart.
    const std::vector<TemplateItem> expected = {
        {kStatic, "static", u"RendalixSmall, Version 1.0", 42, 14, 114, 8,
         kChild | SS_LEFT | SS_NOPREFIX | WS_GROUP},
        {kStatic, "static", u"Converts old report templates.", 42, 26, 114, 8,
         kChild | SS_LEFT | WS_GROUP},
        {IDOK, "button", u"OK", 113, 41, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
    };
    EXPECT_THAT(about.items, ::testing::ElementsAreArray(expected));
}

TEST(ProgramResources, SystemMenuTextIconManifestAndVersion) {
    EXPECT_EQ(LoadResourceString(GetModuleHandleW(nullptr), IDS_ABOUTBOX), u"&About Rendalix...");

    // Icon 129: 32 x 32 and 16 x 16 in 16 colours and 32 x 32 in 256
    // colours, as every display shows them, and images with an alpha
    // channel for today's screens.
    const BYTE* group = ResourceData(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_RENDALIX));
    ASSERT_NE(group, nullptr);
    WORD count;
    // The group starts with three words, the last of them the number of images. Entries of 14
    // bytes follow from offset 6, so the third one begins at 6 + 14 * 2 = 34.
    std::memcpy(&count, group + 4, sizeof(count));
    std::vector<std::string> images;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* entry = group + 6 + 14 * i;
        WORD bits;
        std::memcpy(&bits, entry + 6, sizeof(bits));
        // Width and height are single bytes, which can't hold 256; a stored 0 stands for it.
        images.push_back(std::to_string(entry[0] == 0 ? 256 : entry[0]) + "x" +
                         std::to_string(entry[1] == 0 ? 256 : entry[1]) + "x" +
                         std::to_string(bits));
    }
    // A superset, so further sizes and depths may be added to the icon without touching this test.
    EXPECT_THAT(images, ::testing::IsSupersetOf({"32x32x4", "16x16x4", "32x32x8"}));
    EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_RENDALIX)), nullptr);

    DWORD size = 0;
    const BYTE* manifest = ResourceData(RT_MANIFEST, MAKEINTRESOURCEW(1), &size);
    ASSERT_NE(manifest, nullptr);
    // Built with the resource's size, because resource data has no closing zero to rely on.
    const std::string text(reinterpret_cast<const char*>(manifest), size);
    EXPECT_THAT(text, ::testing::HasSubstr(R"(level="asInvoker")"));
    EXPECT_THAT(text, ::testing::HasSubstr(
                          R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"));
    // Aware of each monitor's dpi (the dialog rescales itself on WM_DPICHANGED).
    EXPECT_THAT(
        text,
        ::testing::HasSubstr(
            R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>)"));

    DWORD versionSize = 0;
    const BYTE* version = ResourceData(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO), &versionSize);
    ASSERT_NE(version, nullptr);
    // VerQueryValue works on a copy of its own.
    std::vector<BYTE> copy(version, version + versionSize);
    // Will point into copy, not to memory of its own, so copy has to live until the comparison
    // below.
    wchar_t* product = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                               reinterpret_cast<void**>(&product), &length));
    // The empty u"" joins with the narrow literal from the macro and makes the whole a char16_t
    // string, which ToU16's result can be compared with.
    EXPECT_EQ(ToU16(product), u"" RENDALIX_EXPECTED_VERSION);
}

}  // namespace
}  // namespace rendalix::app_win32
