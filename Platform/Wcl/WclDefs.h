// Basic definitions of the window-class layer: export macro and the few
// type names the rest of the suite writes.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <tchar.h>

#ifdef WCL_BUILDING
#define WCL_API __declspec(dllexport)
#else
#define WCL_API __declspec(dllimport)
#endif

// Extension libraries export their classes with this; each library defines
// its own *_BUILDING switch and maps it onto AFX_EXT_CLASS in its headers.
#ifndef AFX_EXT_CLASS
#define AFX_EXT_CLASS
#endif

#ifndef ASSERT
#define ASSERT(f) ((void)0)
#endif
#ifndef VERIFY
#define VERIFY(f) ((void)(f))
#endif
#ifndef TRACE
#define TRACE(...) ((void)0)
#endif

struct __POSITION {};
typedef __POSITION* POSITION;

#define BEFORE_START_POSITION ((POSITION)-1L)

// Root of the object hierarchy; lets lists own objects through a virtual destructor.
class WCL_API CObject {
public:
    CObject() {}
    virtual ~CObject() {}

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};
