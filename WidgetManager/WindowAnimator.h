// CWindowAnimator: moves a window smoothly to a target rectangle, either
// sliding it (the application bar) or rolling it up and down from its bottom
// edge (the tray notifier). The animations block the calling thread while
// they run; with either setting at 0 the window jumps to its target.
#pragma once
#include "Wcl.h"

class CWindowAnimator {
public:
    CWindowAnimator();
    virtual ~CWindowAnimator();

    // Moves the window by its right and top edges towards the target over
    // m_nDuration ms, keeping its size, and ends exactly on the target.
    void Slide(HWND hWnd, const RECT& rcTarget);
    // A window without height unrolls upward to the target; a window with a
    // size rolls down into the target (normally the zero-height line at its
    // bottom). The whole distance takes 500 ms, the loop never more than
    // 2000 ms; the window ends on the target, shown and not activated.
    void Rise(HWND hWnd, const RECT& rcTarget);

    BOOL IsEnabled() const { return m_nDuration > 0 && m_nEnabled > 0; }

    int m_nDuration;
    int m_nEnabled;
};
