/*
 * Turns a bitmap into a region of its non-key pixels, reading them at the bitmap's own colour
 * depth. BitmapToRegion asks GDI for the format, then for the pixels, and converts the key colour
 * to that format so that pixels can be compared directly. Each row is cut into runs, which go as
 * rectangles one pixel high to a CRegionBuilder. The builder remembers a failed allocation, so the
 * scan needs no checks and the final Create returns null.
 */
#include "BitmapToRegion.h"

#include "WclOwners.h"

#include <memory>
#include <new>
#include <string.h>

namespace {

// The region-data block, grown as rectangles arrive.
class CRegionBuilder {
public:
    // The capacity counts rectangles, not bytes. A constructor cannot return a failure, so Grow
    // leaves it in m_bFailed.
    explicit CRegionBuilder(DWORD nFirst) : m_pData(nullptr), m_nCapacity(0), m_bFailed(FALSE)
    {
        Grow(nFirst ? nFirst : kGrowBy);
    }
    ~CRegionBuilder() { delete[] m_pData; }
    CRegionBuilder(const CRegionBuilder&) = delete;
    CRegionBuilder& operator=(const CRegionBuilder&) = delete;

    void Add(LONG left, LONG top, LONG right, LONG bottom)
    {
        // After one failure every later rectangle is dropped too, and Create refuses to make a
        // region with holes in it.
        if (m_bFailed) return;
        RGNDATAHEADER* pHeader = Header();
        if (pHeader->nCount == m_nCapacity && !Grow(m_nCapacity + kGrowBy)) return;
        // Grow may have replaced the block, so the pointer taken above can be stale.
        pHeader = Header();
        RECT* pRects = (RECT*)(m_pData + sizeof(RGNDATAHEADER));
        ::SetRect(&pRects[pHeader->nCount], left, top, right, bottom);
        if (pHeader->nCount == 0) {
            // The first rectangle sets the bounds outright; widening the zeroed ones would always
            // take in the point 0, 0.
            pHeader->rcBound = pRects[0];
        } else {
            RECT& rb = pHeader->rcBound;
            if (left < rb.left) rb.left = left;
            if (top < rb.top) rb.top = top;
            if (right > rb.right) rb.right = right;
            if (bottom > rb.bottom) rb.bottom = bottom;
        }
        pHeader->nCount++;
        pHeader->nRgnSize = pHeader->nCount * sizeof(RECT);
    }

    HRGN Create() const
    {
        if (m_bFailed || m_pData == nullptr) return nullptr;
        const RGNDATAHEADER* pHeader = (const RGNDATAHEADER*)m_pData;
        return ::ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER) + pHeader->nCount * sizeof(RECT),
                                 (const RGNDATA*)m_pData);
    }

private:
    static const DWORD kGrowBy = 40;

    RGNDATAHEADER* Header() { return (RGNDATAHEADER*)m_pData; }

    // Makes the new block before releasing the old one, so on failure the old block is still there
    // for the destructor to free. The rectangle count sits in the header and moves with the copy.
    BOOL Grow(DWORD nCapacity)
    {
        BYTE* pNew = new (std::nothrow) BYTE[sizeof(RGNDATAHEADER) + nCapacity * sizeof(RECT)];
        if (pNew == nullptr) {
            m_bFailed = TRUE;
            return FALSE;
        }
        if (m_pData) {
            memcpy(pNew, m_pData, sizeof(RGNDATAHEADER) + m_nCapacity * sizeof(RECT));
        } else {
            RGNDATAHEADER* pHeader = (RGNDATAHEADER*)pNew;
            memset(pHeader, 0, sizeof(*pHeader));
            pHeader->dwSize = sizeof(RGNDATAHEADER);
            pHeader->iType = RDH_RECTANGLES;
        }
        delete[] m_pData;
        m_pData = pNew;
        m_nCapacity = nCapacity;
        return TRUE;
    }

    BYTE* m_pData;
    DWORD m_nCapacity;
    BOOL m_bFailed;
};

// A colour channel (0-255) placed into the bits of a 16-bit pixel mask.
DWORD ScaleToMask(BYTE value, DWORD dwMask)
{
    // Without this the loop below would never end, as a zero mask has no set bit to find.
    if (dwMask == 0) return 0;
    int nShift = 0;
    while (!(dwMask & 1)) {
        dwMask >>= 1;
        nShift++;
    }
    int nWidth = 0;
    while (dwMask & 1) {
        dwMask >>= 1;
        nWidth++;
    }
    // Value 200 with mask 0x07E0: the shift is 5 and the width 6, so 200 >> 2 gives 50, and 50 <<
    // 5 gives 0x0640. A channel of eight bits or more is shifted up instead.
    return (nWidth >= 8 ? (DWORD)value << (nWidth - 8) : (DWORD)value >> (8 - nWidth)) << nShift;
}

}  // namespace

HRGN BitmapToRegion(HBITMAP hBitmap, COLORREF crKey)
{
    BITMAP bm;
    if (hBitmap == nullptr || ::GetObjectA(hBitmap, sizeof(bm), &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight == 0)
        return nullptr;
    // An information context is deleted like a memory DC.
    CScopedMemoryDC ic(::CreateICA("DISPLAY", nullptr, nullptr, nullptr));
    if (ic.Get() == nullptr) return nullptr;

    // Header with room for a full palette (or the three masks of 16 bits).
    const size_t cbInfo = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
    std::unique_ptr<BYTE[]> infoBytes(new (std::nothrow) BYTE[cbInfo]);
    if (!infoBytes) return nullptr;
    memset(infoBytes.get(), 0, cbInfo);
    BITMAPINFO* pInfo = (BITMAPINFO*)infoBytes.get();
    pInfo->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no buffer and a zero bit count, GDI only fills in the header, which tells the bitmap's
    // depth.
    if (!::GetDIBits(ic.Get(), hBitmap, 0, 0, nullptr, pInfo, DIB_RGB_COLORS)) return nullptr;
    BITMAPINFOHEADER& bih = pInfo->bmiHeader;
    const int nWidth = bm.bmWidth;
    const int nHeight = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    const int nBits = bih.biBitCount;
    bih.biWidth = nWidth;
    bih.biHeight = nHeight;  // bottom-up
    bih.biPlanes = 1;
    bih.biSizeImage = 0;
    // The masks of a 16-bit format take the place where a palette would be.
    DWORD* pMasks = (DWORD*)pInfo->bmiColors;
    if (nBits == 16) {
        // Ask for 5-6-5 explicitly, so the key below matches whatever the
        // bitmap keeps internally.
        bih.biCompression = BI_BITFIELDS;
        pMasks[0] = 0xF800;
        pMasks[1] = 0x07E0;
        pMasks[2] = 0x001F;
    } else {
        bih.biCompression = BI_RGB;
    }
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32) return nullptr;

    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which take 16
    // bytes.
    const size_t cbStride = (((size_t)nWidth * nBits + 31) / 32) * 4;
    std::unique_ptr<BYTE[]> bits(new (std::nothrow) BYTE[cbStride * nHeight]);
    if (!bits) return nullptr;
    const BYTE* pBits = bits.get();
    // For depths up to 8 bits this call also fills the palette that is compared with the key
    // below.
    if (::GetDIBits(ic.Get(), hBitmap, 0, nHeight, bits.get(), pInfo, DIB_RGB_COLORS) == 0) return nullptr;

    const BYTE r = GetRValue(crKey), g = GetGValue(crKey), b = GetBValue(crKey);
    // Red and blue change places against the COLORREF, because a 32-bit pixel has blue in its
    // lowest byte.
    const DWORD dwKey24 = ((DWORD)r << 16) | ((DWORD)g << 8) | b;
    WORD wKey16 = (WORD)(((r >> 3) << 11) | ((g & 0xFC) << 3) | (b >> 3));
    if (nBits == 16) {
        // The system may hand the bits back in the bitmap's own 16-bit layout
        // instead of the one asked for; the key follows what arrived.
        DWORD red = 0x7C00, green = 0x03E0, blue = 0x001F;
        // Without explicit masks a 16-bit pixel is 5-5-5, which the defaults above describe.
        // RGB(255, 0, 255) then gives 0x7C1F.
        if (bih.biCompression == BI_BITFIELDS) {
            red = pMasks[0];
            green = pMasks[1];
            blue = pMasks[2];
        }
        wKey16 = (WORD)(ScaleToMask(r, red) | ScaleToMask(g, green) | ScaleToMask(b, blue));
    }
    BOOL bPaletteKey[256] = {};
    if (nBits <= 8) {
        const int nColours = 1 << nBits;
        for (int i = 0; i < nColours; i++) {
            const RGBQUAD& q = pInfo->bmiColors[i];
            // Several palette entries may hold the key colour, and each of them counts as key.
            bPaletteKey[i] = q.rgbRed == r && q.rgbGreen == g && q.rgbBlue == b;
        }
    }

    // Starts with room for one run per row; more complex shapes make it grow.
    CRegionBuilder builder((DWORD)nHeight);
    for (int y = 0; y < nHeight; y++) {
        // The bits are bottom-up while region coordinates run downwards: with 10 rows, y = 0 reads
        // stored row 9.
        const BYTE* pRow = pBits + cbStride * (size_t)(nHeight - 1 - y);
        int nRunStart = -1;
        for (int x = 0; x <= nWidth; x++) {
            BOOL bKey = TRUE;  // the end of the row closes a run
            if (x < nWidth) {
                switch (nBits) {
                case 32:
                    // The top byte of a 32-bit pixel is not part of the colour and must not affect
                    // the match.
                    bKey = (*(const DWORD*)(pRow + x * 4) & 0x00FFFFFF) == dwKey24;
                    break;
                case 24: {
                    const BYTE* p = pRow + x * 3;
                    bKey = p[0] == b && p[1] == g && p[2] == r;
                    break;
                }
                case 16:
                    bKey = *(const WORD*)(pRow + x * 2) == wKey16;
                    break;
                case 8:
                    bKey = bPaletteKey[pRow[x]];
                    break;
                case 4:
                    // Two pixels share a byte, the left one in the high half: x = 3 is the low
                    // half of byte 1.
                    bKey = bPaletteKey[(pRow[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F];
                    break;
                default:
                    // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted right by 5.
                    bKey = bPaletteKey[(pRow[x / 8] >> (7 - (x & 7))) & 1];
                    break;
                }
            }
            if (!bKey && nRunStart < 0) {
                nRunStart = x;
            } else if (bKey && nRunStart >= 0) {
                // The right and bottom edges are exclusive. In a row 6 wide with key pixels at 0
                // and 5, the run starts at 1 and closes at 5, covering pixels 1 to 4.
                builder.Add(nRunStart, y, x, y + 1);
                nRunStart = -1;
            }
        }
    }
    return builder.Create();
}
