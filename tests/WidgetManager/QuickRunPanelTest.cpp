// The quick-run list and panel: the pure rules (titles, the link-or-copy
// rule, free names, layout, the dragged bytes, what a finished drag means),
// then the panel as a real child window of a test host: files dropped as a
// real HDROP become shortcuts and copies in the program folder's QuickRun
// through the real shell, the list lives in the prefix's registry, and a
// click starts a stand-in program through its shortcut.
#include <gtest/gtest.h>

#include "HButtonEx.h"
#include "LauncherSettings.h"
#include "LayeredShot.h"
#include "QuickRunDataObject.h"
#include "QuickRunList.h"
#include "PanelTestHost.h"
#include "QuickRunPanelDlg.h"
#include "ServicePanelDlg.h"
#include "SkinIconStrip.h"
#include "TestSupport.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using testsupport::ArtifactDir;
using testsupport::BinDir;
using testsupport::FileExists;
using testsupport::PumpUntil;
using testsupport::ReadFileText;
using testsupport::RegWriteDword;
using testsupport::RegWriteString;
using testsupport::SaveWindowBitmap;
using testsupport::ScopedRegistryTree;
using testsupport::ScratchDir;
using testsupport::WaitForLine;
using testsupport::WriteFileText;

namespace {

const char kExecList[] = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager\\Exec";

std::string RectText(const RECT& rc)
{
    char buf[64];
    // Four numbers of at most 11 characters and 7 signs between them make 51 characters, so 64
    // bytes are enough with the NUL.
    sprintf(buf, "(%ld,%ld)-(%ld,%ld)", rc.left, rc.top, rc.right, rc.bottom);
    return buf;
}

// Full and in small letters, so paths that name one file compare equal.
std::string Lower(std::string s)
{
    // An empty string is left empty, and a path that cannot be resolved keeps its own spelling.
    // Only the letters are then made small.
    char full[MAX_PATH * 2] = {};
    if (!s.empty() && GetFullPathNameA(s.c_str(), sizeof(full), full, nullptr)) s = full;
    // The cast matters for Korean names. Their bytes are negative as plain char, and tolower is
    // undefined for such values.
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- pure rules

TEST(QuickRunRules, TitleIsTheFileNameWithoutItsExtension)
{
    struct Case {
        const char* path;
        const char* title;
    };
    // The title ends at the last full stop after the last backslash, so archive.tar.gz loses only
    // .gz. A name that begins with its only full stop keeps it, as the title would otherwise be
    // empty.
    const Case cases[] = {
        {"C:\\docs\\report.txt", "report"},
        {"C:\\docs\\README", "README"},
        // A full stop in a folder is not the extension: once a negative length.
        {"C:\\my.docs\\notes", "notes"},
        {"C:\\my.docs\\archive.tar.gz", "archive.tar"},
        {"C:\\home\\.profile", ".profile"},
        {"report.doc", "report"},
        {"C:\\자료\\보고서.hwp", "보고서"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(std::string(c.title), (LPCSTR)CQuickRunPanelDlg::TitleFromPath(c.path));
    }
}

TEST(QuickRunRules, OnlyTheExactShortcutExtensionsAreCopied)
{
    struct Case {
        const char* path;
        BOOL copied;
    };
    // Just the all-small and all-capital spellings count. The answer decides whether a dropped
    // file is copied as it is or gets a new shortcut.
    const Case cases[] = {
        {"C:\\a\\news.url", TRUE},
        {"C:\\a\\news.URL", TRUE},
        {"C:\\a\\x.lnk", TRUE},
        {"C:\\a\\x.LNK", TRUE},
        {"C:\\a\\desk.scf", TRUE},
        {"C:\\a\\desk.SCF", TRUE},
        // Mixed case is an ordinary file that gets a shortcut of its own.
        {"C:\\a\\x.Lnk", FALSE},
        {"C:\\a\\news.Url", FALSE},
        // Only the extension counts, not the bytes anywhere in the path.
        {"C:\\x.lnk\\report.txt", FALSE},
        {"C:\\a\\x.lnk.txt", FALSE},
        {"C:\\a\\urlnotes", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.copied, CQuickRunPanelDlg::IsShortcutFile(c.path));
    }
}

TEST(QuickRunRules, FreeNameNumbersTakenNames)
{
    const std::string dir = ScratchDir("quickrun-names");
    // FreeName only looks for a name and creates nothing. The test writes each file itself to make
    // the name taken. Numbers start at 2, and the folder may be given with or without a final
    // backslash.
    EXPECT_EQ(dir + "\\report.lnk", (LPCSTR)CQuickRunPanelDlg::FreeName(dir.c_str(), "report", ".lnk"));
    WriteFileText(dir + "\\report.lnk", "x");
    EXPECT_EQ(dir + "\\report (2).lnk", (LPCSTR)CQuickRunPanelDlg::FreeName((dir + "\\").c_str(), "report", ".lnk"));
    WriteFileText(dir + "\\report (2).lnk", "x");
    EXPECT_EQ(dir + "\\report (3).lnk", (LPCSTR)CQuickRunPanelDlg::FreeName(dir.c_str(), "report", ".lnk"));
}

TEST(QuickRunRules, InsideFolderIsDecidedOnFullPaths)
{
    struct Case {
        const char* path;
        BOOL inside;
    };
    // The path is resolved before it is compared, so QuickRun\..\a.lnk counts as C:\Prog\a.lnk and
    // is outside. QuickRunner shows that the match must end at a backslash. The folder itself is
    // not inside itself. This answer matters for deleting, where a file outside the folder has to
    // survive.
    const Case cases[] = {
        {"C:\\Prog\\QuickRun\\a.lnk", TRUE},
        {"c:\\prog\\quickrun\\A.LNK", TRUE},
        {"C:\\Prog\\QuickRun\\..\\a.lnk", FALSE},
        {"C:\\Prog\\QuickRunner\\a.lnk", FALSE},
        {"C:\\Prog\\QuickRun", FALSE},
        {"C:\\Prog\\QuickRun\\", FALSE},
        {"D:\\docs\\a.lnk", FALSE},
        {"", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.inside, CQuickRunList::IsInsideFolder(c.path, "C:\\Prog\\QuickRun\\"));
    }
}

TEST(QuickRunLayout, ButtonsFitTheRoomAndTheRestGoBehindTheMoreButton)
{
    typedef QUICKRUN_SLOT S;
    struct Case {
        const char* what;
        BOOL horizontal;
        RECT client;
        std::vector<BOOL> buttons;
        int placed;  // the first that many with a button are placed
        BOOL more;
        RECT moreRect;
        RECT firstRect;
    };
    const std::vector<BOOL> eight(8, TRUE);
    // Buttons start at 10, are 26 wide and follow each other every 30 pixels, so eight of them end
    // at 10 + 7 * 30 + 26 = 246 and fit into 300. Across the bar they are centred: (40 - 26) / 2 =
    // 7. The more button is 12 wide, the value passed in, and ends 3 pixels before the edge, from
    // 185 to 197 for a width of 200.
    const Case cases[] = {
        // 194 is below 208, so R = 182: the fifth ends at 156, the sixth at 186.
        {"200 pixels, eight items: five fit",
         TRUE,
         {0, 0, 200, 40},
         eight,
         5,
         TRUE,
         {185, 0, 197, 40},
         {10, 7, 36, 33}},
        {"300 pixels: all eight", TRUE, {0, 0, 300, 40}, eight, 8, FALSE, {285, 0, 297, 40}, {10, 7, 36, 33}},
        {"vertical, 200 high", FALSE, {0, 0, 40, 200}, eight, 5, TRUE, {0, 185, 40, 197}, {7, 10, 33, 36}},
        {"empty", TRUE, {0, 0, 200, 40}, {}, 0, FALSE, {185, 0, 197, 40}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QUICKRUN_LAYOUT layout;
        CQuickRunPanelDlg::ComputeLayout(c.client, c.horizontal, 12, c.buttons, &layout);
        ASSERT_EQ(c.buttons.size(), layout.slots.size());
        // Placed slots always come first. Once a button does not fit, none of the later ones may
        // be placed either.
        for (size_t i = 0; i < layout.slots.size(); ++i)
            EXPECT_EQ((int)i < c.placed ? S::PLACED : S::NOT_FITTED, layout.slots[i].state) << i;
        EXPECT_EQ(c.more, layout.bMoreShown);
        EXPECT_EQ(RectText(c.moreRect), RectText(layout.rcMore));
        // The empty row has no slot to compare, so its first rectangle is never used.
        if (!layout.slots.empty()) {
            EXPECT_EQ(RectText(c.firstRect), RectText(layout.slots[0].rc));
        }
    }
}

TEST(QuickRunLayout, AnItemWithoutAButtonStillTakesItsPlace)
{
    QUICKRUN_LAYOUT layout;
    CQuickRunPanelDlg::ComputeLayout({0, 0, 300, 40}, TRUE, 12, {TRUE, FALSE, TRUE}, &layout);
    EXPECT_EQ(QUICKRUN_SLOT::NO_BUTTON, layout.slots[1].state);
    // The third item starts at 10 + 2 * 30 = 70, just as if the second had a button. The gap keeps
    // every item at the place its position in the list gives it.
    EXPECT_EQ(70, layout.slots[2].rc.left);
    EXPECT_FALSE(layout.bMoreShown);
}

TEST(QuickRunDragOut, TheHDropHoldsTheHeaderThePathAndTwoNuls)
{
    const char kPath[] = "C:\\Navrel\\QuickRun\\보고서.lnk";
    HGLOBAL hDrop = CQuickRunDataObject::MakeHDrop(kPath);
    ASSERT_NE(nullptr, hDrop);
    // Counts bytes, not letters. The Korean characters take more than one byte each in this narrow
    // string, and the block size below depends on that.
    const size_t n = strlen(kPath);
    // The header takes 20 bytes, the path n, and two NULs follow: one ends the path and the other
    // ends the list. Without the second the shell would read past the block in search of another
    // file.
    ASSERT_EQ(n + 22, GlobalSize(hDrop));
    const BYTE* p = (const BYTE*)GlobalLock(hDrop);
    const DROPFILES* header = (const DROPFILES*)p;
    EXPECT_EQ(20u, header->pFiles);
    EXPECT_FALSE(header->fWide);
    EXPECT_EQ(0, memcmp(p + 20, kPath, n));
    EXPECT_EQ(0, p[20 + n]);
    EXPECT_EQ(0, p[21 + n]);
    GlobalUnlock(hDrop);
    // The shell reads it back as one file.
    EXPECT_EQ(1u, DragQueryFileA((HDROP)hDrop, 0xFFFFFFFF, nullptr, 0));
    char name[MAX_PATH] = {};
    DragQueryFileA((HDROP)hDrop, 0, name, sizeof(name));
    EXPECT_STREQ(kPath, name);
    GlobalFree(hDrop);
}

TEST(QuickRunDragOut, TheDataObjectOffersTheFileAndTheLauncherMarker)
{
    InitQuickRunGlobals();
    ASSERT_NE(0u, g_cfMultiFiler);
    // Windows gives the same number for the same format name, so another program that registers
    // this name recognises the marker. A changed letter in the name would break that.
    EXPECT_EQ(g_cfMultiFiler, RegisterClipboardFormatA("MultiFiler_3BCFE9D1_6D61_4cb6_9D0B_3BB3F643CA82"));
    CQuickRunDataObject* data = CQuickRunDataObject::Create("C:\\q\\a.lnk", (CLIPFORMAT)g_cfMultiFiler);
    ASSERT_NE(nullptr, data);
    FORMATETC drop = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC marker = {(CLIPFORMAT)g_cfMultiFiler, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(S_OK, data->QueryGetData(&drop));
    EXPECT_EQ(S_OK, data->QueryGetData(&marker));
    EXPECT_NE(S_OK, data->QueryGetData(&text));
    // Every GetData hands out a copy the receiver frees; ours stay valid.
    for (int round = 0; round < 2; ++round) {
        // Releasing the medium frees the block that was handed out. If GetData gave away its own
        // block, the second round would read freed memory.
        STGMEDIUM medium = {};
        ASSERT_EQ(S_OK, data->GetData(&drop, &medium));
        char name[MAX_PATH] = {};
        DragQueryFileA((HDROP)medium.hGlobal, 0, name, sizeof(name));
        EXPECT_STREQ("C:\\q\\a.lnk", name);
        ReleaseStgMedium(&medium);
    }
    STGMEDIUM medium = {};
    ASSERT_EQ(S_OK, data->GetData(&marker, &medium));
    // The marker holds a single byte. A receiver needs only to see that the format is there.
    EXPECT_EQ(1u, GlobalSize(medium.hGlobal));
    ReleaseStgMedium(&medium);
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(S_OK, data->EnumFormatEtc(DATADIR_GET, &formats));
    // There is room for three formats although two are offered, so a wrong extra one would be
    // noticed.
    FORMATETC got[3] = {};
    ULONG fetched = 0;
    formats->Next(3, got, &fetched);
    EXPECT_EQ(2u, fetched);
    formats->Release();
    // Release returns the references that remain. Zero shows that neither GetData nor the released
    // enumerator has kept one.
    EXPECT_EQ(0u, data->Release());
}

TEST(QuickRunDragOut, OnlyATakenFileRemovesTheEntry)
{
    struct Case {
        const char* what;
        HRESULT hr;
        DWORD effect;
        BOOL nt;
        BOOL exists;
        QuickRunDragOutcome outcome;
    };
    // A copy or a move always removes the entry. The effect NONE is harder: on NT the shell may
    // move a file itself and report NONE, so there a file that has gone counts as taken. That only
    // holds after a real drop. In the cancelled and failed rows the file is gone as well, and the
    // entry still stays.
    const Case cases[] = {
        {"copied", DRAGDROP_S_DROP, DROPEFFECT_COPY, TRUE, TRUE, QUICKRUN_DRAG_REMOVE},
        {"moved", DRAGDROP_S_DROP, DROPEFFECT_MOVE, TRUE, FALSE, QUICKRUN_DRAG_REMOVE},
        {"none, the target moved it (NT)", DRAGDROP_S_DROP, DROPEFFECT_NONE, TRUE, FALSE, QUICKRUN_DRAG_REMOVE},
        {"none, file still there", DRAGDROP_S_DROP, DROPEFFECT_NONE, TRUE, TRUE, QUICKRUN_DRAG_KEEP},
        {"none, not NT", DRAGDROP_S_DROP, DROPEFFECT_NONE, FALSE, FALSE, QUICKRUN_DRAG_KEEP},
        {"link only", DRAGDROP_S_DROP, DROPEFFECT_LINK, TRUE, TRUE, QUICKRUN_DRAG_KEEP},
        {"cancelled", DRAGDROP_S_CANCEL, DROPEFFECT_NONE, TRUE, FALSE, QUICKRUN_DRAG_KEEP},
        {"failed", E_OUTOFMEMORY, DROPEFFECT_NONE, TRUE, FALSE, QUICKRUN_DRAG_KEEP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.outcome, CQuickRunPanelDlg::DragOutDecision(c.hr, c.effect, c.nt, c.exists));
    }
}

TEST(QuickRunFrames, EachEdgeHasItsFrameBase)
{
    // The frame numbers do not follow the order of the edges: edge 2 has 1907 and edge 3 has 1904.
    // Edge 0 uses the same frames as edge 1.
    EXPECT_EQ(1901, CQuickRunPanelDlg::FrameBaseForEdge(0));
    EXPECT_EQ(1901, CQuickRunPanelDlg::FrameBaseForEdge(1));
    EXPECT_EQ(1907, CQuickRunPanelDlg::FrameBaseForEdge(2));
    EXPECT_EQ(1904, CQuickRunPanelDlg::FrameBaseForEdge(3));
    EXPECT_EQ(1910, CQuickRunPanelDlg::FrameBaseForEdge(4));
}

// ------------------------------------------------------ the panel on a host

namespace {

// The bar's stand-in: a visible window that records what the panel posts to it.
class TestBar : public paneltest::CPanelTestBar<IServicePanelHost> {
public:
    TestBar()
        : CPanelTestBar("QuickRunPanelHost", "quick-run host", RECT{0, 0, 640, 52}, (HBRUSH)GetStockObject(BLACK_BRUSH))
    {
    }
    size_t Commands(WPARAM id) const { return Count(WM_COMMAND, (int)id); }
};

TestBar& SharedBar()
{
    // Made on first use and shared by all the tests on a host. It is never deleted, so its window
    // stays valid until the process ends.
    static TestBar* s_pBar = new TestBar();
    // What an earlier test posted is already queued: deliver it before counting.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Has to come after the loop, or the messages just delivered would count for the test that is
    // about to start.
    s_pBar->Reset();
    return *s_pBar;
}

// The observer is a plain function and cannot hold a list of its own. The test points this at its
// vector for as long as it wants to record, and null means that nothing is kept.
std::vector<HBITMAP>* g_pMade = nullptr;
void RecordBitmap(HBITMAP h, void*)
{
    if (g_pMade) g_pMade->push_back(h);
}

// The result and the effect are set by a test before it drags. The file and the allowed effects
// are what FakeDrag saw and are read afterwards.
HRESULT g_dragResult = DRAGDROP_S_CANCEL;
DWORD g_dragEffect = DROPEFFECT_NONE;
std::string g_draggedFile;
DWORD g_dragAllowed = 0;
// Takes the place of the system's drag loop, which would wait for a real mouse. It asks the data
// object for the file just as a drop target does, frees the copy it gets, and then reports the
// outcome the test has chosen.
HRESULT FakeDrag(IDataObject* data, IDropSource*, DWORD ok, DWORD* effect)
{
    g_dragAllowed = ok;
    FORMATETC drop = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (data->GetData(&drop, &medium) == S_OK) {
        char name[MAX_PATH] = {};
        DragQueryFileA((HDROP)medium.hGlobal, 0, name, sizeof(name));
        g_draggedFile = name;
        ReleaseStgMedium(&medium);
    }
    *effect = g_dragEffect;
    return g_dragResult;
}

class QuickRunPanelTest : public ::testing::Test {
protected:
    // The registry tree is the first member, so it is set up before anything reads the settings
    // and goes last, after the panel and the settings object.
    QuickRunPanelTest() : m_navrel(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel"), m_bar(SharedBar())
    {
        m_quickRun = BinDir() + "\\QuickRun";
        // An earlier run that broke off may have left files here, and these would turn report.lnk
        // into report (2).lnk. The folder is then made anew, because without it the panel adds
        // nothing.
        ClearQuickRun();
        CreateDirectoryA(m_quickRun.c_str(), nullptr);
        m_files = ScratchDir("quickrun-files");
    }
    ~QuickRunPanelTest() override
    {
        // Tests that close the panel themselves set the pointer to null, so it is not destroyed
        // twice. The window has to go before the object.
        if (m_pPanel) {
            m_pPanel->DestroyWindow();
            delete m_pPanel;
        }
        CLauncherSettings::DeleteInstance();
        ClearQuickRun();
    }
    void ClearQuickRun()
    {
        // RemoveDirectoryA works only on an empty folder, so the files are deleted first. If the
        // folder does not exist, the search and the removal both fail without harm, which lets a
        // test and the destructor both call this.
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((m_quickRun + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileA((m_quickRun + "\\" + fd.cFileName).c_str());
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(m_quickRun.c_str());
    }

    CQuickRunPanelDlg* MakePanel(int width = 400, int height = 44)
    {
        // The fixture keeps the panel and deletes it. The size is set after creation, so the
        // layout is computed again for the new room. A failed creation is reported with EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        m_pPanel = new CQuickRunPanelDlg(&m_bar, &m_bar.m_wnd);
        EXPECT_TRUE(m_pPanel->CreatePanel(&m_bar.m_wnd));
        m_pPanel->SetWindowPos(nullptr, 4, 4, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
        m_pPanel->RecalcLayout();
        return m_pPanel;
    }
    std::string File(const std::string& name, const std::string& text = "x")
    {
        std::string path = m_files + "\\" + name;
        WriteFileText(path, text);
        return path;
    }
    // Drops the files on the panel as the shell would: an HDROP the panel frees.
    void Drop(const std::vector<std::string>& paths)
    {
        // The block holds the header, each path with its NUL, and one more NUL at the end. A
        // single path of 10 characters needs 20 + 11 + 1 = 32 bytes.
        size_t size = sizeof(DROPFILES) + 1;
        for (const std::string& p : paths) size += p.size() + 1;
        // The zeroed memory supplies all the NULs and leaves fWide at 0, which marks the paths as
        // narrow strings. Only the bytes of the names have to be copied in.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        BYTE* bytes = (BYTE*)GlobalLock(h);
        ((DROPFILES*)bytes)->pFiles = sizeof(DROPFILES);
        size_t at = sizeof(DROPFILES);
        for (const std::string& p : paths) {
            memcpy(bytes + at, p.c_str(), p.size());
            at += p.size() + 1;
        }
        GlobalUnlock(h);
        // Sent, not posted, so the panel has handled the whole drop when this returns and the
        // tests can look at the list at once.
        SendMessageA(m_pPanel->GetSafeHwnd(), WM_DROPFILES, (WPARAM)h, 0);
    }
    std::vector<QUICKRUN_ITEM*> Items() const
    {
        // The vector holds the list's own pointers, not copies. After a delete a test has to fetch
        // it again, and must copy any path it still needs beforehand.
        std::vector<QUICKRUN_ITEM*> items;
        m_pPanel->m_pQuickRunList->GetItems(&items);
        return items;
    }
    std::string Saved(int n) const
    {
        CString text;
        CLauncherSettings::ReadExecEntry(n, text);
        return (LPCSTR)text;
    }
    int SavedCount() const
    {
        CString text;
        // Entries are numbered from 1. The index -1 asks for how many there are, and the text is
        // not used.
        return CLauncherSettings::ReadExecEntry(-1, text);
    }
    void Delete(int id)
    {
        // The delete command carries no item, so the panel looks in this field for the one the
        // menu was opened on. Setting it stands in for the right click.
        m_pPanel->m_nMenuItemID = id;
        SendMessageA(m_pPanel->GetSafeHwnd(), WM_COMMAND, IDM_QUICKRUN_DELETE, 0);
    }

    ScopedRegistryTree m_navrel;
    TestBar& m_bar;
    CQuickRunPanelDlg* m_pPanel = nullptr;
    std::string m_quickRun;
    std::string m_files;
};

}  // namespace

TEST_F(QuickRunPanelTest, ADroppedDocumentBecomesAShortcutThatResolvesBack)
{
    MakePanel();
    const std::string report = File("report.txt");
    Drop({report});
    std::vector<QUICKRUN_ITEM*> items = Items();
    ASSERT_EQ(1u, items.size());
    const std::string link = m_quickRun + "\\report.lnk";
    // Compared through Lower because Windows ignores case in paths, and the panel may spell the
    // folder differently from the test.
    EXPECT_EQ(Lower(link), Lower(items[0]->szPath));
    EXPECT_TRUE(FileExists(link));
    // Reading the target back from the file on disk proves that the shortcut was really saved, not
    // just listed.
    EXPECT_EQ(Lower(report), Lower((LPCSTR)CQuickRunPanelDlg::GetShortcutTarget(link.c_str())));
    EXPECT_EQ(Lower(report), Lower(items[0]->szTarget));
    EXPECT_STREQ("report", items[0]->szTitle);
    ASSERT_NE(nullptr, items[0]->pButton);
    EXPECT_EQ(std::string("report"), (LPCSTR)items[0]->pButton->GetToolTipText());
    // The control id is also the command id of the button. Numbering starts at QUICKRUN_FIRST_ID,
    // and later items count up from there.
    EXPECT_EQ(QUICKRUN_FIRST_ID, items[0]->nControlID);
    EXPECT_TRUE(items[0]->bShown);
    EXPECT_TRUE(IsWindowVisible(items[0]->pButton->GetSafeHwnd()));
    // Saved right after the drop.
    EXPECT_EQ(1, SavedCount());
    EXPECT_EQ(Lower(link), Lower(Saved(1)));
    // The original is left as it was.
    EXPECT_EQ("x", ReadFileText(report));
}

TEST_F(QuickRunPanelTest, ShortcutFilesAreCopiedAndMixedCaseGetsAShortcut)
{
    MakePanel();
    const std::string news = File("news.url", "[InternetShortcut]\r\nURL=http://127.0.0.1/\r\n");
    const std::string oddCase = File("x.Lnk", "not a shortcut");
    // Both files come in one drop and must be listed in the order in which they were dropped.
    Drop({news, oddCase});
    std::vector<QUICKRUN_ITEM*> items = Items();
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(Lower(m_quickRun + "\\news.url"), Lower(items[0]->szPath));
    EXPECT_EQ(ReadFileText(news), ReadFileText(m_quickRun + "\\news.url"));
    EXPECT_STREQ("news", items[0]->szTitle);
    // x.Lnk is an ordinary file: a new shortcut points at it.
    EXPECT_EQ(Lower(m_quickRun + "\\x.lnk"), Lower(items[1]->szPath));
    EXPECT_EQ(Lower(oddCase), Lower((LPCSTR)CQuickRunPanelDlg::GetShortcutTarget(items[1]->szPath)));
    // The dropped file must not be overwritten by the new x.lnk, although Windows takes the two
    // names as equal. They can both exist because they lie in different folders.
    EXPECT_EQ("not a shortcut", ReadFileText(oddCase));
    EXPECT_EQ(2, SavedCount());
}

TEST_F(QuickRunPanelTest, SameNamesGetFreeNamesAndNeverOverwrite)
{
    MakePanel();
    const std::string txt = File("report.txt");
    const std::string doc = File("report.doc");
    const std::string firstNews = File("news.url", "[InternetShortcut]\r\nURL=http://127.0.0.1/a\r\n");
    // The first two files have different extensions but the same title, so both want report.lnk.
    // The second has to take report (2).lnk.
    Drop({txt, doc, firstNews});
    // One folder cannot hold two files called news.url, so the second comes from a folder of its
    // own.
    CreateDirectoryA((m_files + "\\other").c_str(), nullptr);
    const std::string secondNews = File("other\\news.url", "[InternetShortcut]\r\nURL=http://127.0.0.1/b\r\n");
    Drop({secondNews});

    std::vector<QUICKRUN_ITEM*> items = Items();
    ASSERT_EQ(4u, items.size());
    EXPECT_EQ(Lower(m_quickRun + "\\report.lnk"), Lower(items[0]->szPath));
    EXPECT_EQ(Lower(m_quickRun + "\\report (2).lnk"), Lower(items[1]->szPath));
    EXPECT_EQ(Lower(txt), Lower((LPCSTR)CQuickRunPanelDlg::GetShortcutTarget(items[0]->szPath)));
    EXPECT_EQ(Lower(doc), Lower((LPCSTR)CQuickRunPanelDlg::GetShortcutTarget(items[1]->szPath)));
    // Both keep the title of the dropped file.
    EXPECT_STREQ("report", items[1]->szTitle);
    // The fourth item is the second news.url. Copied files are numbered just like shortcuts, with
    // the number before the extension.
    EXPECT_EQ(Lower(m_quickRun + "\\news (2).url"), Lower(items[3]->szPath));
    EXPECT_EQ(ReadFileText(firstNews), ReadFileText(m_quickRun + "\\news.url"));
    EXPECT_EQ(ReadFileText(secondNews), ReadFileText(m_quickRun + "\\news (2).url"));
}

TEST_F(QuickRunPanelTest, AFailedCopyIsNeverRecorded)
{
    MakePanel();
    // A shortcut file that is gone by the time of the drop cannot be copied.
    Drop({m_files + "\\gone.url"});
    EXPECT_TRUE(Items().empty());
    // Only a saved count of 1 would be wrong. The test does not fix what is returned when no list
    // has ever been written.
    EXPECT_NE(1, SavedCount());
    // Without the QuickRun folder nothing can be added at all.
    ClearQuickRun();
    Drop({File("report.txt")});
    EXPECT_TRUE(Items().empty());
}

TEST_F(QuickRunPanelTest, DeletingRemovesOnlyOurOwnFile)
{
    // An entry that points outside QuickRun, as an earlier version or an
    // edited registry may hold.
    const std::string keep = File("keep.txt", "the user's own");
    // Written before the panel exists, because the list is read when the panel is made. This entry
    // therefore comes first and the dropped one second.
    CLauncherSettings::WriteExecEntry(1, keep.c_str());
    MakePanel();
    const std::string report = File("report.txt");
    Drop({report});
    std::vector<QUICKRUN_ITEM*> items = Items();
    ASSERT_EQ(2u, items.size());
    const int outsideId = items[0]->nControlID;
    const int oursId = items[1]->nControlID;
    const std::string ours = items[1]->szPath;

    Delete(oursId);
    // Deleting takes away the shortcut that the panel made, never the document it points to.
    EXPECT_FALSE(FileExists(ours));
    EXPECT_TRUE(FileExists(report));
    // The refresh is posted to the bar, so it is counted only after the message loop has delivered
    // it.
    EXPECT_TRUE(PumpUntil([&] { return m_bar.Commands(IDM_LAUNCHER_REFRESH) == 1; }, 5000));

    Delete(outsideId);
    EXPECT_TRUE(Items().empty());
    // The entry has gone from the list and from the registry, but its file lies outside QuickRun
    // and keeps its contents.
    EXPECT_EQ("the user's own", ReadFileText(keep));
    EXPECT_EQ(0, SavedCount());
}

TEST_F(QuickRunPanelTest, TheContextMenuOpensOrDeletesTheItem)
{
    MakePanel();
    Drop({File("report.txt"), File("notes.txt")});
    ASSERT_EQ(2u, Items().size());
    const std::string link = Items()[1]->szPath;
    // A real right click on the second button.
    HWND button = Items()[1]->pButton->GetSafeHwnd();
    // The click goes to the button and not to the panel. The menu can therefore belong to the
    // right item only if the button passes its own id on.
    PostMessageA(button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    PostMessageA(button, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    CSkinPopupMenu* menu = paneltest::WaitForPopup<CSkinPopupMenu>();
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(2, (int)menu->m_arrItems.GetSize());
    const CSkinMenuItem* open = (const CSkinMenuItem*)menu->m_arrItems[0];
    const CSkinMenuItem* remove = (const CSkinMenuItem*)menu->m_arrItems[1];
    EXPECT_STREQ("열기", (LPCSTR)open->m_strText);
    EXPECT_EQ(1002u, open->m_nID);  // choosing it launches the item itself
    EXPECT_STREQ("삭제", (LPCSTR)remove->m_strText);
    EXPECT_EQ((UINT)IDM_QUICKRUN_DELETE, remove->m_nID);
    // The panel notes the item when the menu opens. The note has to last until the command
    // arrives, which happens after the menu has closed, as in the step below.
    EXPECT_EQ(1002, m_pPanel->m_nMenuItemID);
    menu->DestroyWindow();

    // What the menu posts when "삭제" is chosen.
    PostMessageA(m_pPanel->GetSafeHwnd(), WM_COMMAND, IDM_QUICKRUN_DELETE, 0);
    ASSERT_TRUE(PumpUntil([&] { return Items().size() == 1; }, 5000));
    EXPECT_FALSE(FileExists(link));
    // The button's window must go together with the item, or its id could not be given to the next
    // one.
    EXPECT_EQ(nullptr, GetDlgItem(m_pPanel->GetSafeHwnd(), 1002));
    EXPECT_EQ(1, SavedCount());
}

TEST_F(QuickRunPanelTest, TheLowestFreeIdIsReused)
{
    MakePanel();
    Drop({File("a.txt"), File("b.txt"), File("c.txt")});
    ASSERT_EQ(3u, Items().size());
    // The second of the ids 1001 to 1003 becomes free, and the next item has to take it instead of
    // 1004.
    Delete(1002);
    Drop({File("d.txt")});
    std::vector<QUICKRUN_ITEM*> items = Items();
    ASSERT_EQ(3u, items.size());
    // The new item takes the old number but goes to the end of the list, so an id says nothing
    // about the position.
    EXPECT_EQ(1002, items[2]->nControlID);
    EXPECT_STREQ("d", items[2]->szTitle);
    EXPECT_EQ(items[2]->pButton->GetSafeHwnd(), GetDlgItem(m_pPanel->GetSafeHwnd(), 1002));
}

TEST_F(QuickRunPanelTest, TheListComesBackFromTheSettingsWithoutCopying)
{
    MakePanel();
    Drop({File("report.txt"), File("notes.txt")});
    ASSERT_EQ(2u, Items().size());
    m_pPanel->DestroyWindow();
    delete m_pPanel;
    m_pPanel = nullptr;
    // PeekInstance looks for the shared list without making one. Null shows that the list went
    // with the panel, so the next panel has to read everything from the registry.
    EXPECT_EQ(nullptr, CQuickRunList::PeekInstance());
    EXPECT_EQ(2, SavedCount());

    MakePanel();
    // The items and their order come from the saved entries alone. Loading must not treat them as
    // dropped files, or each start would add another numbered shortcut.
    std::vector<QUICKRUN_ITEM*> items = Items();
    ASSERT_EQ(2u, items.size());
    EXPECT_STREQ("report", items[0]->szTitle);
    EXPECT_STREQ("notes", items[1]->szTitle);
    // Loading linked nothing anew.
    EXPECT_FALSE(FileExists(m_quickRun + "\\report (2).lnk"));
}

TEST_F(QuickRunPanelTest, LayoutsKeepTheNumberOfLiveBitmapsFlat)
{
    // At a width of 200 five of the eight buttons fit, which gives the numbers expected below.
    MakePanel(200, 44);
    Drop({File("1.txt"), File("2.txt"), File("3.txt"), File("4.txt"), File("5.txt"), File("6.txt"), File("7.txt"),
          File("8.txt")});
    ASSERT_EQ(8u, Items().size());
    std::vector<HBITMAP> made;
    g_pMade = &made;
    // Set only after the drop, so that just the bitmaps of the hundred layouts are recorded, and
    // taken off again before the vector goes out of use.
    m_pPanel->SetBitmapObserver(RecordBitmap, nullptr);
    for (int i = 0; i < 100; ++i) m_pPanel->RecalcLayout();
    m_pPanel->SetBitmapObserver(nullptr, nullptr);
    g_pMade = nullptr;

    int shown = 0;
    for (QUICKRUN_ITEM* p : Items()) shown += p->bShown ? 1 : 0;
    EXPECT_EQ(5, shown);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(m_pPanel->GetSafeHwnd(), IDC_QUICKRUN_MORE)));
    // Each placed button gets three pictures in each layout: 100 * 3 * 5 = 1500. Hidden buttons
    // get none.
    EXPECT_EQ(100u * 3 * 5, made.size());
    // What the buttons no longer show is gone: only the last layout's
    // pictures are still bitmaps (a handle may be handed out again, hence a set).
    std::set<HBITMAP> live;
    for (HBITMAP h : made)
        if (GetObjectType(h) == OBJ_BITMAP) live.insert(h);
    // Of those 1500 bitmaps only the last 15 may be left. If a button kept its old pictures, the
    // number would grow with every layout until no more GDI objects could be made.
    EXPECT_EQ(3u * 5, live.size());

    // And the buttons take theirs with them.
    std::vector<HBITMAP> last(live.begin(), live.end());
    m_pPanel->DestroyWindow();
    delete m_pPanel;
    m_pPanel = nullptr;
    for (HBITMAP h : last) EXPECT_NE(OBJ_BITMAP, (int)GetObjectType(h));
}

TEST_F(QuickRunPanelTest, TheMoreButtonOffersExactlyTheHiddenItems)
{
    MakePanel(200, 44);
    Drop({File("1.txt"), File("2.txt"), File("3.txt"), File("4.txt"), File("5.txt"), File("6.txt"), File("7.txt"),
          File("8.txt")});
    // The strip is filled directly without being opened, so its entries can be checked without a
    // popup on the screen.
    CSkinIconStrip* strip = new CSkinIconStrip(nullptr);
    m_pPanel->FillIconStrip(strip);
    // Eight items less the five that are shown leave three, and they begin with the sixth, whose
    // id is 1006. No item may be missing from both places or stand in both.
    ASSERT_EQ(3, (int)strip->m_arrItems.GetSize());
    const CSkinMenuItem* first = (const CSkinMenuItem*)strip->m_arrItems[0];
    const CSkinMenuItem* second = (const CSkinMenuItem*)strip->m_arrItems[1];
    EXPECT_EQ(1006u, first->m_nID);
    EXPECT_EQ(std::string("6"), (LPCSTR)first->m_strText);
    EXPECT_EQ(1007u, second->m_nID);
    EXPECT_NE(nullptr, first->m_hbmImage[0]);
    EXPECT_NE(nullptr, first->m_hbmImage[2]);
    delete strip;  // never shown, so it has no window to delete it
}

TEST_F(QuickRunPanelTest, SizeKeepsItsMinimumAndHitTestFollowsTheDock)
{
    MakePanel();
    // A width of 50 is asked for and 70 is kept, while 300 passes unchanged. Only a width that is
    // too small is corrected.
    m_pPanel->SetWindowPos(nullptr, 0, 0, 50, 44, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(70, m_pPanel->m_nWidth);
    m_pPanel->SetWindowPos(nullptr, 0, 0, 300, 44, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(300, m_pPanel->m_nWidth);

    struct Case {
        DWORD mode;
        LRESULT hit;
    };
    // HTCAPTION makes Windows treat the background as a title bar, so the window can be dragged by
    // it. With HTCLIENT the presses reach the panel as ordinary clicks.
    const Case cases[] = {{0x0002, HTCLIENT}, {0x0001, HTCLIENT}, {0x0100, HTCAPTION}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode is changed under a living panel. Dropping the settings object makes the panel's
        // next question read the new value.
        RegWriteDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager", "DeskBar", c.mode);
        CLauncherSettings::DeleteInstance();
        RECT rc;
        GetWindowRect(m_pPanel->GetSafeHwnd(), &rc);
        // WM_NCHITTEST takes screen coordinates, hence the window rectangle. Five pixels in from
        // the corner lies before the first button, on the bare background.
        EXPECT_EQ(c.hit, SendMessageA(m_pPanel->GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(rc.left + 5, rc.top + 5)));
    }
}

TEST_F(QuickRunPanelTest, PressesOnTheBackgroundGoToTheBar)
{
    MakePanel();
    struct Case {
        UINT msg;
        WPARAM wParam;
        BOOL consumed;
    };
    const Case cases[] = {
        {WM_NCLBUTTONDOWN, HTCAPTION, TRUE},
        {WM_NCLBUTTONDOWN, HTCLIENT, TRUE},
        {WM_LBUTTONDOWN, MK_LBUTTON, TRUE},
        {WM_NCRBUTTONUP, HTCAPTION, TRUE},
        {WM_RBUTTONUP, 0, TRUE},
        {WM_MOUSEMOVE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        m_bar.m_records.clear();
        // The message is built by hand and given straight to the filter, so the return value shows
        // whether the panel kept it for the bar.
        MSG msg = {m_pPanel->GetSafeHwnd(), c.msg, c.wParam, MAKELPARAM(3, 3), 0, {0, 0}};
        EXPECT_EQ(c.consumed, m_pPanel->PreTranslateMessage(&msg));
        // The bar must get the same message with the same wParam, so the panel may not turn one
        // kind of press into another.
        auto arrived = [&] {
            for (const paneltest::Record& r : m_bar.m_records)
                if (r.msg == c.msg && r.wParam == c.wParam) return true;
            return false;
        };
        if (c.consumed) {
            EXPECT_TRUE(PumpUntil(arrived, 5000));
        }
    }
    // A button's own presses stay with the button.
    MSG onButton = {GetDlgItem(m_pPanel->GetSafeHwnd(), IDC_QUICKRUN_MORE), WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {0, 0}};
    // The filter sees messages for the child windows too. If it took this one, the buttons could
    // no longer be clicked.
    EXPECT_FALSE(m_pPanel->PreTranslateMessage(&onButton));
}

TEST_F(QuickRunPanelTest, DraggingOutRemovesTheEntryOnlyWhenTheFileWasTaken)
{
    MakePanel();
    // Without the replacement the drag would wait for real mouse input and the test would hang.
    m_pPanel->SetDragRunner(FakeDrag);
    Drop({File("report.txt")});
    ASSERT_EQ(1u, Items().size());
    const int id = Items()[0]->nControlID;
    const std::string path = Items()[0]->szPath;

    g_dragResult = DRAGDROP_S_CANCEL;
    g_dragEffect = DROPEFFECT_NONE;
    SendMessageA(m_pPanel->GetSafeHwnd(), WM_SKINBUTTON_DRAGOUT, id, 0);
    EXPECT_EQ(1u, Items().size());
    EXPECT_EQ(Lower(path), Lower(g_draggedFile));
    // Linking is not offered. A link would point into QuickRun at a file that the panel may delete
    // later.
    EXPECT_EQ((DWORD)(DROPEFFECT_COPY | DROPEFFECT_MOVE), g_dragAllowed);

    // Copied to a folder: the entry leaves the bar, the file stays.
    g_dragResult = DRAGDROP_S_DROP;
    g_dragEffect = DROPEFFECT_COPY;
    SendMessageA(m_pPanel->GetSafeHwnd(), WM_SKINBUTTON_DRAGOUT, id, 0);
    EXPECT_TRUE(Items().empty());
    // Dragging out differs from the delete command: it removes the entry but never the file.
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(0, SavedCount());
    EXPECT_TRUE(PumpUntil([&] { return m_bar.Commands(IDM_LAUNCHER_REFRESH) == 1; }, 5000))
        << m_bar.Commands(IDM_LAUNCHER_REFRESH);
}

namespace {

// The pixels of a small icon drawn on white.
std::vector<DWORD> SmallIconPixels(const std::function<void(HDC, int, int)>& draw)
{
    const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    // Rows run from the top and each pixel is one DWORD, so there is no padding and the whole
    // picture is cx * cy values in a row.
    BITMAPINFO bmi = testsupport::TopDown32(cx, cy);
    void* pBits = nullptr;
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP hbm = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    std::vector<DWORD> pixels;
    if (hbm && pBits) {
        HGDIOBJ old = SelectObject(hdc, hbm);
        RECT rc = {0, 0, cx, cy};
        FillRect(hdc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
        draw(hdc, cx, cy);
        // GDI may hold drawing calls back. They must be carried out before the memory is read
        // directly, or the picture could still be incomplete.
        GdiFlush();
        pixels.assign((DWORD*)pBits, (DWORD*)pBits + cx * cy);
        // The top byte is no colour, and drawing calls differ in what they leave there. Clearing
        // it keeps the comparison to red, green and blue.
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        // A bitmap cannot be deleted while it is selected. The pixels were copied before this,
        // because the memory goes with the bitmap.
        SelectObject(hdc, old);
    }
    if (hbm) DeleteObject(hbm);
    DeleteDC(hdc);
    return pixels;
}

std::vector<DWORD> EntryPixels(HIMAGELIST list, int index)
{
    // Drawn on the same white ground as IconPixels, so that transparent parts come out equal in
    // both.
    return SmallIconPixels([&](HDC hdc, int, int) { ImageList_Draw(list, index, hdc, 0, 0, ILD_TRANSPARENT); });
}

std::vector<DWORD> IconPixels(HICON icon)
{
    return SmallIconPixels([&](HDC hdc, int cx, int cy) { DrawIconEx(hdc, 0, 0, icon, cx, cy, 0, nullptr, DI_NORMAL); });
}

// The same picture, allowing the rounding of an alpha blend.
bool LooksAlike(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    // If drawing failed, the vector is empty. Two empty pictures are not alike, so a failure
    // cannot pass as a match.
    if (a.size() != b.size() || a.empty()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            // Each colour may differ by up to 3: 128 against 131 still matches, 128 against 132
            // does not.
            if (abs((int)((a[i] >> shift) & 0xFF) - (int)((b[i] >> shift) & 0xFF)) > 3) return false;
        }
    }
    return true;
}

// What a user sees for a program: its first icon, or the system's
// application icon when it has none of its own.
std::vector<DWORD> ProgramIconPixels(const char* program)
{
    HICON small = nullptr;
    if (ExtractIconExA(program, 0, nullptr, &small, 1) > 0 && small) {
        std::vector<DWORD> pixels = IconPixels(small);
        // An icon from ExtractIconExA belongs to the caller and has to be destroyed. The shared
        // one loaded below must not be.
        DestroyIcon(small);
        return pixels;
    }
    return IconPixels((HICON)LoadImageA(nullptr, MAKEINTRESOURCEA(32512), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                        GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

}  // namespace

TEST_F(QuickRunPanelTest, AShortcutShowsTheIconOfWhatItStarts)
{
    MakePanel();
    HIMAGELIST list = m_pPanel->m_imageList;
    ASSERT_NE(nullptr, list);
    SHFILEINFOA generic = {};
    // With these flags the shell goes by the extension alone and x.lnk need not exist. The index
    // is that of the general shortcut icon.
    SHGetFileInfoA("x.lnk", FILE_ATTRIBUTE_NORMAL, &generic, sizeof(generic),
                   SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);

    struct Case {
        const char* name;
        std::string target;
        bool program;
    };
    const Case cases[] = {
        {"메모장", "C:\\windows\\system32\\notepad.exe", true},
        {"버전 정보", "C:\\windows\\system32\\winver.exe", true},
        {"문서", File("letter.txt"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shortcut is made outside QuickRun and then given to the list directly, so this test
        // covers the choice of the icon without the copying that a drop does.
        ASSERT_TRUE(CQuickRunPanelDlg::CreateShortcut(c.target.c_str(), m_files.c_str(), c.name, c.name));
        const std::string link = m_files + "\\" + c.name + ".lnk";
        ASSERT_GT(m_pPanel->m_pQuickRunList->Add(link.c_str(), FALSE), 0);
        // New items go to the end, so the last one is the one just added.
        const QUICKRUN_ITEM* item = Items().back();
        if (c.program) {
            // The index alone would not show which picture was stored, so the pixels are compared
            // with the program's own icon. The next line rules out the general shortcut icon,
            // which would mean that the target was never looked at.
            EXPECT_TRUE(LooksAlike(ProgramIconPixels(c.target.c_str()), EntryPixels(list, item->nIconIndex)));
            EXPECT_FALSE(LooksAlike(EntryPixels(list, generic.iIcon), EntryPixels(list, item->nIconIndex)));
        } else {
            // Nothing of its own to show: the shell's icon for the file stays.
            EXPECT_EQ(generic.iIcon, item->nIconIndex);
        }
    }

    // The same icon again is not added again, however often the list reloads.
    const int count = ImageList_GetImageCount(list);
    const std::string again = m_files + "\\메모장.lnk";
    // The same shortcut may be listed again and becomes the fourth item, but it has to share the
    // icon of the first. Otherwise the image list would grow with each reload.
    ASSERT_EQ(4, m_pPanel->m_pQuickRunList->Add(again.c_str(), FALSE));
    EXPECT_EQ(count, ImageList_GetImageCount(list));
    EXPECT_EQ(Items()[0]->nIconIndex, Items()[3]->nIconIndex);
}

TEST_F(QuickRunPanelTest, AClickStartsTheDroppedProgramThroughItsShortcut)
{
    MakePanel();
    const std::string program = m_files + "\\runme.exe";
    ASSERT_TRUE(CopyFileA((BinDir() + "\\RecordingBrowser.exe").c_str(), program.c_str(), FALSE));
    Drop({program});
    ASSERT_EQ(1u, Items().size());
    EXPECT_EQ(Lower(m_quickRun + "\\runme.lnk"), Lower(Items()[0]->szPath));
    // A real click on the button.
    HWND button = Items()[0]->pButton->GetSafeHwnd();
    RECT rc;
    GetClientRect(button, &rc);
    const LPARAM at = MAKELPARAM(rc.right / 2, rc.bottom / 2);
    // The button acts on the release, which must fall inside it. The middle of the client area is
    // used for both halves of the click.
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(button, WM_LBUTTONUP, 0, at);
    // The program runs as a process of its own, so the log appears some time later. The line
    // argc=0 shows that the shortcut passed no arguments.
    EXPECT_TRUE(WaitForLine(m_files + "\\browser.log", "argc=0", 20000));
}

TEST_F(QuickRunPanelTest, TheBarAtTheTopWithServicesAndQuickRunItems)
{
    // The docking mode is written before the panels are made, so that both find it when they read
    // the settings.
    RegWriteDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager", "DeskBar", 0x1012);
    CServicePanelDlg services(&m_bar, BinDir().c_str(), &m_bar.m_wnd);
    ASSERT_TRUE(services.CreatePanel(&m_bar.m_wnd));
    services.SetWindowPos(nullptr, 0, 0, 200, 52, SWP_NOZORDER | SWP_SHOWWINDOW);
    services.RecalcLayout();
    // Made here and not by MakePanel, because it needs its own place beside the service panel. The
    // fixture's pointer is still used, so the destructor cleans it up. The four items end at 10 +
    // 3 * 30 + 26 = 126, well within the 240 pixels.
    m_pPanel = new CQuickRunPanelDlg(&m_bar, &m_bar.m_wnd);
    ASSERT_TRUE(m_pPanel->CreatePanel(&m_bar.m_wnd));
    m_pPanel->SetWindowPos(nullptr, 400, 0, 240, 52, SWP_NOZORDER | SWP_SHOWWINDOW);
    const std::string program = m_files + "\\runme.exe";
    CopyFileA((BinDir() + "\\RecordingBrowser.exe").c_str(), program.c_str(), FALSE);
    // The last path is a folder. It takes a place in the list just like the three files.
    Drop({File("report.txt"), File("news.url", "[InternetShortcut]\r\nURL=http://127.0.0.1/\r\n"), program, m_files});
    EXPECT_EQ(4u, Items().size());
    // Paints the bar and all its children at once instead of waiting for the message loop, so the
    // picture shows the finished panels.
    RedrawWindow(m_bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(SaveWindowBitmap(m_bar.m_hWnd, "bar-top-full.png"));
    // This panel lives on the stack, so its window has to be closed before the object goes out of
    // scope.
    services.DestroyWindow();
}
