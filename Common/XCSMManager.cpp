/*
 * Sends requests to the manager and turns its answers and events into state, notifications and
 * wake-ups. A request goes out through SendRequest, and its outcome comes back separately through
 * OnXCSMNotify, which picks a handler by the command name in the first value. The handlers share
 * m_dwState, m_nRSSI and the credential buffers, and tell the owner window of changes by message.
 * Some also signal a named event that a login thread may be waiting on; that thread learns only
 * that something arrived, so the outcome has to be read from the state bits.
 */
#include "XCSMManager.h"

#include "TellholdClient.h"
#include "XCSMCodec.h"
#include "XCSMReader.h"
#include "XCSMSettings.h"

#include "WclOwners.h"

#include <stdlib.h>
#include <string.h>

#ifdef NAVREL_WIDGET_LIBRARY
#define XCSM_LOG_SOURCE "VexoWidget\\XCSMManager"
#else
#define XCSM_LOG_SOURCE "WidgetManager\\XCSMManager"
#endif
#define XCSM_LOG_SUBJECT "WidgetManager"

namespace {

// The position is the error code, so entries must keep their order and new ones go at the end.
// Code "015" picks the sixteenth text, the one OnAuthAnswer treats as authentication in progress.
const char* const kErrorTexts[] = {
    "정상",
    "network가 연결되어 있지 않습니다.",
    "설정된 Auth 정보가 없습니다.",
    "Auth 정보 설정에 실패 했습니다.",
    "BSID가 존재하지 않습니다.",
    "Network 신호 세기 값이 존재하지 않습니다.",
    "XCM을 실행 중입니다.",
    "Network 상태 변경에 실패 했습니다.",
    "XCM 실행에 실패 했습니다.",
    "XCM이 실행중이 아닙니다.",
    "Network가 이미 연결되어 있습니다.",
    "Network가 이미 끊어져 있습니다.",
    "인증이 완료되었음을 XCSM에 알리는데 실패 했습니다.",
    "XCM 종료에 실패 했습니다.",
    "OTA DELIVERY 실패",
#ifdef NAVREL_WIDGET_LIBRARY
    "인증 진행 중",
#else
    "인증 진행 중입니다.",
#endif
    "XCSM 업데이트 알림 실패했습니다.",
    "Fixed ID를 얻어 오는데 실패 했습니다.",
    "IMPI 정보를 얻어 오는데 실패했습니다.",
    "IMPU 정보를 얻어 오는데 실패했습니다.",
    "AKA Authentication 요청 실패했습니다.",
    "단말 type을 얻어오는데 실패했습니다.",
    "PIN number 입력 횟수 초과했습니다..",
    "사용자가 PIN number 입력을 거부했습니다.",
    "PIN Number를 얻어 오는데 실패 했습니다.",
    "PIN Number가 block 되었습니다.",
    "공유용상품 및 선불패킷 사용자이기 때문에 서비스 불가합니다.",
};

// dest must hold 1024 bytes, as the member buffers do. Longer text is cut to 1023 bytes plus the
// zero, and NULL gives an empty string. Bytes after the zero are left alone, so callers replacing
// a secret wipe the buffer first.
void CopyCut(char* dest, LPCSTR src)
{
    size_t n = src ? strlen(src) : 0;
    if (n > 1023) n = 1023;
    if (n) memcpy(dest, src, n);
    dest[n] = '\0';
}

// Tells a waiting login thread that the manager's answer has arrived. The
// event is only opened, never made: when nobody holds it, nobody waits, and
// a message that nothing waits for costs no kernel object.
void SignalAnswer()
{
    CScopedHandle event(OpenEventA(EVENT_MODIFY_STATE, FALSE, XCSM_ANSWER_EVENT_NAME));
    if (event.IsValid()) SetEvent(event.Get());
}

}  // namespace

// The object starts with no state bit set and a signal value of -2, the same value used after an
// RSSI error or when XCM closes. The tick count stays 0xFFFFFFFF until a GET_NETWORK_TICKCOUNT
// answer brings one.
CXCSMManager::CXCSMManager(HWND hOwner) : m_dwState(0), m_dwXcmTickCount(0xFFFFFFFF), m_nRSSI(-2), m_hOwner(hOwner)
{
    ClearAuthInfo();
#ifndef NAVREL_WIDGET_LIBRARY
    m_szNetworkError[0] = '\0';
#endif
}

CXCSMManager::~CXCSMManager()
{
}

// The constructor relies on this to make the five buffers valid empty strings. SecureZeroMemory is
// used because a plain memset may be optimized away when the memory is not read again.
void CXCSMManager::ClearAuthInfo()
{
    // Secrets are wiped whole, not just cut at the first byte.
    SecureZeroMemory(m_szId, sizeof(m_szId));
    SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
    SecureZeroMemory(m_szCCookie, sizeof(m_szCCookie));
    SecureZeroMemory(m_szMCookie, sizeof(m_szMCookie));
    SecureZeroMemory(m_szMsk, sizeof(m_szMsk));
}

void CXCSMManager::Log(int line, LPCSTR tag, LPCSTR text, int number)
{
    CTellholdClient::Log(XCSM_LOG_SUBJECT, XCSM_LOG_SOURCE, line, tag, text, number);
}

// Posting returns at once, so the owner handles the notification after the current handler has
// moved on. Pass plain numbers here; a pointer to a local would be dead by then. Text goes by
// SendMessageA instead.
void CXCSMManager::Notify(WPARAM kind, LPARAM value)
{
    PostMessageA(m_hOwner, XCSM_NOTIFY_MESSAGE, kind, value);
}

// ---------------------------------------------------------------------------
// Codec

int CXCSMManager::XcsmItemSize(const CString& name, const CString& value, int type)
{
    return CXCSMCodec::ItemSize(name, value, type);
}

int CXCSMManager::EncodeXcsmItem(BYTE* position, CString name, CString value, int type)
{
    return CXCSMCodec::EncodeItem(position, name, value, type);
}

int CXCSMManager::DecodeBigEndian(const BYTE* bytes, int count)
{
    return CXCSMCodec::DecodeBigEndian(bytes, count);
}

// ---------------------------------------------------------------------------
// Requests

void CXCSMManager::SendRequest(HWND hManager, LPCSTR tag, const XCSM_ITEM* items, int count)
{
    BYTE buffer[XCSM_REQUEST_BUFFER] = {};
    const int position = CXCSMCodec::EncodeRequest(items, count, buffer, XCSM_REQUEST_BUFFER);
    // A length of 0 means the items exceed XCSM_REQUEST_BUFFER; nothing is sent then, and the log
    // carries the item count.
    if (position == 0) {
        Log(__LINE__, tag, "failed", count);
        return;
    }
    COPYDATASTRUCT cds;
    cds.dwData = XCSM_COPYDATA_ID;
    cds.cbData = (DWORD)position;
    cds.lpData = buffer;
    DWORD_PTR result = 0;
    // WM_COPYDATA has to be sent, not posted, because the data must stay valid while the receiver
    // reads it. SMTO_NORMAL lets this thread serve incoming sent messages while it waits, so an
    // answer can reach OnXCSMNotify and change the state before this call returns.
    SendMessageTimeoutA(hManager, WM_COPYDATA, (WPARAM)m_hOwner, (LPARAM)&cds, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                        XCSM_SEND_TIMEOUT_MS, &result);
    CString text;
    text.Format("(%d)", position);
    Log(__LINE__, tag, text, 0);
    // A registration request carries the service key, so the stack copy is wiped after sending.
    SecureZeroMemory(buffer, sizeof(buffer));
}

// Accepts a configured key made of the characters 0x21 to 0x7E. One space, control character or
// byte above that range rejects the whole key, and the default is used rather than a shortened
// one.
CString CXCSMManager::ReadServiceKey()
{
    // The key has to fit the request buffer and travel as plain text.
    CString key;
    if (XcsmReadSettingText(XCSM_SETTINGS_KEY, XCSM_SERVICE_KEY_VALUE, 32, &key)) {
        BOOL printable = TRUE;
        for (int i = 0; i < key.GetLength(); ++i) {
            unsigned char c = (unsigned char)key[i];
            if (c <= 0x20 || c >= 0x7F) printable = FALSE;
        }
        if (printable) return key;
    }
    return CString(XCSM_DEFAULT_SERVICE_KEY);
}

BOOL CXCSMManager::XCSM_RegisterApp(HWND hManager)
{
#ifdef NAVREL_WIDGET_LIBRARY
    static const char kServiceId[] = "IM_WIDGET";
#else
    static const char kServiceId[] = "IM_GBAR";
    // The launcher drops the credentials of an earlier session before it registers again; the
    // widget library keeps its own.
    ClearAuthInfo();
#endif
    CString key = ReadServiceKey();
    const XCSM_ITEM items[] = {
        {"cmd", "REGSVC", XCSM_ITEM_STRING},
        {"svcid", kServiceId, XCSM_ITEM_STRING},
        {"svckey", key, XCSM_ITEM_STRING},
    };
    // With the default six-character key the launcher's request takes 1 + 18 + 21 + 21 = 61 bytes.
    // A longer key or an added item has to stay within the 128 bytes of the buffer.
    SendRequest(hManager, "XCSM_RegisterApp", items, 3);
    return TRUE;
}

BOOL CXCSMManager::XCSM_UnRegisterApp(HWND hManager)
{
    const XCSM_ITEM items[] = {{"cmd", "UNREGSVC", XCSM_ITEM_STRING}};
    SendRequest(hManager, "XCSM_UnRegisterApp", items, 1);
    return TRUE;
}

// Changes no state itself. The connected bit follows when the answer reaches OnNetworkStateAnswer.
BOOL CXCSMManager::XCSM_RequestNetworkState(HWND hManager)
{
    const XCSM_ITEM items[] = {{"cmd", "GET_NETWORK_STATE", XCSM_ITEM_STRING}};
    SendRequest(hManager, "XCSM_RequestNetworkState", items, 1);
    return TRUE;
}

BOOL CXCSMManager::XCSM_RequestRSSI(HWND hManager)
{
    const XCSM_ITEM items[] = {{"cmd", "GET_RSSI", XCSM_ITEM_STRING}};
    SendRequest(hManager, "XCSM_RequestRSSI", items, 1);
    return TRUE;
}

BOOL CXCSMManager::XCSM_RequestTickCount(HWND hManager)
{
    const XCSM_ITEM items[] = {{"cmd", "GET_NETWORK_TICKCOUNT", XCSM_ITEM_STRING}};
    SendRequest(hManager, "XCSM_RequestTickCount", items, 1);
    return TRUE;
}

#ifndef NAVREL_WIDGET_LIBRARY
BOOL CXCSMManager::XCSM_RequestAuth(HWND hManager)
{
    // An integer item is given as decimal text and becomes four big-endian bytes in the codec.
    // This request takes 1 + 19 + 19 = 39 bytes.
    const XCSM_ITEM items[] = {
        {"cmd", "GETAUTH", XCSM_ITEM_STRING},
        {"connect", "1", XCSM_ITEM_INT},
    };
    SendRequest(hManager, "XCSM_RequestAuth", items, 2);
    return TRUE;
}

BOOL CXCSMManager::XCSM_ChangeNetworkState(HWND hManager)
{
    // The reply to this command is handled by OnNetChangeAnswer, which reports the request's
    // result. The connected bit is changed by the network state answer and the connection event
    // instead.
    const XCSM_ITEM items[] = {
        {"cmd", "CHANGE_NETWORKSTATE", XCSM_ITEM_STRING},
        {"state", "1", XCSM_ITEM_INT},
    };
    SendRequest(hManager, "XCSM_ChangeNetworkState", items, 2);
    return TRUE;
}
#endif

// ---------------------------------------------------------------------------
// Arrival

int CXCSMManager::OnXCSMNotify(const BYTE* message, DWORD size)
{
    const BYTE* tail = nullptr;
    DWORD left = 0;
    // Decode has already checked every length, so the tail goes straight to the dispatchers.
    // ProcessResXCSM and ProcessNotifyXCSM do the check themselves because they can be called with
    // a bare tail.
    switch (CXCSMCodec::Decode(message, size, &tail, &left)) {
    case CXCSMCodec::KIND_INFORM:
        Log(__LINE__, "OnXCSMNotify - Key1", "inform", 0);
        return DispatchAnswer(tail, left);
    case CXCSMCodec::KIND_NOTIFY:
        Log(__LINE__, "OnXCSMNotify - Key1", "notify", 0);
        return DispatchEvent(tail, left);
    default:
        // NULL and messages shorter than 4 bytes are dropped without a log line; longer ones that
        // fail to decode are logged with their size.
        if (message && size >= 4) Log(__LINE__, "OnXCSMNotify - malformed", "failed", (int)size);
        return 0;
    }
}

// Besides returning the text, this notifies the owner, so each call has a visible effect. Exactly
// three digits are accepted: "015" gives entry 15, while "15" or a number past the table gives an
// empty text, which is sent as well.
CString CXCSMManager::GetXcsmErrorText(CString code)
{
    CString text;
    if (code.GetLength() == 3 && code[0] >= '0' && code[0] <= '9' && code[1] >= '0' && code[1] <= '9' &&
        code[2] >= '0' && code[2] <= '9') {
        int index = atoi(code);
        if (index >= 0 && index < (int)(sizeof(kErrorTexts) / sizeof(kErrorTexts[0]))) text = kErrorTexts[index];
    }
    // The text lives only during the call, so it is sent, not posted.
    SendMessageA(m_hOwner, XCSM_NOTIFY_MESSAGE, XCSM_EVENT_TEXT, (LPARAM)(LPCSTR)text);
    return text;
}

// ---------------------------------------------------------------------------
// Answers

int CXCSMManager::ProcessResXCSM(const BYTE* position, DWORD left)
{
    if (!position) return 0;
    // The readers below work on checked lengths, so a bare tail must pass here before
    // DispatchAnswer sees it. A rejected tail returns 0 and changes no state.
    if (!CXCSMReader::IsWellFormedTail(position, left)) {
        Log(__LINE__, "ProcessResXCSM - inform", "failed", (int)left);
        return 0;
    }
    return DispatchAnswer(position, left);
}

// A tail that has passed the validation.
int CXCSMManager::DispatchAnswer(const BYTE* position, DWORD left)
{
    // The tail begins inside the first item, at its value, which names the command. The same
    // reader is then passed on, so each handler continues with the items after it. An unknown
    // command also returns 1: the result says the message was sound, not that a handler ran.
    CXCSMReader reader(position, left);
    char name[XCSM_MAX_TEXT + 1] = {};
    if (!reader.ReadHead(name, sizeof(name))) return 1;
    Log(__LINE__, "ProcessResXCSM - inform", name, 0);
    if (CXCSMReader::SameName(name, "REGSVC")) {
        OnRegisterAnswer(reader);
    } else if (CXCSMReader::SameName(name, "GETAUTH")) {
        OnAuthAnswer(reader);
    } else if (CXCSMReader::SameName(name, "GET_BSID")) {
        OnBsidAnswer(reader);
    } else if (CXCSMReader::SameName(name, "GET_RSSI")) {
        OnRssiAnswer(reader);
    } else if (CXCSMReader::SameName(name, "CHANGE_NETWORKSTATE")) {
        OnNetChangeAnswer(reader);
    } else if (CXCSMReader::SameName(name, "GET_NETWORK_STATE")) {
        OnNetworkStateAnswer(reader);
    } else if (CXCSMReader::SameName(name, "GET_NETWORK_TICKCOUNT")) {
        OnTickCountAnswer(reader);
    }
    return 1;
}

void CXCSMManager::OnRegisterAnswer(CXCSMReader& reader)
{
    int result = 0;
    if (reader.ExpectInt("result", &result)) {
        LPCSTR status;
        if (result != 0) {
            // The bit is updated before SignalAnswer below, so a thread woken by the event finds
            // the new registration state.
            m_dwState |= XCSM_STATE_REGISTERED;
            status = "등록 성공";
        } else {
            m_dwState &= ~XCSM_STATE_REGISTERED;
            status = "등록 실패";
        }
        Log(__LINE__, "ProcessResXCSM - inform/REGSVC/result", status, result);
#ifdef NAVREL_WIDGET_LIBRARY
        // The status is a string literal and the text is delivered before the handler goes on to
        // signal the event.
        SendMessageA(m_hOwner, XCSM_NOTIFY_MESSAGE, WIDGET_XCSM_TEXT, (LPARAM)status);
#endif
    }
    Log(__LINE__, "ProcessResXCSM - inform/REGSVC", "SetEvent", 0);
    // Runs for success, failure and a missing result alike, so a waiting thread is not held up by
    // a refused registration. It has to check XCSM_STATE_REGISTERED to know which it was.
    SignalAnswer();
}

void CXCSMManager::OnAuthAnswer(CXCSMReader& reader)
{
    int result = 0;
    if (!reader.ExpectInt("result", &result)) return;
    if (result != 0) {
        int auth = 0;
        // A success without an "auth" item is complete in itself: the bit is set, the waiter is
        // released, and no cookie is looked for.
        if (!reader.ExpectInt("auth", &auth)) {
            m_dwState |= XCSM_STATE_AUTHENTICATED;
            Log(__LINE__, "ProcessResXCSM - inform/GETAUTH/result", "SetEvent", result);
            SignalAnswer();
            return;
        }
        Log(__LINE__,
            auth != 0 ? "ProcessResXCSM - inform/GETAUTH/result/auth/인증모드"
                      : "ProcessResXCSM - inform/GETAUTH/result/auth/무인증모드",
            "", auth);
        // The cookie passes through this stack buffer into ReadCookie and is wiped afterwards
        // whether or not it was found. The log line carries an empty text so that the cookie stays
        // out of the log. Without a cookie item the stored ones remain, and the session still
        // counts as authenticated.
        char cookie[XCSM_MAX_TEXT + 1] = {};
        if (reader.ExpectText("cookie", cookie, sizeof(cookie))) {
            ReadCookie(cookie);
            Log(__LINE__, "ProcessResXCSM - inform/GETAUTH/result/auth/cookie", "", 0);
        }
        SecureZeroMemory(cookie, sizeof(cookie));
#ifndef NAVREL_WIDGET_LIBRARY
        Notify(XCSM_EVENT_AUTH, 1);
#endif
        // Set before the signal, so that the woken thread sees the authenticated bit.
        m_dwState |= XCSM_STATE_AUTHENTICATED;
        Log(__LINE__, "ProcessResXCSM - inform/GETAUTH/result", "SetEvent", result);
        SignalAnswer();
        return;
    }
    char code[XCSM_MAX_TEXT + 1] = {};
    if (reader.ExpectAny("errorcode", code, sizeof(code))) {
        CString text = GetXcsmErrorText(code);
        Log(__LINE__, "ProcessResXCSM - inform/GETAUTH/result/errorcode", text, 0);
        // The builds differ on "015". The widget library leaves the event alone, so a waiting
        // thread goes on waiting for a later message, and signals for the other codes. The
        // launcher signals for "015" and posts 0, and for other codes posts 2 without signalling.
        BOOL inProgress = CXCSMReader::SameName(code, "015");
#ifdef NAVREL_WIDGET_LIBRARY
        if (!inProgress) {
            m_dwState &= ~XCSM_STATE_AUTHENTICATED;
            SignalAnswer();
        }
#else
        if (inProgress) {
            m_dwState &= ~XCSM_STATE_AUTHENTICATED;
            SignalAnswer();
            Notify(XCSM_EVENT_AUTH, 0);
        } else {
            Notify(XCSM_EVENT_AUTH, 2);
        }
#endif
    }
    // Reached by each result of 0, with or without an error code, so a refused or unfinished
    // authentication leaves the bit clear in both builds.
    m_dwState &= ~XCSM_STATE_AUTHENTICATED;
}

// Changes no member: the id is logged, and an error code is reported to the owner through
// GetXcsmErrorText.
void CXCSMManager::OnBsidAnswer(CXCSMReader& reader)
{
    int result = 0;
    if (!reader.ExpectInt("result", &result)) return;
    if (result != 0) {
        int bsid = 0;
        if (reader.ExpectInt("bsid", &bsid)) Log(__LINE__, "ProcessResXCSM - inform/GET_BSID/result/bsid", "", bsid);
        return;
    }
    char code[XCSM_MAX_TEXT + 1] = {};
    if (reader.ExpectAny("errorcode", code, sizeof(code))) {
        CString text = GetXcsmErrorText(code);
        Log(__LINE__, "ProcessResXCSM - inform/GET_BSID/result/errorcode", text, 0);
    }
}

void CXCSMManager::OnRssiAnswer(CXCSMReader& reader)
{
    int value = 0;
    char code[XCSM_MAX_TEXT + 1] = {};
    // Three shapes are accepted: a result followed by its value or error, a bare "rssi", or a bare
    // "errorcode". The later branches try the same item under another name, so they count on a
    // failed Expect call leaving the reader in place.
    if (reader.ExpectInt("result", &value)) {
        if (value != 0) {
            int rssi = 0;
            if (reader.ExpectInt("rssi", &rssi)) m_nRSSI = rssi;
        } else if (reader.ExpectAny("errorcode", code, sizeof(code))) {
            CString text = GetXcsmErrorText(code);
            Log(__LINE__, "ProcessResXCSM - inform/GET_RSSI/result/errorcode", text, 0);
            m_nRSSI = -2;
        }
    } else if (reader.ExpectInt("rssi", &value)) {
        m_nRSSI = value;
    } else if (reader.ExpectText("errorcode", code, sizeof(code))) {
        CString text = GetXcsmErrorText(code);
        Log(__LINE__, "ProcessResXCSM - inform/GET_RSSI/errorcode", text, 0);
        m_nRSSI = -2;
    }
    Log(__LINE__, "ProcessResXCSM - inform/GET_RSSI", "", m_nRSSI);
    // Posted for each shape, also when no value was found and m_nRSSI is unchanged. The RSSI kind
    // is 1 in both builds, so no separate widget branch is needed.
    Notify(XCSM_EVENT_RSSI, m_nRSSI);
}

void CXCSMManager::OnNetChangeAnswer(CXCSMReader& reader)
{
    int result = 0;
    if (!reader.ExpectInt("result", &result)) return;
    char code[XCSM_MAX_TEXT + 1] = {};
    if (result != 0) {
#ifndef NAVREL_WIDGET_LIBRARY
        // An accepted request clears the error text of an earlier failure.
        m_szNetworkError[0] = '\0';
#endif
        Log(__LINE__, "ProcessResXCSM - inform/CHANGE_NETWORKSTATE/result", "Network 변경 요청 성공", result);
    } else if (reader.ExpectAny("errorcode", code, sizeof(code))) {
        CString text = GetXcsmErrorText(code);
#ifndef NAVREL_WIDGET_LIBRARY
        // Stored before the notification is posted, so the launcher can read the reason from the
        // member when it handles the result.
        CopyCut(m_szNetworkError, text);
#endif
        Log(__LINE__, "ProcessResXCSM - inform/CHANGE_NETWORKSTATE/result/errorcode", text, 0);
    }
#ifdef NAVREL_WIDGET_LIBRARY
    // The kind is 7 for the widget and 5 for the launcher, so this notification cannot share one
    // constant as the RSSI one does.
    Notify(WIDGET_XCSM_NETCHANGE, result);
#else
    Notify(XCSM_EVENT_NETCHANGE, result);
#endif
}

void CXCSMManager::OnNetworkStateAnswer(CXCSMReader& reader)
{
    int result = 0;
    if (!reader.ExpectInt("result", &result)) return;
    if (result != 0) {
        int state = 0;
        if (reader.ExpectInt("state", &state)) {
            // Any nonzero state counts as connected. State 2 also sets the signal value to -1, as
            // the Idle event does.
            if (state != 0) {
                m_dwState |= XCSM_STATE_CONNECTED;
                if (state == 2) {
                    m_nRSSI = -1;
                    Notify(XCSM_EVENT_RSSI, -1);
                }
            } else {
                m_dwState &= ~XCSM_STATE_CONNECTED;
            }
            Log(__LINE__, "ProcessResXCSM - inform/GET_NETWORK_STATE/result/state", "", state);
#ifndef NAVREL_WIDGET_LIBRARY
            // The raw state is posted, not just the bit, so the launcher can tell 2 from 1.
            Notify(XCSM_EVENT_NETWORK, state);
#endif
        }
    } else {
        // A failed query is treated as not connected rather than keeping the last known state.
        m_dwState &= ~XCSM_STATE_CONNECTED;
        char code[XCSM_MAX_TEXT + 1] = {};
        if (reader.ExpectAny("errorcode", code, sizeof(code))) {
            CString text = GetXcsmErrorText(code);
            Log(__LINE__, "ProcessResXCSM - inform/GET_NETWORK_STATE/result/errorcode", text, 0);
        }
    }
#ifdef NAVREL_WIDGET_LIBRARY
    // The widget gets all the bits in one value: registered and connected gives 0x1 | 0x2 = 3. It
    // is posted after a failed query too.
    Notify(WIDGET_XCSM_STATE, (LPARAM)m_dwState);
#endif
}

void CXCSMManager::OnTickCountAnswer(CXCSMReader& reader)
{
    int result = 0;
    if (!reader.ExpectInt("result", &result)) return;
    if (result != 0) {
        int tick = 0;
        // Without the value the previous tick count stays and no notification goes out.
        if (!reader.ExpectInt("tickcount", &tick)) return;
        m_dwXcmTickCount = (DWORD)tick;
        CString text;
#ifdef NAVREL_WIDGET_LIBRARY
        text.Format("%d", (int)m_dwXcmTickCount);
        Log(__LINE__, "ProcessResXCSM - inform/GET_NETWORK_TICKCOUNT/result/tickcount", text, 0);
        Notify(WIDGET_XCSM_TICKCOUNT, (LPARAM)m_dwXcmTickCount);
#else
        // The difference is for the log alone. Unsigned subtraction keeps it right when
        // GetTickCount wraps: now 0x10 and tick 0xFFFFFFF0 give 32.
        DWORD now = GetTickCount();
        text.Format("CurrentTime : %d - XCMTime :%d= %d", (int)now, (int)m_dwXcmTickCount,
                    (int)(now - m_dwXcmTickCount));
        Log(__LINE__, "ProcessResXCSM - inform/GET_NETWORK_TICKCOUNT/result/tickcount", text, 0);
        Notify(XCSM_EVENT_TICKCOUNT, (LPARAM)m_dwXcmTickCount);
#endif
        return;
    }
    char code[XCSM_MAX_TEXT + 1] = {};
    if (reader.ExpectAny("errorcode", code, sizeof(code))) {
        CString text = GetXcsmErrorText(code);
        Log(__LINE__, "ProcessResXCSM - inform/GET_NETWORK_TICKCOUNT/result/errorcode", text, 0);
    }
}

// ---------------------------------------------------------------------------
// Cookie

void CXCSMManager::ReadCookie(LPCSTR cookie)
{
    CString v(cookie);
    int c = v.Find("ccookie=");
    int m = v.Find("mcookie=");
    // Text with "mcookie=" but no "ccookie=" is ignored whole and both stored cookies stay. The
    // other way round is accepted, and then just the c cookie is replaced.
    if (m >= 0 && c < 0) return;
    if (m >= 0) {
        // The m part ends where "ccookie=" begins, less the separator; the
        // cut always stays inside the text, wherever the two keys stand.
        int start = m + 8;
        // In "mcookie=AB;ccookie=CD" m is 0 and c is 11, so the value starts at 8 and 11 - 9 = 2
        // characters give "AB". The 9 is the eight characters of the key plus the separator.
        int length = c - 9;
        if (length < 0) length = 0;
        if (length > v.GetLength() - start) length = v.GetLength() - start;
        CString part = v.Mid(start, length);
#ifndef NAVREL_WIDGET_LIBRARY
        part.Replace("+", "PISPIS");
        part.Replace("/", "pispis");
        part.Replace("=", "pIsPiS");
#endif
        // CopyCut writes just the new text and its zero, so without the wipe the end of a longer
        // old cookie would remain in memory.
        SecureZeroMemory(m_szMCookie, sizeof(m_szMCookie));
        CopyCut(m_szMCookie, part);
    }
    if (c >= 0) {
        SecureZeroMemory(m_szCCookie, sizeof(m_szCCookie));
        // The c cookie runs from after its eight-character key to the end of the text; no
        // separator ends it.
        CopyCut(m_szCCookie, (LPCSTR)v + c + 8);
    }
}

// ---------------------------------------------------------------------------
// Events

int CXCSMManager::ProcessNotifyXCSM(const BYTE* position, DWORD left)
{
    if (!position) return 0;
    // As with answers, a bare tail is checked before a handler reads it, and a failure returns 0
    // with the state untouched.
    if (!CXCSMReader::IsWellFormedTail(position, left)) {
        Log(__LINE__, "ProcessNotifyXCSM - notify", "failed", (int)left);
        return 0;
    }
    return DispatchEvent(position, left);
}

// A tail that has passed the validation.
int CXCSMManager::DispatchEvent(const BYTE* position, DWORD left)
{
    // Works as DispatchAnswer does: the first value names the event, the reader goes on to its
    // handler, and an unknown name still returns 1.
    CXCSMReader reader(position, left);
    char name[XCSM_MAX_TEXT + 1] = {};
    if (!reader.ReadHead(name, sizeof(name))) return 1;
    Log(__LINE__, "ProcessNotifyXCSM - notify", name, 0);
    if (CXCSMReader::SameName(name, "NETWORK_CONNECTION")) {
        OnNetworkConnection(reader);
    } else if (CXCSMReader::SameName(name, "REAUTH_XCM")) {
        OnReauthXcm(reader);
    } else if (CXCSMReader::SameName(name, "REAUTH_USER")) {
        OnReauthUser(reader);
    } else if (CXCSMReader::SameName(name, "CHANGE_BSID")) {
        OnChangeBsid(reader);
    } else if (CXCSMReader::SameName(name, "CHANGE_RSSI")) {
        OnChangeRssi(reader);
    } else if (CXCSMReader::SameName(name, "Idle")) {
        OnIdle(reader);
    } else if (CXCSMReader::SameName(name, "XCSM_CLOSED")) {
        // With the manager gone its registration is void too, so all the bits are dropped, not
        // just the connected one.
        m_dwState = 0;
        Log(__LINE__, "ProcessNotifyXCSM - notify/XCSM_CLOSED", "", 0);
    } else if (CXCSMReader::SameName(name, "AUTH_DIALOG_CANCELED")) {
        Log(__LINE__, "ProcessNotifyXCSM - notify/AUTH_DIALOG_CANCELED", "SetEvent", 0);
        SignalAnswer();
        m_dwState &= ~XCSM_STATE_AUTHENTICATED;
#ifndef NAVREL_WIDGET_LIBRARY
        // The launcher's auth notification thus carries 1 for success, 0 for in progress, 2 for
        // another error and -1 for a canceled dialog.
        Notify(XCSM_EVENT_AUTH, -1);
#endif
    } else if (CXCSMReader::SameName(name, "REQ_REGSVC")) {
        // The manager wants a new registration, so the old state is void. No request is sent from
        // here; the launcher is told by XCSM_EVENT_REREGISTER.
        m_dwState = 0;
        Log(__LINE__, "ProcessNotifyXCSM - notify/REQ_REGSVC", "", 0);
#ifndef NAVREL_WIDGET_LIBRARY
        Notify(XCSM_EVENT_REREGISTER, 0);
#endif
    } else if (CXCSMReader::SameName(name, "XCM_CLOSED")) {
        OnXcmClosed();
    }
    return 1;
}

void CXCSMManager::OnNetworkConnection(CXCSMReader& reader)
{
    int connected = 0;
    if (!reader.ExpectInt("connected", &connected)) return;
    BOOL changed;
    if (connected != 0) {
        // The old bit must be compared before it is overwritten, or a change could not be told
        // from a repeat.
        changed = (m_dwState & XCSM_STATE_CONNECTED) == 0;
        m_dwState |= XCSM_STATE_CONNECTED;
        Log(__LINE__, "ProcessNotifyXCSM - notify/NETWORK_CONNECTION/connect", "연결됨", connected);
    } else {
        changed = (m_dwState & XCSM_STATE_CONNECTED) != 0;
        m_dwState &= ~XCSM_STATE_CONNECTED;
        Log(__LINE__, "ProcessNotifyXCSM - notify/NETWORK_CONNECTION/connect", "연결안됨", connected);
        char rcode[XCSM_MAX_TEXT + 1] = {};
        if (reader.ExpectAny("rcode", rcode, sizeof(rcode)))
            Log(__LINE__, "ProcessNotifyXCSM - notify/NETWORK_CONNECTION/connect/rcode", rcode, 0);
    }
#ifdef NAVREL_WIDGET_LIBRARY
    (void)changed;
    Notify(WIDGET_XCSM_STATE, (LPARAM)m_dwState);
#else
    // From state 0x1, a first report with connected 1 posts XCSM_EVENT_NETWORK_CHANGED and leaves
    // 0x3; the same report again posts XCSM_EVENT_NETWORK.
    Notify(changed ? XCSM_EVENT_NETWORK_CHANGED : XCSM_EVENT_NETWORK, connected);
#endif
}

void CXCSMManager::OnReauthXcm(CXCSMReader& reader)
{
    // Only the presence of a cookie matters here: no buffer is passed, and the stored cookies are
    // not replaced.
    if (!reader.ExpectText("cookie", NULL, 0)) return;
    Log(__LINE__, "ProcessNotifyXCSM - notify/REAUTH_XCM/cookie", "", 0);
#ifdef NAVREL_WIDGET_LIBRARY
    Notify(WIDGET_XCSM_REAUTH, 0);
#else
    // The launcher takes the event as a finished authentication, with the bit set before the
    // signal. The widget library just passes it on and leaves its bit as it was.
    m_dwState |= XCSM_STATE_AUTHENTICATED;
    SignalAnswer();
    Notify(XCSM_EVENT_AUTH, 1);
#endif
}

void CXCSMManager::OnReauthUser(CXCSMReader& reader)
{
    char text[XCSM_MAX_TEXT + 1] = {};
#ifdef NAVREL_WIDGET_LIBRARY
    // One buffer serves all three items in turn, so each value is copied out before the next is
    // read. The items are looked for in the order id, passwd, cookie, and a missing one leaves its
    // stored value alone.
    if (reader.ExpectText("id", text, sizeof(text))) {
        SecureZeroMemory(m_szId, sizeof(m_szId));
        CopyCut(m_szId, text);
    }
    if (reader.ExpectText("passwd", text, sizeof(text))) {
        SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
        CopyCut(m_szPassword, text);
    }
    if (reader.ExpectText("cookie", text, sizeof(text))) ReadCookie(text);
#else
    if (reader.ExpectText("cookie", text, sizeof(text))) {
        ReadCookie(text);
        // Posted when a cookie came with the event; the state bit and the signal below follow in
        // either case.
        Notify(XCSM_EVENT_AUTH, 1);
    }
#endif
    // The whole buffer is wiped, since a shorter later value may leave part of an earlier secret
    // behind it.
    SecureZeroMemory(text, sizeof(text));
    m_dwState |= XCSM_STATE_AUTHENTICATED;
    Log(__LINE__, "ProcessNotifyXCSM - notify/REAUTH_USER", "SetEvent", 0);
    SignalAnswer();
}

void CXCSMManager::OnChangeBsid(CXCSMReader& reader)
{
    int id = 0;
    if (reader.ExpectInt("id", &id)) Log(__LINE__, "ProcessNotifyXCSM - notify/CHANGE_BSID/id", "", id);
}

void CXCSMManager::OnChangeRssi(CXCSMReader& reader)
{
    int rssi = 0;
    // Unlike the GET_RSSI answer, an event without a value posts nothing.
    if (!reader.ExpectInt("rssi", &rssi)) return;
    m_nRSSI = rssi;
    Log(__LINE__, "ProcessNotifyXCSM - notify/CHANGE_RSSI/rssi", "", rssi);
    Notify(XCSM_EVENT_RSSI, m_nRSSI);
}

void CXCSMManager::OnIdle(CXCSMReader& reader)
{
    int state = 0;
    // State 0 keeps the last signal value; leaving idle brings no new one, so the next RSSI answer
    // or event has to supply it.
    if (!reader.ExpectInt("state", &state) || state == 0) return;
    m_nRSSI = -1;
    Log(__LINE__, "ProcessNotifyXCSM - notify/Idle/state", "", state);
    Notify(XCSM_EVENT_RSSI, -1);
}

void CXCSMManager::OnXcmClosed()
{
    m_nRSSI = -2;
    Log(__LINE__, "ProcessNotifyXCSM - notify/XCM_CLOSED", "", -2);
    // Posted before the box opens, so the owner can handle it from the box's own message loop
    // instead of waiting for the user.
    Notify(XCSM_EVENT_RSSI, -2);
#ifndef NAVREL_WIDGET_LIBRARY
    // One box at a time: later closings fold into the open one instead of
    // each opening a modal loop inside the last. Not a member: the launcher
    // may close, and delete this client, while the box is up.
    static BOOL s_bBoxOpen = FALSE;
    if (s_bBoxOpen) return;
    s_bBoxOpen = TRUE;
    // The object may be gone when this returns, so nothing after it may touch a member. That holds
    // for the callers as well: DispatchEvent and OnXCSMNotify just return their result.
    MessageBoxA(m_hOwner, "XCM 종료", "Tarvo NAVREL Launcher", MB_OK);
    s_bBoxOpen = FALSE;
#endif
}
