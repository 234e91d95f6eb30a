// Scoped owners of the handles the suite holds inside one scope or one
// member: kernel handles, critical sections, COM references, BSTRs and the
// COM apartment of a thread. None is copyable; each releases what it holds
// exactly once. (The GDI select guard, CSelectGuard, lives with the GDI
// wrappers in WclGdi.h.)
#pragma once
#include "WclDefs.h"

#include <ole2.h>
#include <oleauto.h>
#include <type_traits>

// Owns one resource of a kind described by Traits:
//   static T Empty();            the value that holds nothing
//   static bool IsEmpty(T);      whether a value holds nothing
//   static void Close(T);        releases a value that holds something
template <class T, class Traits>
class CScopedResource {
public:
    CScopedResource() : m_h(Traits::Empty()) {}
    explicit CScopedResource(T h) : m_h(h) {}
    ~CScopedResource() { Reset(); }
    CScopedResource(const CScopedResource&) = delete;
    CScopedResource& operator=(const CScopedResource&) = delete;

    // Releases what is held and takes h.
    void Reset(T h = Traits::Empty())
    {
        if (!Traits::IsEmpty(m_h)) Traits::Close(m_h);
        m_h = h;
    }
    // Gives up ownership without releasing.
    T Detach()
    {
        T h = m_h;
        m_h = Traits::Empty();
        return h;
    }
    // For out-parameters: releases what was held first.
    T* Out()
    {
        Reset();
        return &m_h;
    }
    T Get() const { return m_h; }
    bool IsValid() const { return !Traits::IsEmpty(m_h); }

private:
    T m_h;
};

struct CKernelHandleTraits {
    static HANDLE Empty() { return NULL; }
    static bool IsEmpty(HANDLE h) { return h == NULL || h == INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseHandle(h); }
};

// A kernel handle (event, process, thread, mapping, file). NULL and
// INVALID_HANDLE_VALUE both count as empty.
typedef CScopedResource<HANDLE, CKernelHandleTraits> CScopedHandle;

struct CMemoryDCTraits {
    static HDC Empty() { return nullptr; }
    static bool IsEmpty(HDC h) { return h == nullptr; }
    static void Close(HDC h) { DeleteDC(h); }
};

// A memory device context made with CreateCompatibleDC (DeleteDC when it
// goes). Whatever is selected into it is put back first by a CSelectGuard
// declared after it.
typedef CScopedResource<HDC, CMemoryDCTraits> CScopedMemoryDC;

template <class T>
struct CGdiObjectTraits {
    static T Empty() { return nullptr; }
    static bool IsEmpty(T h) { return h == nullptr; }
    static void Close(T h) { DeleteObject(h); }
};

// A GDI object the scope made (font, brush, pen, bitmap, region), deleted
// when it goes; select it with a CSelectGuard declared after it.
template <class T>
using CScopedGdiObject = CScopedResource<T, CGdiObjectTraits<T>>;

// Owns one critical section for the life of the object.
class CCriticalSection {
public:
    CCriticalSection() { InitializeCriticalSection(&m_cs); }
    ~CCriticalSection() { DeleteCriticalSection(&m_cs); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    CRITICAL_SECTION* Get() { return &m_cs; }
    void Lock() { EnterCriticalSection(&m_cs); }
    void Unlock() { LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION m_cs;
};

// Holds a critical section for one scope.
class CCriticalSectionLock {
public:
    explicit CCriticalSectionLock(CRITICAL_SECTION* pcs) : m_pcs(pcs) { EnterCriticalSection(m_pcs); }
    explicit CCriticalSectionLock(CCriticalSection& cs) : m_pcs(cs.Get()) { EnterCriticalSection(m_pcs); }
    ~CCriticalSectionLock() { LeaveCriticalSection(m_pcs); }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION* m_pcs;
};

// Owns one COM reference.
template <class T>
class CComPtr {
public:
    CComPtr() : m_p(NULL) {}
    // Takes over a reference the caller already holds (no AddRef).
    explicit CComPtr(T* p) : m_p(p) {}
    ~CComPtr() { Release(); }
    CComPtr(const CComPtr&) = delete;
    CComPtr& operator=(const CComPtr&) = delete;

    void Release()
    {
        if (m_p) m_p->Release();
        m_p = NULL;
    }
    // Takes over a reference the caller already holds (no AddRef).
    void Attach(T* p)
    {
        Release();
        m_p = p;
    }
    T* Detach()
    {
        T* p = m_p;
        m_p = NULL;
        return p;
    }
    // For out-parameters: drops what was held first.
    T** Out()
    {
        Release();
        return &m_p;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    bool IsNull() const { return m_p == NULL; }

private:
    T* m_p;
};

// Owns one BSTR.
class CBstr {
public:
    CBstr() : m_b(NULL) {}
    explicit CBstr(BSTR b) : m_b(b) {}
    explicit CBstr(LPCWSTR psz) : m_b(psz ? SysAllocString(psz) : NULL) {}
    ~CBstr() { Free(); }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;

    void Free()
    {
        SysFreeString(m_b);
        m_b = NULL;
    }
    BSTR* Out()
    {
        Free();
        return &m_b;
    }
    BSTR Detach()
    {
        BSTR b = m_b;
        m_b = NULL;
        return b;
    }
    BSTR Get() const { return m_b; }
    LPCWSTR Chars() const { return m_b ? m_b : L""; }
    UINT Length() const { return m_b ? SysStringLen(m_b) : 0; }
    // Overwrites the characters before freeing (for texts that held a secret).
    void Wipe()
    {
        if (m_b) SecureZeroMemory(m_b, SysStringByteLen(m_b));
        Free();
    }

private:
    BSTR m_b;
};

// Joins the calling thread to a COM apartment for one scope; uninitialises
// only when the join succeeded (S_OK or S_FALSE), as COM requires.
class CComApartment {
public:
    explicit CComApartment(DWORD dwCoInit = COINIT_APARTMENTTHREADED) : m_hr(CoInitializeEx(NULL, dwCoInit)) {}
    ~CComApartment()
    {
        if (SUCCEEDED(m_hr)) CoUninitialize();
    }
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;

    HRESULT Result() const { return m_hr; }
    bool Joined() const { return SUCCEEDED(m_hr); }

private:
    HRESULT m_hr;
};

static_assert(!std::is_copy_constructible<CScopedHandle>::value, "owners are not copyable");
static_assert(!std::is_copy_constructible<CCriticalSection>::value, "owners are not copyable");
static_assert(!std::is_copy_constructible<CCriticalSectionLock>::value, "owners are not copyable");
static_assert(!std::is_copy_constructible<CComPtr<IUnknown>>::value, "owners are not copyable");
static_assert(!std::is_copy_constructible<CBstr>::value, "owners are not copyable");
static_assert(!std::is_copy_constructible<CComApartment>::value, "owners are not copyable");
static_assert(!std::is_copy_constructible<CScopedMemoryDC>::value, "owners are not copyable");
static_assert(!std::is_copy_constructible<CScopedGdiObject<HFONT>>::value, "owners are not copyable");
