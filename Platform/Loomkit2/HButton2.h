// The skinned button that reports its clicks with WM_SKINBUTTON_CLICK.
#pragma once
#include "HButtonEx.h"

class LOOMKIT2_API CHButton2 : public CHButtonEx {
public:
    CHButton2();
    ~CHButton2() override;

    using CHButtonEx::SetImage;
    using CHButtonEx::SetTranseparent;
    // normal, down, over, disabled and checked; any may be NULL but the first.
    // The caller keeps the bitmaps and frees them after the button.
    void SetImage(HBITMAP hNormal, HBITMAP hDown, HBITMAP hOver, HBITMAP hDisabled, HBITMAP hChecked);
    void SetButtonImage(HBITMAP hNormal, HBITMAP hDown, HBITMAP hOver, HBITMAP hDisabled, HBITMAP hChecked);
    // bUseKey non-zero: crKey is not drawn, and the window takes the shape of
    // the picture's other pixels.
    void SetTranseparent(int bUseKey, COLORREF crKey);

protected:
    HBITMAP ImageFor(Look look) const override;
    void NotifyClick() override;
};
