// One of the four social-network replies.
#pragma once
#include "PullKinhallReply.h"

class CPullResKinhallInit : public CPullKinhallReply {
public:
    explicit CPullResKinhallInit(int nTransactionID) : CPullKinhallReply(nTransactionID, PULL_KIND_KINHALL_INIT) {}
};
