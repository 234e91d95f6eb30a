// One image of a portal image list, and the reading of such a list.
#pragma once
#include "BrimpadResponse.h"

class CPullImageItem {
public:
    CPullImageItem() : m_nState(0) {}

    int m_nState;  // IMAGE_STATE_ code, 0 for others
    CString m_strUrl;

    // Appends one item per Url child of the image element, in order.
    static void ReadList(const CBrimpadNode& image, CPtrArray& items);
};
