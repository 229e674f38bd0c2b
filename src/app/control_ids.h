#pragma once
// Ids of the main dialog's controls and of the About box's button. Every
// control's object name is its id in decimal, so it can be looked up by id.

namespace rendalix::app {

inline constexpr int kIdOk = 1;
inline constexpr int kIdTemplateFolderEdit = 1001;
inline constexpr int kIdBrowseTemplateFolder = 1002;
inline constexpr int kIdTemplateList = 1003;
inline constexpr int kIdResultFolderEdit = 1004;
inline constexpr int kIdBrowseResultFolder = 1005;
inline constexpr int kIdAddTemplate = 1006;
inline constexpr int kIdDeleteTemplate = 1007;
inline constexpr int kIdConvert = 1009;
inline constexpr int kIdConversionLog = 1010;
inline constexpr int kIdOpenResultFolder = 1011;

}  // namespace rendalix::app
