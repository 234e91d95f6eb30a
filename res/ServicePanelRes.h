// Resource ids of the bar's service panel.
#pragma once

#define IDD_SERVICE_PANEL 133
