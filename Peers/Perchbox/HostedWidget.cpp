// Which widget a container hosts: the library's when it builds that class,
// else the plain window for a row of its table (or when no library is
// installed beside the container), else none.
#include "HostedWidget.h"

#include "LibraryWidget.h"
#include "PeerLog.h"
#include "PlainWidget.h"

#include <string.h>

#include <memory>

namespace {

const char kLibraryFile[] = "VexoWidget.dll";

// The widgets that need a portal login (the names the launcher's login
// flow looks for among the saved widgets).
const char* const kLoginWidgets[] = {"XCM위젯", "날씨위젯", "X-Media위젯"};

std::string OwnFolder()
{
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
    if (n == 0 || n >= sizeof(path)) return std::string();
    char* slash = strrchr(path, '\\');
    if (slash) slash[1] = '\0';
    return path;
}

std::string EnvText(const char* name)
{
    char value[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA(name, value, sizeof(value));
    return (n > 0 && n < sizeof(value)) ? std::string(value) : std::string();
}

}  // namespace

IHostedWidget* CreateHostedWidget(const char* pszName, const char* pszIdentifier, std::string* pWhy)
{
    const char* pszID = pszIdentifier ? pszIdentifier : "";
    if ((!pszName || !*pszName) && !*pszID) {
        *pWhy = "no widget name";
        return nullptr;
    }
    const std::string folder = OwnFolder();
    std::unique_ptr<CWidgetLibrary> library(new CWidgetLibrary);
    if (!library->Load(folder + kLibraryFile)) {
        PeerLog("library not usable: %s; plain window", library->Error().c_str());
        return new CPlainWidget(pszName ? pszName : "", pszID);
    }
    PeerLog("library %s%s", folder.c_str(), kLibraryFile);
    // PERCHBOX_TEST_WIDGET: a library of this folder that gives a row of the
    // table a widget class (the widget library's tests).
    const std::string companion = EnvText("PERCHBOX_TEST_WIDGET");
    if (!companion.empty() && !library->LoadCompanion(folder, companion)) {
        PeerLog("test widget library %s not loaded", companion.c_str());
    }

    CAbsWidget* pWidget = library->Create(pszID, pszName);
    if (pWidget) return new CLibraryWidget(std::move(library), pWidget);
    if (!library->IsKnown(pszID, pszName)) {
        *pWhy = "unknown widget: the library has no widget of that name or identifier";
        return nullptr;
    }
    PeerLog("class not built yet; plain window");
    return new CPlainWidget(pszName ? pszName : "", pszID);
}

BOOL WidgetNeedsLogin(const char* pszName)
{
    for (const char* p : kLoginWidgets)
        if (pszName && strcmp(p, pszName) == 0) return TRUE;
    return FALSE;
}
