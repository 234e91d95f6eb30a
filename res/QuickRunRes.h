// Resource ids of the bar's quick-run panel.
#pragma once

#define IDD_QUICKRUN_PANEL 129
