// One of the four social-network replies.
#pragma once
#include "PullKinhallReply.h"

class CPullResKinhallFriends : public CPullKinhallReply {
public:
    explicit CPullResKinhallFriends(int nTransactionID) : CPullKinhallReply(nTransactionID, PULL_KIND_KINHALL_FRIENDS)
    {
    }
};
