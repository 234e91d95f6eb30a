/*
 * Finds an image list index for an entry's icon by trying sources in turn and taking the first
 * that gives a specific result. IndexOf asks the shell first, then reads the shortcut through COM
 * and extracts an icon itself. Icons added that way are remembered in m_added, so asking again
 * doesn't grow the image list. The remembered indices belong to one image list and are dropped
 * when another is set.
 */
#include "QuickRunIcons.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

const UINT kSmallIndex = SHGFI_SYSICONINDEX | SHGFI_SMALLICON;

std::string KeyOf(LPCSTR pszFile, int nIndex)
{
    char szKey[MAX_PATH * 2 + 16] = {};
    // The lower-cased key lets spellings of a path that differ only in case share one entry: index
    // 3 of C:\Tools\App.exe becomes "3|c:\tools\app.exe".
    wsprintfA(szKey, "%d|%s", nIndex, pszFile);
    CharLowerA(szKey);
    return szKey;
}

}  // namespace

void CQuickRunIcons::SetImageList(HIMAGELIST hImageList)
{
    if (hImageList != m_hImageList) m_added.clear();
    m_hImageList = hImageList;
}

int CQuickRunIcons::IndexOf(LPCSTR pszPath, LPCSTR pszTarget, DWORD dwAttributes)
{
    SHFILEINFOA info = {};
    // SHGFI_USEFILEATTRIBUTES makes the shell judge by name and attributes alone, so the file need
    // not exist.
    SHGetFileInfoA(pszPath, dwAttributes, &info, sizeof(info), kSmallIndex | SHGFI_USEFILEATTRIBUTES);
    const int nByName = info.iIcon;
    if (pszTarget == NULL || pszTarget[0] == '\0' || lstrcmpiA(pszPath, pszTarget) == 0) return nByName;

    // The shell reads the shortcut itself: its icon is what the link starts.
    SHFILEINFOA linked = {};
    // The same index as before means the shell gave nothing better than the icon for the file
    // type, so the search goes on.
    if (SHGetFileInfoA(pszPath, 0, &linked, sizeof(linked), kSmallIndex) && linked.iIcon != nByName)
        return linked.iIcon;

    CString strFile;
    int nIndex = 0;
    if (ShortcutIconSource(pszPath, pszTarget, &strFile, &nIndex)) {
        int nAdded = AddExtracted(strFile, nIndex);
        if (nAdded >= 0) return nAdded;
        // Only programs fall back to the application icon; other files keep the icon found by
        // name.
        if (IsProgramFile(strFile)) {
            nAdded = AddApplicationIcon();
            if (nAdded >= 0) return nAdded;
        }
    }
    return nByName;
}

BOOL CQuickRunIcons::ShortcutIconSource(LPCSTR pszLink, LPCSTR pszTarget, CString* pFile, int* pIndex)
{
    if (pFile == NULL || pIndex == NULL) return FALSE;
    *pFile = pszTarget ? pszTarget : "";
    *pIndex = 0;
    // Must be declared before link: locals are destroyed in reverse order, so the link is released
    // while the apartment still exists.
    CComApartment apartment;
    CComPtr<IShellLinkA> link;
    char szLocation[MAX_PATH + 1] = {};
    int nLocation = 0;
    // Compared with S_OK rather than tested for success, because S_FALSE also counts as success
    // but brings no location.
    if (LoadShortcut(pszLink, &link) && link->GetIconLocation(szLocation, MAX_PATH, &nLocation) == S_OK &&
        szLocation[0]) {
        char szExpanded[MAX_PATH + 1] = {};
        // The result counts the ending NUL. A value above the buffer size means the text didn't
        // fit, and the unexpanded location is used instead.
        DWORD n = ExpandEnvironmentStringsA(szLocation, szExpanded, sizeof(szExpanded));
        *pFile = (n > 0 && n <= sizeof(szExpanded)) ? szExpanded : szLocation;
        *pIndex = nLocation;
    }
    return !pFile->IsEmpty();
}

BOOL CQuickRunIcons::LoadShortcut(LPCSTR pszLink, CComPtr<IShellLinkA>* pLink)
{
    if (pszLink == NULL || pszLink[0] == '\0' || pLink == NULL) return FALSE;
    // Held locally until the file is loaded, so a failure releases the link and leaves the
    // caller's pointer untouched.
    CComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.OutVoid())))
        return FALSE;
    CComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.OutVoid()))) return FALSE;
    WCHAR wszLink[MAX_PATH * 2] = {};
    if (MultiByteToWideChar(CP_ACP, 0, pszLink, -1, wszLink, MAX_PATH * 2) == 0) return FALSE;
    if (FAILED(file->Load(wszLink, STGM_READ))) return FALSE;
    *pLink->Out() = link.Detach();
    return TRUE;
}

BOOL CQuickRunIcons::IsProgramFile(LPCSTR pszPath)
{
    const int nLength = pszPath ? lstrlenA(pszPath) : 0;
    // Keeps the extension pointer below from starting before the string.
    if (nLength < 4) return FALSE;
    LPCSTR pszExt = pszPath + nLength - 4;
    return lstrcmpiA(pszExt, ".exe") == 0 || lstrcmpiA(pszExt, ".com") == 0;
}

int CQuickRunIcons::AddExtracted(LPCSTR pszFile, int nIndex)
{
    const std::string key = KeyOf(pszFile, nIndex);
    std::map<std::string, int>::const_iterator it = m_added.find(key);
    if (it != m_added.end()) return it->second;
    HICON hSmall = NULL;
    // A failure is not remembered, so the file is tried again on the next request.
    if (ExtractIconExA(pszFile, nIndex, NULL, &hSmall, 1) == 0 || hSmall == NULL) return -1;
    int nAdded = Remember(key, hSmall);
    // The image list keeps its own copy of the picture, so the extracted icon must be destroyed
    // here.
    DestroyIcon(hSmall);
    return nAdded;
}

int CQuickRunIcons::AddApplicationIcon()
{
    // Can't clash with a key from KeyOf, which starts with a digit or a minus sign.
    const std::string key = "*application";
    std::map<std::string, int>::const_iterator it = m_added.find(key);
    if (it != m_added.end()) return it->second;
    // Shared: the system owns it.
    HICON hIcon = (HICON)LoadImageA(NULL, MAKEINTRESOURCEA(32512), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    return hIcon ? Remember(key, hIcon) : -1;
}

int CQuickRunIcons::Remember(const std::string& key, HICON hIcon)
{
    if (m_hImageList == NULL) return -1;
    // Index -1 appends a new image instead of replacing one.
    int nAdded = ImageList_ReplaceIcon(m_hImageList, -1, hIcon);
    if (nAdded >= 0) m_added[key] = nAdded;
    return nAdded;
}
