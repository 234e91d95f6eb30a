// The broadband adapter's octet counters turned into rates: which row of the
// interface table is the modem's adapter, and the bits per second between
// two polls one second apart.
#pragma once
#include "Wcl.h"
#include <iphlpapi.h>

class CThroughputMeter {
public:
    CThroughputMeter();

    // The first row, in table order, that is an Ethernet-type adapter with a
    // 6-byte address whose description holds the keyword and neither "Loop"
    // nor "PPP"; -1 when none does (or the keyword is empty).
    static int PickAdapter(const MIB_IFTABLE* pTable, DWORD cbTable, LPCSTR pszKeyword);

    // Forget the last counters: the next sample only records them.
    void Reset();
    // FALSE for the first sample after Reset (nothing to compare with); else
    // the rates since the last sample. Counters are 32 bits and wrap: the
    // difference is taken unsigned, so a rate is never negative.
    BOOL Sample(DWORD dwInOctets, DWORD dwOutOctets, ULONGLONG* pRxBits, ULONGLONG* pTxBits);

private:
    BOOL m_bHaveLast;
    DWORD m_dwLastIn;
    DWORD m_dwLastOut;
};
