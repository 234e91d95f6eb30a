// Resource ids of the widget library. Its pictures are the image
// library's (PictovaIds.h, drawn from pictures.tsv).
#pragma once

#define IDR_WIDGET_MENU 5008
#define ID_WIDGET_MENU_PLACEHOLDER 5009
