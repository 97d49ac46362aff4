// The counting allocator of the allocation tests: every operator new counted while g_counting is set.
// One definition (counting_allocator.cpp) serves every test of this program.
#pragma once

extern bool g_counting;
extern long g_allocations;
