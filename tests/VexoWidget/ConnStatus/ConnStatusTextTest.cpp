// The connection-status widget's pure tables: rate, volume, plan, fee and
// time texts, the zones, the adapter choice and the counter arithmetic.
#include "ConnStatusText.h"
#include "ThroughputMeter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Rates come in as bits, and units step by 1024. The unit is chosen before rounding: 1048575 is
// still below 1048576, so it prints as 1024.0Kbps, not 1.00Mbps. There is no unit above Mbps, so
// 0xFFFFFFFF octets times 8 prints as 32768.00Mbps.
TEST(ConnStatusText, RatesAndVolumesChangeUnitAtTheirThresholds)
{
    struct Case {
        ULONGLONG bits;
        const char* text;
    } rates[] = {{0, "0bps"},           {1023, "1023bps"},
                 {1024, "1.0Kbps"},     {1048575, "1024.0Kbps"},
                 {1048576, "1.00Mbps"}, {0xFFFFFFFFull * 8, "32768.00Mbps"}};
    for (const Case& c : rates) EXPECT_STREQ(c.text, CConnStatusText::RateText(c.bits)) << c.bits;

    // Volumes are given in KB, so the first step up is to MB: 1536 / 1024 gives 1.5MB and 512000 /
    // 1024 gives 500.0MB.
    struct VolumeCase {
        int kb;
        const char* text;
    } volumes[] = {{1023, "1023KB"}, {1024, "1.0MB"}, {1536, "1.5MB"}, {512000, "500.0MB"}};
    for (const VolumeCase& c : volumes) EXPECT_STREQ(c.text, CConnStatusText::VolumeText(c.kb)) << c.kb;
}

// The code is matched without regard to letter case. 0q41 replaces the name passed in and shows an
// unlimited volume; 0q58 keeps the passed name but is unlimited too. Another code, or an empty
// one, falls back to the passed name and the passed volume, here 1536 KB as 1.5MB.
TEST(ConnStatusText, PlanCodesChooseNameAndVolume)
{
    struct Case {
        const char* code;
        const char* name;
        const char* volume;
    } cases[] = {{"0q41", "Tarvo NAVREL Free", "무제한"}, {"0Q41", "Tarvo NAVREL Free", "무제한"},
                 {"0Q58", "정액 요금제", "무제한"},       {"0q58", "정액 요금제", "무제한"},
                 {"0Q12", "정액 요금제", "1.5MB"},        {"", "정액 요금제", "1.5MB"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, CConnStatusText::PlanNameText(c.code, "정액 요금제")) << c.code;
        EXPECT_STREQ(c.volume, CConnStatusText::PlanVolumeText(c.code, 1536)) << c.code;
    }
}

// 10000 + 2500 + 300 gives 12800. The huge case would come to -1 in a 32-bit int (0x7FFFFFFF
// twice, plus 1), so the sum has to stop at 2147483647 instead.
TEST(ConnStatusText, FeeLineSumsThreeAmountsWithoutWrapping)
{
    EXPECT_STREQ("\\12800", CConnStatusText::FeeText(10000, 2500, 300));
    EXPECT_STREQ("+(정보이용료:\\300)", CConnStatusText::InfoFeeText(300));
    // A reply with huge amounts must not show a negative fee.
    EXPECT_STREQ("\\2147483647", CConnStatusText::FeeText(0x7FFFFFFF, 0x7FFFFFFF, 1));
}

// Hours are not reduced modulo 24: 90000 seconds are 25 hours. ConnectedSeconds takes the start
// tick, then the current tick, in milliseconds, and subtracts them unsigned, so a start 5000 ms
// before the wrap and a current tick of 5000 give 10000 ms, or 10 seconds.
TEST(ConnStatusText, ConnectedTimeDoesNotWrapHoursAndSurvivesATickWrap)
{
    EXPECT_STREQ("01 : 02 : 05", CConnStatusText::ConnectedTimeText(3725));
    EXPECT_STREQ("25 : 00 : 00", CConnStatusText::ConnectedTimeText(90000));
    // 0xFFFFFFFF as the start tick means no connection time: plain subtraction would give 123457
    // ms, or 123 seconds, but the answer is 0.
    EXPECT_EQ(0u, CConnStatusText::ConnectedSeconds(0xFFFFFFFF, 123456));
    EXPECT_EQ(3725u, CConnStatusText::ConnectedSeconds(1000, 3726000));
    // Connected shortly before the tick counter wrapped.
    EXPECT_EQ(10u, CConnStatusText::ConnectedSeconds(0xFFFFFFFFu - 4999, 5000));
}

TEST(ConnStatusText, ZonesAreTestedInOrder)
{
    // Most points sit on either side of an edge: x 244 misses the menu and 245 hits it, x 290 is
    // still inside expand and 291 is not, x 247 hits start and 248 misses. Since the menu and
    // close zones overlap, swapping the order of the tests would change the answer at x 279.
    struct Case {
        POINT pt;
        int hover;
    } cases[] = {{{279, 10}, CONNW_HOVER_MENU},  // inside menu and close: menu first
                 {{280, 10}, CONNW_HOVER_CLOSE},   {{245, 0}, CONNW_HOVER_MENU},   {{244, 0}, CONNW_HOVER_NONE},
                 {{267, 30}, CONNW_HOVER_REFRESH}, {{293, 30}, CONNW_HOVER_NONE},  {{272, 128}, CONNW_HOVER_EXPAND},
                 {{290, 146}, CONNW_HOVER_EXPAND}, {{291, 146}, CONNW_HOVER_NONE}, {{195, 165}, CONNW_HOVER_START},
                 {{247, 210}, CONNW_HOVER_START},  {{248, 210}, CONNW_HOVER_NONE}, {{10, 100}, CONNW_HOVER_NONE}};
    for (const Case& c : cases) EXPECT_EQ(c.hover, CConnStatusText::HitZone(c.pt)) << c.pt.x << "," << c.pt.y;
}

TEST(ConnStatusText, SignalPicturesAndUsageMonth)
{
    // Both ends fit 4029 plus the level: -2 gives 4027 and 6 gives 4035. One step outside either
    // end gives 0 rather than a neighbouring id.
    EXPECT_EQ(4027, CConnStatusText::SignalImageId(-2));
    EXPECT_EQ(4035, CConnStatusText::SignalImageId(6));
    EXPECT_EQ(0, CConnStatusText::SignalImageId(-3));
    EXPECT_EQ(0, CConnStatusText::SignalImageId(7));
    SYSTEMTIME st = {};
    st.wYear = 2026;
    st.wMonth = 3;
    // The month is padded to two digits, so March gives 202603 and not 20263.
    EXPECT_STREQ("202603", CConnStatusText::UsageDate(st));
    st.wMonth = 12;
    EXPECT_STREQ("202612", CConnStatusText::UsageDate(st));
}

TEST(ConnStatusText, DebugTextMasksUserIdAndMac)
{
    // The id occurs twice, so masking only the first occurrence would fail the check below. The
    // address stays readable, and an empty id and MAC leave the text as it was.
    CString text = "<Id>user01</Id><Mac>00-11-22-33-44-55</Mac><Ip>10.0.0.2</Ip><Id>user01</Id>";
    CString masked = CConnStatusText::MaskForDebug(text, "user01", "00-11-22-33-44-55");
    EXPECT_EQ(-1, masked.Find("user01"));
    EXPECT_EQ(-1, masked.Find("00-11-22"));
    EXPECT_NE(-1, masked.Find("10.0.0.2"));
    EXPECT_STREQ(text, CConnStatusText::MaskForDebug(text, "", ""));
}

// An interface table as the system hands it over.
class IfTable {
public:
    // dwDescrLen counts the terminating null. The description with its null must fit into the
    // row's fixed bDescr array, as the copy is not bounded here.
    void Add(const char* descr, DWORD type, DWORD addrLen, DWORD in = 0, DWORD out = 0)
    {
        MIB_IFROW row = {};
        row.dwType = type;
        row.dwPhysAddrLen = addrLen;
        row.dwDescrLen = (DWORD)strlen(descr) + 1;
        memcpy(row.bDescr, descr, strlen(descr) + 1);
        row.dwInOctets = in;
        row.dwOutOctets = out;
        m_rows.push_back(row);
    }
    // The default claimedRows stands for the true row count. Another value changes only the count
    // in the header, never the buffer size, which is how a table that overstates its rows is
    // built.
    std::vector<BYTE> Bytes(DWORD claimedRows = 0xFFFFFFFF) const
    {
        std::vector<BYTE> b(offsetof(MIB_IFTABLE, table) + m_rows.size() * sizeof(MIB_IFROW));
        MIB_IFTABLE* t = reinterpret_cast<MIB_IFTABLE*>(&b[0]);
        t->dwNumEntries = claimedRows == 0xFFFFFFFF ? (DWORD)m_rows.size() : claimedRows;
        if (!m_rows.empty()) memcpy(t->table, &m_rows[0], m_rows.size() * sizeof(MIB_IFROW));
        return b;
    }

private:
    // Insertion order matters: the index of a row here is the number Pick is expected to return.
    std::vector<MIB_IFROW> m_rows;
};

// Passes the real buffer size along with the table, so the choice can be bounded by it and not by
// dwNumEntries alone. The result is a zero-based row index, or -1 if no row fits.
int Pick(const std::vector<BYTE>& b, const char* keyword)
{
    return CThroughputMeter::PickAdapter(reinterpret_cast<const MIB_IFTABLE*>(&b[0]), (DWORD)b.size(), keyword);
}

TEST(ThroughputMeter, PicksTheFirstEthernetRowWithTheKeyword)
{
    IfTable linuxNames;  // what Wine lists
    linuxNames.Add("lo", 24, 0);
    linuxNames.Add("eth0", IF_TYPE_ETHERNET_CSMACD, 6);
    linuxNames.Add("navrel1", IF_TYPE_ETHERNET_CSMACD, 6);
    EXPECT_EQ(-1, Pick(linuxNames.Bytes(), "Navrel"));  // a word, not a case-blind guess
    EXPECT_EQ(1, Pick(linuxNames.Bytes(), "eth"));
    EXPECT_EQ(2, Pick(linuxNames.Bytes(), "navrel"));
    EXPECT_EQ(-1, Pick(linuxNames.Bytes(), ""));

    // Each of the first four rows fails for one reason: the loopback and PPP descriptions, a type
    // other than Ethernet, and an address length of 8 instead of 6. Rows 4 and 5 both qualify, and
    // the earlier one wins.
    IfTable modem;
    modem.Add("Navrel Loopback", IF_TYPE_ETHERNET_CSMACD, 6);
    modem.Add("Navrel PPP adapter", IF_TYPE_ETHERNET_CSMACD, 6);
    modem.Add("Navrel serial", 23, 6);
    modem.Add("Navrel short address", IF_TYPE_ETHERNET_CSMACD, 8);
    modem.Add("Navrel Broadband Modem", IF_TYPE_ETHERNET_CSMACD, 6);
    modem.Add("Navrel Broadband Modem #2", IF_TYPE_ETHERNET_CSMACD, 6);
    EXPECT_EQ(4, Pick(modem.Bytes(), "Navrel"));
    // A table claiming more rows than its buffer holds is read only as far as it goes.
    EXPECT_EQ(-1, Pick(modem.Bytes(), "nothing"));
    std::vector<BYTE> lying = modem.Bytes(1000);
    EXPECT_EQ(4, Pick(lying, "Navrel"));
    // Cut to three rows while the header still claims 1000: the Broadband rows, 4 and 5, are no
    // longer in the buffer, so nothing may be found.
    lying.resize(offsetof(MIB_IFTABLE, table) + 3 * sizeof(MIB_IFROW));
    EXPECT_EQ(-1, Pick(lying, "Broadband"));
}

TEST(ThroughputMeter, FirstSampleOnlyRecordsAndWrapsAreNeverNegative)
{
    CThroughputMeter meter;
    // 77 is a marker: a first sample returns FALSE and must leave the outputs untouched.
    ULONGLONG rx = 77, tx = 77;
    // After a (re)connection the counters are large: no rate against 0.
    EXPECT_FALSE(meter.Sample(3000000000u, 2000000000u, &rx, &tx));
    EXPECT_EQ(77u, rx);
    // 128 more octets received, times 8, are 1024 bits.
    ASSERT_TRUE(meter.Sample(3000000128u, 2000000000u, &rx, &tx));
    EXPECT_EQ(1024u, rx);
    EXPECT_EQ(0u, tx);

    // Reset drops the recorded counters, so the next sample only records again.
    meter.Reset();
    EXPECT_FALSE(meter.Sample(0xFFFFFF80u, 0x7FFFFFFFu, &rx, &tx));
    // Received: 0 minus 0xFFFFFF80 is 0x80 in 32 bits, so 128 octets or 1024 bits. Sent:
    // 0x9FFFFFFF minus 0x7FFFFFFF is 0x20000000 octets, whose bits, 2^32, need a 64-bit result.
    ASSERT_TRUE(meter.Sample(0x00000000u, 0x80000000u + 0x1FFFFFFFu, &rx, &tx));
    EXPECT_EQ(1024u, rx);              // wrapped past 2^32
    EXPECT_EQ(0x20000000ull * 8, tx);  // beyond 31 bits, still positive
    EXPECT_STREQ("4096.00Mbps", CConnStatusText::RateText(tx));
}

}  // namespace
