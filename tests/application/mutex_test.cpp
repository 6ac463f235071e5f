#include "framework/mutex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/lock_holder.h"
#include "application/private_temp_dir.h"
#include "framework/class_info.h"

namespace {

fw::Ref<fw::Mutex> NewMutex(const std::string& name) {
  fw::Ref<fw::Mutex> m = fw::RuntimeNewObject<fw::Mutex>(fw::Mutex::Class());
  m->Constructor(name);
  return m;
}

class MutexTest : public ::testing::Test {
 protected:
  testing_support::PrivateTempDir temp;
};

TEST_F(MutexTest, ObjectsOfOneNameShareOneLock) {
  fw::Ref<fw::Mutex> a = NewMutex("Shared");
  fw::Ref<fw::Mutex> b = NewMutex("Shared");
  fw::Ref<fw::Mutex> other = NewMutex("Other");
  ASSERT_TRUE(a->TryEnter());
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
  EXPECT_THROW(loser->Leave(), fw::RuntimeException);
  // The failed Leave must not have freed the holder's lock.
  EXPECT_FALSE(NewMutex("Taken")->TryEnter());
  holder->Leave();
  EXPECT_THROW(holder->Leave(), fw::RuntimeException);

  fw::Ref<fw::Mutex> unnamed = fw::RuntimeNewObject<fw::Mutex>(fw::Mutex::Class());
  EXPECT_THROW(unnamed->TryEnter(), fw::RuntimeException);
  EXPECT_THROW(unnamed->Leave(), fw::RuntimeException);
}

TEST_F(MutexTest, AMutexThatGoesGivesItsLockBack) {
  fw::Ref<fw::Mutex> a = NewMutex("Dropped");
  ASSERT_TRUE(a->TryEnter());
  a = nullptr;
  EXPECT_TRUE(NewMutex("Dropped")->TryEnter());
}

// Names become file names: a slash or a dot-dot must not reach another folder.
TEST_F(MutexTest, NamesAreKeptApartWhateverTheirCharacters) {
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
  EXPECT_FALSE(testing_support::LockHolder("CrossProcess").Holds());
  mine->Leave();
  EXPECT_TRUE(testing_support::LockHolder("CrossProcess").Holds());
}

// A holder that crashed must not lock the name out for good.
TEST_F(MutexTest, TheLockOfADeadHolderIsTakenOver) {
  testing_support::LockHolder other("Crashed");
  ASSERT_TRUE(other.Holds());
  other.Kill();
  fw::Ref<fw::Mutex> mine = NewMutex("Crashed");
  EXPECT_TRUE(mine->TryEnter());
  mine->Leave();
}

}  // namespace
