// The two-state button of the media widget: a CHButton2 that is switched
// between usable and greyed by its owner.
#pragma once
#include "HButton2.h"

class LOOMKIT2_API CXVButton : public CHButton2 {
public:
    CXVButton();
    ~CXVButton() override;

    void EnableButton(BOOL bEnable);
    BOOL IsButtonEnabled() const;
};
