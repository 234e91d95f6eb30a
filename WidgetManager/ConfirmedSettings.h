// CConfirmedSettings: what follows the settings dialog's OK (bar menu command
// 32780). The dialog has written its pages into the store; the bar takes the
// stored mode word, the automatic start at log-on follows the stored choice,
// and the store is written to the registry.
#pragma once
#include "Wcl.h"

class ILauncherBar;
class CLauncherSettings;

class CConfirmedSettings {
public:
    // The bar's entry point; FALSE when the automatic-start value or the
    // store could not be written (the bar has its mode either way).
    static BOOL Apply(ILauncherBar* pBar, CLauncherSettings* pSettings);

private:
    CConfirmedSettings() = delete;
};
