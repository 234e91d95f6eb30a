// The skinned-control library in one include.
#pragma once
#include "Loomkit2Defs.h"
#include "HButtonEx.h"
#include "HButton2.h"
#include "XVButton.h"
#include "HHyperlink.h"
#include "HDialog.h"
