// A temporary folder for one test, removed afterwards: the kit's own (drive/temp_dir.h), which the
// benchmarks and tools use as well.
#pragma once

#include "drive/temp_dir.h"
