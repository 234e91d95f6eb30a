// The connection-status widget's texts, zones and picture choices as plain
// functions of values, so the window only decides when to draw them.
#pragma once
#include "Wcl.h"

// Hover states; each zone's state is also the result of HitZone.
#define CONNW_HOVER_OUTSIDE 0
#define CONNW_HOVER_NONE 1
#define CONNW_HOVER_MENU 2
#define CONNW_HOVER_CLOSE 6
#define CONNW_HOVER_EXPAND 8
#define CONNW_HOVER_START 10
#define CONNW_HOVER_REFRESH 12

class CConnStatusText {
public:
    // A rate in bits per second: "1023bps", "1.0Kbps", "1.00Mbps".
    static CString RateText(ULONGLONG bitsPerSecond);
    // A volume in kilobytes: "1023KB", "1.5MB".
    static CString VolumeText(int kilobytes);
    // The plan line and the basic-volume line of the usage section.
    static CString PlanNameText(const CString& prodCd, const CString& prodName);
    static CString PlanVolumeText(const CString& prodCd, int basicPacketVol);
    // The fee line (the sum of the three amounts, kept within an int so a
    // hostile reply cannot wrap it) and the information-fee line.
    static CString FeeText(int basicRate, int packetRate, int contentRate);
    static CString InfoFeeText(int contentRate);
    // "hh : mm : ss"; hours do not wrap at 24.
    static CString ConnectedTimeText(DWORD seconds);
    // Seconds since the manager's connection tick count (0xFFFFFFFF: none),
    // in unsigned 32-bit arithmetic so a wrap of the tick counter is harmless.
    static DWORD ConnectedSeconds(DWORD connectTick, DWORD now);
    // The hover state of a client point: the first zone that holds it, in
    // the order refresh, menu, close, expand, start; CONNW_HOVER_NONE outside them.
    static int HitZone(POINT pt);
    // The picture of a signal level -2..6, or 0 for any other level.
    static int SignalImageId(int level);
    // The usage month of the portal request, "%d%02d" of the UTC date; the
    // launcher's bar names the same month.
    static CString UsageDate(const SYSTEMTIME& stUtc);
    // The request as the "Debug" box may show it: every occurrence of the
    // user id and the MAC address masked.
    static CString MaskForDebug(const CString& text, const CString& userId, const CString& mac);
};
