// The board library loads its module over libsigrok only when a device of libsigrok's is
// asked for, and a device asked for without the module is a board that is not there.

#include "acquisition/Acquisition.h"
#include "acquisition/BoardDevices.h"
#include "acquisition/QuindralUSB.h"
#include "board/DeviceChoice.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Walks every shared object loaded in the process and reports whether any path contains the given
// text; it is a substring match, so "libsigrok" also catches a versioned file name.
bool Loaded(const std::string& part) {
  struct TSeek {
    std::string Part;
    bool Found = false;
  } seek{part};
  // The TSeek passed through the data pointer carries the text sought in and the result back out,
  // and the callback returns 0 so the walk goes on over every object.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& s = *static_cast<TSeek*>(data);
        if (info->dlpi_name && std::string(info->dlpi_name).find(s.Part) != std::string::npos) s.Found = true;
        return 0;
      },
      &seek);
  return seek.Found;
}

// The first assertions need neither library loaded yet, so nothing earlier in this process may
// have chosen a libsigrok device.
TEST(SigrokModule, TheSimulatedBoardRunsWithoutItAndADeviceAskedForLoadsIt) {
  ASSERT_FALSE(Loaded("libQuindralSigrok.so"));
  ASSERT_FALSE(Loaded("libsigrok"));
  ASSERT_NE(BoardDeviceTable(), nullptr);
  EXPECT_TRUE(ChooseBoardDevice({}));
  EXPECT_EQ(BoardInit(), 0);
  EXPECT_EQ(BoardDeviceInUse(), "");
  BoardClose();
  // Choosing, opening and closing the simulated board leaves both libraries unloaded.
  EXPECT_FALSE(Loaded("libQuindralSigrok.so"));
  EXPECT_FALSE(Loaded("libsigrok"));

  // Choosing the demo, before BoardInit, is what loads the module and libsigrok with it.
  ASSERT_TRUE(ChooseBoardDevice(DemoChoice()));
  EXPECT_TRUE(Loaded("libQuindralSigrok.so"));
  EXPECT_TRUE(Loaded("libsigrok"));
  EXPECT_EQ(BoardInit(), 0);
  EXPECT_NE(BoardDeviceInUse().find("demo"), std::string::npos);
  BoardClose();
  // back to the simulated board with the module loaded
  EXPECT_TRUE(ChooseBoardDevice({}));
  EXPECT_EQ(BoardInit(), 0);
  EXPECT_EQ(BoardDeviceInUse(), "");
  BoardClose();
}

// A copy of the board library in a folder of its own, without the module beside it.
class SigrokModuleMissing : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder is named after the process id so that runs at the same time use different
    // folders; overwrite_existing replaces a copy left behind there.
    Folder = std::filesystem::temp_directory_path() / ("quindral-board-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    const std::filesystem::path copy = Folder / "libQuindralUSB.so";
    std::filesystem::copy_file(QUINDRAL_BOARD_LIBRARY, copy, std::filesystem::copy_options::overwrite_existing);
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with dlerror's text;
    // RTLD_LOCAL keeps this copy's symbols out of the global scope.
    Handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Handle, nullptr) << dlerror();
  }
  void TearDown() override {
    if (Handle) dlclose(Handle);
    std::filesystem::remove_all(Folder);
  }
  // dlsym gives null for a name the copy does not export, which the test asserts against before
  // any call.
  template <typename T> T Entry(const char* name) { return reinterpret_cast<T>(dlsym(Handle, name)); }

  std::filesystem::path Folder;
  void* Handle = nullptr;
};

TEST_F(SigrokModuleMissing, ADeviceChosenIsNotThereAndAScanFindsNothing) {
  const auto devices = Entry<const QUINDRAL_DeviceTable* (*)()>("QUINDRAL_Devices");
  const auto init = Entry<std::int32_t (*)(std::int32_t*)>("QUINDRAL_InitBoard");
  const auto close = Entry<std::int32_t (*)(std::int32_t*)>("QUINDRAL_CloseBoard");
  const auto sample = Entry<std::int32_t (*)(std::int32_t*, std::int32_t*, std::uint16_t*)>("QUINDRAL_MakeAcquisition");
  ASSERT_TRUE(devices && init && close && sample);
  const QUINDRAL_DeviceTable& table = *devices();

  // Stderr is captured so the test can check that choosing the demo names the module that could
  // not be loaded.
  testing::internal::CaptureStderr();
  const std::string options = DemoChoice().OptionLines();
  const QUINDRAL_DeviceChoice demo{sizeof(QUINDRAL_DeviceChoice), "demo", options.c_str()};
  // The choice itself is still accepted without the module; the board only shows as absent at
  // init.
  EXPECT_EQ(table.Choose(&demo), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("libQuindralSigrok.so"), std::string::npos) << said;
  EXPECT_EQ(table.Scan(
                "demo", "", [](void*, const QUINDRAL_DeviceFound*) { ADD_FAILURE() << "a device without libsigrok"; },
                nullptr),
            0);
  std::int32_t board = 0;
  // Init returns 1 and sets the handle to -1, the board that is not there.
  EXPECT_EQ(init(&board), 1);
  EXPECT_EQ(board, -1);
  std::int32_t count = 1;
  // The buffer is filled with 7s first, so a 7 left in place shows that sampling wrote nothing.
  std::uint16_t buffer[3] = {7, 7, 7};
  EXPECT_EQ(sample(&board, &count, buffer), 1);
  EXPECT_EQ(buffer[0], 7);
  EXPECT_STREQ(table.InUse(), "");

  // the simulated board needs no module
  const QUINDRAL_DeviceChoice simulated{sizeof(QUINDRAL_DeviceChoice), "", ""};
  // An empty driver name is the simulated board, which opens with handle 0 even without the
  // module.
  EXPECT_EQ(table.Choose(&simulated), 0);
  EXPECT_EQ(init(&board), 0);
  EXPECT_EQ(board, 0);
  EXPECT_EQ(close(&board), 0);
}

} // namespace
