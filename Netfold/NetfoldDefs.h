// Export switch of Netfold.dll: its classes are exported while the library
// is built and imported by the program and the widget library.
#pragma once
#include "Wcl.h"

#ifdef NETFOLD_BUILDING
#define NETFOLD_API __declspec(dllexport)
#else
#define NETFOLD_API __declspec(dllimport)
#endif
