// Resource ids of the widget backdrop.
#pragma once

#define IDD_WIDGET_BACKDROP 132
