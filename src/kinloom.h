#pragma once

// The records and settings are in core/kinloom.h; this name stays for code
// written before they moved.
#include "core/kinloom.h"
