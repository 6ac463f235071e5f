/*
 * Tests TextOutputStream's two openers, Create and CreateReplacing, against real files in a fresh
 * temporary folder per test. A replacing stream keeps its bytes in a temporary file beside the
 * target until Close renames it into place. The tests check the exact bytes written, symbolic
 * links, which neighbouring leftovers are removed, files removed or swapped underneath, and how
 * failures are reported. Helpers read and write files directly, outside the stream, and count
 * descriptors through /proc/self/fd so a test can see that a stream released everything. Two tests
 * fork a child: one keeps a stream open in another process, the other mounts a read-only tmpfs in
 * a private mount namespace.
 */
#include "framework/text_output_stream.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "framework/exceptions.h"
#include "framework/folder_item.h"
#include "framework/mount_table.h"
#include "support/child_mounts.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using fw::FolderItem;
using fw::IOException;
using fw::Ref;
using fw::TextOutputStream;

using Opener = Ref<TextOutputStream> (*)(const Ref<FolderItem>&);
// Tests loop over this array so that each property checked inside the loop holds for Create and
// for CreateReplacing alike.
const Opener kOpeners[] = {&TextOutputStream::Create, &TextOutputStream::CreateReplacing};

// Binary mode keeps "\r\n" as written, so a comparison with kContent sees every byte.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The temporary ofstream truncates any earlier content and closes the file at the end of the
// statement, before the stream under test opens it.
void Put(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// The directory_iterator holds one descriptor of its own while counting, but every call does the
// same, so two counts compared with each other cancel it out.
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

class TextOutputStreamTest : public ::testing::Test {
 protected:
  // Members are initialised before SetUp runs, so dir_ already names the temporary folder here.
  void SetUp() override {
    folder_ = new FolderItem(dir_);
    file_ = folder_->Child("SETTINGS.TXT");
    path_ = file_->NativePath();
  }

  std::set<std::string> Names() { return NamesIn(dir_); }
  // Static so a test can list a subfolder other than dir_; a set makes the comparison ignore
  // listing order.
  static std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }

  // Declared before dir_ because members initialise in declaration order, and dir_ is read from
  // temp_.Path().
  testing_support::TempFolder temp_{"text-output-stream-test"};
  std::string dir_ = temp_.Path();
  Ref<FolderItem> folder_;
  Ref<FolderItem> file_;
  std::string path_;
};

// Non-ASCII text, "=" and both line endings must reach the file unchanged.
const std::string kContent = "USE_THIS_FILE=yes\nSSID=Caf\xC3\xA9 = n\xC3\xBAmero 1\r\nKEY=\n";

// The 500 '#' bytes are longer than kContent, so any byte of them left at the end shows the file
// was overwritten rather than truncated. The empty Write, the second Close and the late Write that
// must throw all run for both openers.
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

// A null item is refused with NilObjectException, not IOException, by both openers.
TEST_F(TextOutputStreamTest, NilItemRaisesNilObject) {
  for (Opener open : kOpeners) EXPECT_THROW(open(nullptr), fw::NilObjectException);
}

// The test expects ELOOP when the name is a symbolic link, and the link's target must keep "keep".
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

// Afterwards SETTINGS.TXT is a plain file, the target is untouched, and no temporary name remains
// beside them.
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

// Until Close the written bytes live only in the temporary file, so a reader of path_ still sees
// "earlier".
TEST_F(TextOutputStreamTest, ReplacingLeavesTheEarlierFileUntilClose) {
  Put(path_, "earlier");
  Ref<TextOutputStream> stream = TextOutputStream::CreateReplacing(file_);
  stream->Write(kContent);
  EXPECT_EQ(Read(path_), "earlier");
  stream->Close();
  EXPECT_EQ(Read(path_), kContent);
}

// Both streams are dropped without Close; their destruction must close every descriptor and remove
// the replacing stream's temporary file, leaving "earlier" in place.
TEST_F(TextOutputStreamTest, ReleasedWithoutCloseLeavesNoDescriptorOrTemporaryFile) {
  Put(path_, "earlier");
  int before = OpenDescriptors();
  TextOutputStream::CreateReplacing(file_)->Write(kContent);
  EXPECT_EQ(Read(path_), "earlier");
  EXPECT_EQ(Names(), std::set<std::string>{"SETTINGS.TXT"});
  TextOutputStream::Create(folder_->Child("OTHER.TXT"))->Write("x");
  EXPECT_EQ(OpenDescriptors(), before);
}

// Open, write and close in one call, for tests that only need a finished replacement.
void Replace(const Ref<FolderItem>& file, const std::string& content) {
  Ref<TextOutputStream> stream = TextOutputStream::CreateReplacing(file);
  stream->Write(content);
  stream->Close();
}

// Beside the file: what a person may have put there, each holding its own
// name, and whether a replacement may take it for a leftover of its own.
struct Neighbour {
  // The file name put beside SETTINGS.TXT; its content is written as the same string so a later
  // read proves it was not overwritten.
  const char* name;
  // True only for the one name a replacement may remove.
  bool leftover;
};

// Read together, the cases give a leftover's shape: "." plus the target name, ".new-", exactly 16
// lowercase hex digits and ".partial", as in ".SETTINGS.TXT.new-0123456789abcdef.partial". Each
// false entry breaks that shape in one place, such as 15 or 17 digits, an upper-case digit, a "g"
// or a changed separator.
const Neighbour kNeighbours[] = {
    {".SETTINGS.TXT.backup", false},
    {".SETTINGS.TXT.a1B2c3", false},
    {".SETTINGS.TXT.new-0123456789abcdef", false},
    {".SETTINGS.TXT.new-0123456789ABCDEF.partial", false},
    {".SETTINGS.TXT.new-0123456789abcde.partial", false},
    {".SETTINGS.TXT.new-0123456789abcdef0.partial", false},
    {".SETTINGS.TXT.new-0123456789abcdeg.partial", false},
    {".SETTINGS.TXT.new-my-old-settings.partial", false},
    {".SETTINGS.TXT.new-0123456789abcdef.partial.bak", false},
    {"SETTINGS.TXT.new-0123456789abcdef.partial", false},
    {".OTHER.TXT.new-0123456789abcdef.partial", false},
    // Of exactly the length of a leftover, each unlike it in one part only,
    // so no check can hide behind the length.
    {".SETTINGS.TXT.new_0123456789abcdef.partial", false},
    {".SETTINGS.TXT.NEW-0123456789abcdef.partial", false},
    {".SETTINGS.TXT.new-0123456789abcdeF.partial", false},
    {".SETTINGS.TXT.new-0123456789abcde..partial", false},
    {".SETTINGS.TXT.new-0123456789abcdef.partia1", false},
    {".SETTINGS.TXT.new-0123456789abcdef.PARTIAL", false},
    {".SETTINGS.TXT.new-0123456789abcdef_partial", false},
    {"_SETTINGS.TXT.new-0123456789abcdef.partial", false},
    {".settings.txt.new-0123456789abcdef.partial", false},
    {".SETTINGS.TXX.new-0123456789abcdef.partial", false},
    // What a writer that died before Close leaves: nobody holds it.
    {".SETTINGS.TXT.new-0123456789abcdef.partial", true},
};

// kept starts with "target" because the symbolic link case below creates it.
TEST_F(TextOutputStreamTest, OnlyTemporaryFilesOfDeadWritersAreRemoved) {
  std::set<std::string> kept{"SETTINGS.TXT", "target"};
  for (const Neighbour& n : kNeighbours) {
    Put(dir_ + "/" + n.name, n.name);
    if (!n.leftover) kept.insert(n.name);
  }
  // Of the temporary files' shape but no plain file: never opened, never removed.
  const std::string fifo = ".SETTINGS.TXT.new-00000000000000f1.partial";
  const std::string link = ".SETTINGS.TXT.new-00000000000000f2.partial";
  // The fifo and the link have a leftover's shape, so only their file type keeps them.
  ASSERT_EQ(mkfifo((dir_ + "/" + fifo).c_str(), 0644), 0);
  Put(dir_ + "/target", "keep");
  fs::create_symlink(dir_ + "/target", dir_ + "/" + link);
  kept.insert({fifo, link});

  // One replacement must remove exactly the one leftover and leave every other name and its
  // content as it was.
  Replace(file_, kContent);
  EXPECT_EQ(Names(), kept);
  for (const Neighbour& n : kNeighbours) {
    if (!n.leftover) {
      EXPECT_EQ(Read(dir_ + "/" + n.name), n.name);
    }
  }
  EXPECT_EQ(Read(dir_ + "/target"), "keep");
  EXPECT_EQ(Read(path_), kContent);
}

// The second replacement completes while the first stream is still open. The first one's temporary
// file survives it, and its later Close puts its own whole content in place, so the last Close
// wins.
TEST_F(TextOutputStreamTest, TwoReplacementsAtOnceEachPutTheirWholeFileInPlace) {
  Put(path_, "earlier");
  const int before = OpenDescriptors();
  {
    Ref<TextOutputStream> first = TextOutputStream::CreateReplacing(file_);
    first->Write("first,");
    Replace(file_, "second\n");
    EXPECT_EQ(Read(path_), "second\n");
    EXPECT_EQ(Names().size(), 2u) << "the first one's temporary file stays";
    first->Write(" whole\n");
    first->Close();
  }
  EXPECT_EQ(Read(path_), "first, whole\n");
  EXPECT_EQ(Names(), std::set<std::string>{"SETTINGS.TXT"});
  EXPECT_EQ(OpenDescriptors(), before);
}

// The wizard writes through the root folder of the device, opened once and
// checked: every replacement through it lists the whole folder again.
TEST_F(TextOutputStreamTest, EachReplacementThroughOneOpenedVolumeRootRemovesTheLeftovers) {
  // The fake mountinfo line carries the folder's real mount ID and device numbers from statx, so
  // the framework, pointed at this file, lists the folder as its one mounted volume.
  const std::string volume = dir_ + "/WAVERELAY";
  fs::create_directory(volume);
  struct statx sx {};
  ASSERT_EQ(statx(AT_FDCWD, volume.c_str(), 0, STATX_BASIC_STATS | STATX_MNT_ID, &sx), 0);
  Put(dir_ + "/mountinfo", std::to_string(sx.stx_mnt_id) + " 1 " + std::to_string(sx.stx_dev_major) + ":" +
                               std::to_string(sx.stx_dev_minor) + " / " + volume + " rw - tmpfs tmpfs rw\n");
  // The destructor resets SetMountInfoPath to empty on every exit from the test, an ASSERT's early
  // return included.
  struct RealMountTableAfterwards {
    ~RealMountTableAfterwards() { fw::SetMountInfoPath(""); }
  } restore;
  fw::SetMountInfoPath(dir_ + "/mountinfo");
  ASSERT_EQ(fw::VolumeCount(), 1);
  const Ref<FolderItem> file = fw::Volume(0)->OpenRoot()->Child("SETTINGS.TXT");
  ASSERT_TRUE(file->Anchor());

  // A fresh leftover before each of two replacements through one opened root shows that the folder
  // is listed again on each, not once. Writing the leftover's name as content shows which round's
  // write stands.
  for (const char* leftover :
       {".SETTINGS.TXT.new-00000000000000a1.partial", ".SETTINGS.TXT.new-00000000000000a2.partial"}) {
    Put(volume + "/" + leftover, "left behind");
    Replace(file, leftover);
    EXPECT_EQ(NamesIn(volume), std::set<std::string>{"SETTINGS.TXT"}) << leftover;
    EXPECT_EQ(Read(volume + "/SETTINGS.TXT"), leftover);
  }
}

// A writer in another process that has written but not yet closed, until
// it is killed.
class OtherWriter {
 public:
  // The pipe makes the constructor wait until the child has written. If pipe or fork fails, pid_
  // stays at or below zero, written_ stays false, and Kill does nothing.
  explicit OtherWriter(const Ref<FolderItem>& file) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child receives SIGKILL if the test runner dies first, so it cannot outlive the test.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The child never returns into the test runner, whatever happens.
      try {
        Ref<TextOutputStream> stream = TextOutputStream::CreateReplacing(file);
        stream->Write("from the other writer");
        (void)!write(ready[1], "w", 1);
        // Pausing forever keeps the stream and its temporary file open until Kill.
        for (;;) pause();
      } catch (...) {
        // _exit leaves without running the runner's exit handlers in the forked copy.
        _exit(1);
      }
    }
    // With the parent's write end closed, a child that exits before writing makes read return 0
    // instead of blocking forever.
    close(ready[1]);
    char c = 0;
    written_ = pid_ > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  ~OtherWriter() { Kill(); }
  bool Written() const { return written_; }
  // waitpid reaps the child before returning, so its descriptors are closed by then. exchange sets
  // pid_ to -1, so the destructor's second call does nothing.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(std::exchange(pid_, -1), nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  bool written_ = false;
};

// Only whether a writer still holds the temporary file decides its removal. After Kill the name
// stays until the next replacement removes it.
TEST_F(TextOutputStreamTest, ATemporaryFileStaysWhileItsWriterLivesAndGoesAfterItWasKilled) {
  Put(path_, "earlier");
  OtherWriter other(file_);
  ASSERT_TRUE(other.Written());
  const std::set<std::string> withOther = Names();
  ASSERT_EQ(withOther.size(), 2u);

  Replace(file_, kContent);
  EXPECT_EQ(Names(), withOther) << "the live writer's temporary file stays";
  EXPECT_EQ(Read(path_), kContent);

  other.Kill();
  EXPECT_EQ(Names(), withOther);
  Replace(file_, "again");
  EXPECT_EQ(Names(), std::set<std::string>{"SETTINGS.TXT"}) << "the dead writer's leftover is removed";
  EXPECT_EQ(Read(path_), "again");
}

// What another program does to the temporary file between the writing and
// the rename, in a folder that holds the earlier SETTINGS.TXT and a file
// "other" of its own.
struct Underneath {
  // Passed to SCOPED_TRACE so a failure names the case.
  const char* name;
  // Runs between Write and Close with the case's folder and the temporary file's full path.
  void (*act)(const std::string& folder, const std::string& temporary);
  // The exception's ErrorNumber expected from Close.
  int error;
  const char* reported;    // "removed" or "replaced"
  const char* standing;    // read at SETTINGS.TXT after the failure
  bool link;               // SETTINGS.TXT is then a symbolic link
  bool temporaryStays;     // the temporary name still names something
};

// ENOENT cases leave nothing at the temporary name and keep "earlier". In ESTALE cases whatever
// stood at the temporary name ends at SETTINGS.TXT, a symbolic link included, and the reason says
// "replaced".
const Underneath kUnderneath[] = {
    {"removed", [](const std::string&, const std::string& t) { fs::remove(t); }, ENOENT, "removed", "earlier", false,
     false},
    {"swapped for a new file, removed again",
     [](const std::string&, const std::string& t) {
       // A different file stands at the name in between but is gone again at Close, so this still
       // counts as removed.
       fs::remove(t);
       Put(t, "foreign");
       fs::remove(t);
     },
     ENOENT, "removed", "earlier", false, false},
    {"swapped for a new file",
     [](const std::string&, const std::string& t) {
       fs::remove(t);
       Put(t, "foreign");
     },
     ESTALE, "replaced", "foreign", false, false},
    {"another file renamed over it",
     [](const std::string& f, const std::string& t) {
       Put(f + "/foreign", "foreign");
       fs::rename(f + "/foreign", t);
     },
     ESTALE, "replaced", "foreign", false, false},
    {"swapped for a hard link to another file",
     [](const std::string& f, const std::string& t) {
       fs::remove(t);
       fs::create_hard_link(f + "/other", t);
     },
     ESTALE, "replaced", "other", false, false},
    {"swapped for a symbolic link to another file",
     [](const std::string&, const std::string& t) {
       fs::remove(t);
       fs::create_symlink("other", t);
     },
     ESTALE, "replaced", "other", true, false},
    // The rename of two names of one file does nothing at all.
    {"swapped for a second name of the earlier file",
     [](const std::string& f, const std::string& t) {
       fs::remove(t);
       fs::create_hard_link(f + "/SETTINGS.TXT", t);
     },
     ESTALE, "replaced", "earlier", false, true},
};

// Whatever stands at the temporary name is never installed as written, the
// stream is left closed, nothing that is not ours is removed, and the next
// replacement puts its whole file in place.
TEST_F(TextOutputStreamTest, ATemporaryFileRemovedOrSwappedUnderneathIsReportedPlainly) {
  // Each case gets its own numbered subfolder, so one case's names cannot reach the next.
  int round = 0;
  for (const Underneath& c : kUnderneath) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir_ + "/" + std::to_string(round++);
    fs::create_directory(folder);
    const std::string path = folder + "/SETTINGS.TXT";
    Put(path, "earlier");
    Put(folder + "/other", "other");
    Ref<FolderItem> file = new FolderItem(path);
    const int before = OpenDescriptors();
    Ref<TextOutputStream> stream = TextOutputStream::CreateReplacing(file);
    stream->Write(kContent);
    // The temporary name is not known in advance; it is the one name that is neither SETTINGS.TXT
    // nor other.
    std::set<std::string> names = NamesIn(folder);
    names.erase("SETTINGS.TXT");
    names.erase("other");
    ASSERT_EQ(names.size(), 1u);
    const std::string temporary = *names.begin();
    c.act(folder, folder + "/" + temporary);
    try {
      stream->Close();
      ADD_FAILURE() << "taken as written";
    } catch (const IOException& e) {
      EXPECT_EQ(e.ErrorNumber(), c.error);
      // For the first case this reads: The new file ".SETTINGS.TXT.new-<16 hex>.partial" was
      // removed by another program before it could replace SETTINGS.TXT.
      EXPECT_EQ(e.Reason(), "The new file \"" + temporary + "\" was " + c.reported +
                                " by another program before it could replace SETTINGS.TXT.");
      EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(e.Reason()), std::string::npos) << e.Message();
    }
    EXPECT_THROW(stream->Write("late"), IOException);
    stream->Close();
    EXPECT_EQ(OpenDescriptors(), before + 1) << "of the stream only its folder stays open";
    // Dropping the last reference brings the count back to before, so the folder's descriptor
    // belongs to the stream object rather than to the open file.
    stream = nullptr;
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(fs::is_symlink(path), c.link);
    EXPECT_EQ(Read(path), c.standing);
    std::set<std::string> expected{"SETTINGS.TXT", "other"};
    if (c.temporaryStays) expected.insert(temporary);
    EXPECT_EQ(NamesIn(folder), expected);

    // The next replacement must recover every case: a plain file, other untouched, and no extra
    // name, including the second name of the earlier file.
    Replace(file, kContent);
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(Read(path), kContent);
    EXPECT_EQ(Read(folder + "/other"), "other");
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"SETTINGS.TXT", "other"}));
  }
}

struct FailureCase {
  const char* what;
  // Creates the failing condition inside the given folder.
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
  // round counts across both loops, folders 0 to 3. Folder 3 is the last run, "target is a folder"
  // with CreateReplacing, which the final check after the loops looks at.
  int round = 0;
  for (const FailureCase& c : kFailures) {
    for (Opener open : kOpeners) {
      std::string folder = dir_ + "/" + std::to_string(round++);
      fs::create_directory(folder);
      Ref<FolderItem> file = new FolderItem(c.prepare(folder));
      // The snapshot includes the SETTINGS.TXT folder in the second case, so the comparison after
      // the failure only shows that no temporary file was left.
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
        // Here the reason is exactly the system's error text, unlike the sentence reported for a
        // temporary file swapped underneath.
        EXPECT_EQ(e.Reason(), std::strerror(c.error));
      }
      EXPECT_EQ(NamesIn(folder), before) << c.what;
    }
  }
  EXPECT_TRUE(fs::is_directory(dir_ + "/3/SETTINGS.TXT"));
}

TEST_F(TextOutputStreamTest, FailedWriteIsNeverTakenAsWritten) {
  // Every write to /dev/full fails with ENOSPC. The first Close must still throw so the failure is
  // not lost, and a second Close is quiet.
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
  // The 64k tmpfs over the folder is private to this child's namespace and vanishes with it.
  RequireInChild(mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0, "mount");
  std::string path = folder + "/SETTINGS.TXT";
  std::ofstream(path) << "earlier";
  // "earlier" is written before the remount, so a file exists on a volume that nothing can write
  // to.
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
  // The folder must still hold exactly one entry, so no temporary file was created.
  if (Read(path) != "earlier" || std::distance(fs::directory_iterator(folder), fs::directory_iterator()) != 1) {
    std::fprintf(stderr, "earlier file touched\n");
    _exit(1);
  }
  // _exit keeps the child out of the test runner's exit path; EXPECT_EXIT checks only the code,
  // and "" matches any stderr.
  _exit(0);
}

TEST_F(TextOutputStreamTest, ReadOnlyVolumeRaisesIOException) {
  // Mounting needs root, so any other user skips.
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  fs::create_directory(dir_ + "/WAVERELAY");
  // EXPECT_EXIT runs the function in a child process, so the namespace and mounts never reach the
  // runner.
  EXPECT_EXIT(WriteOnReadOnlyVolume(dir_ + "/WAVERELAY"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
