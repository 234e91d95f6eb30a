/*
 * Picks the adapter's row from the interface table and turns successive counter readings into
 * bits. PickAdapter keeps no state, while Sample and Reset share the last reading, so readings of
 * different adapters need a Reset between them.
 */
#include "ThroughputMeter.h"

#include <cstring>
#include <string>

namespace {

// The description is counted, not terminated.
std::string Description(const MIB_IFROW& row)
{
    DWORD len = row.dwDescrLen;
    if (len > MAXLEN_IFDESCR) len = MAXLEN_IFDESCR;
    std::string text(reinterpret_cast<const char*>(row.bDescr), len);
    size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

}  // namespace

CThroughputMeter::CThroughputMeter() : m_bHaveLast(FALSE), m_dwLastIn(0), m_dwLastOut(0)
{
}

int CThroughputMeter::PickAdapter(const MIB_IFTABLE* pTable, DWORD cbTable, LPCSTR pszKeyword)
{
    if (!pTable || !pszKeyword || !*pszKeyword) return -1;
    // cbTable is unsigned: a buffer shorter than the header would wrap the subtraction below into
    // a huge row count.
    if (cbTable < offsetof(MIB_IFTABLE, table)) return -1;
    // The count comes from the table; never read rows the buffer does not hold.
    DWORD rows = (cbTable - offsetof(MIB_IFTABLE, table)) / sizeof(MIB_IFROW);
    if (pTable->dwNumEntries < rows) rows = pTable->dwNumEntries;
    for (DWORD i = 0; i < rows; i++) {
        const MIB_IFROW& row = pTable->table[i];
        if (row.dwType != IF_TYPE_ETHERNET_CSMACD || row.dwPhysAddrLen != 6) continue;
        std::string descr = Description(row);
        if (descr.find("Loop") != std::string::npos || descr.find("PPP") != std::string::npos) continue;
        if (descr.find(pszKeyword) == std::string::npos) continue;
        // A position in pTable->table, not the interface's own dwIndex.
        return (int)i;
    }
    return -1;
}

void CThroughputMeter::Reset()
{
    m_bHaveLast = FALSE;
    m_dwLastIn = 0;
    m_dwLastOut = 0;
}

BOOL CThroughputMeter::Sample(DWORD dwIn, DWORD dwOut, ULONGLONG* pRx, ULONGLONG* pTx)
{
    BOOL bRated = m_bHaveLast;
    // On the first sample *pRx and *pTx stay untouched. Across a wrap, 0xFFFFFFF0 to 0x10 gives
    // 0x20 octets, so 256 bits; widening before the multiplication keeps large differences from
    // overflowing.
    if (bRated) {
        *pRx = (ULONGLONG)(DWORD)(dwIn - m_dwLastIn) * 8;
        *pTx = (ULONGLONG)(DWORD)(dwOut - m_dwLastOut) * 8;
    }
    m_dwLastIn = dwIn;
    m_dwLastOut = dwOut;
    m_bHaveLast = TRUE;
    return bRated;
}
