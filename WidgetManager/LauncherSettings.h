// CLauncherSettings: the launcher's settings, held in memory and kept in the
// registry under HKEY_LOCAL_MACHINE\SOFTWARE\Tarvo Navrel\BrimWidget\Manager,
// plus the registry layout of the three persisted lists, the look-ups of the
// operator's other programs under AppInfo, the diagnostic switch, the
// automatic-start value and the two migrations run at every start.
//
// One instance per process: Instance() creates and loads it on first use,
// DeleteInstance() (at exit) deletes it and clears the pointer.
#pragma once
#include "Wcl.h"

class CRegistryKey;

#define LAUNCHER_SETTINGS_TEXT_SIZE 1024

// Registry keys (HKEY_LOCAL_MACHINE unless said otherwise).
#define LAUNCHER_KEY_MANAGER "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager"
#define LAUNCHER_KEY_APP_LIST "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Launcher\\App"
#define LAUNCHER_KEY_WIDGET_LIST "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager\\Widget"
#define LAUNCHER_KEY_EXEC_LIST "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager\\Exec"
#define LAUNCHER_KEY_APPINFO "SOFTWARE\\Tarvo Navrel\\AppInfo\\"
#define LAUNCHER_KEY_BRIMWIDGET "Software\\Tarvo Navrel\\BrimWidget"
#define LAUNCHER_KEY_RUN "Software\\Microsoft\\Windows\\CurrentVersion\\Run"  // HKEY_CURRENT_USER
#define LAUNCHER_RUN_VALUE "Glidebar"

// A list never holds more items than its panel has command ids for
// (1001-1101 and the like); a larger stored "Count" is read as this.
#define LAUNCHER_LIST_MAX_ITEMS 101

#define LAUNCHER_DEFAULT_XCM_PATH "C:\\Program Files\\Tarvo-Navrel\\NavrelCM\\XCM.exe"

// The operator's widget web server, which serves the portal page: the
// "WidgetWebServer" value of the Manager key, else the build's default.
#define LAUNCHER_WIDGET_WEB_VALUE "WidgetWebServer"
#ifndef LAUNCHER_DEFAULT_WIDGET_WEB_SERVER
#define LAUNCHER_DEFAULT_WIDGET_WEB_SERVER "127.0.0.1"
#endif

// Addresses that MigrateAppEntries writes at every start; deployment values.
#define LAUNCHER_GLIMMO_PATH "http://glimmo.navrel.example/"
#define LAUNCHER_SLATEWALL_PATH "http://slatewall.navrel.example/board/"
#define LAUNCHER_HOMENOOK_URL "http://download.navrel.example/homenook/HOMENOOKInstall.exe"

class CLauncherSettings {
public:
    CLauncherSettings();
    virtual ~CLauncherSettings();

    CLauncherSettings(const CLauncherSettings&) = delete;
    CLauncherSettings& operator=(const CLauncherSettings&) = delete;

    // The process's store, created and fully loaded on first use; NULL only
    // when memory runs out.
    static CLauncherSettings* Instance();
    // Deletes the store if there is one; the next Instance() makes a new one.
    static void DeleteInstance();

    // First call: full load. Later calls: only the id, the password and
    // "Saving" again. Always TRUE: what cannot be read keeps its default.
    BOOL Load();
    // Writes every stored value; FALSE when the key could not be opened or
    // created or any value could not be written (the rest are still tried).
    BOOL Save();
    // Writes only the bar's mode ("DeskBar") and the six panel lengths, so
    // the bar's layout never rewrites what other programs or the login keep.
    BOOL SaveBarLayout();

    // Writes or deletes the automatic-start value after m_bAutoStart.
    BOOL ApplyAutoStart();

    // Lists. n = -1 reads "Count" (-1 when the key or the value is missing);
    // any other n reads item n (empty when missing) and returns n.
    static int ReadAppEntry(int n, CString& strName, CString& strPath, CString& strUrl);
    static BOOL WriteAppEntry(int n, LPCSTR pszName, LPCSTR pszPath, LPCSTR pszUrl);
    static int ReadWidgetEntry(int n, CString& strText);
    static BOOL WriteWidgetEntry(int n, LPCSTR pszText);
    static int ReadExecEntry(int n, CString& strText);
    static BOOL WriteExecEntry(int n, LPCSTR pszText);

    // Install path and address of one of the operator's programs; FALSE (and
    // the outputs untouched) for an unknown name or a missing key.
    static BOOL LookupAppInfo(LPCSTR pszService, CString& strPath, CString& strUrl);
    static DWORD GetDebugFlag();
    static void GetConnectionManagerPath(CString& strPath);
    // The widget web server's host (with an optional ":port"). A stored
    // value that is not a plain host name is not used: it could turn the
    // address into one of another server or a path.
    static void GetWidgetWebServer(CString& strHost);
    static BOOL IsPlainHostName(LPCSTR pszHost);

    static void MigrateAppEntries();
    void MigrateShortcuts();
    // The same in the two given folders (common desktop, common programs).
    static void MigrateShortcutsIn(LPCSTR pszDesktopDir, LPCSTR pszProgramsDir);

    // A REG_SZ value, creating the key when missing.
    static BOOL WriteRegString(HKEY hRoot, LPCSTR pszKey, LPCSTR pszName, LPCSTR pszText);
    // Deletes a value; a value that is not there counts as deleted.
    static BOOL DeleteRegValue(HKEY hRoot, LPCSTR pszKey, LPCSTR pszName);

    char m_szWidgetFolder[LAUNCHER_SETTINGS_TEXT_SIZE];
    char m_szModuleDir[LAUNCHER_SETTINGS_TEXT_SIZE];
    char m_szId[LAUNCHER_SETTINGS_TEXT_SIZE];
    char m_szPassword[LAUNCHER_SETTINGS_TEXT_SIZE];
    char m_szServer[LAUNCHER_SETTINGS_TEXT_SIZE];
    char m_szSearch[LAUNCHER_SETTINGS_TEXT_SIZE];
    DWORD m_nDeskBar;
    DWORD m_bAutoStart;
    DWORD m_bHide;
    DWORD m_bAutoLogin;
    DWORD m_bZemaView;
    DWORD m_bOnlyNavrel;
    DWORD m_bSaving;
    DWORD m_bFirst;
    DWORD m_nAppWidth;
    DWORD m_nWidgetWidth;
    DWORD m_nExecWidth;
    DWORD m_nAppHeight;
    DWORD m_nWidgetHeight;
    DWORD m_nExecHeight;
    BOOL m_bLoaded;

private:
    void LoadAll();
    void LoadAccount();
    void ReadPassword(CRegistryKey& key);
    BOOL WritePassword(CRegistryKey& key) const;
    // The mode word and the six panel lengths, the part of the store the bar
    // rewrites at every layout.
    BOOL WriteBarLayout(CRegistryKey& key) const;

    static CLauncherSettings* s_pInstance;
};
