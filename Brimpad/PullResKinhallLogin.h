// One of the four social-network replies.
#pragma once
#include "PullKinhallReply.h"

class CPullResKinhallLogin : public CPullKinhallReply {
public:
    explicit CPullResKinhallLogin(int nTransactionID) : CPullKinhallReply(nTransactionID, PULL_KIND_KINHALL_LOGIN) {}
};
