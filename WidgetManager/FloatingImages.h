// The pictures of the floating status window, decoded on first use and
// drawn with GDI+ straight into its 32-bit premultiplied buffer: PNG
// resources with their alpha, and bitmaps (the rows' service and widget
// images) with magenta cut away.
#pragma once
#include "Wcl.h"
#include <map>

class CLayeredBuffer;

class CFloatingImages {
public:
    CFloatingImages();
    ~CFloatingImages();
    CFloatingImages(const CFloatingImages&) = delete;
    CFloatingImages& operator=(const CFloatingImages&) = delete;

    // Whether GDI+ has been started for these pictures.
    BOOL IsStarted() const { return m_token != 0; }
    // Binds the drawing to the buffer's pixels for one composition.
    BOOL Begin(CLayeredBuffer& buffer);
    void End();
    // Draws the picture at its natural size; FALSE when there is none.
    BOOL Draw(int nID, int x, int y);
    // Its natural size; FALSE when there is none.
    BOOL GetSize(int nID, SIZE* pSize);

private:
    void* Find(int nID);  // a GDI+ bitmap, or NULL
    // GDI+ starts with the first drawing or size asked for, not with the
    // window: a window that is never shown never starts it.
    BOOL EnsureStarted();

    ULONG_PTR m_token;
    BOOL m_bTriedStart;
    std::map<int, void*> m_cache;  // NULL entries: looked up and missing
    void* m_pTarget;               // GDI+ bitmap over the buffer's pixels
    void* m_pGraphics;             // its graphics, during a composition
};
