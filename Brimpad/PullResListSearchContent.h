// The search content list: items without url and running time.
#pragma once
#include "PullContentList.h"

class CPullResListSearchContent : public CPullContentList {
public:
    explicit CPullResListSearchContent(int nTransactionID)
        : CPullContentList(nTransactionID, PULL_KIND_LIST_SEARCH_CONTENT, FALSE)
    {
    }
};
