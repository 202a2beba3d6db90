/*
 * Checks how board libraries lacking an operation are reported: an opened handle names the first
 * missing symbol, and a check by path returns both the library and the operation. The real board
 * library has no fault. A library that cannot be loaded is reported as having no fault.
 */
#include "acquisition/QuindralUSB.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(BoardLibrary, ALibraryLackingAnOperationIsNamedWithIt) {
  void* handle = dlopen(QUINDRAL_BOARD_LACKING_ONE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  // The one operation this test library leaves out.
  EXPECT_EQ(MissingBoardOperation(handle), "QUINDRAL_MakeAcquisition");
  const TBoardLibraryFault fault = CheckBoardLibrary(QUINDRAL_BOARD_LACKING_ONE);
  EXPECT_EQ(fault.Library, QUINDRAL_BOARD_LACKING_ONE);
  EXPECT_EQ(fault.Operation, "QUINDRAL_MakeAcquisition");
  dlclose(handle);
}

TEST(BoardLibrary, OurBoardHasAllEightAndAnUnloadedLibraryIsNotChecked) {
  void* handle = dlopen(QUINDRAL_BOARD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  EXPECT_EQ(MissingBoardOperation(handle), "");
  EXPECT_EQ(CheckBoardLibrary(QUINDRAL_BOARD_LIBRARY).Operation, "");
  dlclose(handle);
  // this test links the recording fake, whose operations the linker has already found
  EXPECT_EQ(CheckBoardLibrary("libQuindralUSB_absent.so").Operation, "");
}

} // namespace
