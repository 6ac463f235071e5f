/*
 * Tests fw::Mutex, a lock named by a string and shared by every Mutex object of that name, in this
 * process and in others. An object is made by RuntimeNewObject and then given its name by
 * Constructor. TryEnter takes the lock without waiting and may be repeated by the holder, while
 * Leave gives back one entry and raises when the object holds nothing. Cross-process cases use
 * LockHolder, TmpDirSetting changes TMPDIR for one scope, and a forked child with read-only mounts
 * checks the error raised when no folder is usable.
 */
#include "framework/mutex.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "application/lock_holder.h"
#include "framework/class_info.h"
#include "support/child_mounts.h"

namespace {

// Both steps are needed: without Constructor the object has no name, and TryEnter and Leave then
// raise.
fw::Ref<fw::Mutex> NewMutex(const std::string& name) {
  fw::Ref<fw::Mutex> m = fw::RuntimeNewObject<fw::Mutex>(fw::Mutex::Class());
  m->Constructor(name);
  return m;
}

// Sets TMPDIR for one scope (nothing: unset) and puts the old value back.
class TmpDirSetting {
 public:
  explicit TmpDirSetting(const std::optional<std::string>& value) {
    // A null from getenv means TMPDIR was unset, so old_ stays empty and the destructor unsets it
    // again.
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    Set(value);
  }
  ~TmpDirSetting() { Set(old_); }
  TmpDirSetting(const TmpDirSetting&) = delete;
  TmpDirSetting& operator=(const TmpDirSetting&) = delete;

 private:
  static void Set(const std::optional<std::string>& value) {
    if (value) ::setenv("TMPDIR", value->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  std::optional<std::string> old_;
};

std::set<std::string> EntriesOf(const std::filesystem::path& folder) {
  std::set<std::string> names;
  // Full paths are stored, so the listings of "/" taken before and after compare entry by entry.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().string());
  return names;
}

using MutexTest = ::testing::Test;

TEST_F(MutexTest, ObjectsOfOneNameShareOneLock) {
  fw::Ref<fw::Mutex> a = NewMutex("Shared");
  fw::Ref<fw::Mutex> b = NewMutex("Shared");
  fw::Ref<fw::Mutex> other = NewMutex("Other");
  ASSERT_TRUE(a->TryEnter());
  // b fails even in the same process: the lock belongs to the name, not to the object.
  EXPECT_FALSE(b->TryEnter());
  EXPECT_TRUE(other->TryEnter());
  a->Leave();
  EXPECT_TRUE(b->TryEnter());
  b->Leave();
  other->Leave();
}

TEST_F(MutexTest, TheHolderMayEnterAgainAndLeavesAsOftenAsItEntered) {
  fw::Ref<fw::Mutex> a = NewMutex("Nested");
  fw::Ref<fw::Mutex> b = NewMutex("Nested");
  ASSERT_TRUE(a->TryEnter());
  ASSERT_TRUE(a->TryEnter());
  a->Leave();
  // Entries are counted: after one of two Leave calls, a is still the holder.
  EXPECT_FALSE(b->TryEnter());
  a->Leave();
  EXPECT_TRUE(b->TryEnter());
  b->Leave();
}

TEST_F(MutexTest, LeaveWithoutTheLockRaises) {
  fw::Ref<fw::Mutex> never = NewMutex("Never");
  EXPECT_THROW(never->Leave(), fw::RuntimeException);

  fw::Ref<fw::Mutex> holder = NewMutex("Taken");
  fw::Ref<fw::Mutex> loser = NewMutex("Taken");
  ASSERT_TRUE(holder->TryEnter());
  ASSERT_FALSE(loser->TryEnter());
  // loser never got the lock, so its Leave raises.
  EXPECT_THROW(loser->Leave(), fw::RuntimeException);
  // The failed Leave must not have freed the holder's lock.
  EXPECT_FALSE(NewMutex("Taken")->TryEnter());
  holder->Leave();
  // A third Leave after two balanced calls has nothing left to give back.
  EXPECT_THROW(holder->Leave(), fw::RuntimeException);

  fw::Ref<fw::Mutex> unnamed = fw::RuntimeNewObject<fw::Mutex>(fw::Mutex::Class());
  EXPECT_THROW(unnamed->TryEnter(), fw::RuntimeException);
  EXPECT_THROW(unnamed->Leave(), fw::RuntimeException);
}

TEST_F(MutexTest, AMutexThatGoesGivesItsLockBack) {
  fw::Ref<fw::Mutex> a = NewMutex("Dropped");
  ASSERT_TRUE(a->TryEnter());
  // Dropping the only reference destroys the object, and destruction gives the lock back.
  a = nullptr;
  EXPECT_TRUE(NewMutex("Dropped")->TryEnter());
}

// Names become file names: a slash or a dot-dot must not reach another folder.
TEST_F(MutexTest, NamesAreKeptApartWhateverTheirCharacters) {
  // "a/b", "a_b" and "a%2Fb" would meet under a naive escaping, and ".." or "" under a naive path
  // join. Every lock stays held while the next name is tried, so any clash makes that name's first
  // TryEnter fail.
  const std::vector<std::string> names{"a/b", "a_b", "a%2Fb", "..", "", "Ünïcode name"};
  std::vector<fw::Ref<fw::Mutex>> held;
  for (const std::string& name : names) {
    held.push_back(NewMutex(name));
    EXPECT_TRUE(held.back()->TryEnter()) << name;
    EXPECT_FALSE(NewMutex(name)->TryEnter()) << name;
  }
  for (const auto& m : held) m->Leave();
}

TEST_F(MutexTest, CallableByNameThroughTheRegistry) {
  const fw::ClassInfo& cls = fw::Mutex::Class();
  EXPECT_EQ(fw::ClassRegistry::Find("Mutex"), &cls);
  // NewObject returns a plain Object, so every call below goes by name, with its arguments in
  // Variants.
  fw::Ref<fw::Object> m = cls.NewObject();
  const std::vector<fw::Variant> name{fw::Variant("ByName")};
  cls.Invoke(*m, "Constructor", name);
  EXPECT_EQ(cls.Invoke(*m, "TryEnter"), fw::Variant(true));
  EXPECT_FALSE(NewMutex("ByName")->TryEnter());
  cls.Invoke(*m, "Leave");
  EXPECT_TRUE(NewMutex("ByName")->TryEnter());
}

TEST_F(MutexTest, ALockHeldByAnotherProcessIsTakenOnlyAfterItsHolderLetsGo) {
  fw::Ref<fw::Mutex> mine = NewMutex("CrossProcess");
  testing_support::LockHolder other("CrossProcess");
  ASSERT_TRUE(other.Holds());
  EXPECT_FALSE(mine->TryEnter());
  other.Release();
  EXPECT_TRUE(mine->TryEnter());
  mine->Leave();
}

TEST_F(MutexTest, AnotherProcessIsRefusedWhileThisOneHolds) {
  fw::Ref<fw::Mutex> mine = NewMutex("CrossProcess");
  ASSERT_TRUE(mine->TryEnter());
  // The temporary holder's child tries, reports no, and is reaped at the end of this full
  // expression.
  EXPECT_FALSE(testing_support::LockHolder("CrossProcess").Holds());
  mine->Leave();
  EXPECT_TRUE(testing_support::LockHolder("CrossProcess").Holds());
}

// A holder that crashed must not lock the name out for good.
TEST_F(MutexTest, TheLockOfADeadHolderIsTakenOver) {
  testing_support::LockHolder other("Crashed");
  ASSERT_TRUE(other.Holds());
  // Kill ends the child without Leave, so the lock can only be taken if the system frees it when
  // its holder dies.
  other.Kill();
  fw::Ref<fw::Mutex> mine = NewMutex("Crashed");
  EXPECT_TRUE(mine->TryEnter());
  mine->Leave();
}

// The lock's place follows from the user alone: whatever TMPDIR says, in this
// process or in the other, both meet at one lock, and nothing lands in "/".
TEST_F(MutexTest, TmpDirMovesNeitherTheLockNorPutsItInTheRoot) {
  // A scratch folder keyed by the pid keeps parallel runs apart.
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                        ("mutex-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch / "theirs");
  std::filesystem::create_directories(scratch / "mine");
  struct Case {
    const char* label;
    std::optional<std::string> theirs, mine;
  };
  const std::vector<Case> cases{
      {"a missing folder in both", "/no-such-folder", "/no-such-folder"},
      {"two different folders", (scratch / "theirs").string(), (scratch / "mine").string()},
      {"a missing folder against none", "/no-such-folder", std::nullopt},
      {"none against an existing folder", std::nullopt, (scratch / "mine").string()},
  };
  const std::set<std::string> rootBefore = EntriesOf("/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The holder is emplaced inside the inner scope so that only the child sees the case's TMPDIR;
    // forMe then sets this process's own.
    std::optional<testing_support::LockHolder> other;
    {
      TmpDirSetting forTheOther(c.theirs);
      other.emplace("Placed");
    }
    ASSERT_TRUE(other->Holds());
    TmpDirSetting forMe(c.mine);
    fw::Ref<fw::Mutex> mine = NewMutex("Placed");
    EXPECT_FALSE(mine->TryEnter());
    // An empty "mine" folder shows that the lock was not made under this process's TMPDIR.
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "mine"));
    other->Release();
    EXPECT_TRUE(mine->TryEnter());
    mine->Leave();
  }
  EXPECT_EQ(EntriesOf("/"), rootBefore);
  std::filesystem::remove_all(scratch);
}

// With every candidate folder read-only the lock cannot be made anywhere: the
// error names the places tried instead of falling back to another one.
TEST_F(MutexTest, NoUsableFolderRaisesAnIOExceptionNamingThePlaces) {
  // The read-only mounts are made in a forked child with a private mount namespace, so the real
  // folders of the test process stay writable.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    using testing_support::RequireInChild;
    testing_support::EnterPrivateMountNamespace();
    const std::string runtime = "/run/user/" + std::to_string(::getuid());
    for (const std::string& folder : {std::string("/dev/shm"), std::string("/tmp"), std::string("/run/user")}) {
      if (!std::filesystem::is_directory(folder)) continue;
      // A read-only empty tmpfs is laid over each candidate folder that exists, which hides
      // anything already in it.
      RequireInChild(::mount("none", folder.c_str(), "tmpfs", MS_RDONLY, nullptr) == 0, folder.c_str());
    }
    try {
      NewMutex("Nowhere");
    } catch (const fw::IOException& e) {
      const std::string& m = e.Message();
      // The message must name all three places: this user's runtime folder, /dev/shm and /tmp.
      const bool named = m.find(runtime) != std::string::npos && m.find("/dev/shm") != std::string::npos &&
                         m.find("/tmp") != std::string::npos;
      if (!named) std::fprintf(stderr, "message names no place: %s\n", m.c_str());
      ::_exit(named ? 0 : 3);
    }
    // Reached only if NewMutex returned. The exit codes are 0 for a pass, 2 for a mutex made
    // anyway, and 3 for a message that names no place.
    std::fprintf(stderr, "the mutex was made without a usable folder\n");
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Any other exception escaping the child aborts it, which ends it by signal and fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
