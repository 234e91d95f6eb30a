/*
 * Draws numbered picture resources into a layered window's pixel buffer through GDI+. GDI+ starts
 * on first need, and each picture is decoded once, converted to premultiplied alpha and kept in a
 * cache until destruction. Drawing works only between Begin, which wraps the caller's buffer
 * without copying it, and End, which finishes the output; the buffer must therefore stay alive
 * until End. Sizes can be asked at any time.
 */
#include "FloatingImages.h"
#include "LayeredBuffer.h"
#include "Pictova.h"
#include "WclOwners.h"

namespace {

// The flat interface of gdiplus.dll, the few entries used here.
typedef int GpStatus;
typedef void GpImage;
typedef void GpGraphics;
// Premultiplied alpha is what layered windows blend with. The straight format below serves the
// colour key test, which needs colours not yet scaled by alpha.
const int kPixelFormat32bppPARGB = 0x000E200B;
const int kPixelFormat32bppARGB = 0x0026200A;

// Handed to gdiplus.dll by address, so the order and types of the fields must stay as that library
// lays them out.
struct GdiplusStartupInputV1 {
    UINT32 GdiplusVersion;
    void* DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};

}  // namespace

extern "C" {
// In this interface a status of 0 means success.
int WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInputV1* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
GpStatus WINAPI GdipCreateBitmapFromStream(IStream* stream, GpImage** bitmap);
GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, INT format, BYTE* scan0, GpImage** bitmap);
GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpImage** bitmap);
GpStatus WINAPI GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, INT format, GpImage* src, GpImage** dst);
GpStatus WINAPI GdipBitmapGetPixel(GpImage* bitmap, INT x, INT y, DWORD* color);
GpStatus WINAPI GdipBitmapSetPixel(GpImage* bitmap, INT x, INT y, DWORD color);
GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus WINAPI GdipDisposeImage(GpImage* image);
GpStatus WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics);
}

CFloatingImages::CFloatingImages() : m_token(0), m_bTriedStart(FALSE), m_pTarget(NULL), m_pGraphics(NULL) {}

BOOL CFloatingImages::EnsureStarted()
{
    // Once: a GDI+ that failed to start is not asked again for every picture.
    if (!m_bTriedStart) {
        m_bTriedStart = TRUE;
        GdiplusStartupInputV1 input = {1, NULL, FALSE, FALSE};
        // A zero token marks GDI+ as not running, both for the callers of this method and for the
        // destructor.
        if (GdiplusStartup(&m_token, &input, NULL) != 0) m_token = 0;
    }
    return m_token != 0;
}

// The order matters: the open target and the cached images are GDI+ objects and must be released
// before GDI+ shuts down. Cache entries may be NULL, for pictures that could not be loaded.
CFloatingImages::~CFloatingImages()
{
    End();
    for (std::map<int, void*>::iterator it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->second) GdipDisposeImage(it->second);
    }
    m_cache.clear();
    if (m_token) GdiplusShutdown(m_token);
}

// Any earlier target is finished first, so its buffer must still exist at this point. After FALSE
// no target is open and Draw refuses to work.
BOOL CFloatingImages::Begin(CLayeredBuffer& buffer)
{
    End();
    if (!buffer.Bits() || !EnsureStarted()) return FALSE;
    // Rows are four bytes per pixel without padding: a width of 100 gives a stride of 400.
    if (GdipCreateBitmapFromScan0(buffer.Width(), buffer.Height(), buffer.Width() * 4, kPixelFormat32bppPARGB,
                                  (BYTE*)buffer.Bits(), &m_pTarget) != 0) {
        m_pTarget = NULL;
        return FALSE;
    }
    if (GdipGetImageGraphicsContext(m_pTarget, &m_pGraphics) != 0) {
        m_pGraphics = NULL;
        End();
        return FALSE;
    }
    return TRUE;
}

void CFloatingImages::End()
{
    // Deleting the graphics writes what it drew into the buffer's pixels.
    if (m_pGraphics) {
        GdipDeleteGraphics(m_pGraphics);
        m_pGraphics = NULL;
    }
    if (m_pTarget) {
        GdipDisposeImage(m_pTarget);
        m_pTarget = NULL;
    }
}

namespace {

// A premultiplied copy of a decoded picture that no longer needs its source.
GpImage* Detach(GpImage* pSource)
{
    UINT cx = 0, cy = 0;
    GdipGetImageWidth(pSource, &cx);
    GdipGetImageHeight(pSource, &cy);
    GpImage* pCopy = NULL;
    if (cx == 0 || cy == 0 ||
        GdipCloneBitmapAreaI(0, 0, (INT)cx, (INT)cy, kPixelFormat32bppPARGB, pSource, &pCopy) != 0)
        pCopy = NULL;
    GdipDisposeImage(pSource);
    return pCopy;
}

GpImage* DecodePng(int nID)
{
    IStream* pStream = NULL;
    void* pMemory = NULL;
    if (!FindImageResource((UINT)nID, "PNG", &pStream, pMemory)) return NULL;
    GpImage* pDecoded = NULL;
    if (GdipCreateBitmapFromStream(pStream, &pDecoded) != 0) pDecoded = NULL;
    GpImage* pResult = pDecoded ? Detach(pDecoded) : NULL;
    // Released only after Detach has disposed of the decoded bitmap, because GDI+ may go on
    // reading from the stream as long as that bitmap lives.
    pStream->Release();
    ::GlobalUnlock((HGLOBAL)pMemory);
    ::GlobalFree((HGLOBAL)pMemory);
    return pResult;
}

// A bitmap resource with its magenta pixels made transparent.
GpImage* DecodeBitmap(int nID)
{
    HBITMAP hBitmap = LoadImageResource(nID);
    if (!hBitmap) return NULL;
    GpImage* pOpaque = NULL;
    if (GdipCreateBitmapFromHBITMAP(hBitmap, NULL, &pOpaque) != 0) pOpaque = NULL;
    ::DeleteObject(hBitmap);
    if (!pOpaque) return NULL;
    UINT cx = 0, cy = 0;
    GdipGetImageWidth(pOpaque, &cx);
    GdipGetImageHeight(pOpaque, &cy);
    GpImage* pKeyed = NULL;
    if (cx == 0 || cy == 0 ||
        GdipCloneBitmapAreaI(0, 0, (INT)cx, (INT)cy, kPixelFormat32bppARGB, pOpaque, &pKeyed) != 0)
        pKeyed = NULL;
    GdipDisposeImage(pOpaque);
    if (!pKeyed) return NULL;
    for (UINT y = 0; y < cy; ++y) {
        for (UINT x = 0; x < cx; ++x) {
            DWORD argb = 0;
            GdipBitmapGetPixel(pKeyed, (INT)x, (INT)y, &argb);
            // Alpha is masked out of the comparison, and the match is exact: 0xFFFF00FF becomes 0,
            // while 0xFFFE00FF stays visible. Writing 0 clears the colour too, so no magenta
            // remains in the pixel.
            if ((argb & 0x00FFFFFF) == 0x00FF00FF) GdipBitmapSetPixel(pKeyed, (INT)x, (INT)y, 0);
        }
    }
    return Detach(pKeyed);
}

}  // namespace

// A PNG resource wins over a bitmap with the same number. The cache keeps ownership of the result,
// so callers must not dispose of it.
void* CFloatingImages::Find(int nID)
{
    std::map<int, void*>::iterator it = m_cache.find(nID);
    if (it != m_cache.end()) return it->second;
    GpImage* pImage = NULL;
    if (EnsureStarted()) {
        pImage = DecodePng(nID);
        if (!pImage) pImage = DecodeBitmap(nID);
    }
    // Failures are stored as NULL too, so a missing picture is not searched for again at every
    // paint.
    m_cache[nID] = pImage;
    return pImage;
}

// Needs no open target. On FALSE the caller's size is left unchanged.
BOOL CFloatingImages::GetSize(int nID, SIZE* pSize)
{
    GpImage* pImage = Find(nID);
    if (!pImage) return FALSE;
    UINT cx = 0, cy = 0;
    GdipGetImageWidth(pImage, &cx);
    GdipGetImageHeight(pImage, &cy);
    pSize->cx = (LONG)cx;
    pSize->cy = (LONG)cy;
    return TRUE;
}

BOOL CFloatingImages::Draw(int nID, int x, int y)
{
    if (!m_pGraphics) return FALSE;
    SIZE size;
    if (!GetSize(nID, &size)) return FALSE;
    // Passing the size in pixels keeps the picture at one image pixel per buffer pixel; GDI+ would
    // otherwise scale it by the resolution stored in it. The second Find is just a cache lookup,
    // as GetSize has already loaded the picture.
    return GdipDrawImageRectI(m_pGraphics, Find(nID), x, y, size.cx, size.cy) == 0;
}
