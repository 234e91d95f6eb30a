// The scoped owners: each releases what it holds exactly once, gives it up
// on Detach, releases the old value before taking a new one, and cannot be
// copied.
#include "WclGdi.h"
#include "WclOwners.h"

#include <gtest/gtest.h>

#include <thread>
#include <type_traits>

// Checked at compile time: a copied owner would leave two objects releasing the same resource, the
// second time after it is gone.
static_assert(!std::is_copy_assignable<CScopedHandle>::value, "owners are not assignable");
static_assert(!std::is_copy_assignable<CComPtr<IUnknown>>::value, "owners are not assignable");
static_assert(!std::is_copy_assignable<CBstr>::value, "owners are not assignable");
static_assert(!std::is_copy_constructible<CSelectGuard>::value, "owners are not copyable");
static_assert(!std::is_copy_assignable<CSelectGuard>::value, "owners are not assignable");
static_assert(!std::is_copy_constructible<CScopedGdiObject<HPEN>>::value, "owners are not copyable");

namespace {

// GetHandleInformation fails for a closed handle. Its success is the answer, and the flags it
// writes are not used.
bool HandleIsOpen(HANDLE h)
{
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != FALSE;
}

// Counts its references; Release never frees (it lives on the stack).
class CCountedUnknown : public IUnknown {
public:
    // Starts at 1, the reference that the test hands to the pointer object under test.
    LONG m_nRefs = 1;
    LONG m_nReleases = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)++m_nRefs; }
    // Releases are counted apart from the balance in m_nRefs, so a test can tell exactly when and
    // how often a reference was given up.
    ULONG STDMETHODCALLTYPE Release() override
    {
        ++m_nReleases;
        return (ULONG)--m_nRefs;
    }
};

}  // namespace

TEST(WclOwners, ScopedHandleClosesOnceAndNotAfterDetach)
{
    // The events are never signalled or waited on; they serve as cheap kernel handles whose
    // closing can be observed.
    HANDLE a = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE b = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE c = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
        CScopedHandle owner(a);
        EXPECT_TRUE(owner.IsValid());
        owner.Reset(b);  // a goes, b is held
        EXPECT_FALSE(HandleIsOpen(a));
        EXPECT_TRUE(HandleIsOpen(b));
        *owner.Out() = c;  // b goes before the out-parameter is filled
        EXPECT_FALSE(HandleIsOpen(b));
    }
    // c was written through the out-parameter, not passed to the owner, and is still closed by its
    // destructor.
    EXPECT_FALSE(HandleIsOpen(c));

    HANDLE d = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
        CScopedHandle owner(d);
        EXPECT_EQ(d, owner.Detach());
        EXPECT_FALSE(owner.IsValid());
    }
    EXPECT_TRUE(HandleIsOpen(d));
    CloseHandle(d);

    // What CreateFile gives on failure holds nothing.
    CScopedHandle invalid(INVALID_HANDLE_VALUE);
    // INVALID_HANDLE_VALUE is not null, so a plain null check would take it for a handle worth
    // closing.
    EXPECT_FALSE(invalid.IsValid());
}

TEST(WclOwners, ComPtrReleasesItsOneReference)
{
    // Declared outside the block so that they outlive p, whose destructor still calls Release on
    // what it holds.
    CCountedUnknown first, second;
    {
        CComPtr<IUnknown> p(&first);
        EXPECT_EQ(&first, p.Get());
        p.Attach(&second);  // the first reference goes
        EXPECT_EQ(1, first.m_nReleases);
        EXPECT_EQ(0, second.m_nReleases);
    }
    // Still 1 after the scope ended: the destructor released second and did not come back to
    // first.
    EXPECT_EQ(1, first.m_nReleases);
    EXPECT_EQ(1, second.m_nReleases);

    CCountedUnknown kept;
    {
        CComPtr<IUnknown> p(&kept);
        EXPECT_EQ(&kept, p.Detach());
        EXPECT_TRUE(p.IsNull());
    }
    EXPECT_EQ(0, kept.m_nReleases);

    CCountedUnknown out;
    {
        CComPtr<IUnknown> p(&out);
        // Out gives up the held reference at once and leaves the slot null, ready for a callee to
        // fill. As nothing is written to it, the destructor finds null and the count below stays
        // at 1.
        IUnknown** pp = p.Out();
        EXPECT_EQ(1, out.m_nReleases);
        EXPECT_EQ(nullptr, *pp);
    }
    EXPECT_EQ(1, out.m_nReleases);
}

TEST(WclOwners, BstrHoldsItsTextUntilFreedOrDetached)
{
    CBstr text(L"가나다");
    // The length is in characters, not bytes: three Korean syllables are 3, though they take 6
    // bytes as UTF-16.
    EXPECT_EQ(3u, text.Length());
    EXPECT_STREQ(L"가나다", text.Chars());
    BSTR taken = text.Detach();
    EXPECT_EQ(nullptr, text.Get());
    // Get tells that nothing is held by returning null, while Chars still gives a readable empty
    // string, so code that just reads the text needs no null check.
    EXPECT_STREQ(L"", text.Chars());
    EXPECT_EQ(0u, text.Length());
    SysFreeString(taken);

    CBstr secret(L"password");
    BSTR* pOut = secret.Out();
    EXPECT_EQ(nullptr, *pOut);
    *pOut = SysAllocString(L"again");
    // Wipe works on the text stored through pOut and leaves the object holding nothing.
    secret.Wipe();
    EXPECT_EQ(nullptr, secret.Get());
    CBstr none(static_cast<LPCWSTR>(nullptr));
    EXPECT_EQ(nullptr, none.Get());
}

TEST(WclOwners, CriticalSectionLockIsHeldForItsScopeOnly)
{
    CCriticalSection cs;
    // Tries the section from a second thread, because the thread that owns a critical section may
    // enter it again and would see no lock. TryEnter does not wait, so the probe cannot hang while
    // the lock is held.
    auto othersCanEnter = [&cs] {
        bool bEntered = false;
        std::thread other([&] {
            bEntered = TryEnterCriticalSection(cs.Get()) != FALSE;
            if (bEntered) LeaveCriticalSection(cs.Get());
        });
        // The join comes before the read of bEntered, which the other thread writes.
        other.join();
        return bEntered;
    };
    {
        CCriticalSectionLock lock(cs);
        EXPECT_FALSE(othersCanEnter());
    }
    EXPECT_TRUE(othersCanEnter());
    {
        CCriticalSectionLock lock(cs.Get());
        EXPECT_FALSE(othersCanEnter());
    }
    EXPECT_TRUE(othersCanEnter());
}

// Each case on a fresh thread, so the test program's own apartment is untouched.
TEST(WclOwners, ComApartmentLeavesOnlyWhatItJoined)
{
    std::thread joined([] {
        {
            CComApartment apartment;
            EXPECT_TRUE(apartment.Joined());
            HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            // S_FALSE still counts as a successful join, so it needs its own CoUninitialize.
            EXPECT_EQ(S_FALSE, hr);  // already in it
            CoUninitialize();
        }
        // Left again: a new join is the first one.
        HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_OK is given for the first join of a thread. S_FALSE here would mean that apartment had
        // left its join behind.
        EXPECT_EQ(S_OK, hr);
        CoUninitialize();
    });
    joined.join();

    std::thread otherModel([] {
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        {
            CComApartment apartment;  // wrong model: refused, and nothing to undo
            EXPECT_EQ(RPC_E_CHANGED_MODE, apartment.Result());
            EXPECT_FALSE(apartment.Joined());
        }
        // The thread is still in its own apartment.
        EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        // Two calls for two successful joins, the S_OK one at the top and the S_FALSE one just
        // above. The refused join adds none.
        CoUninitialize();
        CoUninitialize();
    });
    otherModel.join();
}

TEST(WclOwners, SelectGuardPutsTheOldObjectBackAndGdiOwnersDelete)
{
    HDC hDC = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, hDC);
    HGDIOBJ hBefore = GetCurrentObject(hDC, OBJ_PEN);
    HPEN hPenSeen = nullptr;
    {
        CScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
        hPenSeen = pen.Get();
        // Declared after pen and so destroyed before it: the old pen is back in the DC by the time
        // the new one is deleted.
        CSelectGuard keep(hDC, pen.Get());
        EXPECT_EQ(hBefore, keep.Old());
        EXPECT_EQ((HGDIOBJ)pen.Get(), GetCurrentObject(hDC, OBJ_PEN));
    }
    EXPECT_EQ(hBefore, GetCurrentObject(hDC, OBJ_PEN));
    EXPECT_EQ(0u, GetObjectType(hPenSeen));
    DeleteDC(hDC);

    HDC hMem = nullptr;
    {
        CScopedMemoryDC dc(CreateCompatibleDC(nullptr));
        hMem = dc.Get();
        EXPECT_EQ((DWORD)OBJ_MEMDC, GetObjectType(hMem));
    }
    EXPECT_EQ(0u, GetObjectType(hMem));
}
