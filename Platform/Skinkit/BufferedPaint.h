// Drawing into a memory bitmap the size of a client area, copied to the
// target device context when the scope ends, so a window never flickers
// through its half-drawn states.
#pragma once
#include "Wcl.h"

class CBufferedPaint {
public:
    CBufferedPaint(HDC hTarget, const RECT& rcClient)
        : m_hTarget(hTarget),
          m_rc(rcClient),
          m_hMem(CreateCompatibleDC(hTarget)),
          m_hBuffer(m_hMem ? CreateCompatibleBitmap(hTarget, rcClient.right, rcClient.bottom) : nullptr),
          m_hOld(m_hBuffer ? SelectObject(m_hMem, m_hBuffer) : nullptr)
    {
        if (m_hOld) FillRect(m_hMem, &m_rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
    ~CBufferedPaint()
    {
        if (m_hOld) {
            BitBlt(m_hTarget, 0, 0, m_rc.right, m_rc.bottom, m_hMem, 0, 0, SRCCOPY);
            SelectObject(m_hMem, m_hOld);
        }
        if (m_hBuffer) DeleteObject(m_hBuffer);
        if (m_hMem) DeleteDC(m_hMem);
    }
    CBufferedPaint(const CBufferedPaint&) = delete;
    CBufferedPaint& operator=(const CBufferedPaint&) = delete;

    // NULL when the buffer could not be made; nothing is drawn then.
    HDC Get() const { return m_hOld ? m_hMem : nullptr; }

private:
    HDC m_hTarget;
    RECT m_rc;
    HDC m_hMem;
    HBITMAP m_hBuffer;
    HGDIOBJ m_hOld;
};
