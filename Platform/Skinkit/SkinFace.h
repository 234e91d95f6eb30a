// What a skinned dialog paints under its controls: the background picture
// stretched over the client area, one picture of its own (a logo, a message
// icon) and a title in the skins' 12-pixel bold face. The dialogs describe
// their face with one of these and paint it from WM_PAINT and WM_PRINTCLIENT.
#pragma once
#include "Wcl.h"

#include "WindowShape.h"

class CSkinFace {
public:
    explicit CSkinFace(int nBackImage);

    // A picture drawn over the background; nImage 0 draws none.
    void SetPicture(int nImage, const RECT& rc, DWORD dwKey, int nMode);
    void SetTitle(LPCSTR pszTitle, const RECT& rc);

    int BackImage() const { return m_nBackImage; }
    // The window takes the background picture's size and shape. FALSE when
    // the picture is missing: the window keeps its size and rectangle.
    BOOL ShapeWindow(HWND hWnd, COLORREF crKey = SKIN_KEY_COLOUR) const;
    // The whole of WM_PAINT, drawn through a buffer so nothing flickers.
    void Paint(CWnd* pWnd) const;
    // Draws the face into hDC over the client rectangle rcClient.
    void Draw(HDC hDC, const RECT& rcClient) const;
    // WM_PRINTCLIENT: the face and, over it, the visible child windows, so a
    // picture of the window (PrintWindow) shows what the screen shows.
    void Print(HWND hWnd, HDC hDC) const;

private:
    int m_nBackImage;
    int m_nPicture;
    RECT m_rcPicture;
    DWORD m_dwPictureKey;
    int m_nPictureMode;
    CString m_strTitle;
    RECT m_rcTitle;
};

// Draws the visible child windows into a picture of their parent (the
// platform's window pictures leave the children out).
void PrintChildren(HWND hParent, HDC hDC);
