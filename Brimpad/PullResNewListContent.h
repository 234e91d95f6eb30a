// The new content list: the items carry url and running time too.
#pragma once
#include "PullContentList.h"

class CPullResNewListContent : public CPullContentList {
public:
    explicit CPullResNewListContent(int nTransactionID)
        : CPullContentList(nTransactionID, PULL_KIND_NEW_LIST_CONTENT, TRUE)
    {
    }
};
