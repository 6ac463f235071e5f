/*
 * Tests the legacy support globals through an App object. The Open event creates the global
 * Printer, Err and sysClipboard objects. PrevInstance stores a Mutex named "AppName" in
 * mePreviousInstance and tries to take it. Close gives that lock back, and ReleaseGlobals drops
 * every global. Each test gets a new App from the fixture, and TearDown clears the globals so they
 * never carry into the next test. LockHolder plays another running process that holds the lock,
 * and FreeOrder records the order in which the watched blocks are freed.
 */
#include "application/legacy_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "application/app.h"
#include "application/free_order.h"
#include "application/lock_holder.h"
#include "framework/class_info.h"
#include "framework/runtime.h"

namespace {

namespace legacy = LegacySupportModule;

// Probes with a Mutex object of its own, and leaves at once on success so the probe does not
// change what it checks. A lock held by another object in this same process also reads as taken,
// because objects of one name share one lock.
bool LockIsFree(const char* name) {
  fw::Ref<fw::Mutex> probe = fw::RuntimeNewObject<fw::Mutex>(fw::Mutex::Class());
  probe->Constructor(name);
  if (!probe->TryEnter()) return false;
  probe->Leave();
  return true;
}

class LegacySupportTest : public ::testing::Test {
 protected:
  // Runs after every test, failing ones included, so a lock kept in mePreviousInstance is given
  // back before the next test probes "AppName".
  void TearDown() override { legacy::ReleaseGlobals(); }

  fw::Ref<App> app = fw::RuntimeNewObject<App>(App::Class());
};

TEST_F(LegacySupportTest, AppIsRegisteredWithItsFourPublicMethodsAndTwoEvents) {
  const fw::ClassInfo& cls = App::Class();
  EXPECT_EQ(fw::ClassRegistry::Find("App"), &cls);
  EXPECT_EQ(cls.Parent(), &fw::Application::Class());
  std::vector<std::pair<std::string, std::string>> members;
  for (const fw::MemberInfo& m : cls.Members()) {
    EXPECT_EQ(m.scope, fw::Scope::Public) << m.name;
    members.emplace_back(m.name, m.signature);
  }
  // Order matters here: the two handlers, then PrevInstance, then Constructor, exactly as the
  // class info lists them.
  EXPECT_EQ(members, (std::vector<std::pair<std::string, std::string>>{{"Event_Close", "(  )"},
                                                                       {"Event_Open", "(  )"},
                                                                       {"PrevInstance", "(  ) as Boolean"},
                                                                       {"Constructor", "(  )"}}));
  std::vector<std::pair<std::string, std::string>> events;
  for (const fw::EventEntry& e : cls.Events()) events.emplace_back(e.event, e.handler);
  // Each entry maps an event name to its handler method. RaiseEvent in the later tests dispatches
  // through this table.
  EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{{"Open", "Event_Open"},
                                                                      {"Close", "Event_Close"}}));
}

TEST_F(LegacySupportTest, OpenCreatesTheThreeObjectsAndCloseThenDoesNothing) {
  fw::RaiseEvent(*app, "Open");
  ASSERT_TRUE(legacy::Printer);
  ASSERT_TRUE(legacy::Err);
  ASSERT_TRUE(legacy::sysClipboard);
  EXPECT_FALSE(legacy::mePreviousInstance);
  EXPECT_EQ(legacy::Printer->ObjectClass(), &printerClass::Class());
  EXPECT_EQ(legacy::Err->ObjectClass(), &ErrorClass::Class());
  EXPECT_EQ(legacy::sysClipboard->ObjectClass(), &fw::Clipboard::Class());
  // The globals are the only holders, and the printer got its field initialiser.
  EXPECT_EQ(legacy::Printer->RefCount(), 1);
  EXPECT_EQ(legacy::Err->RefCount(), 1);
  EXPECT_EQ(legacy::sysClipboard->RefCount(), 1);
  ASSERT_TRUE(legacy::Printer->Fonts);
  EXPECT_EQ(legacy::Printer->Fonts->Ubound(), -1);

  const printerClass* printer = legacy::Printer.get();
  // Close without an earlier PrevInstance has no lock to give back, so it must neither throw nor
  // touch the objects that Open made.
  EXPECT_NO_THROW(fw::RaiseEvent(*app, "Close"));
  EXPECT_EQ(legacy::Printer.get(), printer);
  EXPECT_FALSE(legacy::mePreviousInstance);
}

TEST_F(LegacySupportTest, ASecondOpenReplacesEachObjectAndLetsTheOldOneGo) {
  app->Event_Open();
  const fw::Ref<printerClass> oldPrinter = legacy::Printer;
  const fw::Ref<ErrorClass> oldErr = legacy::Err;
  const fw::Ref<fw::Clipboard> oldClipboard = legacy::sysClipboard;
  app->Event_Open();
  EXPECT_NE(legacy::Printer, oldPrinter);
  EXPECT_NE(legacy::Err, oldErr);
  EXPECT_NE(legacy::sysClipboard, oldClipboard);
  // A count of 1 means only the test's copy still holds each old object, so the second Open
  // released the global's reference.
  EXPECT_EQ(oldPrinter->RefCount(), 1);
  EXPECT_EQ(oldErr->RefCount(), 1);
  EXPECT_EQ(oldClipboard->RefCount(), 1);
}

TEST_F(LegacySupportTest, ReleaseGoesPrinterErrClipboardMutexWhetherOrNotPrevInstanceRan) {
  for (bool prevInstanceRan : {false, true}) {
    SCOPED_TRACE(prevInstanceRan ? "after PrevInstance" : "without PrevInstance");
    app->Event_Open();
    if (prevInstanceRan) {
      ASSERT_FALSE(app->PrevInstance());
    }
    // FreeOrder reports indexes into this list: 0 is the printer, 1 is Err, 2 is the clipboard and
    // 3 is the mutex. So {0, 1, 2, 3} means they were freed in that order.
    std::vector<const void*> blocks{legacy::Printer.get(), legacy::Err.get(), legacy::sysClipboard.get()};
    if (prevInstanceRan) blocks.push_back(legacy::mePreviousInstance.get());
    std::vector<int> freed;
    {
      // Scoped to this block so the watcher stops before the next pass of the loop reuses
      // addresses.
      testing_support::FreeOrder order(blocks);
      legacy::ReleaseGlobals();
      freed = order.Freed();
    }
    EXPECT_EQ(freed, prevInstanceRan ? (std::vector<int>{0, 1, 2, 3}) : (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(legacy::Printer);
    EXPECT_FALSE(legacy::Err);
    EXPECT_FALSE(legacy::sysClipboard);
    EXPECT_FALSE(legacy::mePreviousInstance);
    // The mutex object is gone, and a Mutex that goes gives its lock back, so "AppName" is free
    // again.
    EXPECT_TRUE(LockIsFree("AppName"));
    // ReleaseGlobals on globals that are already empty must do nothing.
    EXPECT_NO_THROW(legacy::ReleaseGlobals());
  }
}

TEST_F(LegacySupportTest, PrevInstanceIsFalseWhenTheLockIsFreeAndCloseGivesItBack) {
  // The call by name through the registry wraps the Boolean result in a Variant. It is false
  // because nobody else holds the lock.
  EXPECT_EQ(App::Class().Invoke(*app, "PrevInstance"), fw::Variant(false));
  const fw::Ref<fw::Mutex> held = legacy::mePreviousInstance;
  ASSERT_TRUE(held);
  EXPECT_FALSE(LockIsFree("AppName"));

  EXPECT_NO_THROW(fw::RaiseEvent(*app, "Close"));
  EXPECT_TRUE(LockIsFree("AppName"));
  // Close keeps the same Mutex object in the global and only gives its lock back.
  EXPECT_EQ(legacy::mePreviousInstance, held);
}

// The second call's new lock object replaces the first, which gives its lock
// back as it goes, so the new one gets it.
TEST_F(LegacySupportTest, PrevInstanceAgainReplacesTheLockObject) {
  ASSERT_FALSE(app->PrevInstance());
  const fw::Mutex* first = legacy::mePreviousInstance.get();
  EXPECT_FALSE(app->PrevInstance());
  EXPECT_NE(legacy::mePreviousInstance.get(), first);
  EXPECT_FALSE(LockIsFree("AppName"));
}

TEST_F(LegacySupportTest, PrevInstanceIsTrueWhileAnotherProcessHoldsTheLock) {
  // The child takes "AppName" first, so PrevInstance sees it taken, returns true, and still stores
  // its own Mutex object.
  testing_support::LockHolder other("AppName");
  ASSERT_TRUE(other.Holds());
  EXPECT_TRUE(app->PrevInstance());
  ASSERT_TRUE(legacy::mePreviousInstance);

  // Leave fails here; the handler swallows it and must not free the other's lock.
  EXPECT_NO_THROW(app->Event_Close());
  // The same Close dispatched through the event table must behave like the direct call above.
  EXPECT_NO_THROW(fw::RaiseEvent(*app, "Close"));
  EXPECT_FALSE(LockIsFree("AppName"));

  // Release returns only after the child has left the lock and exited, so the probe below sees the
  // lock free.
  other.Release();
  EXPECT_TRUE(LockIsFree("AppName"));
}

}  // namespace
