// Resource ids of the test extension library; chosen so that the test
// program has nothing with the same ids.
#pragma once

#define IDS_EXT_GREETING 41001
#define IDD_EXT_DIALOG 41002
