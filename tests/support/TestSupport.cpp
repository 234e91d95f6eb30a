/*
 * Gives tests their common ground: folders and files, waits, child processes, a count of fatal
 * exceptions, registry state that is put back, and windows that are recorded or photographed. The
 * waits for a file line, a window, a process's end or a recorded message run through PumpUntil, so
 * the calling thread's own windows keep working meanwhile. Registry state is saved in a
 * constructor and restored in the matching destructor, so the object's scope is the span in which
 * a test may change it. The exception count is shared by the whole process and changed only with
 * interlocked calls.
 */
#include "TestSupport.h"
#include "FatalException.h"

#include <tlhelp32.h>

#include <stdio.h>
#include <string.h>

namespace testsupport {

std::string BinDir()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    // Cuts the path at its last backslash, so the result has none at its end and callers add their
    // own.
    if (slash) *slash = '\0';
    return path;
}

std::string ArtifactDir()
{
    std::string dir = BinDir() + "\\..\\artifacts";
    // The result is ignored because the call also fails when the folder is already there, which is
    // the usual case.
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// Empties the folder depth first, because RemoveDirectory refuses one that still has entries. For
// a folder that does not exist the calls just fail and nothing happens.
static void DeleteFolder(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            // These two entries stand for the folder itself and its parent; following them would
            // recurse without end or delete outside the folder.
            if (name == "." || name == "..") continue;
            std::string full = dir + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteFolder(full);
            } else {
                // DeleteFile refuses a read-only file, so the attributes are reset first.
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

std::string ScratchDir(const std::string& name)
{
    // One folder per test program: programs that share test sources run side
    // by side and would otherwise clear each other's files.
    std::string root = ArtifactDir() + "\\scratch";
    CreateDirectoryA(root.c_str(), nullptr);
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const char* base = strrchr(self, '\\');
    std::string program = base ? base + 1 : self;
    size_t dot = program.rfind('.');
    // A program a.exe asking for "x" gets scratch\a\x.
    if (dot != std::string::npos) program.erase(dot);
    root += "\\" + program;
    CreateDirectoryA(root.c_str(), nullptr);
    std::string dir = root + "\\" + name;
    // Emptied at the start and not after the test, so the files stay for inspection until the same
    // program asks for this name again.
    DeleteFolder(dir);
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

std::string ReadFileText(const std::string& path)
{
    std::string text;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
    fclose(f);
    return text;
}

bool WriteFileText(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed even after a short write; its own result
    // counts because buffered data may only reach the disk here.
    return fclose(f) == 0 && ok;
}

bool FileExists(const std::string& path)
{
    // Folders count as well, since they have attributes too.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::string text = ReadFileText(path);
    size_t pos = 0;
    while (pos < text.size()) {
        // "a\r\n\r\nb\n" gives "a", "" and "b": empty lines are kept, so indexes match the file,
        // but a final line end adds no extra line.
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

size_t LineCount(const std::string& path)
{
    return ReadLines(path).size();
}

bool HasLine(const std::string& path, const std::string& part)
{
    for (const std::string& line : ReadLines(path))
        if (line.find(part) != std::string::npos) return true;
    return false;
}

bool WaitForLine(const std::string& path, const std::string& part, DWORD timeoutMs, size_t from)
{
    return PumpUntil(
        [&] {
            // The file is read anew at each check because another program may still be appending
            // to it. Passing an earlier LineCount as 'from' skips the lines that were there
            // before.
            std::vector<std::string> lines = ReadLines(path);
            for (size_t i = from; i < lines.size(); ++i)
                if (lines[i].find(part) != std::string::npos) return true;
            return false;
        },
        timeoutMs);
}

bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        // The queue is emptied before pred is asked, so pred sees the effect of the messages
        // already waiting. Even a time-out of 0 handles them once.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (pred()) return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. The last look at pred catches a condition that came true just at the limit.
        if (GetTickCount() - start >= timeoutMs) return pred();
        // Sleeps until input arrives, but at most 10 ms, since a file or a process that pred looks
        // at sends no message to wake the thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

namespace {

// Carries the search into FindProc and the match back; a null cls or title matches any window.
struct FindArgs {
    const char* cls;
    const char* title;
    HWND found;
};

BOOL CALLBACK FindProc(HWND hWnd, LPARAM lp)
{
    FindArgs* a = reinterpret_cast<FindArgs*>(lp);
    char buf[512];
    if (a->cls) {
        GetClassNameA(hWnd, buf, sizeof(buf));
        // TRUE lets the enumeration go on to the next window; the FALSE at the end stops it at the
        // first match.
        if (strcmp(buf, a->cls) != 0) return TRUE;
    }
    if (a->title) {
        GetWindowTextA(hWnd, buf, sizeof(buf));
        if (strcmp(buf, a->title) != 0) return TRUE;
    }
    a->found = hWnd;
    return FALSE;
}

}  // namespace

HWND WaitForWindow(const char* className, const char* title, DWORD timeoutMs)
{
    FindArgs args = {className, title, nullptr};
    PumpUntil(
        [&] {
            args.found = nullptr;
            EnumWindows(FindProc, reinterpret_cast<LPARAM>(&args));
            return args.found != nullptr;
        },
        timeoutMs);
    return args.found;
}

PeerProcess::~PeerProcess()
{
    Stop(1000);
}

bool PeerProcess::Start(const std::string& exe, const std::string& args, const std::string& workDir)
{
    // The object holds one process at a time, so an earlier one is ended first, with no grace
    // period.
    Stop(0);
    std::string path = exe;
    // A name with neither a backslash nor a colon is looked up in the bin folder; anything else is
    // used as given.
    if (exe.find('\\') == std::string::npos && exe.find(':') == std::string::npos) {
        path = BinDir() + "\\" + exe;
    }
    // The quotes keep a path with spaces together as the program's first argument.
    std::string cmd = "\"" + path + "\"";
    if (!args.empty()) cmd += " " + args;
    // CreateProcess takes the command line as a writable buffer, hence the copy with its own
    // terminator.
    std::vector<char> buf(cmd.begin(), cmd.end());
    buf.push_back('\0');
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    BOOL ok = CreateProcessA(path.c_str(), buf.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             workDir.empty() ? nullptr : workDir.c_str(), &si, &m_pi);
    if (!ok) {
        // A null hProcess means "no process" to the other methods, so a failed start must leave
        // the structure cleared.
        m_pi = PROCESS_INFORMATION();
        return false;
    }
    CloseHandle(m_pi.hThread);
    m_pi.hThread = nullptr;
    return true;
}

bool PeerProcess::IsRunning() const
{
    // A process handle is signalled once the process has ended, so a time-out after zero wait
    // means that it still runs.
    return m_pi.hProcess && WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT;
}

int PeerProcess::Wait(DWORD timeoutMs)
{
    // -1 stands for "nothing was started" as well as for a time-out. The handle stays open after a
    // successful wait, so the exit code can be asked for again until Stop.
    if (!m_pi.hProcess) return -1;
    bool ended = PumpUntil([&] { return WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0; }, timeoutMs);
    if (!ended) return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_pi.hProcess, &code);
    return (int)code;
}

namespace {

BOOL CALLBACK CloseProc(HWND hWnd, LPARAM lp)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    // Posted rather than sent, so that a peer that no longer handles messages cannot block the
    // test.
    if (pid == (DWORD)lp) PostMessageA(hWnd, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

void PeerProcess::Stop(DWORD graceMs)
{
    if (!m_pi.hProcess) return;
    // Waiting pumps this thread's messages for up to graceMs; with 0 the polite request is skipped
    // altogether.
    if (IsRunning() && graceMs > 0) {
        EnumWindows(CloseProc, (LPARAM)m_pi.dwProcessId);
        Wait(graceMs);
    }
    if (IsRunning()) {
        TerminateProcess(m_pi.hProcess, 1);
        // TerminateProcess only starts the end of the process, so this gives it up to 5 seconds to
        // be gone.
        WaitForSingleObject(m_pi.hProcess, 5000);
    }
    CloseHandle(m_pi.hProcess);
    // Clearing the structure keeps a second Stop, or the destructor, from closing the same handle
    // again.
    m_pi = PROCESS_INFORMATION();
}

int ThreadCount(DWORD pid)
{
    // A thread snapshot covers the whole system whatever process id is passed, so the loop picks
    // out the threads by owner.
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    int n = 0;
    THREADENTRY32 te = {};
    // Thread32First fails unless dwSize is filled in beforehand.
    te.dwSize = sizeof(te);
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te)) {
        if (te.th32OwnerProcessID == pid) ++n;
    }
    CloseHandle(snap);
    return n;
}

namespace {

volatile LONG g_fatalCount = 0;

LONG CALLBACK VectoredHandler(EXCEPTION_POINTERS* info)
{
    if (info && info->ExceptionRecord && IsFatalExceptionCode(info->ExceptionRecord->ExceptionCode)) {
        InterlockedIncrement(&g_fatalCount);
        char line[128];
        _snprintf(line, sizeof(line), "fatal exception 0x%08lX at %p\n", info->ExceptionRecord->ExceptionCode,
                  info->ExceptionRecord->ExceptionAddress);
        // _snprintf writes no terminator when the text fills the buffer.
        line[sizeof(line) - 1] = '\0';
        fputs(line, stderr);
    }
    // The handler only counts and reports; the exception goes on to whoever would have handled it.
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void InstallExceptionGuard()
{
    // The static makes repeated calls register the handler just once. Vectored handlers run before
    // frame-based ones, so an exception that a __try block swallows later is counted too.
    static PVOID handler = AddVectoredExceptionHandler(1, VectoredHandler);
    (void)handler;
}

LONG FatalExceptionCount()
{
    // Exchanging 0 for 0 changes nothing and serves as an atomic read.
    return InterlockedCompareExchange(&g_fatalCount, 0, 0);
}

void ResetFatalExceptionCount()
{
    InterlockedExchange(&g_fatalCount, 0);
}

// Registry ------------------------------------------------------------------

namespace {

// Added to the access rights when keys are opened or created, so that a 64-bit test program also
// reaches the 32-bit view.
const REGSAM kView = KEY_WOW64_32KEY;

bool SaveNode(HKEY key, ScopedRegistryTree::Node* node)
{
    DWORD i = 0;
    for (;;) {
        char name[16384];
        DWORD nameLen = sizeof(name);
        DWORD type = 0;
        DWORD size = 0;
        // Asks for the name, type and data size only; the second call below fetches the data into
        // a buffer of that size.
        LONG rc = RegEnumValueA(key, i, name, &nameLen, nullptr, &type, nullptr, &size);
        if (rc != ERROR_SUCCESS) break;
        ScopedRegistryTree::Value v;
        v.name.assign(name, nameLen);
        v.type = type;
        v.data.resize(size);
        // The first call replaced the buffer size with the length of the name, so it must be set
        // again before the next call.
        nameLen = sizeof(name);
        RegEnumValueA(key, i, name, &nameLen, nullptr, &type, v.data.empty() ? nullptr : v.data.data(), &size);
        v.data.resize(size);
        node->values.push_back(v);
        ++i;
    }
    for (i = 0;; ++i) {
        char name[256];
        DWORD nameLen = sizeof(name);
        if (RegEnumKeyExA(key, i, name, &nameLen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        ScopedRegistryTree::Node child;
        child.name.assign(name, nameLen);
        HKEY sub;
        if (RegOpenKeyExA(key, child.name.c_str(), 0, KEY_READ | kView, &sub) == ERROR_SUCCESS) {
            SaveNode(sub, &child);
            RegCloseKey(sub);
        }
        node->children.push_back(child);
    }
    return true;
}

// Creates the key before its values and subkeys. At the top node.name is the whole path saved by
// the constructor, and RegCreateKeyEx also creates missing keys along it. When a key cannot be
// created, everything below it is left out.
void RestoreNode(HKEY parent, const ScopedRegistryTree::Node& node)
{
    HKEY key;
    if (RegCreateKeyExA(parent, node.name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | kView, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return;
    }
    for (const auto& v : node.values) {
        RegSetValueExA(key, v.name.c_str(), 0, v.type, v.data.empty() ? nullptr : v.data.data(), (DWORD)v.data.size());
    }
    for (const auto& c : node.children) RestoreNode(key, c);
    RegCloseKey(key);
}

}  // namespace

bool RegDeleteTree(HKEY root, const std::string& path)
{
    HKEY key;
    // A tree that is not there counts as deleted, so callers need not check for it first.
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS | kView, &key) != ERROR_SUCCESS) return true;
    for (;;) {
        char name[256];
        DWORD nameLen = sizeof(name);
        // The index stays 0 because each deletion moves the remaining subkeys down; counting up
        // would skip every second one.
        if (RegEnumKeyExA(key, 0, name, &nameLen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // Without this exit a subkey that cannot be deleted would come back at index 0 for ever.
        if (!RegDeleteTree(key, name)) break;
    }
    RegCloseKey(key);
    // RegDeleteKey removes only a key without subkeys, which is why the loop comes first.
    return RegDeleteKeyA(root, path.c_str()) == ERROR_SUCCESS;
}

ScopedRegistryTree::ScopedRegistryTree(HKEY root, const std::string& path) : m_root(root), m_path(path)
{
    HKEY key;
    m_saved.name = path;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | kView, &key) == ERROR_SUCCESS) {
        // Remembers that the key was there at all, so that the destructor brings back even an
        // empty key but creates none that was missing.
        m_saved.existed = true;
        SaveNode(key, &m_saved);
        RegCloseKey(key);
    }
    RegDeleteTree(root, path);
}

ScopedRegistryTree::~ScopedRegistryTree()
{
    // Deleted before restoring, because restoring only writes the saved values and would leave
    // those that the test added.
    RegDeleteTree(m_root, m_path);
    if (m_saved.existed) RestoreNode(m_root, m_saved);
}

static bool WriteValue(HKEY root, const std::string& path, const std::string& name, DWORD type, const void* data,
                       DWORD size)
{
    HKEY key;
    // Opens the key or creates it together with missing parents, so tests can write without
    // preparing the path.
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | kView, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    LONG rc = RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool RegWriteString(HKEY root, const std::string& path, const std::string& name, const std::string& value, DWORD type)
{
    // The extra byte stores the terminating null that registry strings carry: "abc" is written as
    // 4 bytes.
    return WriteValue(root, path, name, type, value.c_str(), (DWORD)value.size() + 1);
}

bool RegWriteDword(HKEY root, const std::string& path, const std::string& name, DWORD value)
{
    return WriteValue(root, path, name, REG_DWORD, &value, sizeof(value));
}

bool RegWriteBinary(HKEY root, const std::string& path, const std::string& name, const void* data, DWORD size,
                    DWORD type)
{
    return WriteValue(root, path, name, type, data, size);
}

ScopedRegistryValues::ScopedRegistryValues(HKEY root, const std::string& path, std::initializer_list<const char*> names)
    : m_root(root), m_path(path)
{
    for (const char* name : names) {
        Saved s;
        s.name = name;
        // A failed read leaves existed false, which later tells the destructor to delete the value
        // instead of writing it.
        s.existed = RegReadRaw(root, path, name, &s.type, &s.data);
        m_saved.push_back(s);
    }
}

ScopedRegistryValues::~ScopedRegistryValues()
{
    HKEY key = nullptr;
    // When the test has removed the key, this stays null and there is nothing to delete; saved
    // values are still written, since RegWriteBinary creates the key again.
    RegOpenKeyExA(m_root, m_path.c_str(), 0, KEY_SET_VALUE | kView, &key);
    for (const Saved& s : m_saved) {
        if (s.existed)
            RegWriteBinary(m_root, m_path, s.name, s.data.data(), (DWORD)s.data.size(), s.type);
        else if (key)
            RegDeleteValueA(key, s.name.c_str());
    }
    if (key) RegCloseKey(key);
}

bool RegReadRaw(HKEY root, const std::string& path, const std::string& name, DWORD* type, std::vector<BYTE>* data)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | kView, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    DWORD t = 0;
    // The first query gives type and size. With a null data it is the only one, so the function
    // can also test whether a value exists.
    LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &t, nullptr, &size);
    if (rc == ERROR_SUCCESS && data) {
        data->resize(size);
        rc = RegQueryValueExA(key, name.c_str(), nullptr, &t, data->empty() ? nullptr : data->data(), &size);
        data->resize(size);
    }
    RegCloseKey(key);
    // A key that cannot be opened returns earlier, leaving *type and *data as the caller had them.
    if (type) *type = t;
    return rc == ERROR_SUCCESS;
}

// Recording window ----------------------------------------------------------

RecordingWindow::RecordingWindow(const char* className, const char* title)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);  // a second registration of the same class fails harmlessly
    // The last argument hands this object to WndProc, which receives it in WM_NCCREATE while
    // CreateWindowEx is still running.
    m_hWnd =
        CreateWindowExA(0, className, title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr), this);
}

RecordingWindow::~RecordingWindow()
{
    if (m_hWnd) {
        // Cuts the link first, so that messages sent during destruction go to DefWindowProc
        // instead of an object that is going away.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

size_t RecordingWindow::Count(UINT msg) const
{
    size_t n = 0;
    for (const auto& r : m_records) {
        if (r.msg == msg) ++n;
    }
    return n;
}

bool RecordingWindow::WaitFor(UINT msg, DWORD timeoutMs)
{
    // Earlier records count too, so a message that already arrived ends the wait at once; call
    // Clear first to wait for a new one.
    return PumpUntil([&] { return Count(msg) > 0; }, timeoutMs);
}

LRESULT CALLBACK RecordingWindow::WndProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE) {
        CREATESTRUCTA* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)cs->lpCreateParams);
    }
    RecordingWindow* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE have no object yet. System messages below WM_USER get
    // default handling and are not recorded, except WM_COPYDATA.
    if (!self || msg < WM_USER) {
        if (self && msg == WM_COPYDATA) {
            // recorded below
        } else {
            return DefWindowProcA(hWnd, msg, wp, lp);
        }
    }
    Record r = {msg, wp, lp, 0, {}};
    // The sender's data is valid only while this message is handled, so the bytes are copied; the
    // recorded lParam must not be followed later.
    if (msg == WM_COPYDATA && lp) {
        const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        r.copyDataKind = cds->dwData;
        if (cds->lpData && cds->cbData) {
            const BYTE* b = static_cast<const BYTE*>(cds->lpData);
            r.copyData.assign(b, b + cds->cbData);
        }
    }
    // Stored before onMessage runs, so a handler that looks at Records() finds the current message
    // as the last one.
    self->m_records.push_back(r);
    if (self->onMessage) return self->onMessage(msg, wp, lp);
    // TRUE tells the sender of WM_COPYDATA that the data was taken.
    return msg == WM_COPYDATA ? TRUE : 0;
}

// Screenshots ---------------------------------------------------------------

bool SaveWindowBitmap(HWND hWnd, const std::string& fileName)
{
    RECT rc;
    if (!GetWindowRect(hWnd, &rc)) return false;
    int w = rc.right - rc.left;
    int h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A positive height makes the rows bottom-up, the order in which a bitmap file stores them, so
    // the bits can be written unchanged.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    // A window on screen is copied from the screen, which shows its child
    // controls too (Wine's PrintWindow leaves them out); a hidden one can
    // only be asked to print itself.
    BOOL copied = FALSE;
    if (IsWindowVisible(hWnd)) {
        // Makes the window and its children paint now, so the copy does not show outdated content.
        RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        copied = BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    }
    if (!copied) PrintWindow(hWnd, mem, 0);
    // GDI may still hold drawing calls back, and bits is read directly below, so they must be
    // finished first.
    GdiFlush();
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(mem, old);
    bool ok = false;
    // The picture is written as a bitmap file; scripts/test turns every one
    // into a PNG, so a name given as .png gets its bitmap twin.
    std::string name = fileName;
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".png") == 0) {
        name.replace(name.size() - 4, 4, ".bmp");
    }
    std::string path = ArtifactDir() + "\\" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        // Matches the 4-byte row alignment of the DIB section: w = 10 gives 30 bytes of pixels and
        // a stride of 32.
        DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(BITMAPINFOHEADER);
        fh.bfSize = fh.bfOffBits + stride * (DWORD)h;
        bi.bmiHeader.biSizeImage = stride * (DWORD)h;
        fwrite(&fh, sizeof(fh), 1, f);
        fwrite(&bi.bmiHeader, sizeof(BITMAPINFOHEADER), 1, f);
        fwrite(bits, stride * (DWORD)h, 1, f);
        fclose(f);
        ok = true;
    }
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

}  // namespace testsupport
