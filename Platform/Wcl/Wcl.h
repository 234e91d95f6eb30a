// The window-class layer in one include: strings, containers, geometry,
// the resource chain, windows, dialogs, the application object and GDI.
#pragma once
#include "WclDefs.h"
#include "WclGeom.h"
#include "WclString.h"
#include "WclColl.h"
#include "WclModule.h"
#include "WclGdi.h"
#include "WclWnd.h"
#include "WclCtrl.h"
#include "WclDialog.h"
#include "WclApp.h"
#include "WclExt.h"
