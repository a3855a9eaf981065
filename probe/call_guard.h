#pragma once

#include <cstdint>
#include <string>

namespace zel::probe {

// The calls running across the boundary, innermost last, to tell a call into
// the module made while another runs. Nested calls the contract itself makes
// are allowed: DllGetInterface while the module asks the instance's
// QueryInterface, calls on the stream a SetStream hands over while it runs,
// and AddRef and Release anywhere.
enum class Nesting { None, InstanceQuery, HandsOverStream };

// What a running call is, for a breach line: an object's kind and number (no
// kind for an entry point), and the operation.
struct CallName {
  const char* kind = nullptr;
  uint32_t number = 0;
  const char* operation = "";
  std::string Text() const;
};

// A call of the host into the module; breaches the rule when it may not come
// now.
class IntoModule {
 public:
  IntoModule(const void* object, CallName name, bool anytime = false);
  ~IntoModule();
  IntoModule(const IntoModule&) = delete;
  IntoModule& operator=(const IntoModule&) = delete;
};

// A call of the module into the host (a callback); nesting says which calls
// of the host into the module may come while it runs. One from another
// thread while a call runs breaches the rule too.
class IntoHost {
 public:
  explicit IntoHost(Nesting nesting = Nesting::None, const void* object = nullptr,
                    CallName name = CallName{});
  ~IntoHost();
  IntoHost(const IntoHost&) = delete;
  IntoHost& operator=(const IntoHost&) = delete;
};

// Whether the calling thread's one call into the module is the only call
// running across the boundary.
bool OnlyCall();
// At the probe's unload.
void FreeCalls();

}  // namespace zel::probe
