// The host's bookkeeping under a notification delivered on another thread: reference counts,
// the object set and the handler lists stay right while the main thread makes and drops
// instances, and a destructor or a handler's own removal may happen on the delivering thread.
#include <atomic>
#include <thread>

#include "host_fixture.h"

namespace hosttest {
namespace {

std::atomic<long> gDestroyed{0};
std::atomic<std::thread::id> gLastDestructorThread{};

void PulseDestructor(REALobject) {
  gLastDestructorThread = std::this_thread::get_id();
  ++gDestroyed;
}

REALevent gPulseEvents[] = {{"Pulse(n As Integer)", 0, 0, nullptr}};

// A class with an event and a destructor that may run on any thread.
REALclassDefinition PulseClass() {
  REALclassDefinition def = {};
  def.version = 12;
  def.name = "PulseQZX";
  def.dataSize = 4;
  def.destructor = reinterpret_cast<REALproc>(&PulseDestructor);
  def.events = gPulseEvents;
  def.eventCount = 1;
  return def;
}

class ThreadsTest : public HostFixture {
 protected:
  void SetUp() override {
    StartHost();
    static REALclassDefinition def = PulseClass();
    std::string error;
    ASSERT_TRUE(host_->RegisterClass(&def, &error)) << error;
    gDestroyed = 0;
    lock = Entry<void (*)(REALobject)>("REALLockObject");
    unlock = Entry<void (*)(REALobject)>("REALUnlockObject");
    instance = Entry<void *(*)(REALobject, uint32_t)>("GetEventInstance");
    toVariant = Entry<REALobject (*)(int32_t)>("Int32ToVariant");
  }
  void TearDown() override {
    EXPECT_EQ(host_->LiveObjects(), startObjects_);
    EXPECT_EQ(host_->LiveStrings(), startStrings_);
    HostFixture::TearDown();
  }
  // What a notification does: find the instance's handler and call it.
  void Deliver(const Value &obj, int32_t n) {
    auto fn = reinterpret_cast<void (*)(REALobject, int32_t)>(instance(obj.Object(), gPulseEvents[0].forSystemUse));
    if (fn) fn(obj.Object(), n);
  }

  void (*lock)(REALobject);
  void (*unlock)(REALobject);
  void *(*instance)(REALobject, uint32_t);
  REALobject (*toVariant)(int32_t);
};

// One thread makes and drops instances (with handlers, Dictionaries, strings) while another
// takes and gives back references to a kept instance and calls its handler, which itself makes
// and drops host values.
TEST_F(ThreadsTest, MakingAndDroppingWhileAnotherThreadDelivers) {
  constexpr int kRounds = 20000;
  Value keeper = New("PulseQZX");
  std::atomic<long> calls{0};
  host_->AddHandler(keeper, "Pulse", [&](std::vector<Value> &args) {
    calls += args[1].AsInt32();
    Value boxed = host_->Box(Value::Str("made on the delivering thread"));
  });
  std::thread delivering([&] {
    for (int i = 0; i < kRounds; ++i) {
      lock(keeper.Object());
      Deliver(keeper, 1);
      unlock(toVariant(i));
      unlock(keeper.Object());
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    Value pulse = New("PulseQZX");
    int id = host_->AddHandler(pulse, "Pulse", [](std::vector<Value> &) {});
    Value d = host_->NewDictionary(), text = Value::Str("main");
    if (i % 2) host_->RemoveHandler(id);
  }
  delivering.join();
  EXPECT_EQ(calls.load(), kRounds);
  EXPECT_EQ(gDestroyed.load(), kRounds);
  EXPECT_EQ(host_->RefCount(keeper), 1);
}

// A handler running on the delivering thread drops the last reference to another instance,
// whose destructor then runs there, and the last reference to its own instance, whose handler
// is freed only once that call has left.
TEST_F(ThreadsTest, DestructorsAndRemovalsOnTheDeliveringThread) {
  const struct {
    const char *name;
    bool ownInstance;  // the handler drops its own instance, else another one
  } kCases[] = {{"another instance", false}, {"its own instance", true}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    gDestroyed = 0;
    Value target = New("PulseQZX");
    Value sender = c.ownInstance ? target : New("PulseQZX");
    Value *held = &target;
    host_->AddHandler(sender, "Pulse", [held](std::vector<Value> &) { *held = Value(); });
    REALobject raw = sender.Object();
    if (c.ownInstance) sender = Value();  // the handler's drop is the last one
    uint32_t word = gPulseEvents[0].forSystemUse;
    std::thread delivering([&] {
      auto fn = reinterpret_cast<void (*)(REALobject, int32_t)>(instance(raw, word));
      ASSERT_NE(fn, nullptr);
      fn(raw, 0);
    });
    std::thread::id deliveringId = delivering.get_id();
    delivering.join();
    EXPECT_EQ(gDestroyed.load(), 1);
    EXPECT_EQ(gLastDestructorThread.load(), deliveringId);
    EXPECT_TRUE(target.IsNil());
    sender = Value();
    EXPECT_EQ(host_->LiveObjects(), startObjects_);
  }
}

}  // namespace
}  // namespace hosttest
