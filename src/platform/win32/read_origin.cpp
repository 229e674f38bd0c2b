/*
 * Tells files apart by volume and file number, and notices when a file held open has changed. The
 * path lookup and the origin build identities the same way, so their results can be compared.
 */
#include "platform/win32/read_origin.h"

#include <cstdint>
#include <utility>

namespace rendalix::platform::win32 {

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined;
    // high 1 and low 2 give 0x100000002.
    return FileIdentity{
        information.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

std::optional<FileIdentity> IdentifyExtendedPath(const std::wstring& path) {
    if (path.empty()) return std::nullopt;
    // Backup semantics let this open folders too, which the once-per-folder sweep needs.
    const FileHandle file(CreateFileW(path.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!file.isOpen() || !GetFileInformationByHandle(file.get(), &information)) {
        return std::nullopt;
    }
    return IdentityOf(information);
}

FileReadOrigin::FileReadOrigin(FileHandle file, const BY_HANDLE_FILE_INFORMATION& atOpen)
    : file_(std::move(file)), atOpen_(atOpen) {}

bool FileReadOrigin::ChangedSince(std::string_view) const {
    BY_HANDLE_FILE_INFORMATION now;
    // A failed query counts as a change, as nothing then shows the file is the same.
    if (!GetFileInformationByHandle(file_.get(), &now)) return true;
    return now.nFileSizeHigh != atOpen_.nFileSizeHigh || now.nFileSizeLow != atOpen_.nFileSizeLow ||
           CompareFileTime(&now.ftLastWriteTime, &atOpen_.ftLastWriteTime) != 0;
}

FileIdentity FileReadOrigin::Identity() const {
    return IdentityOf(atOpen_);
}

}  // namespace rendalix::platform::win32
