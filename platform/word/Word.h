#pragma once
// The document layer in one include.
#include "DocumentCommands.h"
#include "WordApplication.h"
#include "WordError.h"
