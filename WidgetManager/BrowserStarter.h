// CBrowserStarter: the bar's browser button (1007). It starts the
// installation's Internet Explorer, shown, on its own home page; when the
// installation names no browser nothing happens.
#pragma once
#include "Wcl.h"

class CBrowserStarter {
public:
    // The bar's entry point: FALSE when no browser is known or it did not start.
    static BOOL Start();
    // The command line for the program at pszPath: the path alone, quoted;
    // empty for a path that a quote or a control character would split.
    static CString CommandLine(LPCSTR pszPath);
    // Starts the program, shown, with a command line built by the caller;
    // FALSE (with the last error) when it did not start.
    static BOOL Run(LPCSTR pszProgram, LPCSTR pszLine);

private:
    CBrowserStarter() = delete;
};
