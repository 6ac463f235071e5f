#include "framework/text_output_stream.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "framework/exceptions.h"
#include "framework/folder_item.h"
#include "support/child_mounts.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using fw::FolderItem;
using fw::IOException;
using fw::Ref;
using fw::TextOutputStream;

using Opener = Ref<TextOutputStream> (*)(const Ref<FolderItem>&);
const Opener kOpeners[] = {&TextOutputStream::Create, &TextOutputStream::CreateReplacing};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

class TextOutputStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = new FolderItem(dir_);
    file_ = folder_->Child("SETTINGS.TXT");
    path_ = file_->NativePath();
  }

  void Put(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }
  std::set<std::string> Names() { return NamesIn(dir_); }
  static std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }

  testing_support::TempFolder temp_{"text-output-stream-test"};
  std::string dir_ = temp_.Path();
  Ref<FolderItem> folder_;
  Ref<FolderItem> file_;
  std::string path_;
};

// Non-ASCII text, "=" and both line endings must reach the file unchanged.
const std::string kContent = "USE_THIS_FILE=yes\nSSID=Caf\xC3\xA9 = n\xC3\xBAmero 1\r\nKEY=\n";

TEST_F(TextOutputStreamTest, WritesExactlyTheBytesAndReplacesLongerContent) {
  for (Opener open : kOpeners) {
    Put(path_, std::string(500, '#'));
    Ref<TextOutputStream> stream = open(file_);
    stream->Write(kContent.substr(0, 10));
    stream->Write("");
    stream->Write(kContent.substr(10));
    stream->Close();
    stream->Close();  // harmless
    EXPECT_EQ(Read(path_), kContent);
    EXPECT_EQ(Names(), std::set<std::string>{"SETTINGS.TXT"});
    EXPECT_THROW(stream->Write("late"), IOException);
  }
}

TEST_F(TextOutputStreamTest, NilItemRaisesNilObject) {
  for (Opener open : kOpeners) EXPECT_THROW(open(nullptr), fw::NilObjectException);
}

TEST_F(TextOutputStreamTest, CreateNeverFollowsALink) {
  std::string target = dir_ + "/target";
  Put(target, "keep");
  fs::create_symlink(target, path_);
  try {
    TextOutputStream::Create(file_);
    ADD_FAILURE() << "followed the link";
  } catch (const IOException& e) {
    EXPECT_EQ(e.ErrorNumber(), ELOOP);
  }
  EXPECT_EQ(Read(target), "keep");
}

TEST_F(TextOutputStreamTest, ReplacingALinkReplacesTheLinkNotItsTarget) {
  std::string target = dir_ + "/target";
  Put(target, "keep");
  fs::create_symlink(target, path_);
  Ref<TextOutputStream> stream = TextOutputStream::CreateReplacing(file_);
  stream->Write(kContent);
  stream->Close();
  EXPECT_FALSE(fs::is_symlink(path_));
  EXPECT_EQ(Read(path_), kContent);
  EXPECT_EQ(Read(target), "keep");
  EXPECT_EQ(Names(), (std::set<std::string>{"SETTINGS.TXT", "target"}));
}

TEST_F(TextOutputStreamTest, ReplacingLeavesTheEarlierFileUntilClose) {
  Put(path_, "earlier");
  Ref<TextOutputStream> stream = TextOutputStream::CreateReplacing(file_);
  stream->Write(kContent);
  EXPECT_EQ(Read(path_), "earlier");
  stream->Close();
  EXPECT_EQ(Read(path_), kContent);
}

TEST_F(TextOutputStreamTest, ReleasedWithoutCloseLeavesNoDescriptorOrTemporaryFile) {
  Put(path_, "earlier");
  int before = OpenDescriptors();
  TextOutputStream::CreateReplacing(file_)->Write(kContent);
  EXPECT_EQ(Read(path_), "earlier");
  EXPECT_EQ(Names(), std::set<std::string>{"SETTINGS.TXT"});
  TextOutputStream::Create(folder_->Child("OTHER.TXT"))->Write("x");
  EXPECT_EQ(OpenDescriptors(), before);
}

struct FailureCase {
  const char* what;
  std::string (*prepare)(const std::string& dir);  // gives the target's path
  int error;
};

const FailureCase kFailures[] = {
    {"folder missing", [](const std::string& dir) { return dir + "/missing/SETTINGS.TXT"; }, ENOENT},
    {"target is a folder",
     [](const std::string& dir) {
       fs::create_directory(dir + "/SETTINGS.TXT");
       return dir + "/SETTINGS.TXT";
     },
     EISDIR},
};

// The error may come from Create or only from Close (a replacing stream
// finds out at the rename); either way it names the file and the reason.
TEST_F(TextOutputStreamTest, FailuresRaiseIOExceptionAndLeaveNothingBehind) {
  int round = 0;
  for (const FailureCase& c : kFailures) {
    for (Opener open : kOpeners) {
      std::string folder = dir_ + "/" + std::to_string(round++);
      fs::create_directory(folder);
      Ref<FolderItem> file = new FolderItem(c.prepare(folder));
      std::set<std::string> before = NamesIn(folder);
      try {
        Ref<TextOutputStream> stream = open(file);
        stream->Write(kContent);
        stream->Close();
        ADD_FAILURE() << c.what << ": no exception";
      } catch (const IOException& e) {
        EXPECT_EQ(e.ErrorNumber(), c.error) << c.what;
        EXPECT_NE(e.Message().find(file->NativePath()), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(std::strerror(c.error)), std::string::npos) << e.Message();
      }
      EXPECT_EQ(NamesIn(folder), before) << c.what;
    }
  }
  EXPECT_TRUE(fs::is_directory(dir_ + "/3/SETTINGS.TXT"));
}

TEST_F(TextOutputStreamTest, FailedWriteIsNeverTakenAsWritten) {
  Ref<TextOutputStream> stream = TextOutputStream::Create(new FolderItem("/dev/full"));
  try {
    stream->Write(kContent);
    ADD_FAILURE() << "write to a full device succeeded";
  } catch (const IOException& e) {
    EXPECT_EQ(e.ErrorNumber(), ENOSPC);
  }
  EXPECT_THROW(stream->Close(), IOException);
  stream->Close();
}

// In a child with a private mount namespace: a read-only file system is the
// one folder that even root cannot write into.
[[noreturn]] void WriteOnReadOnlyVolume(const std::string& folder) {
  using testing_support::RequireInChild;
  testing_support::EnterPrivateMountNamespace();
  RequireInChild(mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0, "mount");
  std::string path = folder + "/SETTINGS.TXT";
  std::ofstream(path) << "earlier";
  RequireInChild(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0, "read-only");
  Ref<FolderItem> file = new FolderItem(path);
  for (Opener open : kOpeners) {
    try {
      open(file)->Close();
      std::fprintf(stderr, "no exception\n");
      _exit(1);
    } catch (const IOException& e) {
      if (e.ErrorNumber() != EROFS) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        _exit(1);
      }
    }
  }
  if (Read(path) != "earlier" || std::distance(fs::directory_iterator(folder), fs::directory_iterator()) != 1) {
    std::fprintf(stderr, "earlier file touched\n");
    _exit(1);
  }
  _exit(0);
}

TEST_F(TextOutputStreamTest, ReadOnlyVolumeRaisesIOException) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  fs::create_directory(dir_ + "/WAVERELAY");
  EXPECT_EXIT(WriteOnReadOnlyVolume(dir_ + "/WAVERELAY"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
