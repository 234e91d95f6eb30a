// CQuickRunIcons: the small icon of a quick-run entry, as an index into the
// system small-icon image list that the panel, its more strip and the
// floating window draw from.
//
// The shell's icon for the entry's file name comes first. For a shortcut
// that name alone gives the icon of shortcut files, not what the shortcut
// starts, so the shell is then asked about the shortcut file itself (which
// resolves the link's icon on Windows), and when that adds nothing, the
// link's own icon location, or else its target's first icon, is extracted
// and added to the image list. A program without an icon of its own shows
// the system's application icon, as the shell does for such programs.
#pragma once
#include "Wcl.h"
#include "WclOwners.h"

#include <shlobj.h>

#include <map>
#include <string>

class CQuickRunIcons {
public:
    explicit CQuickRunIcons(HIMAGELIST hImageList = NULL) : m_hImageList(hImageList) {}
    CQuickRunIcons(const CQuickRunIcons&) = delete;
    CQuickRunIcons& operator=(const CQuickRunIcons&) = delete;

    // The image list icons are added to; what was added for another list is forgotten.
    void SetImageList(HIMAGELIST hImageList);

    // pszPath: the entry's file; pszTarget: its shortcut's target, or the
    // path itself when it is no shortcut; dwAttributes: those the shell is
    // given for the path (directory or normal).
    int IndexOf(LPCSTR pszPath, LPCSTR pszTarget, DWORD dwAttributes);

    // Where a shortcut's icon comes from: the link's own icon location
    // (environment strings expanded) when it names one, else the target
    // with index 0. FALSE when the link cannot be read and there is no target.
    static BOOL ShortcutIconSource(LPCSTR pszLink, LPCSTR pszTarget, CString* pFile, int* pIndex);
    // The shortcut file read into a shell link, inside the caller's COM
    // apartment; FALSE when there is no such link to read.
    static BOOL LoadShortcut(LPCSTR pszLink, CComPtr<IShellLinkA>* pLink);
    // A program file whose icons are its own resources (.exe, .com, any case).
    static BOOL IsProgramFile(LPCSTR pszPath);

private:
    // The index of the file's small icon number nIndex, added once; -1 when it has none.
    int AddExtracted(LPCSTR pszFile, int nIndex);
    int AddApplicationIcon();
    int Remember(const std::string& key, HICON hIcon);

    HIMAGELIST m_hImageList;
    std::map<std::string, int> m_added;
};
