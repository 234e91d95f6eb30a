// Resource ids of the bar's widget strip.
#pragma once

#define IDD_WIDGET_STRIP 130
