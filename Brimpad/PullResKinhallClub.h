// One of the four social-network replies.
#pragma once
#include "PullKinhallReply.h"

class CPullResKinhallClub : public CPullKinhallReply {
public:
    explicit CPullResKinhallClub(int nTransactionID) : CPullKinhallReply(nTransactionID, PULL_KIND_KINHALL_CLUB) {}
};
