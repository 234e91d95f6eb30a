// Resource ids of the launcher's message dialog and login dialog.
#pragma once

#define IDD_LOGIN_DIALOG 145
#define IDD_POPUP_MESSAGE 146

// Message dialog
#define IDC_POPUP_TEXT 1082

// Login dialog
#define IDC_LOGIN_ID 1066
#define IDC_LOGIN_PASSWORD 1067
#define IDC_LOGIN_SAVE 1078
#define IDC_LOGIN_AUTO 1079
#define IDC_LOGIN_ID_LABEL 1080
#define IDC_LOGIN_PASSWORD_LABEL 1081

// Skinned buttons that both dialogs create at run time
#define IDC_DLG_CLOSE 101
#define IDC_DLG_OK 102
#define IDC_DLG_CANCEL 103
