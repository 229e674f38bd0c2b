// Resource and control ids of rendalix-small.exe, shared by the resource
// script and the code (the resource compiler reads only #define).
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDI_RENDALIX 129
#define IDD_RENDALIX_DIALOG 130

// The system-menu command of the About item.
#define IDM_ABOUTBOX 0x0010

#define IDC_TEMPLATE_FOLDER 1001
#define IDC_BROWSE_TEMPLATE_FOLDER 1002
#define IDC_TEMPLATE_LIST 1003
#define IDC_RESULT_FOLDER 1004
#define IDC_BROWSE_RESULT_FOLDER 1005
#define IDC_ADD_TEMPLATE 1006
#define IDC_DELETE_TEMPLATE 1007
#define IDC_CONVERT 1009
#define IDC_CONVERSION_LOG 1010
#define IDC_OPEN_RESULT_FOLDER 1011

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
