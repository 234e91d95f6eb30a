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
    // The picture's size; 0 x 0 when there is none.
    SIZE GetSize() const
    {
        SIZE size = {0, 0};
        BITMAP bm = {};
        if (m_hBitmap && GetObjectA(m_hBitmap, sizeof(bm), &bm)) {
            size.cx = bm.bmWidth;
            size.cy = bm.bmHeight;
        }
        return size;
    }
    // The size of picture nID of the image library, from its header alone.
    static SIZE SizeOf(int nID)
    {
        SIZE size;
        GetImageResourceSize(nID, &size);
        return size;
    }

private:
    HBITMAP m_hBitmap;
};
