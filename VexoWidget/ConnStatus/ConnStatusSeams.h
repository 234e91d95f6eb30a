// What the connection-status widget asks of the system and a test replaces:
// the interface table (Wine lists Linux interfaces), the taskbar list (a
// stub under Wine) and the hand-over of the layered picture (no compositor
// under Xvfb, so a test looks at what was handed over). Each has its real
// implementation here; the widget uses these unless it is given others.
#pragma once
#include "Wcl.h"

#include <vector>

class CLayeredBuffer;

class IConnStatusIfTable {
public:
    virtual ~IConnStatusIfTable() {}
    // The whole interface table (a MIB_IFTABLE) in buffer; FALSE on failure.
    virtual BOOL Read(std::vector<BYTE>& buffer) = 0;
};

class IConnStatusTaskbar {
public:
    virtual ~IConnStatusTaskbar() {}
    virtual void DeleteTab(HWND hWnd) = 0;
};

class IConnStatusPresenter {
public:
    virtual ~IConnStatusPresenter() {}
    // Hands the window's picture to the system at ptDst (screen) with the
    // overall alpha. prcDirty: only that part changed (NULL: all of it).
    virtual BOOL Present(HWND hWnd, const CLayeredBuffer& picture, POINT ptDst, BYTE alpha, const RECT* prcDirty) = 0;
};

class CSystemIfTable : public IConnStatusIfTable {
public:
    BOOL Read(std::vector<BYTE>& buffer) override;
};

class CShellTaskbar : public IConnStatusTaskbar {
public:
    void DeleteTab(HWND hWnd) override;
};

class CLayeredPresenter : public IConnStatusPresenter {
public:
    BOOL Present(HWND hWnd, const CLayeredBuffer& picture, POINT ptDst, BYTE alpha, const RECT* prcDirty) override;
};
