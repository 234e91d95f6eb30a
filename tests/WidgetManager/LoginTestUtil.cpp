/*
 * Dialogs are found by enumerating top-level windows afresh on every query, and the waiting
 * variant repeats that search until its time is up. Text is exchanged by messages sent with a
 * five-second limit, while clicks and keys are posted, so the caller does not wait for the dialog
 * to handle them. The portal part starts a separate process, then reads the requests back from
 * numbered files in the directory it was given.
 */
#include "LoginTestUtil.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace logintest {

namespace {

struct Search {
    DWORD pid;
    int id;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectDialogs(HWND hWnd, LPARAM lp)
{
    Search* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    // TRUE also for a window that is passed over: FALSE would end the enumeration and lose later
    // matches.
    if (pid != s->pid || !IsWindowVisible(hWnd)) return TRUE;
    char cls[64] = {};
    GetClassNameA(hWnd, cls, sizeof(cls));
    // The system's own class name for dialog boxes.
    if (strcmp(cls, "#32770") != 0) return TRUE;
    if (GetDlgItem(hWnd, s->id)) s->found.push_back(hWnd);
    return TRUE;
}

}  // namespace

std::vector<HWND> DialogsWith(DWORD pid, int nControlId)
{
    Search s = {pid ? pid : GetCurrentProcessId(), nControlId, {}};
    EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND FindDialogWith(DWORD pid, int nControlId)
{
    std::vector<HWND> all = DialogsWith(pid, nControlId);
    return all.empty() ? nullptr : all.front();
}

bool PollUntil(const std::function<bool()>& pred, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (pred()) return true;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        // The predicate runs first, so a timeout of 0 still gets one try.
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(20);
    }
}

HWND WaitForDialogWith(DWORD pid, int nControlId, DWORD timeoutMs)
{
    HWND found = nullptr;
    // Each try overwrites found, so a timeout leaves it null.
    PollUntil([&] { return (found = FindDialogWith(pid, nControlId)) != nullptr; }, timeoutMs);
    return found;
}

std::string WindowTextOf(HWND hWnd)
{
    char buf[2048] = {};
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(buf), (LPARAM)buf, SMTO_NORMAL, 5000, &got)) return std::string();
    return std::string(buf, std::min<size_t>(got, sizeof(buf) - 1));
}

std::string ControlText(HWND hDlg, int nControlId)
{
    HWND h = GetDlgItem(hDlg, nControlId);
    return h ? WindowTextOf(h) : std::string();
}

void SetControlText(HWND hDlg, int nControlId, const std::string& text)
{
    HWND h = GetDlgItem(hDlg, nControlId);
    DWORD_PTR r = 0;
    if (h) SendMessageTimeoutA(h, WM_SETTEXT, 0, (LPARAM)text.c_str(), SMTO_NORMAL, 5000, &r);
}

void ClickControl(HWND hDlg, int nControlId)
{
    HWND h = GetDlgItem(hDlg, nControlId);
    if (!h) return;
    RECT rc;
    GetClientRect(h, &rc);
    // Mouse messages carry client coordinates: an 80 by 20 control is pressed at (40, 10).
    LPARAM at = MAKELPARAM((rc.right - rc.left) / 2, (rc.bottom - rc.top) / 2);
    PostMessageA(h, WM_MOUSEMOVE, 0, at);
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(h, WM_LBUTTONUP, 0, at);
}

void PressKey(HWND hWnd, UINT vk)
{
    PostMessageA(hWnd, WM_KEYDOWN, vk, 1);
    // The top two bits mark a key that was down and is now released; the low 1 is the repeat
    // count.
    PostMessageA(hWnd, WM_KEYUP, vk, 0xC0000001);
}

RECT ControlRect(HWND hDlg, int nControlId)
{
    RECT rc = {0, 0, 0, 0};
    HWND h = GetDlgItem(hDlg, nControlId);
    if (!h) return rc;
    GetWindowRect(h, &rc);
    // The rectangle is converted from screen coordinates as two points, its corners.
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

std::string ElementText(const std::string& doc, const char* name)
{
    // Only a tag without attributes matches. A missing end tag gives "", just like an empty
    // element.
    std::string open = std::string("<") + name + ">";
    size_t start = doc.find(open);
    if (start == std::string::npos) return std::string();
    start += open.size();
    size_t end = doc.find(std::string("</") + name + ">", start);
    if (end == std::string::npos) return std::string();
    return doc.substr(start, end - start);
}

bool Portal::Start(const std::string& recordDir, const std::string& mode)
{
    m_dir = recordDir;
    std::string args = "--record \"" + recordDir + "\"";
    if (!mode.empty()) args += " --mode \"" + mode + "\"";
    if (!m_process.Start("NavrelPortal.exe", args)) return false;
    return testsupport::WaitForWindow("NavrelPortal", nullptr, 15000) != nullptr;
}

std::vector<std::string> Portal::Bodies() const
{
    std::vector<std::string> bodies;
    for (int i = 1; i < 1000; ++i) {
        char name[32];
        sprintf(name, "\\%04d-80", i);
        std::string head = m_dir + name + ".head";
        // Numbering starts at \0001-80.head, and the first gap ends the list.
        if (GetFileAttributesA(head.c_str()) == INVALID_FILE_ATTRIBUTES) break;
        bodies.push_back(testsupport::ReadFileText(m_dir + name + ".body"));
    }
    return bodies;
}

std::vector<std::string> Portal::LoginBodies() const
{
    std::vector<std::string> logins;
    for (const std::string& body : Bodies()) {
        if (ElementText(body, "MsgType") == "PULL_REQ_LOGIN") logins.push_back(body);
    }
    return logins;
}

}  // namespace logintest
