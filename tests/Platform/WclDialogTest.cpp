// Dialogs from templates: modal with data exchange, modeless, message
// results of a dialog's map, and templates and strings of an extension
// library that joined the resource chain.
#include "Wcl.h"
#include "TestSupport.h"
#include "WclTestRes.h"
#include "WclTestExtRes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::PumpUntil;

namespace {

// A control object the dialog subclasses onto its edit item.
class CCountingEdit : public CEdit {
public:
    // Rises once for each WM_CHAR that reaches this object, which shows that the subclassing took
    // effect.
    int m_chars = 0;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        ++m_chars;
        // Passing the character on keeps the normal behaviour of the edit control.
        CEdit::OnChar(nChar, nRepCnt, nFlags);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

// Shows its members, then lets the test's script type into the controls
// and press a button.
class CFormDlg : public CDialog {
public:
    CFormDlg() : CDialog(IDD_TEST_FORM) {}

    CString m_strName = "홍길동";
    int m_nCount = 7;
    int m_bFlag = BST_CHECKED;
    int m_nRadio = 2;
    CCountingEdit m_edit;

    // What OnInitDialog found in the controls.
    CString m_shownName, m_shownCount;
    // 99 is no button state, so a reading that never took place cannot pass for a real one.
    UINT m_shownFlag = 99, m_shownRadio = 99;
    // What to type before pressing OK (then Cancel when OK was refused).
    const char* m_typeName = "바뀐 이름";
    const char* m_typeCount = "123";
    bool m_bInitSeen = false;
    bool m_bOkRefused = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Runs in both directions, members to controls at the start and back on OK. The same edit
        // item is bound to the control object and to the name.
        DDX_Control(pDX, IDC_NAME, m_edit);
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDX_Text(pDX, IDC_COUNT, m_nCount);
        DDX_Check(pDX, IDC_FLAG, m_bFlag);
        // The member is an index counted from the first radio button: 2 selects IDC_RADIO_C, and
        // checking IDC_RADIO_A brings back 0.
        DDX_Radio(pDX, IDC_RADIO_A, m_nRadio);
    }
    BOOL OnInitDialog() override
    {
        // The base call comes first because it moves the members into the controls and attaches
        // m_edit. Before it the readings below would find nothing to show, and m_edit would have
        // no window.
        CDialog::OnInitDialog();
        m_bInitSeen = true;
        GetDlgItemText(IDC_NAME, m_shownName);
        GetDlgItemText(IDC_COUNT, m_shownCount);
        m_shownFlag = IsDlgButtonChecked(IDC_FLAG);
        m_shownRadio = IsDlgButtonChecked(IDC_RADIO_C);
        ::SendMessageA(m_edit.m_hWnd, WM_CHAR, 'x', 1);
        // This replaces the whole text, so the x sent just above does not end up in the name.
        SetDlgItemText(IDC_NAME, m_typeName);
        SetDlgItemText(IDC_COUNT, m_typeCount);
        CheckDlgButton(IDC_FLAG, BST_UNCHECKED);
        CheckRadioButton(IDC_RADIO_A, IDC_RADIO_C, IDC_RADIO_A);
        // Posted, not sent, so that OK is handled after OnInitDialog has returned and the dialog
        // runs its loop.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, IDOK));
        PostMessage(WM_APP);  // arrives after OK: when the dialog still exists, OK was refused
        return TRUE;
    }
    afx_msg LRESULT OnAfterOk(WPARAM, LPARAM)
    {
        m_bOkRefused = true;
        // Ends the modal loop after a refused OK, which would otherwise wait for input without
        // end.
        EndDialog(IDCANCEL);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFormDlg, CDialog)
    ON_MESSAGE(WM_APP, OnAfterOk)
END_MESSAGE_MAP()

TEST(DialogModal, ExchangesDataBothWaysAndEndsWithTheButtonsCode)
{
    CFormDlg dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(dlg.m_bInitSeen) << "WM_INITDIALOG reached the object's map";
    // Members to controls at start...
    EXPECT_STREQ("홍길동", dlg.m_shownName);
    EXPECT_STREQ("7", dlg.m_shownCount);
    EXPECT_EQ((UINT)BST_CHECKED, dlg.m_shownFlag);
    EXPECT_EQ((UINT)BST_CHECKED, dlg.m_shownRadio);
    // ...and controls to members on OK.
    EXPECT_STREQ("바뀐 이름", dlg.m_strName);
    EXPECT_EQ(123, dlg.m_nCount);
    EXPECT_EQ(BST_UNCHECKED, dlg.m_bFlag);
    EXPECT_EQ(0, dlg.m_nRadio);
    EXPECT_FALSE(dlg.m_bOkRefused);
    // The subclassed control object saw the control's messages and was unlinked with it.
    EXPECT_EQ(1, dlg.m_edit.m_chars);
    // Both objects outlive their windows here, so their handles must have been cleared when the
    // windows went.
    EXPECT_EQ(nullptr, dlg.m_edit.m_hWnd);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

// The three texts fail in different ways: digits followed by a letter, nothing at all, and a
// number too large for a 32-bit int. The exchange must stop without writing to the member, which
// keeps its 7.
TEST(DialogModal, BadNumberRefusesOkAndKeepsTheMember)
{
    const char* badCounts[] = {"12x", "", "99999999999"};
    for (const char* bad : badCounts) {
        SCOPED_TRACE(bad);
        CFormDlg dlg;
        dlg.m_typeCount = bad;
        // Cancel comes from OnAfterOk, which runs because the dialog was still there after OK.
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_TRUE(dlg.m_bOkRefused);
        EXPECT_EQ(7, dlg.m_nCount);
    }
}

// Keys typed into a modal dialog pass its PreTranslateMessage first.
class CKeyLogEdit : public CEdit {
public:
    // Not owned; it points to the log of the dialog and must be set before a key arrives.
    std::vector<std::string>* m_pLog = nullptr;

protected:
    // The key is logged and not passed on to CEdit.
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { m_pLog->push_back("edit:" + std::to_string(nChar)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyLogEdit, CEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CKeyFilterDlg : public CDialog {
public:
    CKeyFilterDlg() : CDialog(IDD_TEST_FORM) {}
    std::vector<std::string> m_log;
    CKeyLogEdit m_edit;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN) {
            const bool mine = pMsg->hwnd == m_edit.m_hWnd;
            m_log.push_back("pre:" + std::to_string(pMsg->wParam) + (mine ? "(edit)" : ""));
            // TRUE means the message is dealt with and is not dispatched, so F5 never reaches the
            // edit control. F6 goes on through the base class.
            if (pMsg->wParam == VK_F5) return TRUE;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Set before the control is subclassed, because OnKeyDown uses the pointer without
        // checking it.
        m_edit.m_pLog = &m_log;
        m_edit.SubclassDlgItem(IDC_NAME, this);
        ::PostMessageA(m_edit.m_hWnd, WM_KEYDOWN, VK_F5, 1);
        ::PostMessageA(m_edit.m_hWnd, WM_KEYDOWN, VK_F6, 1);
        // Posted after both keys, so they are handled before the dialog closes.
        PostMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
};

TEST(DialogModal, PreTranslateMessageSeesKeysInTheDialogsOwnLoop)
{
    CKeyFilterDlg dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // VK_F5 is 116 and VK_F6 is 117. F5 has no edit entry since the filter stopped it, and F6 is
    // seen by the filter before the control.
    std::vector<std::string> expected = {"pre:116(edit)", "pre:117(edit)", "edit:117"};
    EXPECT_EQ(expected, dlg.m_log);
}

// No template has the number 4242, so both the modal and the modeless way must fail and leave the
// object without a window.
TEST(DialogModal, MissingTemplateGivesMinusOne)
{
    CDialog dlg(4242);
    EXPECT_EQ(-1, dlg.DoModal());
    EXPECT_FALSE(dlg.Create(4242));
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

// A caption-less dialog dragged by its body, with its own background.
class CDragDlg : public CDialog {
public:
    CDragDlg() : CDialog(IDD_TEST_CAPTIONLESS), m_brush(RGB(10, 20, 30)) {}
    CBrush m_brush;
    bool m_bInitSeen = false;

protected:
    BOOL OnInitDialog() override
    {
        m_bInitSeen = true;
        return CDialog::OnInitDialog();
    }
    // Reporting the caption everywhere lets the system move the window when its body is dragged.
    afx_msg LRESULT OnNcHitTest(CPoint) { return HTCAPTION; }
    afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT kind)
    {
        // The brush is a member because the system goes on using it after the handler returns. It
        // is given for the dialog's own background, not for its controls.
        return kind == CTLCOLOR_DLG ? (HBRUSH)m_brush.m_hObject : nullptr;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDragDlg, CDialog)
    ON_WM_NCHITTEST()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST(DialogModeless, CreatedLinkedAndAnswersWithItsHandlersResults)
{
    CDragDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_CAPTIONLESS));
    HWND h = dlg.m_hWnd;
    EXPECT_TRUE(dlg.m_bInitSeen);
    // The handle must lead back to this very object, not to a temporary wrapper.
    EXPECT_EQ(&dlg, CWnd::FromHandle(h));
    EXPECT_FALSE(dlg.IsModal());
    // The handler's result is the message's result, as the dialog manager would
    // otherwise need DWL_MSGRESULT for.
    EXPECT_EQ(HTCAPTION, ::SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(20, 20)));
    HDC dc = ::GetDC(h);
    // The brush handle has to come back as the result of the message itself, in the same way as
    // the hit test code.
    EXPECT_EQ((LRESULT)dlg.m_brush.m_hObject, ::SendMessageA(h, WM_CTLCOLORDLG, (WPARAM)dc, (LPARAM)h));
    ::ReleaseDC(h, dc);
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_FALSE(::IsWindow(h));
}

// With no modal loop to end, OK hides the window but leaves it in existence.
TEST(DialogModeless, OkHidesTheDialogForItsOwnerToDestroy)
{
    CDialog dlg(IDD_TEST_FORM);
    ASSERT_TRUE(dlg.Create(IDD_TEST_FORM));
    dlg.ShowWindow(SW_SHOWNA);
    ::SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    EXPECT_FALSE(dlg.IsWindowVisible());
}

// ---- extension library -------------------------------------------------------

class CExtDlg : public CDialog {
public:
    CExtDlg() : CDialog(IDD_EXT_DIALOG) {}
    CString m_caption;

protected:
    BOOL OnInitDialog() override
    {
        GetWindowText(m_caption);
        // Waits in the queue until the modal loop starts, then closes the dialog with IDOK.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return CDialog::OnInitDialog();
    }
};

TEST(ExtensionLibrary, ItsResourcesJoinTheChainWhileLoaded)
{
    CString text;
    // Must fail first; otherwise finding the string later would not show that the library supplied
    // it.
    ASSERT_FALSE(text.LoadString(IDS_EXT_GREETING)) << "nothing of the library before it loads";

    HMODULE lib = ::LoadLibraryA("wcl_testext.dll");
    ASSERT_NE(nullptr, lib);
    EXPECT_TRUE(text.LoadString(IDS_EXT_GREETING));
    EXPECT_STREQ("확장 라이브러리의 문자열", text);
    EXPECT_EQ((HINSTANCE)lib, AfxFindResourceHandle(MAKEINTRESOURCEA(IDD_EXT_DIALOG), (LPCSTR)RT_DIALOG));
    {
        // The block destroys the dialog before the library that holds its template is unloaded.
        CExtDlg dlg;
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_STREQ("확장 대화 상자", dlg.m_caption);
    }
    // The program's own resources are still found first.
    CString own;
    EXPECT_TRUE(own.LoadString(IDS_TEST_PROGRAM));
    EXPECT_STREQ("시험 프로그램", own);

    // After unloading, the lookups that worked above must fail again: the string is not found and
    // the dialog gives -1.
    ASSERT_TRUE(::FreeLibrary(lib));
    EXPECT_FALSE(text.LoadString(IDS_EXT_GREETING));
    CExtDlg gone;
    EXPECT_EQ(-1, gone.DoModal());
}

TEST(ExtensionLibrary, InitRefusesAMissingModuleAndTermIsIdempotent)
{
    AFX_EXTENSION_MODULE state = {};
    EXPECT_FALSE(AfxInitExtensionModule(state, nullptr));
    HMODULE self = ::GetModuleHandleA(nullptr);
    ASSERT_TRUE(AfxInitExtensionModule(state, self));
    // Creating the object links it into the state, and AfxTermExtensionModule clears that link.
    // The test itself does not delete it.
    auto* lib = new CDynLinkLibrary(state);
    EXPECT_EQ(lib, state.pLibrary);
    AfxTermExtensionModule(state);
    EXPECT_EQ(nullptr, state.pLibrary);
    AfxTermExtensionModule(state);  // a second detach does nothing
    EXPECT_FALSE(state.bInitialized);
}

}  // namespace
