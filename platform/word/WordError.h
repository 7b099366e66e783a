#pragma once
// The failure of a document operation, as the automation layer reported it.
#include "SysUtils.h"

VNM_EXCEPTION(EOleException, Exception)
