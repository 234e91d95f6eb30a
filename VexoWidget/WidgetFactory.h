// Which class each row of the widget table creates. A row whose widget class
// is not built yet has no creator, and its factory answers NULL.
#pragma once
#include "VexoWidgetDefs.h"

class CAbsWidget;

typedef CAbsWidget* (*PFN_CREATE_WIDGET)();

class VEXO_API CWidgetFactory {
public:
    // NULL for an index outside the table or a row without a class.
    static CAbsWidget* Create(int nIndex);
    // Replaces a row's creator and returns the one before; for tests that
    // host a widget of their own through the real factories.
    static PFN_CREATE_WIDGET SetCreator(int nIndex, PFN_CREATE_WIDGET pfnCreate);

private:
    CWidgetFactory() = delete;
};
