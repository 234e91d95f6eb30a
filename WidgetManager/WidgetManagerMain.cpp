// Entry of "Navrel Launcher.exe": the one application object and WinMain.
#include "WidgetManagerApp.h"

CWidgetManagerApp theApp;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
