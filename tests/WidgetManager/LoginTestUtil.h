// Helpers of the login and message-dialog tests: finding the dialogs a
// program shows, reading and driving their controls from another thread
// while a modal loop runs, and the stand-in portal on loopback.
#pragma once
#include "TestSupport.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace logintest {

// A visible top-level dialog of that process (0: this one) that holds a
// control with that id.
HWND FindDialogWith(DWORD pid, int nControlId);
HWND WaitForDialogWith(DWORD pid, int nControlId, DWORD timeoutMs);
// Every visible top-level dialog of that process that holds the control.
std::vector<HWND> DialogsWith(DWORD pid, int nControlId);
// The text of a control, also of a window in another process.
std::string ControlText(HWND hDlg, int nControlId);
std::string WindowTextOf(HWND hWnd);
void SetControlText(HWND hDlg, int nControlId, const std::string& text);
// A press and release of the left button in the middle of the control.
void ClickControl(HWND hDlg, int nControlId);
void PressKey(HWND hWnd, UINT vk);
// The control's place in the dialog's client area.
RECT ControlRect(HWND hDlg, int nControlId);

// Runs a function on its own thread (it drives dialogs that the test's
// thread shows modally) and joins it when the object goes.
class Driver {
public:
    explicit Driver(std::function<void()> fn) : m_thread(std::move(fn)) {}
    ~Driver()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    void Join()
    {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::thread m_thread;
};

// Polls (sleeping, no pumping: for driver threads) until pred holds.
bool PollUntil(const std::function<bool()>& pred, DWORD timeoutMs);

// The stand-in portal on 127.0.0.1:80, recording every request.
class Portal {
public:
    bool Start(const std::string& recordDir, const std::string& mode = std::string());
    void Stop() { m_process.Stop(); }
    // The bodies of the requests recorded so far, oldest first.
    std::vector<std::string> Bodies() const;
    // Of those, the login requests only (a logged-in bar also asks for the
    // plan's usage).
    std::vector<std::string> LoginBodies() const;

private:
    testsupport::PeerProcess m_process;
    std::string m_dir;
};

// The text of the first element of that name in an XML text, "" if none.
std::string ElementText(const std::string& doc, const char* name);

}  // namespace logintest
