// The record in which a container keeps a widget's look and place between
// runs. It crosses into the container program, so its layout is fixed to the
// byte (little-endian, no padding).
#pragma once
#include <windows.h>
#include <stddef.h>

#pragma pack(push, 4)
struct _WIDGET_STATE_INFO_ {
    DWORD dwProcessId;    // the process that filled the record
    char szName[256];     // widget name, zero-terminated
    char szID[128];       // widget GUID text, zero-terminated
    char szVersion[128];  // widget version, zero-terminated
    int nTrancy;          // alpha of the layered window
    BOOL bAlwaysTop;
    BOOL bNoMove;
    UINT nShowCmd;          // show command of the window placement
    RECT rcNormalPosition;  // the restored rectangle of the window placement
    int nExtraSize;         // bytes of the widget's own block; 0 without one
    void* pExtra;           // the widget's own block (library new[]); NULL without one
};
#pragma pack(pop)

static_assert(sizeof(_WIDGET_STATE_INFO_) == 556, "the record is 556 bytes");
static_assert(offsetof(_WIDGET_STATE_INFO_, szName) == 4, "name at 4");
static_assert(offsetof(_WIDGET_STATE_INFO_, szID) == 260, "GUID text at 260");
static_assert(offsetof(_WIDGET_STATE_INFO_, szVersion) == 388, "version at 388");
static_assert(offsetof(_WIDGET_STATE_INFO_, nTrancy) == 516, "alpha at 516");
static_assert(offsetof(_WIDGET_STATE_INFO_, bAlwaysTop) == 520, "topmost flag at 520");
static_assert(offsetof(_WIDGET_STATE_INFO_, bNoMove) == 524, "position lock at 524");
static_assert(offsetof(_WIDGET_STATE_INFO_, nShowCmd) == 528, "show command at 528");
static_assert(offsetof(_WIDGET_STATE_INFO_, rcNormalPosition) == 532, "rectangle at 532");
static_assert(offsetof(_WIDGET_STATE_INFO_, nExtraSize) == 548, "block size at 548");
static_assert(offsetof(_WIDGET_STATE_INFO_, pExtra) == 552, "block at 552");

typedef _WIDGET_STATE_INFO_ WIDGET_STATE_INFO;
