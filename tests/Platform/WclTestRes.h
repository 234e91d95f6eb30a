// Resource ids of the window-layer test program.
#pragma once

#define IDD_TEST_FORM 101
#define IDD_TEST_CAPTIONLESS 102

#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_FLAG 1003
#define IDC_RADIO_A 1004
#define IDC_RADIO_B 1005
#define IDC_RADIO_C 1006
#define IDC_AFTER_GROUP 1007

#define IDS_TEST_PROGRAM 102
