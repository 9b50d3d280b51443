// The 16-bit desktop the suite's modules are written against.
#pragma once

#include <win16/types.h>
#include <win16/kernel.h>
#include <win16/user.h>
#include <win16/resource.h>
#include <win16/gdi.h>
#include <win16/menu.h>
#include <win16/controls.h>
#include <win16/dialog.h>
