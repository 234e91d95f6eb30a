// A picture of the image library, deleted when the scope ends.
#pragma once
#include "Pictova.h"

class CImageResource {
public:
    explicit CImageResource(int nID) : m_hBitmap(LoadImageResource(nID)) {}
    ~CImageResource()
    {
        if (m_hBitmap) DeleteObject(m_hBitmap);
    }
    CImageResource(const CImageResource&) = delete;
    CImageResource& operator=(const CImageResource&) = delete;

    HBITMAP Get() const { return m_hBitmap; }

private:
    HBITMAP m_hBitmap;
};
