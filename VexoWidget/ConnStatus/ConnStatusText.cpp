/*
 * Turns plain values into the widget's texts, hit zones and picture ids. The functions keep no
 * state and draw nothing, so equal input gives equal output.
 */
#include "ConnStatusText.h"

#include <climits>

namespace {

const char kFreePlanCode[] = "0Q41";
const char kUnlimitedPlanCode[] = "0Q58";

BOOL InRect(POINT pt, int left, int top, int right, int bottom)
{
    // Left and top belong to the zone, right and bottom do not.
    return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom;
}

void MaskAll(CString& text, const CString& secret)
{
    if (secret.IsEmpty()) return;
    // As many stars as the secret has characters, so the text keeps its length.
    text.Replace(secret, CString('*', secret.GetLength()));
}

}  // namespace

CString CConnStatusText::RateText(ULONGLONG r)
{
    CString text;
    // 1023 gives "1023bps", 1536 gives "1.5Kbps" and 1048576 gives "1.00Mbps".
    if (r < 1024) {
        text.Format("%dbps", (int)r);
    } else if (r < 1048576) {
        text.Format("%3.1fKbps", (double)((float)r * 0.0009765625f));
    } else {
        text.Format("%2.2fMbps", (double)((float)r * (1.0f / 1048576.0f)));
    }
    return text;
}

CString CConnStatusText::VolumeText(int v)
{
    CString text;
    // 1536 gives "1.5MB". Negative values take the KB branch, and there is no step above MB.
    if (v < 1024) {
        text.Format("%dKB", v);
    } else {
        text.Format("%.1fMB", (double)((float)v * 0.0009765625f));
    }
    return text;
}

CString CConnStatusText::PlanNameText(const CString& prodCd, const CString& prodName)
{
    if (prodCd.CompareNoCase(kFreePlanCode) == 0) return CString("Tarvo NAVREL Free");
    return prodName;
}

CString CConnStatusText::PlanVolumeText(const CString& prodCd, int basicPacketVol)
{
    if (prodCd.CompareNoCase(kFreePlanCode) == 0 || prodCd.CompareNoCase(kUnlimitedPlanCode) == 0)
        return CString("무제한");
    return VolumeText(basicPacketVol);
}

CString CConnStatusText::FeeText(int basicRate, int packetRate, int contentRate)
{
    // Added in 64 bits and only then limited: 2147483647 + 1 + 0 stays 2147483647 instead of
    // turning negative.
    long long sum = (long long)basicRate + packetRate + contentRate;
    if (sum > INT_MAX) sum = INT_MAX;
    if (sum < INT_MIN) sum = INT_MIN;
    CString text;
    text.Format("\\%d", (int)sum);
    return text;
}

CString CConnStatusText::InfoFeeText(int contentRate)
{
    CString text;
    text.Format("+(정보이용료:\\%d)", contentRate);
    return text;
}

CString CConnStatusText::ConnectedTimeText(DWORD s)
{
    CString text;
    // 90061 seconds give "25 : 01 : 01".
    text.Format("%02u : %02u : %02u", (unsigned)(s / 3600), (unsigned)((s % 3600) / 60), (unsigned)(s % 60));
    return text;
}

DWORD CConnStatusText::ConnectedSeconds(DWORD connectTick, DWORD now)
{
    if (connectTick == 0xFFFFFFFF) return 0;
    // Start 0xFFFFFF00 and now 0x00000F00 differ by 0x1000, 4096 ms, which gives 4 seconds across
    // the wrap.
    return (now - connectTick) / 1000;
}

int CConnStatusText::HitZone(POINT pt)
{
    if (InRect(pt, 267, 30, 293, 48)) return CONNW_HOVER_REFRESH;
    // The menu and close zones share the column x = 279; the menu is tested first and gets it.
    if (InRect(pt, 245, 0, 280, 21)) return CONNW_HOVER_MENU;
    if (InRect(pt, 279, 0, 314, 21)) return CONNW_HOVER_CLOSE;
    if (InRect(pt, 272, 128, 291, 147)) return CONNW_HOVER_EXPAND;
    if (InRect(pt, 195, 165, 248, 211)) return CONNW_HOVER_START;
    return CONNW_HOVER_NONE;
}

int CConnStatusText::SignalImageId(int level)
{
    if (level < -2 || level > 6) return 0;
    // Level -2 gives 4027, 0 gives 4029 and 6 gives 4035.
    return level + 4029;
}

CString CConnStatusText::UsageDate(const SYSTEMTIME& stUtc)
{
    CString date;
    // The month is padded to two digits: month 3 is appended as "03".
    date.Format("%d%02d", (int)stUtc.wYear, (int)stUtc.wMonth);
    return date;
}

CString CConnStatusText::MaskForDebug(const CString& text, const CString& userId, const CString& mac)
{
    CString masked = text;
    // The longer first, so a secret inside the other is not left half shown.
    if (userId.GetLength() >= mac.GetLength()) {
        MaskAll(masked, userId);
        MaskAll(masked, mac);
    } else {
        MaskAll(masked, mac);
        MaskAll(masked, userId);
    }
    return masked;
}
