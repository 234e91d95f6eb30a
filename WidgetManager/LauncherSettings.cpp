/*
 * Keeps the launcher's settings in one shared object, filled from the local-machine registry when
 * Instance first creates it and written back by Save. A first Load reads everything; later ones
 * refresh just the account, so unsaved changes to other fields survive. Save and SaveBarLayout
 * share the writer for the bar's mode and panel sizes, and the password is encrypted on its way to
 * the registry. The numbered lists, service paths and web host bypass the object's fields and are
 * read from the registry on each call. The migration methods rename entries and shortcuts left
 * under earlier names.
 */
#include "LauncherSettings.h"

#include "RegistryKey.h"

#include <new>
#include <shlobj.h>
#include <string.h>
#include <wincrypt.h>

CLauncherSettings* CLauncherSettings::s_pInstance = NULL;

namespace {

const DWORD kTextMax = LAUNCHER_SETTINGS_TEXT_SIZE - 1;
// A protected password of at most 1023 bytes is a few hundred bytes more;
// anything beyond this is not ours.
const DWORD kPasswordBlobMax = 8192;

// Ties a service name, as it appears in the application list, to its subkey under
// LAUNCHER_KEY_APPINFO. bWritesUrl tells WriteAppEntry whether it may store a url there.
struct AppInfoRow {
    LPCSTR pszService;
    LPCSTR pszKey;
    BOOL bWritesUrl;
};

const AppInfoRow kAppInfo[] = {
    {"Deskreach", "DSKRCH", TRUE}, {"Slatewall", "SLATWL", TRUE}, {"XCM", "XCM", TRUE},
    {"Glimmo", "MYGLIMMO", FALSE}, {"Homenook", "33HMNK", FALSE},
};

// Compares without regard to case and returns a row of the static table, so the pointer stays
// valid. A null or unknown name gives NULL.
const AppInfoRow* FindAppInfo(LPCSTR pszService)
{
    if (pszService == NULL) return NULL;
    for (const AppInfoRow& row : kAppInfo) {
        if (lstrcmpiA(row.pszService, pszService) == 0) return &row;
    }
    return NULL;
}

CString AppInfoKey(const AppInfoRow& row)
{
    return CString(LAUNCHER_KEY_APPINFO) + row.pszKey;
}

// The destination must hold LAUNCHER_SETTINGS_TEXT_SIZE bytes. Longer text is cut to fit and still
// terminated; a null source gives an empty text.
void CopyText(char* pszDest, LPCSTR pszSrc)
{
    lstrcpynA(pszDest, pszSrc ? pszSrc : "", LAUNCHER_SETTINGS_TEXT_SIZE);
}

// Every text field is written as the bytes of its text, never past its buffer.
DWORD FieldLength(const char* pszField)
{
    DWORD n = 0;
    while (n < kTextMax && pszField[n] != '\0') ++n;
    return n;
}

void ReadText(CRegistryKey& key, LPCSTR pszName, char* pszDest, LPCSTR pszDefault)
{
    if (!key.QueryText(pszName, pszDest, LAUNCHER_SETTINGS_TEXT_SIZE)) CopyText(pszDest, pszDefault);
}

void ReadNumber(CRegistryKey& key, LPCSTR pszName, DWORD* pdwDest, DWORD dwDefault)
{
    *pdwDest = dwDefault;
    // The result is ignored because the default is already in place and stands when the query
    // fails.
    key.QueryDword(pszName, pdwDest);
}

BOOL WriteText(CRegistryKey& key, LPCSTR pszName, const char* pszField)
{
    // The length leaves out the terminating zero, unlike WriteRegString, which counts it.
    return key.SetValue(pszName, reinterpret_cast<const BYTE*>(pszField), FieldLength(pszField), REG_MULTI_SZ);
}

// Opens a key for writing, creating it when it is missing.
BOOL OpenForWrite(CRegistryKey& key, HKEY hRoot, LPCSTR pszKey)
{
    // Create is tried after any failed Open, so FALSE means that both failed.
    return key.Open(hRoot, pszKey) || key.Create(hRoot, pszKey);
}

// Works in two modes. With n == -1 it returns the item count, or -1 when there is none to read,
// and leaves strText alone. Otherwise it reads the value named prefix plus number, such as App3,
// and returns n even when the key cannot be opened, so the returned number is no proof that an
// entry was found.
int ReadListEntry(LPCSTR pszKey, LPCSTR pszPrefix, int n, CString& strText)
{
    CRegistryKey key;
    if (n != -1) strText.Empty();
    if (!key.Open(HKEY_LOCAL_MACHINE, pszKey, KEY_READ)) return n == -1 ? -1 : n;
    if (n == -1) {
        DWORD dwCount = 0;
        if (!key.QueryDword("Count", &dwCount)) return -1;
        // Capped while still unsigned: a stored 0xFFFFFFFF becomes the maximum, whereas casting it
        // first would give -1, the failure result.
        if (dwCount > LAUNCHER_LIST_MAX_ITEMS) dwCount = LAUNCHER_LIST_MAX_ITEMS;
        return (int)dwCount;
    }
    CString strName;
    strName.Format("%s%d", pszPrefix, n);
    char szText[LAUNCHER_SETTINGS_TEXT_SIZE];
    key.QueryText(strName, szText, sizeof(szText));
    strText = szText;
    return n;
}

// Stores entry n and makes n the new count, so a list must be written in ascending order. Writing
// 1, 2, 3 leaves Count at 3; writing 1 alone afterwards sets it back to 1, and the values for 2
// and 3 stay behind, beyond the count. With n == 0 only the count is written, which empties the
// list.
BOOL WriteListEntry(LPCSTR pszKey, LPCSTR pszPrefix, int n, LPCSTR pszText)
{
    if (n < 0) return FALSE;
    CRegistryKey key;
    if (!OpenForWrite(key, HKEY_LOCAL_MACHINE, pszKey)) return FALSE;
    BOOL bOk = TRUE;
    if (n >= 1) {
        CString strName;
        strName.Format("%s%d", pszPrefix, n);
        if (!key.SetText(strName, pszText)) bOk = FALSE;
    }
    // The count is written even if the text above failed; the caller still gets FALSE.
    if (!key.SetDword("Count", (DWORD)n)) bOk = FALSE;
    return bOk;
}

BOOL FileExists(LPCSTR pszPath)
{
    // A directory of that name does not count, and a path whose attributes cannot be read is
    // treated as absent.
    DWORD dwAttr = GetFileAttributesA(pszPath);
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// One shortcut with its current name and up to three earlier ones; the list ends at the first
// NULL. Names start with a backslash because they are appended directly to the folder path.
struct ShortcutRow {
    BOOL bDesktop;
    LPCSTR apszEarlier[3];
    LPCSTR pszCurrent;
};

const ShortcutRow kShortcuts[] = {
    {TRUE, {"\\Navrel Launcher.lnk", NULL, NULL}, "\\Tarvo NAVREL Launcher.lnk"},
    {FALSE, {"\\Tarvo Navrel\\Navrel Launcher.lnk", NULL, NULL}, "\\Tarvo Navrel\\Tarvo NAVREL Launcher.lnk"},
    {FALSE,
     {"\\Tarvo Navrel\\Uninstall Navrel Launcher.lnk", "\\Tarvo Navrel\\Uninstall Tarvo NAVREL Launcher.lnk",
      "\\Tarvo Navrel\\Tarvo NAVREL Launcher 삭제.lnk"},
     "\\Tarvo Navrel\\Tarvo NAVREL Launcher Uninstall.lnk"},
};

// Leaves one shortcut under the current name. If two earlier ones exist and the current one does
// not, the first is renamed and the second deleted; if the current one exists, both are deleted.
void MigrateShortcutRow(LPCSTR pszDir, const ShortcutRow& row)
{
    CString strCurrent = CString(pszDir) + row.pszCurrent;
    BOOL bHasCurrent = FileExists(strCurrent);
    for (LPCSTR pszEarlier : row.apszEarlier) {
        if (pszEarlier == NULL) break;
        CString strEarlier = CString(pszDir) + pszEarlier;
        if (!FileExists(strEarlier)) continue;
        if (bHasCurrent) {
            DeleteFileA(strEarlier);
        } else {
            // A failed rename ends the row before anything else is deleted, so the user keeps the
            // shortcuts that are there.
            if (!MoveFileA(strEarlier, strCurrent)) return;
            // The renamed one is now the current shortcut: the earlier ones
            // still left go now, not at the next start.
            bHasCurrent = TRUE;
        }
    }
}

}  // namespace

// Sets defaults and finds the program's folder but reads no registry; Load must follow, as
// Instance does.
CLauncherSettings::CLauncherSettings()
    : m_nDeskBar(1),
      m_bAutoStart(0),
      m_bHide(0),
      m_bAutoLogin(0),
      m_bZemaView(0),
      m_bOnlyNavrel(1),
      m_bSaving(0),
      m_bFirst(0),
      m_nAppWidth(0),
      m_nWidgetWidth(0),
      m_nExecWidth(0),
      m_nAppHeight(0),
      m_nWidgetHeight(0),
      m_nExecHeight(0),
      m_bLoaded(FALSE)
{
    m_szWidgetFolder[0] = '\0';
    m_szId[0] = '\0';
    m_szPassword[0] = '\0';
    m_szServer[0] = '\0';
    m_szSearch[0] = '\0';
    memset(m_szModuleDir, 0, sizeof(m_szModuleDir));
    DWORD n = GetModuleFileNameA(NULL, m_szModuleDir, sizeof(m_szModuleDir));
    // A path that does not fit may come back without a terminating zero on older Windows, and
    // strrchr below needs one.
    if (n >= sizeof(m_szModuleDir)) m_szModuleDir[sizeof(m_szModuleDir) - 1] = '\0';
    // Cuts after the last backslash and keeps it: C:\Dir\app.exe becomes C:\Dir\. LoadAll relies
    // on that when it appends the widget folder's name.
    char* pszSlash = strrchr(m_szModuleDir, '\\');
    if (pszSlash)
        pszSlash[1] = '\0';
    else
        m_szModuleDir[0] = '\0';
}

CLauncherSettings::~CLauncherSettings()
{
    // SecureZeroMemory is used because the compiler may drop a plain memset on an object that is
    // about to disappear.
    SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
    if (s_pInstance == this) s_pInstance = NULL;
}

// Can return NULL when memory runs out, so callers have to check.
CLauncherSettings* CLauncherSettings::Instance()
{
    if (s_pInstance == NULL) {
        s_pInstance = new (std::nothrow) CLauncherSettings;
        if (s_pInstance) s_pInstance->Load();
    }
    return s_pInstance;
}

// The destructor resets s_pInstance, so a later Instance call builds and loads a new object.
// Pointers handed out earlier are invalid after this.
void CLauncherSettings::DeleteInstance()
{
    delete s_pInstance;
}

// Returns TRUE even when the registry key could not be opened; the fields then hold defaults or
// their previous values.
BOOL CLauncherSettings::Load()
{
    if (!m_bLoaded)
        LoadAll();
    else
        LoadAccount();
    return TRUE;
}

void CLauncherSettings::LoadAll()
{
    m_szServer[0] = '\0';
    m_szId[0] = '\0';
    SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
    m_szWidgetFolder[0] = '\0';
    m_szSearch[0] = '\0';

    CRegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, KEY_READ)) {
        CString strWidgetFolder;
        strWidgetFolder.Format("%sVexoWidget\\", m_szModuleDir);

        ReadText(key, "Server", m_szServer, "");
        ReadText(key, "Id", m_szId, "");
        ReadPassword(key);
        ReadNumber(key, "DeskBar", &m_nDeskBar, 1);
        ReadNumber(key, "AutoStart", &m_bAutoStart, 0);
        ReadNumber(key, "Hide", &m_bHide, 0);
        ReadNumber(key, "AutoLogin", &m_bAutoLogin, 0);
        ReadNumber(key, "ZemaView", &m_bZemaView, 0);
        ReadText(key, "WidgetFolder", m_szWidgetFolder, strWidgetFolder);
        ReadText(key, "Search", m_szSearch, "FINDLE");
        ReadNumber(key, "OnlyNavrel", &m_bOnlyNavrel, 1);
        ReadNumber(key, "Saving", &m_bSaving, 0);
        ReadNumber(key, "First", &m_bFirst, 1);
        ReadNumber(key, "AppWidth", &m_nAppWidth, 0);
        ReadNumber(key, "WidgetWidth", &m_nWidgetWidth, 0);
        ReadNumber(key, "ExecWidth", &m_nExecWidth, 0);
        ReadNumber(key, "AppHeight", &m_nAppHeight, 0);
        ReadNumber(key, "WidgetHeight", &m_nWidgetHeight, 0);
        ReadNumber(key, "ExecHeight", &m_nExecHeight, 0);
    } else {
        // Without the key the text fields stay empty and First is 0. This differs from a key that
        // merely lacks the values: there First becomes 1, and Search and WidgetFolder get their
        // default texts.
        m_nDeskBar = 1;
        m_bOnlyNavrel = 1;
        m_bAutoStart = m_bHide = m_bAutoLogin = m_bZemaView = m_bSaving = m_bFirst = 0;
        m_nAppWidth = m_nWidgetWidth = m_nExecWidth = 0;
        m_nAppHeight = m_nWidgetHeight = m_nExecHeight = 0;
    }
    // Set even when the key was missing, so from here on Load refreshes only the account.
    m_bLoaded = TRUE;
}

void CLauncherSettings::LoadAccount()
{
    CRegistryKey key;
    // If the key cannot be opened, the account already in memory is kept.
    if (!key.Open(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, KEY_READ)) return;
    ReadText(key, "Id", m_szId, "");
    ReadPassword(key);
    ReadNumber(key, "Saving", &m_bSaving, 0);
}

// Accepts an encrypted REG_BINARY value or a plain text one. The field is cleared first, so any
// other type, a failed decryption or an oversized value leaves the password empty.
void CLauncherSettings::ReadPassword(CRegistryKey& key)
{
    SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
    BYTE* pBlob = new (std::nothrow) BYTE[kPasswordBlobMax];
    if (pBlob == NULL) return;
    BOOL bPlain = FALSE;
    if (key.QueryValue("Password", pBlob, kPasswordBlobMax)) {
        DWORD dwSize = key.m_dwSize;
        if (key.m_dwType == REG_BINARY && dwSize > 0) {
            DATA_BLOB in = {dwSize, pBlob};
            DATA_BLOB out = {0, NULL};
            // The data is bound to the Windows user who saved it, since WritePassword does not ask
            // for machine scope. For another user this normally fails and the password stays
            // empty. The flag makes the call fail rather than show a prompt.
            if (CryptUnprotectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
                // A password that is too long is dropped, not cut, since a shortened one would
                // simply be wrong.
                if (out.cbData <= kTextMax) {
                    memcpy(m_szPassword, out.pbData, out.cbData);
                    m_szPassword[out.cbData] = '\0';
                }
                SecureZeroMemory(out.pbData, out.cbData);
                LocalFree(out.pbData);
            }
        } else if (key.m_dwType == REG_MULTI_SZ || key.m_dwType == REG_SZ) {
            // The plain form of an earlier installation. It ends at its first
            // zero: the platform may have stored one after the text.
            const BYTE* pZero = static_cast<const BYTE*>(memchr(pBlob, 0, dwSize));
            // Four stored bytes, abc and a zero, give length 3; three bytes without a zero also
            // give 3.
            DWORD dwLength = pZero ? (DWORD)(pZero - pBlob) : dwSize;
            if (dwLength <= kTextMax) {
                memcpy(m_szPassword, pBlob, dwLength);
                m_szPassword[dwLength] = '\0';
                bPlain = TRUE;
            }
        }
    }
    // The buffer may have held the plain password, so it is wiped before it is freed.
    SecureZeroMemory(pBlob, kPasswordBlobMax);
    delete[] pBlob;

    // A plain password is not left lying in the registry until the next save.
    if (bPlain) {
        CRegistryKey writer;
        // Needs its own handle because the callers open theirs for reading only. It replaces the
        // same value with the encrypted form; if that fails, the password in memory is still
        // usable and the next load tries again.
        if (writer.Open(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, KEY_SET_VALUE)) WritePassword(writer);
    }
}

BOOL CLauncherSettings::WritePassword(CRegistryKey& key) const
{
    DWORD dwLength = FieldLength(m_szPassword);
    // An empty password becomes a zero-length value, which ReadPassword skips, so it reads back as
    // empty.
    if (dwLength == 0) return key.SetValue("Password", NULL, 0, REG_BINARY);
    DATA_BLOB in = {dwLength, reinterpret_cast<BYTE*>(const_cast<char*>(m_szPassword))};
    DATA_BLOB out = {0, NULL};
    // When encryption fails, the stored value is left as it was; nothing is written in plain form.
    if (!CryptProtectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out)) return FALSE;
    BOOL bOk = key.SetValue("Password", out.pbData, out.cbData, REG_BINARY);
    LocalFree(out.pbData);
    return bOk;
}

// Carries on after a failed value, so FALSE can mean that part of the settings was saved. The Run
// entry is not touched here; ApplyAutoStart does that.
BOOL CLauncherSettings::Save()
{
    CRegistryKey key;
    if (!OpenForWrite(key, HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER)) return FALSE;
    BOOL bOk = TRUE;
    if (!WriteText(key, "Server", m_szServer)) bOk = FALSE;
    if (!WriteText(key, "Id", m_szId)) bOk = FALSE;
    if (!WritePassword(key)) bOk = FALSE;
    if (!key.SetDword("AutoStart", m_bAutoStart)) bOk = FALSE;
    if (!key.SetDword("Hide", m_bHide)) bOk = FALSE;
    if (!key.SetDword("AutoLogin", m_bAutoLogin)) bOk = FALSE;
    if (!key.SetDword("ZemaView", m_bZemaView)) bOk = FALSE;
    if (!WriteText(key, "WidgetFolder", m_szWidgetFolder)) bOk = FALSE;
    if (!WriteText(key, "Search", m_szSearch)) bOk = FALSE;
    if (!key.SetDword("OnlyNavrel", m_bOnlyNavrel)) bOk = FALSE;
    if (!key.SetDword("Saving", m_bSaving)) bOk = FALSE;
    if (!key.SetDword("First", m_bFirst)) bOk = FALSE;
    if (!WriteBarLayout(key)) bOk = FALSE;
    return bOk;
}

BOOL CLauncherSettings::WriteBarLayout(CRegistryKey& key) const
{
    BOOL bOk = TRUE;
    if (!key.SetDword("DeskBar", m_nDeskBar)) bOk = FALSE;
    if (!key.SetDword("AppWidth", m_nAppWidth)) bOk = FALSE;
    if (!key.SetDword("WidgetWidth", m_nWidgetWidth)) bOk = FALSE;
    if (!key.SetDword("ExecWidth", m_nExecWidth)) bOk = FALSE;
    if (!key.SetDword("AppHeight", m_nAppHeight)) bOk = FALSE;
    if (!key.SetDword("WidgetHeight", m_nWidgetHeight)) bOk = FALSE;
    if (!key.SetDword("ExecHeight", m_nExecHeight)) bOk = FALSE;
    return bOk;
}

// Leaves the other stored settings alone, so edits to them that are not yet saved stay only in
// memory.
BOOL CLauncherSettings::SaveBarLayout()
{
    CRegistryKey key;
    if (!OpenForWrite(key, HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER)) return FALSE;
    return WriteBarLayout(key);
}

BOOL CLauncherSettings::ApplyAutoStart()
{
    if (!m_bAutoStart) return DeleteRegValue(HKEY_CURRENT_USER, LAUNCHER_KEY_RUN, LAUNCHER_RUN_VALUE);
    char szPath[LAUNCHER_SETTINGS_TEXT_SIZE] = {};
    DWORD n = GetModuleFileNameA(NULL, szPath, sizeof(szPath));
    // A return equal to the buffer size means the path was cut, and a cut path must not be
    // registered as a start command.
    if (n == 0 || n >= sizeof(szPath)) return FALSE;
    // Quoted, so a path with spaces cannot be read as a shorter program
    // followed by arguments.
    CString strCommand;
    strCommand.Format("\"%s\"", szPath);
    return WriteRegString(HKEY_CURRENT_USER, LAUNCHER_KEY_RUN, LAUNCHER_RUN_VALUE, strCommand);
}

int CLauncherSettings::ReadAppEntry(int n, CString& strName, CString& strPath, CString& strUrl)
{
    int nResult = ReadListEntry(LAUNCHER_KEY_APP_LIST, "App", n, strName);
    // Skipped in count mode, where strName holds no service name.
    if (n != -1) LookupAppInfo(strName, strPath, strUrl);
    return nResult;
}

BOOL CLauncherSettings::WriteAppEntry(int n, LPCSTR pszName, LPCSTR pszPath, LPCSTR pszUrl)
{
    (void)pszPath;  // the install path belongs to the service's installer
    BOOL bOk = WriteListEntry(LAUNCHER_KEY_APP_LIST, "App", n, pszName);
    // The url is stored only after the list entry succeeded and only for services that allow it.
    // For Glimmo it is ignored and the result is still TRUE; an empty url leaves the stored one in
    // place.
    if (bOk && n >= 1 && pszUrl && pszUrl[0] != '\0') {
        const AppInfoRow* pRow = FindAppInfo(pszName);
        if (pRow && pRow->bWritesUrl && !WriteRegString(HKEY_LOCAL_MACHINE, AppInfoKey(*pRow), "url", pszUrl))
            bOk = FALSE;
    }
    return bOk;
}

// As with the other lists, n == -1 asks for the count, and entries are numbered from 1.
int CLauncherSettings::ReadWidgetEntry(int n, CString& strText)
{
    return ReadListEntry(LAUNCHER_KEY_WIDGET_LIST, "Widget", n, strText);
}

BOOL CLauncherSettings::WriteWidgetEntry(int n, LPCSTR pszText)
{
    return WriteListEntry(LAUNCHER_KEY_WIDGET_LIST, "Widget", n, pszText);
}

int CLauncherSettings::ReadExecEntry(int n, CString& strText)
{
    return ReadListEntry(LAUNCHER_KEY_EXEC_LIST, "Exec", n, strText);
}

BOOL CLauncherSettings::WriteExecEntry(int n, LPCSTR pszText)
{
    return WriteListEntry(LAUNCHER_KEY_EXEC_LIST, "Exec", n, pszText);
}

// On FALSE both strings keep their old contents, so a caller that reuses them must empty them
// first, as GetConnectionManagerPath does.
BOOL CLauncherSettings::LookupAppInfo(LPCSTR pszService, CString& strPath, CString& strUrl)
{
    const AppInfoRow* pRow = FindAppInfo(pszService);
    if (pRow == NULL) return FALSE;
    CString strKey = AppInfoKey(*pRow);
    CRegistryKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, strKey, KEY_READ)) return FALSE;
    char szText[LAUNCHER_SETTINGS_TEXT_SIZE];
    key.QueryText("path", szText, sizeof(szText));
    strPath = szText;
    key.QueryText("url", szText, sizeof(szText));
    strUrl = szText;
    return TRUE;
}

DWORD CLauncherSettings::GetDebugFlag()
{
    DWORD dwDebug = 0;
    CRegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_BRIMWIDGET, KEY_READ)) key.QueryDword("Debug", &dwDebug);
    return dwDebug;
}

void CLauncherSettings::GetConnectionManagerPath(CString& strPath)
{
    CString strUrl;
    strPath.Empty();
    LookupAppInfo("XCM", strPath, strUrl);
    // Covers an unreadable key as well as an empty stored path.
    if (strPath.IsEmpty()) strPath = LAUNCHER_DEFAULT_XCM_PATH;
}

// Checks characters, not form. The colon lets a port through: web1:8080 passes, while web1/x fails
// at the slash.
BOOL CLauncherSettings::IsPlainHostName(LPCSTR pszHost)
{
    if (pszHost == NULL || pszHost[0] == '\0') return FALSE;
    for (LPCSTR p = pszHost; *p; ++p) {
        const char c = *p;
        const BOOL bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                            c == '-' || c == ':';
        if (!bPlain) return FALSE;
    }
    return TRUE;
}

void CLauncherSettings::GetWidgetWebServer(CString& strHost)
{
    char szHost[LAUNCHER_SETTINGS_TEXT_SIZE] = {};
    CRegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, KEY_READ)) {
        key.QueryText(LAUNCHER_WIDGET_WEB_VALUE, szHost, sizeof(szHost));
    }
    // A missing value leaves szHost empty, which the check rejects, so the default host covers
    // both missing and malformed values.
    strHost = IsPlainHostName(szHost) ? szHost : LAUNCHER_DEFAULT_WIDGET_WEB_SERVER;
}

void CLauncherSettings::MigrateAppEntries()
{
    CRegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_APP_LIST, KEY_READ)) {
        DWORD dwCount = 0;
        key.QueryDword("Count", &dwCount);
        if (dwCount > LAUNCHER_LIST_MAX_ITEMS) dwCount = LAUNCHER_LIST_MAX_ITEMS;
        char szText[LAUNCHER_SETTINGS_TEXT_SIZE];
        for (int n = 1; n <= (int)dwCount; ++n) {
            CString strName;
            strName.Format("App%d", n);
            if (!key.QueryText(strName, szText, sizeof(szText))) continue;
            // The service's entry under its current name ends the scan too,
            // so a second start leaves a second earlier-named entry alone.
            if (strcmp(szText, "Glimmo") == 0) break;
            // Earlier names may be part of a longer text, but the current name above needs an
            // exact match: MyGlimmo contains Glimmo and would otherwise end the scan before being
            // renamed.
            if (strstr(szText, "MyGlimmo") != NULL || strstr(szText, "Glim Mo") != NULL) {
                CRegistryKey writer;
                if (writer.Open(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_APP_LIST)) writer.SetText(strName, "Glimmo");
                break;
            }
        }
    }
    // These three values are rewritten on every call, whatever the scan found, and their keys are
    // created if missing.
    WriteRegString(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_APPINFO "MYGLIMMO", "path", LAUNCHER_GLIMMO_PATH);
    WriteRegString(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_APPINFO "SLATWL", "path", LAUNCHER_SLATEWALL_PATH);
    WriteRegString(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_APPINFO "33HMNK", "url", LAUNCHER_HOMENOOK_URL);
}

void CLauncherSettings::MigrateShortcuts()
{
    char szDesktop[MAX_PATH] = {};
    char szPrograms[MAX_PATH] = {};
    // These are the folders shared by all users. A failed lookup leaves an empty path, which
    // MigrateShortcutsIn skips.
    if (FAILED(SHGetFolderPathA(NULL, CSIDL_COMMON_DESKTOPDIRECTORY, NULL, SHGFP_TYPE_CURRENT, szDesktop)))
        szDesktop[0] = '\0';
    if (FAILED(SHGetFolderPathA(NULL, CSIDL_COMMON_PROGRAMS, NULL, SHGFP_TYPE_CURRENT, szPrograms)))
        szPrograms[0] = '\0';
    MigrateShortcutsIn(szDesktop, szPrograms);
}

void CLauncherSettings::MigrateShortcutsIn(LPCSTR pszDesktopDir, LPCSTR pszProgramsDir)
{
    for (const ShortcutRow& row : kShortcuts) {
        LPCSTR pszDir = row.bDesktop ? pszDesktopDir : pszProgramsDir;
        // With an empty folder the names, which begin with a backslash, would point at the root of
        // the current drive.
        if (pszDir == NULL || pszDir[0] == '\0') continue;
        MigrateShortcutRow(pszDir, row);
    }
}

BOOL CLauncherSettings::WriteRegString(HKEY hRoot, LPCSTR pszKey, LPCSTR pszName, LPCSTR pszText)
{
    CRegistryKey key;
    if (!OpenForWrite(key, hRoot, pszKey)) return FALSE;
    const char* pszData = pszText ? pszText : "";
    // The terminating zero is part of a REG_SZ value: other programs read
    // these values and may trust it to be there.
    return key.SetValue(pszName, reinterpret_cast<const BYTE*>(pszData), (DWORD)strlen(pszData) + 1, REG_SZ);
}

BOOL CLauncherSettings::DeleteRegValue(HKEY hRoot, LPCSTR pszKey, LPCSTR pszName)
{
    CRegistryKey key;
    if (!OpenForWrite(key, hRoot, pszKey)) return FALSE;
    // A value that is already gone counts as success, so turning auto start off twice still
    // returns TRUE.
    return key.DeleteValue(pszName) || key.m_lResult == ERROR_FILE_NOT_FOUND;
}
