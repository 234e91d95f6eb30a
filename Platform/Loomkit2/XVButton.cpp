/*
 * Uses the window's own enabled state; without a window it counts as disabled.
 */
#include "XVButton.h"

CXVButton::CXVButton()
{
}

CXVButton::~CXVButton()
{
}

void CXVButton::EnableButton(BOOL bEnable)
{
    if (m_hWnd) EnableWindow(bEnable);
}

BOOL CXVButton::IsButtonEnabled() const
{
    return m_hWnd && IsWindowEnabled();
}
