// The window-class layer in one include: strings, containers, geometry,
// the resource chain, windows, dialogs, the application object and GDI.
#pragma once
#include "WclDefs.h"
#include "WclGeom.h"
#include "WclString.h"
#include "WclColl.h"
#include "WclModule.h"
