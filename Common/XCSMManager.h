// Client of the connection manager's XCSM protocol: binary messages carried by
// WM_COPYDATA between our owner window and the manager's message window.
//
// Compiled into the launcher and into the widget library; NAVREL_WIDGET_LIBRARY
// selects the widget library's variant (its notifications, texts and the
// missing network-error field).
#pragma once
#include "Wcl.h"

#include "XCSMCodec.h"

// The manager's message window is found by this class name alone.
#define XCSM_WINDOW_CLASS "826115EF-7F35-4eee-B551-D3A17AA1852D"
#define XCSM_COPYDATA_ID 0x401

#define XCSM_ITEM_INT 2
#define XCSM_ITEM_STRING 3

#define XCSM_STATE_REGISTERED 0x1
#define XCSM_STATE_CONNECTED 0x2
#define XCSM_STATE_AUTHENTICATED 0x4

// Launcher: notifications to the hidden main window.
#ifndef WM_XCSM_EVENT
#define WM_XCSM_EVENT (WM_USER + 1005)
#endif
#define XCSM_EVENT_DATA 0
#define XCSM_EVENT_RSSI 1
#define XCSM_EVENT_NETWORK 2
#define XCSM_EVENT_AUTH 3
#define XCSM_EVENT_TEXT 4
#define XCSM_EVENT_NETCHANGE 5
#define XCSM_EVENT_TICKCOUNT 6
#define XCSM_EVENT_REREGISTER 7
#define XCSM_EVENT_NETWORK_CHANGED 9

// Widget library: notifications to the connection-status widget.
#ifndef WM_WIDGET_XCSM_EVENT
#define WM_WIDGET_XCSM_EVENT (WM_USER + 2)
#endif
#define WIDGET_XCSM_DATA 0
#define WIDGET_XCSM_RSSI 1
#define WIDGET_XCSM_STATE 2
#define WIDGET_XCSM_REAUTH 3
#define WIDGET_XCSM_TEXT 4
#define WIDGET_XCSM_NETCHANGE 7
#define WIDGET_XCSM_TICKCOUNT 8

#ifdef NAVREL_WIDGET_LIBRARY
#define XCSM_NOTIFY_MESSAGE WM_WIDGET_XCSM_EVENT
#define XCSM_ANSWER_EVENT_NAME "XCMWIDGET_EVENT"
#else
#define XCSM_NOTIFY_MESSAGE WM_XCSM_EVENT
#define XCSM_ANSWER_EVENT_NAME "LAUNCHER_EVENT"
#endif

// The service key goes to the manager with every registration. It is a
// setting (HKLM, 32-bit view) so that a site can change it without a build;
// the default is the key the manager expects.
#define XCSM_SETTINGS_KEY "SOFTWARE\\Tarvo Navrel\\BrimWidget"
#define XCSM_SERVICE_KEY_VALUE "XcsmServiceKey"
#define XCSM_DEFAULT_SERVICE_KEY "tobmun"

// A request never needs more than this many bytes.
#define XCSM_REQUEST_BUFFER 128
// A request waits at most this long for the manager, so a hung manager
// cannot hang the user-interface or the login thread.
#define XCSM_SEND_TIMEOUT_MS 5000

class CXCSMReader;

class CXCSMManager {
public:
    explicit CXCSMManager(HWND hOwner);
    virtual ~CXCSMManager();

    void ClearAuthInfo();

    BOOL XCSM_RegisterApp(HWND hManager);
    BOOL XCSM_UnRegisterApp(HWND hManager);
    BOOL XCSM_RequestNetworkState(HWND hManager);
    BOOL XCSM_RequestRSSI(HWND hManager);
    BOOL XCSM_RequestTickCount(HWND hManager);
#ifndef NAVREL_WIDGET_LIBRARY
    BOOL XCSM_RequestAuth(HWND hManager);
    BOOL XCSM_ChangeNetworkState(HWND hManager);
#endif

    // Writes one item at position; the caller provides the room
    // (XcsmItemSize tells how much). Returns the bytes written.
    static int EncodeXcsmItem(BYTE* position, CString name, CString value, int type);
    static int XcsmItemSize(const CString& name, const CString& value, int type);
    static int DecodeBigEndian(const BYTE* bytes, int count);

    // One received message (bytes and their count); 0 when nothing was handled.
    int OnXCSMNotify(const BYTE* message, DWORD size);
    // position: the first item's value length field; left: bytes from there to the end.
    int ProcessResXCSM(const BYTE* position, DWORD left);
    int ProcessNotifyXCSM(const BYTE* position, DWORD left);
    CString GetXcsmErrorText(CString code);

    // The service key of the registration: the setting, or the default.
    static CString ReadServiceKey();

    char m_szId[1024];
    char m_szPassword[1024];
    char m_szCCookie[1024];
    char m_szMCookie[1024];
    char m_szMsk[1024];
#ifndef NAVREL_WIDGET_LIBRARY
    char m_szNetworkError[1024];
#endif
    DWORD m_dwState;
    DWORD m_dwXcmTickCount;
    int m_nRSSI;
    HWND m_hOwner;

private:
    CXCSMManager(const CXCSMManager&) = delete;
    CXCSMManager& operator=(const CXCSMManager&) = delete;

    void SendRequest(HWND hManager, LPCSTR tag, const XCSM_ITEM* items, int count);
    int DispatchAnswer(const BYTE* position, DWORD left);
    int DispatchEvent(const BYTE* position, DWORD left);

    void OnRegisterAnswer(CXCSMReader& reader);
    void OnAuthAnswer(CXCSMReader& reader);
    void OnBsidAnswer(CXCSMReader& reader);
    void OnRssiAnswer(CXCSMReader& reader);
    void OnNetChangeAnswer(CXCSMReader& reader);
    void OnNetworkStateAnswer(CXCSMReader& reader);
    void OnTickCountAnswer(CXCSMReader& reader);

    void OnNetworkConnection(CXCSMReader& reader);
    void OnReauthXcm(CXCSMReader& reader);
    void OnReauthUser(CXCSMReader& reader);
    void OnChangeBsid(CXCSMReader& reader);
    void OnChangeRssi(CXCSMReader& reader);
    void OnIdle(CXCSMReader& reader);
    void OnXcmClosed();

    void ReadCookie(LPCSTR cookie);
    void Notify(WPARAM kind, LPARAM value);
    void Log(int line, LPCSTR tag, LPCSTR text, int number);
};
